# The sound unit: APU, SPC700, S-DSP, shadow mixer, MSU-1, and the compiled
# hardware tables against their data files.
cyclovane_test(snes_apu LABEL snes
  SOURCES apu_tables_test.cpp apu_test.cpp spc_test.cpp dsp_test.cpp dsp_shadow_test.cpp msu1_test.cpp
  DEPS cyc_snes_apu)
