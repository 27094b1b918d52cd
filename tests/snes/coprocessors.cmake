# The cartridge coprocessors (S-DD1, SA-1, Cx4) inside the real machine core.
cyclovane_test(snes_coprocessors LABEL snes
  SOURCES sdd1_test.cpp
  DEPS cyc_snes_core)
