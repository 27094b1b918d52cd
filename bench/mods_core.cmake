cyclovane_bench(mods_core SOURCES mods_core_bench.cpp DEPS cyc_mods_core)
