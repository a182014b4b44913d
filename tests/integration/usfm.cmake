# USFM files are read by an independent USFM 3 parser, the npm package
# usfm-grammar pinned in usfm/package.json (.ci/run installs it with npm ci).
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME UsfmParses.SampleEditions
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/usfm_parse.py parse
                   $<TARGET_FILE:mstcnvt-cli> ${CMAKE_CURRENT_LIST_DIR}/usfm ${CMAKE_CURRENT_BINARY_DIR}
                   ${CMAKE_SOURCE_DIR}/samples/zrv.mst ${CMAKE_SOURCE_DIR}/samples/qpt.mst)
  set_tests_properties(UsfmParses.SampleEditions PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  # A whole generated Bible: every verse and note counted, without the parser.
  add_test(NAME UsfmKeepsEveryVerse.GeneratedBible
           COMMAND sh -c "\"$0\" \"$1\" bible.mst && \"$0\" \"$2\" count \"$3\" . bible.mst"
                   ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/bench/make_bible.py
                   ${CMAKE_CURRENT_LIST_DIR}/usfm_parse.py $<TARGET_FILE:mstcnvt-cli>)
  set_tests_properties(UsfmKeepsEveryVerse.GeneratedBible PROPERTIES
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} TIMEOUT 300)
endif()
