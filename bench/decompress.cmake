# The decompressors, native against the interpreter on the same bytes: bytes
# per second of Decomp_ToRam (16 KB) and Decomp_ToVram (7 KB), both sides on
# the same machine.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(decompress SOURCES decompress_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_resources cyc_game_core cyc_runtime_kit cyc_runtime_interp test_packed_stream)
endif()
