# Beam stepping with HDMA and general DMA on the real machine (the runtime's
# APU port layer is stood in for by the tests' machine doubles).
cyclovane_bench(ppu
  SOURCES ppu_bench.cpp ${PROJECT_SOURCE_DIR}/tests/snes/ppu_machine_doubles.cpp
  DEPS cyc_snes_core)
