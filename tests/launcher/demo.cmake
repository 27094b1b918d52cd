# launcher_demo: one launcher run through the host's entry with a fake or the
# real mod provider, and its tests as a separate process under a private X
# server.
if(TARGET cyc_launcher_entry AND TARGET cyc_mods_runtime)
  add_executable(launcher_demo launcher_demo.cpp ${CYCLOVANE_SANITIZER_DEFAULTS})
  cyclovane_apply_common(launcher_demo)
  target_link_libraries(launcher_demo PRIVATE cyc_launcher_entry cyc_mods_runtime cyc_base)
  if(COMMAND cyclovane_launcher_assets)
    cyclovane_launcher_assets(launcher_demo)
  endif()

  cyclovane_gui_test(launcher_demo LABEL launcher SOURCES demo_test.cpp DEPS cyc_launcher_theme stb)
  target_compile_definitions(test_launcher_demo PRIVATE LAUNCHER_DEMO_PATH="$<TARGET_FILE:launcher_demo>"
    LAUNCHER_SHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}/shots")
  add_dependencies(test_launcher_demo launcher_demo)
endif()
# The mods view through launcher_demo with the real mod runtime: packages
# written by mod_demo_fixtures.py (Python's zipfile), installed, switched on,
# rolled back and removed; state.toml against a golden text.
if(TARGET launcher_demo)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  cyclovane_gui_test(launcher_mods_demo LABEL launcher SOURCES mods_demo_test.cpp DEPS cyc_launcher_theme stb)
  target_compile_definitions(test_launcher_mods_demo PRIVATE LAUNCHER_DEMO_PATH="$<TARGET_FILE:launcher_demo>"
    CYCLOVANE_PYTHON="${Python3_EXECUTABLE}")
  add_dependencies(test_launcher_mods_demo launcher_demo)
endif()
# Online play through launcher_demo with the stand-in client of
# demo_netplay.h: offers, call order, hosting, screenshots.
if(TARGET launcher_demo)
  cyclovane_gui_test(launcher_netplay_demo LABEL launcher SOURCES netplay_demo_test.cpp DEPS cyc_launcher_theme stb)
  target_compile_definitions(test_launcher_netplay_demo PRIVATE LAUNCHER_DEMO_PATH="$<TARGET_FILE:launcher_demo>")
  add_dependencies(test_launcher_netplay_demo launcher_demo)
endif()
