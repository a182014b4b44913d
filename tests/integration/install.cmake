# The installed programs: an install into a temporary prefix run by a user who
# cannot write there, the manual pages through man, and the Debian package's
# contents. (.ci/run installs the package with apt.)
set(MST_INSTALL_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/install)

add_test(NAME installed_programs
  COMMAND sh ${MST_INSTALL_SCRIPTS}/installed_programs.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}
          ${CMAKE_SOURCE_DIR}/tests/fixtures/html_pages.mst)
set_tests_properties(installed_programs PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)

add_test(NAME manual_pages
  COMMAND sh ${MST_INSTALL_SCRIPTS}/manual_pages.sh ${CMAKE_SOURCE_DIR}/docs/man $<TARGET_FILE:mstcnvt-cli>)
set_tests_properties(manual_pages PROPERTIES SKIP_RETURN_CODE 77)

add_test(NAME debian_package
  COMMAND sh ${MST_INSTALL_SCRIPTS}/debian_package.sh ${CMAKE_BINARY_DIR})
# cpack writes into the build folder: one run at a time.
set_tests_properties(debian_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL ON)
