# The race backgrounds' edge streaming, strip queue and scroll updates on a
# synthetic track, and a camera path through the frame driver.
cyclovane_test(game_bg_streaming LABEL game
  SOURCES menu_video_cartridge.cpp bg_streaming_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
