# The league podium: set-up, frame loop, rider cycle and loan, with
# recording stand-ins for the sound link, the frame wait and the rider tile
# streamer, and a scene through the frame driver.
cyclovane_test(game_league_podium LABEL game SOURCES podium_test.cpp DEPS cyc_test_game_fixture cyc_game_rtl)
