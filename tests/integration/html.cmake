# HTML pages: tidy over the pages of the fixture and of the sample editions, and
# the pages with the site kit in headless Chromium.
set(MST_HTML_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/integration/html)

foreach(edition html_browser html_pages)
  add_test(NAME html_tidy_${edition}
    COMMAND sh ${MST_HTML_SCRIPTS}/tidy_pages.sh $<TARGET_FILE:mstcnvt-cli>
            ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/${edition}.mst
            ${CMAKE_CURRENT_BINARY_DIR}/html_tidy_${edition})
  set_tests_properties(html_tidy_${edition} PROPERTIES SKIP_RETURN_CODE 77)
endforeach()

foreach(edition zrv qpt)
  add_test(NAME html_tidy_sample_${edition}
    COMMAND sh ${MST_HTML_SCRIPTS}/tidy_pages.sh $<TARGET_FILE:mstcnvt-cli>
            ${CMAKE_SOURCE_DIR}/samples/${edition}.mst
            ${CMAKE_CURRENT_BINARY_DIR}/html_tidy_sample_${edition})
  set_tests_properties(html_tidy_sample_${edition} PROPERTIES SKIP_RETURN_CODE 77)
endforeach()

add_test(NAME html_browser_site_kit
  COMMAND sh ${MST_HTML_SCRIPTS}/browser_check.sh $<TARGET_FILE:mstcnvt-cli>
          ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/html_browser.mst
          ${CMAKE_SOURCE_DIR}/site
          ${CMAKE_CURRENT_BINARY_DIR}/html_browser)
set_tests_properties(html_browser_site_kit PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
