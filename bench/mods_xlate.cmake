# The text translation frame pass with 500 work-RAM patches.
cyclovane_bench(mods_xlate SOURCES mods_xlate_bench.cpp DEPS cyc_mods_xlate)
