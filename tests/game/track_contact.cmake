# Track contact: the map-cell fetch and the collision probe on synthetic maps
# and shape tables, with a shift-and-add stand-in for the multiply.
cyclovane_test(game_track_contact LABEL game
  SOURCES track_contact_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)

# The contact resolution with its ground and landing responses over laid-out
# probe results, against the interpreter and yielded at every block.
cyclovane_test(game_track_resolve LABEL game
  SOURCES track_resolve_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
