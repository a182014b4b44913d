# Every daily post must read as a mail message (headers, empty line, body) to
# Python's standard mail parser: the sample editions, and the small fixtures
# (mail_8bit.mst: 8-bit subjects and bodies, control characters in a mark).
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME posts_mail_samples
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/posts_mail.py
      $<TARGET_FILE:mstcnvt-cli> ${CMAKE_CURRENT_BINARY_DIR}/posts_mail_samples
      ${CMAKE_SOURCE_DIR}/samples/zrv.mst ${CMAKE_SOURCE_DIR}/samples/qpt.mst)
  set_tests_properties(posts_mail_samples PROPERTIES SKIP_RETURN_CODE 77)
  add_test(NAME posts_mail_fixtures
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/posts_mail.py
      $<TARGET_FILE:mstcnvt-cli> ${CMAKE_CURRENT_BINARY_DIR}/posts_mail_fixtures
      ${CMAKE_CURRENT_LIST_DIR}/../fixtures/plain/books.mst
      ${CMAKE_CURRENT_LIST_DIR}/../fixtures/plain/genesis_example.mst
      ${CMAKE_CURRENT_LIST_DIR}/../fixtures/mail_8bit.mst)
endif()
