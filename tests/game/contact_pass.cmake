# The contact pass, the pose contact points and the motion angle on a
# synthetic cartridge with scribbling stand-ins for the contact routines.
cyclovane_test(game_contact_pass LABEL game
  SOURCES contact_pass_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
