# The cartridge coprocessors on the real machine core: S-DD1 decompression
# in bytes per second; real-time factors of busy SA-1 and Cx4 programs.
cyclovane_bench(coprocessors SOURCES coprocessors_bench.cpp DEPS cyc_snes_core cyc_runtime_interp)
