# The bridge's runs and the beam frame driver on the real machine: a busy
# frame interpreted and with native routines. The synthetic game comes with
# the tests.
if(TARGET test_rom_fixture)
  cyclovane_bench(run
    SOURCES run_bench.cpp ${PROJECT_SOURCE_DIR}/tests/runtime/run_program.cpp
    DEPS cyc_runtime_run test_rom_fixture cyc_test_asm816)
endif()
if(TARGET bench_run)
  # The test program's bodies keep their registers as generated bodies do
  # (game/game.cmake).
  target_compile_options(bench_run PRIVATE -fno-tree-slp-vectorize)
endif()
