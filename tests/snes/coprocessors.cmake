# The cartridge coprocessors (S-DD1, SA-1, Cx4) inside the real machine core;
# the SA-1 runs on the runtime's interpreter, handed over as at machine
# set-up, and its programs are assembled by the tests.
cyclovane_test(snes_coprocessors LABEL snes
  SOURCES sdd1_test.cpp sa1_test.cpp cx4_test.cpp
  DEPS cyc_snes_core cyc_runtime_interp cyc_test_asm816)
# Whole boards with a coprocessor through the romrun program and its session.
cyclovane_test(snes_coprocessor_boards LABEL snes
  SOURCES coprocessor_boards_test.cpp
  DEPS cyc_romrun_session test_rom_fixture cyc_test_asm816)
target_compile_definitions(test_snes_coprocessor_boards PRIVATE ROMRUN_PATH="$<TARGET_FILE:romrun>")
add_dependencies(test_snes_coprocessor_boards romrun)

# The cartridge coprocessors on their own: the DSP-1 (command emulation and
# the uPD77C25 core with test-written firmware) and the Super FX.
cyclovane_test(snes_dsp1 LABEL snes
  SOURCES dsp1_hle_test.cpp dsp1_core_test.cpp
  DEPS cyc_snes_core cyc_base)
# Whole-machine runs: 65816 programs driving the chips.
cyclovane_test(snes_chips_machine LABEL snes
  SOURCES dsp1_machine_test.cpp superfx_machine_test.cpp
  DEPS cyc_romrun_session test_rom_fixture cyc_test_asm816)
cyclovane_test(snes_superfx LABEL snes
  SOURCES superfx_test.cpp superfx_enhance_test.cpp
  DEPS cyc_snes_core cyc_base)
