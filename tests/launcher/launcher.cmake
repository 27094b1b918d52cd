# The launcher's foundations: themes, the headers on their own, and under a
# private X server the window, textures, script driver and launcher_demo.
cyclovane_test(launcher_theme LABEL launcher SOURCES gui/theme_test.cpp DEPS cyc_launcher_theme)
# The config.ini rows and the one-key INI writer.
cyclovane_test(launcher_settings LABEL launcher SOURCES config/settings_test.cpp config/ini_test.cpp
  DEPS cyc_launcher_settings)
if(TARGET cyc_launcher_keybinds)
  cyclovane_test(launcher_keybinds LABEL launcher SOURCES binds/keybinds_test.cpp DEPS cyc_launcher_keybinds)
  cyclovane_test(launcher_patch LABEL launcher SOURCES formats/patch_test.cpp
    DEPS cyc_launcher_patch cyc_launcher_digest)
  cyclovane_test(launcher_game LABEL launcher SOURCES model/game_test.cpp model/discs_test.cpp model/setup_jobs_test.cpp
    DEPS cyc_launcher_game cyc_mods_core)
  # The binding dispatcher: the SNES profile, and the branches of the console
  # profiles with stores of their own (random operations checked against a
  # reload of the stores).
  cyclovane_test(launcher_binds LABEL launcher
    SOURCES binds/binds_test.cpp binds/consoles_test.cpp binds/consoles_property_test.cpp DEPS cyc_launcher_binds)
  # The other consoles' binding stores: pad profiles, PlayStation keys, N64
  # input.cfg, NES keybinds.ini, Game Boy runtime_prefs.ini, Genesis
  # settings.ini.
  cyclovane_test(launcher_bind_stores LABEL launcher
    SOURCES binds/pad_binds_test.cpp binds/key_files_test.cpp binds/stores_test.cpp
    DEPS cyc_launcher_bind_stores)
  cyclovane_test(launcher_input LABEL launcher SOURCES platform/input_test.cpp DEPS cyc_launcher_input
    ENV SDL_VIDEODRIVER=dummy SDL_JOYSTICK_HIDAPI=0)
endif()
# The setup jobs' record and lock under ThreadSanitizer: a worker reporting
# progress while the main thread polls (the job code alone, with stand-ins
# for the model operations around it). Not in the AddressSanitizer build,
# which cannot be combined with it.
if(NOT CYCLOVANE_SANITIZE)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fsanitize=thread)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=thread)
  check_cxx_source_compiles("int main() { return 0; }" CYCLOVANE_HAS_TSAN)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(CYCLOVANE_HAS_TSAN)
    add_executable(test_launcher_jobs_race model/setup_jobs_race.cpp ${PROJECT_SOURCE_DIR}/launcher/model/setup.cpp)
    cyclovane_apply_common(test_launcher_jobs_race)
    target_compile_options(test_launcher_jobs_race PRIVATE -fsanitize=thread -g)
    target_link_options(test_launcher_jobs_race PRIVATE -fsanitize=thread)
    target_link_libraries(test_launcher_jobs_race PRIVATE Threads::Threads)
    add_test(NAME launcher_jobs_race COMMAND test_launcher_jobs_race)
    set_tests_properties(launcher_jobs_race PROPERTIES LABELS launcher ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1")
  endif()
endif()
# Which mod features and packages are listed, over small fake provider tables.
cyclovane_test(launcher_mod_visibility LABEL launcher SOURCES model/mod_visibility_test.cpp
  DEPS cyc_launcher_mod_visibility)
cyclovane_test(launcher_digest LABEL launcher SOURCES formats/digest_test.cpp DEPS cyc_launcher_digest)
# The launcher model's operations, with a property test over random operations.
cyclovane_test(launcher_model LABEL launcher
  SOURCES model/model_test.cpp model/settings_test.cpp model/media_test.cpp model/input_test.cpp model/property_test.cpp
  DEPS cyc_launcher_model)

# Every public header of the launcher compiles on its own: one translation
# unit per header, built into the header test.
file(GLOB_RECURSE _launcher_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/launcher/*.h)
set(_header_units "")
foreach(h IN LISTS _launcher_headers)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${h})
  # One unit per header, named for its path (model/files.h and
  # platform/launcher_files.h are two units).
  string(REGEX REPLACE "\\.h$" "" stem "${rel}")
  string(REPLACE "/" "_" stem "${stem}")
  set(unit ${CMAKE_CURRENT_BINARY_DIR}/header_units/${stem}.cpp)
  file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${rel}\"\n#include \"${rel}\"\n")
  list(APPEND _header_units ${unit})
endforeach()
cyclovane_test(launcher_headers LABEL launcher SOURCES headers_test.cpp ${_header_units})

if(TARGET cyc_launcher_debug)
  add_library(cyc_test_launcher_doubles STATIC launcher_doubles.cpp)
  cyclovane_apply_common(cyc_test_launcher_doubles)

  cyclovane_gui_test(launcher_window LABEL launcher SOURCES platform/window_test.cpp
    DEPS cyc_launcher_platform cyc_test_launcher_doubles stb)
  cyclovane_gui_test(launcher_script LABEL launcher SOURCES shell/script_test.cpp
    DEPS cyc_launcher_debug cyc_test_launcher_doubles stb)
endif()

if(TARGET cyc_launcher_commit)
  # The launch-commit record with a fake mod provider.
  cyclovane_test(launcher_commit LABEL launcher SOURCES shell/commit_test.cpp DEPS cyc_launcher_commit)
endif()

if(TARGET cyc_launcher_root)
  # The root frame and the action bar in a headless Dear ImGui context.
  cyclovane_test(launcher_root LABEL launcher SOURCES shell/root_test.cpp shell/netplay_bar_test.cpp
    DEPS cyc_launcher_root)
endif()

if(TARGET cyc_launcher_panels)
  # The dashboard, the pick requests and the built-in browser, the settings
  # page, drawn in a headless Dear ImGui context and read through the item
  # log.
  cyclovane_test(launcher_pages LABEL launcher
    SOURCES pages/dashboard_test.cpp panels/pick_test.cpp pages/builtin_picker_test.cpp panels/player_cards_test.cpp
            pages/save_rows_test.cpp pages/settings/page_test.cpp pages/setup_wizard_test.cpp
            pages/settings/controller_config_test.cpp pages/settings/accessories_test.cpp pages/mods/options_test.cpp
            pages/mods/packages_test.cpp pages/mods/resources_test.cpp pages/mods/features_test.cpp
            pages/mods/rom_patch_row_test.cpp netplay/settings_test.cpp netplay/ops_test.cpp netplay/errors_test.cpp
            netplay/mode_page_test.cpp netplay/browser_test.cpp netplay/player_name_test.cpp netplay/host_test.cpp
            netplay/social_test.cpp netplay/chat_test.cpp netplay/lobby_test.cpp netplay/dialogs_test.cpp
    DEPS cyc_launcher_panels)
endif()
