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
