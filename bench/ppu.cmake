# Beam stepping with HDMA and general DMA on the real machine alone.
cyclovane_bench(ppu SOURCES ppu_bench.cpp DEPS cyc_snes_core)
