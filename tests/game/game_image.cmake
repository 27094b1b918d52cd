# The synthetic game image: the cartridge laid from the listings, its
# packed-stream encoder (round trips through the game's own decompressor)
# and the sound program that answers the game's link.
cyclovane_test(game_image LABEL game
  SOURCES game_image_test.cpp sound_program_test.cpp pack_encoder_test.cpp tour2_tracks_test.cpp
    sections_tracks_test.cpp tour4_tracks_test.cpp shape_tracks_test.cpp rider_looks_test.cpp
  DEPS cyc_game_image cyc_test_game_fixture cyc_game_rtl)
