# The race video families (set-up, sprite table, HDMA set-up, forced blank,
# the NMI-time sprite and VRAM slot transfers) on the menu video cartridge
# (menu_video_cartridge.*).
cyclovane_test(game_race_video LABEL game
  SOURCES menu_video_cartridge.cpp race_video_test.cpp race_nmi_transfers_test.cpp race_loop_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
