# The ROM guard's start-up cost over every generated routine family (the
# whole game's code, so the whole runtime comes with it).
cyclovane_bench(rom_guard SOURCES rom_guard_bench.cpp DEPS cyc_game_module cyc_game_rtl)
