# libFuzzer targets (configured with clang and -DGWK_FUZZ=ON, see `make fuzz`): one program
# per tests/fuzz/fuzz_*.cpp, and fuzzseeds, which writes their first inputs from gwk.dat.
# SPDX-License-Identifier: MIT
file(GLOB GWK_FUZZ_TARGETS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
foreach(src ${GWK_FUZZ_TARGETS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE gwktools gwk_options)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(${name} PRIVATE BUILD_DIR="${PROJECT_BINARY_DIR}")
  add_dependencies(${name} datafile)
endforeach()
add_executable(fuzzseeds ${PROJECT_SOURCE_DIR}/tests/fuzz/seeds.cpp)
target_link_libraries(fuzzseeds PRIVATE gwktools gwk_options)
target_compile_definitions(fuzzseeds PRIVATE BUILD_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(fuzzseeds datafile)
# the blitter's pixel loops untraced (tests/fuzz/coverage_ignore.txt), still under the sanitizers
target_compile_options(gwk PRIVATE -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/tests/fuzz/coverage_ignore.txt)
