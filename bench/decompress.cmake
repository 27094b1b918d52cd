# The decompressors, native against the interpreter on the same bytes: bytes
# per second of Decomp_ToRam (16 KB) and Decomp_ToVram (7 KB). The kit's
# doubles stand in for the rest of the runtime (they come with the tests).
if(TARGET cyc_kit_doubles)
  cyclovane_bench(decompress SOURCES decompress_bench.cpp
    DEPS cyc_game_resources cyc_game_core cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp test_packed_stream)
endif()
