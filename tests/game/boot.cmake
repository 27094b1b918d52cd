# The power-on path, interrupts, main loop and save checks on the boot
# cartridge (listings and stand-ins in boot_cartridge.*).
cyclovane_test(game_boot LABEL game
  SOURCES boot_cartridge.cpp boot_test.cpp boot_frames_test.cpp boot_screens_test.cpp nmi_test.cpp save_test.cpp
  DEPS cyc_test_game_fixture cyc_game_rtl)
