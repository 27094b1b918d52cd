# romrun's frames per second on the public test ROMs, every instruction
# interpreted, picture and sound included (the ROMs are read from the shared
# test data; a missing ROM skips its case).
cyclovane_bench(romrun SOURCES romrun_bench.cpp DEPS cyc_romrun_session)
target_compile_definitions(bench_romrun PRIVATE CYCLOVANE_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared")
