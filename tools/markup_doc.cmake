# The markup reference for translators: build/markup_doc > docs/markup.md;
# the USFM mapping: build/markup_doc mapping > docs/mapping.md
add_executable(markup_doc ${CMAKE_CURRENT_LIST_DIR}/markup_doc.cpp)
target_link_libraries(markup_doc PRIVATE mstformats mstsource)
