# The decompressors on synthetic packed resources (written with the test
# stream writer, tests/support/packed_stream.h).
cyclovane_test(game_decompress LABEL game
  SOURCES decompress_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl test_packed_stream)
