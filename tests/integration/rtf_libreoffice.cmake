# Every RTF file opens in a real RTF reader: LibreOffice converts it headless and
# the book's words, verse numbers and footnotes must be in what it read.
add_test(NAME rtf_libreoffice_fixture
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/integration/rtf_libreoffice.py
          --cli $<TARGET_FILE:mstcnvt-cli>
          ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/rtf/edition.mst)
add_test(NAME rtf_libreoffice_samples
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/integration/rtf_libreoffice.py
          --cli $<TARGET_FILE:mstcnvt-cli> --skip-missing
          ${CMAKE_SOURCE_DIR}/samples/zrv.mst ${CMAKE_SOURCE_DIR}/samples/qpt.mst)
set_tests_properties(rtf_libreoffice_fixture rtf_libreoffice_samples PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 1800 LABELS integration)
