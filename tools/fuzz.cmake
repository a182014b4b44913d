# libFuzzer target mst_fuzz: configure with
#   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DMSTCNVT_FUZZ=ON
# and run it through tools/fuzz/run.sh FORMAT SECONDS.
option(MSTCNVT_FUZZ "Build the libFuzzer target mst_fuzz (clang++ only)" OFF)

if(MSTCNVT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(WARNING "MSTCNVT_FUZZ needs clang++ (-DCMAKE_CXX_COMPILER=clang++); mst_fuzz is not built")
  else()
    set(MSTCNVT_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    # The core again, instrumented for coverage and the sanitizers.
    add_library(mstcore_fuzz STATIC ${MSTCORE_SOURCES})
    target_include_directories(mstcore_fuzz PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(mstcore_fuzz PRIVATE PkgConfig::MINIZIP PkgConfig::LIBDEFLATE PkgConfig::NETTLE ZLIB::ZLIB Threads::Threads)
    target_compile_options(mstcore_fuzz PRIVATE -fsanitize=fuzzer-no-link ${MSTCNVT_FUZZ_FLAGS})

    # The structure checks read pages with libxml2's HTML parser and e-books with
    # minizip; only the fuzz target and the tests link them, not the core.
    find_package(LibXml2 REQUIRED)
    add_executable(mst_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/tools/fuzz/mst_fuzz.cpp
                            ${CMAKE_CURRENT_SOURCE_DIR}/tools/fuzz/StructureChecks.cpp)
    target_compile_options(mst_fuzz PRIVATE -fsanitize=fuzzer ${MSTCNVT_FUZZ_FLAGS})
    target_link_options(mst_fuzz PRIVATE -fsanitize=fuzzer ${MSTCNVT_FUZZ_FLAGS})
    target_link_libraries(mst_fuzz PRIVATE mstcore_fuzz LibXml2::LibXml2 PkgConfig::MINIZIP)
  endif()
endif()
