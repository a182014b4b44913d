# Floor of the TeX format's time (the same write calls, nothing else): build/tex-floor TRACE DIR
add_executable(tex-floor ${CMAKE_CURRENT_LIST_DIR}/bench/tex_floor.cpp)
