# The drawing loop, native against the interpreter on the same bytes: a
# screen of text (512 glyph cells) through the bank $00 and bank $80 copies
# of DrawText. The kit's doubles stand in for the rest of the runtime (they
# come with the tests).
if(TARGET cyc_kit_doubles)
  cyclovane_bench(text SOURCES text_bench.cpp
    DEPS cyc_game_text cyc_game_core cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp)
endif()
