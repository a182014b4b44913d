# Tokenising benchmark of the reader: build/reader-bench [SOURCE]
add_executable(reader-bench ${CMAKE_CURRENT_LIST_DIR}/reader_bench.cpp)
target_link_libraries(reader-bench PRIVATE mstsource)
