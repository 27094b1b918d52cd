# Small helpers so that a subsystem library, its tests and its benchmarks are
# a few lines each.
#
#   cyclovane_library(<name> SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
#       static library cyc_<name>; include root is the repository root, so
#       sources include "runtime/crc32.h", "snes/ppu.h", ...
#   cyclovane_test(<name> LABEL <label> SOURCES ... [DEPS ...] [ENV ...] [XVFB])
#       a GoogleTest executable; every test in it is registered with CTest
#       under the given label. XVFB gives the process its own virtual X
#       server (DISPLAY is set before the first test runs).
#   cyclovane_bench(<name> SOURCES ... [DEPS ...])
#       a Google Benchmark executable bench_<name>.

set(CYCLOVANE_WARNINGS -Wall -Wextra -Wno-unused-parameter)

function(cyclovane_apply_common target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:${CYCLOVANE_WARNINGS}>
    $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra>)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

function(cyclovane_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(cyc_${name} STATIC ${A_SOURCES})
  cyclovane_apply_common(cyc_${name})
  target_link_libraries(cyc_${name} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_DEPS})
endfunction()

function(cyclovane_test name)
  cmake_parse_arguments(A "XVFB" "LABEL" "SOURCES;DEPS;ENV" ${ARGN})
  add_executable(test_${name} ${A_SOURCES})
  cyclovane_apply_common(test_${name})
  target_link_libraries(test_${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    CYCLOVANE_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared"
    CYCLOVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(A_XVFB)
    # The test process starts its own virtual X server (tests/support/xvfb_env.cpp).
    # System graphics drivers are dlopen'ed and leave allocations LSan cannot
    # attribute; leak checks stay on for every other test.
    target_sources(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/xvfb_env.cpp)
    list(APPEND A_ENV "ASAN_OPTIONS=detect_leaks=0")
  endif()
  gtest_discover_tests(test_${name}
    PROPERTIES LABELS "${A_LABEL}" ENVIRONMENT "${A_ENV}"
    TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60)
endfunction()

function(cyclovane_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${A_SOURCES})
  cyclovane_apply_common(bench_${name})
  target_link_libraries(bench_${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
