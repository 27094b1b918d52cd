# The cartridge coprocessors: the DSP-1's uPD77C25 core on a busy loop and
# each emulated DSP-1 command; the Super FX on plotting and arithmetic jobs.
# Real-time factors: emulated seconds per wall-clock second.
cyclovane_bench(coprocessors SOURCES coprocessors_bench.cpp DEPS cyc_snes_core)
