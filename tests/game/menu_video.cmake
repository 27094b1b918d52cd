# The menu video families (uploads, menu video set-up, palettes and overlay
# tiles, wipes, resource loaders, the race tile transfer list) on the menu
# video cartridge (menu_video_cartridge.*).
cyclovane_test(game_menu_video LABEL game
  SOURCES menu_video_cartridge.cpp menu_screens_test.cpp resource_loaders_test.cpp tile_transfers_test.cpp frame_wait_test.cpp color_cycle_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
