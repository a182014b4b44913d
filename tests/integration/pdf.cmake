# The printed edition: publish's PDF read back with Poppler's tools (pdfinfo,
# pdffonts, pdftotext): both sample editions and the generated whole Bible, the
# TeX kit's lines, note marks, note fonts and letters, and a hostile source
# under strace.
set(MST_PDF_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/integration/pdf)

add_test(NAME PdfPublish.zrv
  COMMAND python3 ${MST_PDF_SCRIPTS}/publish_check.py $<TARGET_FILE:mstcnvt-cli> ${CMAKE_CURRENT_BINARY_DIR}/pdf_zrv
          ${CMAKE_SOURCE_DIR}/samples/zrv.mst)
add_test(NAME PdfPublish.qpt_Apocrypha
  COMMAND python3 ${MST_PDF_SCRIPTS}/publish_check.py $<TARGET_FILE:mstcnvt-cli> ${CMAKE_CURRENT_BINARY_DIR}/pdf_qpt
          ${CMAKE_SOURCE_DIR}/samples/qpt.mst /A)
# About 20 s: the publish (4 s, 2 of them the PDF's) and pdftotext over 1364 pages.
add_test(NAME PdfPublish.WholeBible
  COMMAND python3 ${MST_PDF_SCRIPTS}/publish_check.py $<TARGET_FILE:mstcnvt-cli>
          ${CMAKE_CURRENT_BINARY_DIR}/pdf_bible --generate ${CMAKE_SOURCE_DIR}/tools/bench/make_bible.py)
add_test(NAME PdfKit.PsalmLinesNoteMarksNoteFontsLetters
  COMMAND python3 ${MST_PDF_SCRIPTS}/kit_check.py $<TARGET_FILE:mstcnvt-cli>
          ${CMAKE_CURRENT_LIST_DIR}/../fixtures/tex/kit.mst ${CMAKE_CURRENT_BINARY_DIR}/pdf_kit)
add_test(NAME PdfSandbox.HostileSourceReadsAndWritesNothingOutside
  COMMAND python3 ${MST_PDF_SCRIPTS}/sandbox_check.py $<TARGET_FILE:mstcnvt-cli>
          ${CMAKE_CURRENT_LIST_DIR}/../fixtures/tex/hostile.mst ${CMAKE_CURRENT_BINARY_DIR}/pdf_sandbox)
set_tests_properties(PdfPublish.zrv PdfPublish.qpt_Apocrypha PdfPublish.WholeBible
                     PdfKit.PsalmLinesNoteMarksNoteFontsLetters PdfSandbox.HostileSourceReadsAndWritesNothingOutside
                     PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS integration)
