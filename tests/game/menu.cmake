# The menu frame services on the menu cartridge (listings and stand-ins in
# menu_cartridge.*).
cyclovane_test(game_menu LABEL game
  SOURCES menu_cartridge.cpp menu_frame_test.cpp menu_nmi_test.cpp menu_screen_test.cpp menu_changes_test.cpp menu_list_test.cpp menu_slides_test.cpp menu_wipe_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
