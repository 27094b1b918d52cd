cyclovane_test(host_settings LABEL host
  SOURCES config_test.cpp key_map_test.cpp args_paths_test.cpp rom_test.cpp keybinds_test.cpp
          rom_patch_test.cpp save_drill_test.cpp settings_doubles.cpp
  DEPS cyc_host_settings SDL3::SDL3)
cyclovane_test(host_report LABEL host
  SOURCES report_test.cpp report_doubles.cpp
  DEPS cyc_host_report)
