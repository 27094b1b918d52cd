# The build's ROM layout check on small listings and tables written by the
# test: what it accepts, counts and refuses.
cyclovane_test(game_rom_layout LABEL game SOURCES rom_layout_test.cpp)
target_compile_definitions(test_game_rom_layout PRIVATE LISTING_GEN_PATH="$<TARGET_FILE:cyc_listing_gen>"
                                                        CHECK_PATH="$<TARGET_FILE:cyc_rom_layout_check>")
add_dependencies(test_game_rom_layout cyc_listing_gen cyc_rom_layout_check)
