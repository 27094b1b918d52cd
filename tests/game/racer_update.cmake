# The racer update (the working record's copies and the step order), the
# end-of-frame bookkeeping, the look-around, the scripted animation and the
# race pad mapping, on synthetic cartridges with recording stand-ins.
cyclovane_test(game_rider_update LABEL game
  SOURCES rider_update_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
cyclovane_test(game_rider_end_frame LABEL game
  SOURCES rider_end_frame_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
cyclovane_test(game_look_frames LABEL game
  SOURCES look_frames_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
cyclovane_test(game_anim_script LABEL game
  SOURCES anim_script_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
cyclovane_test(game_race_pads LABEL game
  SOURCES race_pads_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
