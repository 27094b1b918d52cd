# Fuzz harnesses: one libFuzzer entry point (LLVMFuzzerTestOneInput) per
# parser that takes outside input.
#
#   cyclovane_fuzz(<name> LABEL <label> SOURCES ... [DEPS ...]
#                  [CORPUS <dir> ...])
#
# Always (with tests on): test_fuzz_<name>, the harness linked with a small
# replay main, registered as the CTest test fuzz.<name> that runs every file
# of the CORPUS folders (relative paths are taken from the source folder;
# folders that do not exist, such as ../shared material on a machine without
# it, are skipped with a message).
# With -DCYCLOVANE_FUZZ=ON under clang: fuzz_<name>, the same harness linked
# with libFuzzer, ASan and UBSan; scripts/fuzz.sh <name> [seconds] runs it.

option(CYCLOVANE_FUZZ "Build libFuzzer targets (clang only)" OFF)
if(CYCLOVANE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "CYCLOVANE_FUZZ needs clang (CXX=clang++ CC=clang)")
endif()

if(CYCLOVANE_FUZZ)
  # Every library is built with the fuzzer's coverage counters and the
  # sanitizers, so the fuzzer sees the code under test, not just the harness.
  # Undefined behaviour ends the run like any other fault, so the fuzzer
  # keeps the input that caused it (reported and carried on, it would only
  # show in the log and never among the findings).
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

function(cyclovane_fuzz name)
  cmake_parse_arguments(A "" "LABEL" "SOURCES;DEPS;CORPUS" ${ARGN})
  set(dirs "")
  foreach(d IN LISTS A_CORPUS)
    if(NOT IS_ABSOLUTE "${d}")
      set(d "${CMAKE_CURRENT_SOURCE_DIR}/${d}")
    endif()
    list(APPEND dirs "${d}")
  endforeach()
  if(CYCLOVANE_FUZZ)
    add_executable(fuzz_${name} ${A_SOURCES})
    cyclovane_apply_common(fuzz_${name})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined -g)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_${name} PRIVATE ${A_DEPS})
    set_property(GLOBAL APPEND PROPERTY CYCLOVANE_FUZZ_CORPORA "${name}=${dirs}")
  endif()
  if(CYCLOVANE_TESTS)
    add_executable(test_fuzz_${name} ${A_SOURCES}
      ${PROJECT_SOURCE_DIR}/tests/support/fuzz_replay_main.cpp ${CYCLOVANE_SANITIZER_DEFAULTS})
    cyclovane_apply_common(test_fuzz_${name})
    target_link_libraries(test_fuzz_${name} PRIVATE ${A_DEPS})
    add_test(NAME fuzz.${name} COMMAND test_fuzz_${name} ${dirs})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS "${A_LABEL}")
  endif()
endfunction()
