# Fails when a file of a layer folder includes a header of a layer above its own,
# naming the file, the line and the header:
#   cmake -DSOURCE_DIR=/path/to/project -P tests/layers.cmake
# The layers from the bottom up; a folder may include its own headers and those
# of the folders before it. tests/ and tools/ are no layer: nothing below them
# includes them.
set(layers base source conversion formats check frontends window apps)
set(above_all tests tools)

if(NOT IS_DIRECTORY "${SOURCE_DIR}/base")
  message(FATAL_ERROR "SOURCE_DIR (${SOURCE_DIR}) is not the project folder")
endif()

set(scanned 0)
set(faults 0)
list(LENGTH layers count)
math(EXPR last "${count} - 1")
foreach(rank RANGE ${last})
  list(GET layers ${rank} layer)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(file ${files})
    math(EXPR scanned "${scanned} + 1")
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
    # One list element a line: the characters that a CMake list treats
    # specially are no part of an include line's folder, so they become blanks.
    file(READ "${file}" text)
    string(REGEX REPLACE "[][;\\]" " " text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/[^\"]*\"")
        continue()
      endif()
      set(folder "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*" "\\1" header "${line}")
      list(FIND layers "${folder}" included)
      list(FIND above_all "${folder}" outside)
      if(included GREATER rank OR outside GREATER -1)
        message("${name}:${number}: includes ${header}, but ${folder}/ is above ${layer}/")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(scanned EQUAL 0)
  message(FATAL_ERROR "no files found in the layer folders of ${SOURCE_DIR}")
endif()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} includes run up a layer (${scanned} files read)")
endif()
message("${scanned} files read; no include runs up a layer")
