cyclovane_bench(checksums SOURCES checksums_bench.cpp DEPS cyc_base)
