# Conversion time in the window against the console program's: build/window-bench SOURCE [SWITCH] [RUNS]
if(TARGET mstwindow)
  add_executable(window-bench ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp)
  target_link_libraries(window-bench PRIVATE mstwindow)
endif()
