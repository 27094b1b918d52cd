# Stand-ins for runtime pieces still being built elsewhere (register layer
# with an access log, ROM access, watchdog without the refresh charge, beam
# frame driver): drop this library when they are in. The APU port layer and
# the frame variables come from cyc_runtime_rtl.
cyclovane_library(test_game_runtime_doubles SOURCES game_runtime_doubles.cpp
  PUBLIC_DEPS cyc_runtime_kit cyc_snes_core cyc_runtime_rtl)
# The interpreter run core and fallbacks in stand-in form: drop this library
# when the bridge's run core lands.
cyclovane_library(test_game_interp SOURCES game_interp_double.cpp
  PUBLIC_DEPS cyc_runtime_kit cyc_runtime_interp)
# The game-routine fixture: synthetic cartridge, real machine, native-code
# runtime, calls, captures and differential checks.
cyclovane_library(test_game_fixture SOURCES game_fixture.cpp
  PUBLIC_DEPS cyc_game_module cyc_test_game_runtime_doubles cyc_test_game_interp cyc_test_asm816 test_rom_fixture
              cyc_snes_core cyc_snes_ppu cyc_snes_apu GTest::gtest)
