# EPUB e-books: epubcheck over every book that the sample editions give, with
# and without the options; a book's document in headless Chromium; and a whole
# generated Bible with every verse and note counted against its source.
set(MST_EPUB_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/integration/epub)

foreach(edition zrv qpt)
  foreach(options "plain" "A" "D" "A;D")
    string(REPLACE ";" "" suffix "${options}")
    set(switches "")
    if(NOT options STREQUAL "plain")
      foreach(o ${options})
        list(APPEND switches "/${o}")
      endforeach()
    endif()
    add_test(NAME EpubCheck.${edition}_${suffix}
      COMMAND sh ${MST_EPUB_SCRIPTS}/epubcheck.sh $<TARGET_FILE:mstcnvt-cli>
              ${CMAKE_SOURCE_DIR}/samples/${edition}.mst
              ${CMAKE_CURRENT_BINARY_DIR}/epubcheck_${edition}_${suffix} ${switches})
    set_tests_properties(EpubCheck.${edition}_${suffix} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  endforeach()
endforeach()

add_test(NAME EpubBrowser.VersesAndNotes
  COMMAND python3 ${MST_EPUB_SCRIPTS}/browser_check.py $<TARGET_FILE:mstcnvt-cli>
          ${CMAKE_SOURCE_DIR}/samples/zrv.mst ${CMAKE_CURRENT_BINARY_DIR}/epub_browser)
set_tests_properties(EpubBrowser.VersesAndNotes PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)

add_test(NAME EpubWholeBible.EveryVerseAndNote
  COMMAND python3 ${MST_EPUB_SCRIPTS}/whole_bible.py $<TARGET_FILE:mstcnvt-cli>
          ${CMAKE_SOURCE_DIR}/tools/bench/make_bible.py ${CMAKE_CURRENT_BINARY_DIR}/epub_whole_bible)
set_tests_properties(EpubWholeBible.EveryVerseAndNote PROPERTIES TIMEOUT 300)
