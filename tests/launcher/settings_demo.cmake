# The settings page through launcher_demo as a separate process under a
# private X server: config.ini and keybinds.ini against golden texts, hotkey
# capture, shader presets, other consoles' panels.
if(TARGET launcher_demo)
  cyclovane_gui_test(launcher_settings_demo LABEL launcher SOURCES settings_demo_test.cpp DEPS cyc_launcher_theme stb)
  target_compile_definitions(test_launcher_settings_demo PRIVATE LAUNCHER_DEMO_PATH="$<TARGET_FILE:launcher_demo>"
    LAUNCHER_SHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}/shots/settings")
  add_dependencies(test_launcher_settings_demo launcher_demo)
endif()
