# The league standings: the point awards, the point bars, the advance after
# a race, the table screen and the standings sort, on the menu cartridge
# with the checksum routine, the division and the current-track routine,
# the table sorts, stand-ins for the member lists, the text engine, the
# colour loads, the uploads, the slides and the toggle sound.
cyclovane_test(game_league_standings LABEL game
  SOURCES menu_cartridge.cpp standings_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
