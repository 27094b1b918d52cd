cyclovane_bench(output SOURCES output_bench.cpp DEPS cyc_host_output)
target_compile_definitions(bench_output PRIVATE CYCLOVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
