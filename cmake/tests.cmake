# Tests: one GoogleTest program per folder of tests/ (label "unit"), and the shell
# scripts of tests/e2e/ that run the real program under Xvfb (label "e2e"). The platform's own
# test programs link the platform library alone: the platform must not need the game.
# SPDX-License-Identifier: MIT
find_package(GTest REQUIRED)
include(GoogleTest)

set(GWK_PLATFORM_TEST_AREAS display desktop pad)
file(GLOB GWK_TEST_DIRS LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tests/*)
foreach(dir ${GWK_TEST_DIRS})
  get_filename_component(area ${dir} NAME)
  if(IS_DIRECTORY ${dir} AND NOT area STREQUAL "e2e" AND NOT area STREQUAL "support" AND NOT area STREQUAL "fuzz" AND NOT area STREQUAL "package")
    file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(test_sources)
      add_executable(test_${area} ${test_sources})
      if(area IN_LIST GWK_PLATFORM_TEST_AREAS)
        target_link_libraries(test_${area} PRIVATE gwk_platform gwk_options GTest::gtest GTest::gtest_main)
      else()
        target_link_libraries(test_${area} PRIVATE gwktools gwk_options GTest::gtest GTest::gtest_main)
      endif()
      target_include_directories(test_${area} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
      target_compile_definitions(test_${area} PRIVATE
        BUILD_DIR="${PROJECT_BINARY_DIR}" SOURCE_DIR="${PROJECT_SOURCE_DIR}")
      add_dependencies(test_${area} datafile)
      gtest_discover_tests(test_${area}
        WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
        PROPERTIES LABELS unit
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60)
    endif()
  endif()
endforeach()

# What a window manager does, for the scripts that look at the window's class and close button.
add_executable(e2e_wm ${PROJECT_SOURCE_DIR}/tests/e2e/wm.cpp)
target_link_libraries(e2e_wm PRIVATE X11::X11 gwk_options)

file(GLOB GWK_E2E_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/e2e/*.sh)
list(FILTER GWK_E2E_TESTS EXCLUDE REGEX "/lib\\.sh$")   # the scripts' shared helper, not a test
foreach(script ${GWK_E2E_TESTS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME e2e_${name} COMMAND bash ${script})
  # one at a time: each drives a real window against the clock, and a machine busy with
  # other tests makes a few frames late and a picture stale
  set_tests_properties(e2e_${name} PROPERTIES
    LABELS e2e
    RUN_SERIAL TRUE
    TIMEOUT 600
    SKIP_RETURN_CODE 77
    ENVIRONMENT "BUILD_DIR=${PROJECT_BINARY_DIR};SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endforeach()

# The release's own checks (label "release"): licences and copyright (reuse lint), and the
# version wherever it repeats. tests/package/check.sh, which checks the built Debian package,
# is run by `make deb-check` instead.
foreach(name licence version controls deps)
  add_test(NAME release_${name} COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/${name}.sh)
  set_tests_properties(release_${name} PROPERTIES
    LABELS release
    SKIP_RETURN_CODE 77
    ENVIRONMENT "BUILD_DIR=${PROJECT_BINARY_DIR};SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endforeach()

# Golden replays (label "replay"): each tests/replay/NAME.replay is played by gwkreplay on
# the built gwk.dat and what it prints must match NAME.expected.
file(GLOB GWK_REPLAYS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/replay/*.replay)
foreach(script ${GWK_REPLAYS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME replay_${name}
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/replay/check.sh $<TARGET_FILE:gwkreplay> ${PROJECT_BINARY_DIR}/gwk.dat ${script})
  set_tests_properties(replay_${name} PROPERTIES LABELS replay TIMEOUT 300)
endforeach()
# A room edit shows only in the replays that enter the room.
add_test(NAME replay_reach
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/replay/reach.sh $<TARGET_FILE:gwkdat> $<TARGET_FILE:gwkreplay> ${PROJECT_SOURCE_DIR})
set_tests_properties(replay_reach PROPERTIES LABELS replay TIMEOUT 300)

# The soak (label "soak"): random input on the real world, 1,000,000 frames in four runs
# that may go side by side; meant for the sanitizer build. `make soak` runs a longer one.
# Each run starts its games all over the world and must have played in every room.
set(GWK_SOAK_FRAMES 250000 CACHE STRING "frames of each of the four soak runs")
foreach(seed 1 2 3 4)
  add_test(NAME soak_${seed}
    COMMAND gwkreplay --dat ${PROJECT_BINARY_DIR}/gwk.dat --random ${seed} --length ${GWK_SOAK_FRAMES})
  set_tests_properties(soak_${seed} PROPERTIES LABELS soak TIMEOUT 1800
    PASS_REGULAR_EXPRESSION "rooms reached: 100 of 100"
    FAIL_REGULAR_EXPRESSION "ERROR|runtime error")
endforeach()
