# The award and cutscene screens on the menu video cartridge.
cyclovane_test(game_award_screens LABEL game
  SOURCES menu_video_cartridge.cpp cutscene_setup_test.cpp medal_screen_test.cpp tier0_cutscene_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
