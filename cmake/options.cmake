# gwk_options: what every target of the project is compiled and linked with, as one interface
# target (global flags would reach GoogleTest and the test runner's own code too).
# SPDX-License-Identifier: MIT
add_library(gwk_options INTERFACE)
target_compile_features(gwk_options INTERFACE cxx_std_17)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(gwk_options INTERFACE -Wall -Wextra)
if(GWK_SANITIZE)
  target_compile_options(gwk_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(gwk_options INTERFACE -fsanitize=address,undefined)
endif()
if(GWK_FUZZ)
  # everything instrumented for coverage and checked; only the fuzz targets take libFuzzer's main
  target_compile_options(gwk_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(gwk_options INTERFACE -fsanitize=address,undefined)
endif()
