# The drawing loop, native against the interpreter on the same bytes: a
# screen of text (512 glyph cells) through the bank $00 and bank $80 copies
# of DrawText, both sides on the same machine.
if(TARGET cyc_test_guest_machine)
  cyclovane_bench(text SOURCES text_bench.cpp
    DEPS cyc_test_guest_machine test_rom_fixture cyc_game_text cyc_game_core cyc_runtime_kit cyc_runtime_interp)
endif()
