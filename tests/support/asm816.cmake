# The 65816 assembler for tests: the one the game's listings are built with
# (cyc_game_asm816, game/game.cmake), under the name the tests know.
add_library(cyc_test_asm816 ALIAS cyc_game_asm816)
