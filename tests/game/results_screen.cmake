# The results screen, the lap-race chart and its markers, on a synthetic
# cartridge: recording stand-ins for the screen's video, sound and text
# callees, the save routines and the pad latch running as they are.
cyclovane_test(game_results_screen LABEL game SOURCES results_screen_test.cpp DEPS cyc_test_game_fixture cyc_game_rtl)
