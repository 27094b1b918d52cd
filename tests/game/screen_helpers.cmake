# The bank $83 screen helpers: controller switches, cutscene cues, region
# clearing.
cyclovane_test(game_screen_helpers LABEL game
  SOURCES pad_switches_test.cpp clear_regions_test.cpp cutscene_cues_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
# The award screens' frame wait and fades.
cyclovane_test(game_ppu_fades LABEL game SOURCES ppu_fades_test.cpp DEPS cyc_test_game_fixture cyc_game_rtl)
# The register and scroll resets.
cyclovane_test(game_register_reset LABEL game SOURCES register_reset_test.cpp DEPS cyc_test_game_fixture cyc_game_rtl)
# The fixed tile-block uploads.
cyclovane_test(game_tile_blocks LABEL game SOURCES tile_blocks_test.cpp DEPS cyc_test_game_fixture cyc_game_rtl)
# The player colour palette.
cyclovane_test(game_player_palette LABEL game SOURCES player_palette_test.cpp DEPS cyc_test_game_fixture cyc_game_rtl)
# The sprite high bits and cursor sprites.
cyclovane_test(game_sprite_helpers LABEL game SOURCES sprite_helpers_test.cpp DEPS cyc_test_game_fixture cyc_game_rtl)
# The menu sprite animation.
cyclovane_test(game_menu_sprite_anim LABEL game SOURCES menu_sprite_anim_test.cpp DEPS cyc_test_game_fixture cyc_game_rtl)
# The tier badge.
cyclovane_test(game_tier_badge LABEL game SOURCES tier_badge_test.cpp DEPS cyc_test_game_fixture cyc_game_rtl)
# The animation frame decoder.
cyclovane_test(game_frame_decoder LABEL game SOURCES frame_decoder_test.cpp DEPS cyc_test_game_fixture cyc_game_rtl)
