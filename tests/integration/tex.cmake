# TeX output typesets with plain TeX and the example macros of tex/.
set(MSTCNVT_TEX_TYPESET sh ${CMAKE_CURRENT_LIST_DIR}/tex_typeset.sh $<TARGET_FILE:mstcnvt-cli>
    ${CMAKE_SOURCE_DIR}/tex)
# Jude's note is the first of its book: numbered 1, not on from Genesis.
add_test(NAME TexTypesets.Fixture
         COMMAND ${MSTCNVT_TEX_TYPESET} --expect "But Michael1" ${CMAKE_CURRENT_LIST_DIR}/../fixtures/tex/edition.mst)
# Stray, crossed and unended groups, marks that try to input a file, a caret pair.
add_test(NAME TexTypesets.CrossedGroupsAndHostileMarks
         COMMAND ${MSTCNVT_TEX_TYPESET} --expect "nothing else" --expect "crossed fonts in red and"
                 ${CMAKE_CURRENT_LIST_DIR}/../fixtures/tex/crossed.mst)
# "land Earth": the blank after an italic word survives typesetting.
add_test(NAME TexTypesets.SampleEditions
         COMMAND ${MSTCNVT_TEX_TYPESET} --expect "dry land Earth;" ${CMAKE_SOURCE_DIR}/samples/zrv.mst
                 ${CMAKE_SOURCE_DIR}/samples/qpt.mst)
set_tests_properties(TexTypesets.Fixture TexTypesets.CrossedGroupsAndHostileMarks TexTypesets.SampleEditions
                     PROPERTIES SKIP_RETURN_CODE 77)
