# The machine core: beam stepping over a whole frame with nothing to do, and
# bus read/write mixes, on the real machine with the real PPU, DMA and APU
# units (the runtime's APU-port layer stood in for by the tests' doubles).
cyclovane_bench(snes_core
  SOURCES snes_core_bench.cpp ${PROJECT_SOURCE_DIR}/tests/snes/ppu_machine_doubles.cpp
  DEPS cyc_snes_core cyc_snes_ppu cyc_snes_apu cyc_snes_core cyc_snes_ppu)
