# The recompiler on small listings written by the test: what it generates and
# how it refuses a listing it cannot turn into code.
cyclovane_test(game_recompiler LABEL game SOURCES recompiler_test.cpp)
target_compile_definitions(test_game_recompiler PRIVATE LISTING_GEN_PATH="$<TARGET_FILE:cyc_listing_gen>")
add_dependencies(test_game_recompiler cyc_listing_gen)
