# Content variants and the variant selector on the real runtime (program
# modules, the generic frame driver, save roots; the runtime tests' program
# supplies the built-in table) and the real mod runtime (packages written by
# the mod tests' fixture).
cyclovane_test(host_variants LABEL host
  SOURCES content_variants_test.cpp variant_selector_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/runtime/run_program.cpp
  DEPS cyc_host_variants test_rom_fixture cyc_test_asm816)
