# The cartridge coprocessors on the real machine core: S-DD1 decompression
# in bytes per second; real-time factors (emulated seconds per wall-clock
# second) of busy SA-1 and Cx4 programs, the DSP-1's uPD77C25 core on a busy
# loop and each emulated DSP-1 command, the Super FX on plotting and
# arithmetic jobs.
cyclovane_bench(coprocessors SOURCES coprocessors_bench.cpp coprocessors_dsp1_superfx_bench.cpp
  DEPS cyc_snes_core cyc_runtime_interp)
