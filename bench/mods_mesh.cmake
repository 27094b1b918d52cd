cyclovane_bench(mods_mesh SOURCES mods_mesh_bench.cpp DEPS cyc_mods_mesh)
