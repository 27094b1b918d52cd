# The machine core: beam stepping over a whole frame with nothing to do, and
# bus read/write mixes, on the real machine alone (PPU, DMA and APU units;
# no APU port layer).
cyclovane_bench(snes_core SOURCES snes_core_bench.cpp DEPS cyc_snes_core)
