# The cartridge coprocessors on their own: the DSP-1 (command emulation and
# the uPD77C25 core with test-written firmware) and the Super FX.
cyclovane_test(snes_dsp1 LABEL snes
  SOURCES dsp1_hle_test.cpp dsp1_core_test.cpp
  DEPS cyc_snes_core cyc_base)
cyclovane_test(snes_dsp1_machine LABEL snes
  SOURCES dsp1_machine_test.cpp
  DEPS cyc_romrun_session test_rom_fixture cyc_test_asm816)
