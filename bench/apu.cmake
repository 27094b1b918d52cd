cyclovane_bench(apu SOURCES apu_bench.cpp DEPS cyc_snes_apu)
