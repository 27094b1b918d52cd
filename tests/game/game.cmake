# The game's routines on the game-routine fixture.
cyclovane_test(game_routines LABEL game
  SOURCES block_figures_test.cpp fades_test.cpp division_test.cpp resource_directory_test.cpp module_test.cpp ram_stub_test.cpp
          rom_guard_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
# The sound processor link and the menu input routines, against a scripted
# stand-in for the sound processor (apu_responder.*).
cyclovane_test(game_sound_link LABEL game
  SOURCES sound_link_test.cpp sound_link_spc_test.cpp apu_responder.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
cyclovane_test(game_menu_input LABEL game
  SOURCES menu_input_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
cyclovane_test(game_text LABEL game
  SOURCES text_cartridge.cpp text_helpers_test.cpp text_buffer_test.cpp text_commands_test.cpp
    text_names_test.cpp text_draw_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
