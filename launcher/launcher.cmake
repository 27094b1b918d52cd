# The launcher back end's foundations: themes (no dependencies), the window
# with its OpenGL context, images and textures, and the script driver with
# screen capture. OpenGL calls go through the host output's loader
# (host/gl_loader.h); images are decoded and PNG captures encoded with stb.
cyclovane_library(launcher_theme SOURCES gui/theme.cpp)
# The config.ini rows the launcher keeps and its one-key INI writer.
cyclovane_library(launcher_settings SOURCES config/settings.cpp config/ini.cpp PUBLIC_DEPS cyc_base)
# keybinds.ini of the two SNES pads, the host's file read with the host's key
# names.
if(TARGET SDL3::SDL3)
  cyclovane_library(launcher_keybinds SOURCES binds/keybinds.cpp PUBLIC_DEPS cyc_host_settings SDL3::SDL3)
  # The stores of the other consoles' bindings: the per-controller pad
  # profiles (input.ini) with the PlayStation, N64 and SNES descriptions, the
  # PlayStation key file, the N64 input.cfg, the NES keybinds.ini, the Genesis
  # settings.ini and the Game Boy runtime_prefs.ini; files put in place whole
  # through the atomic writer (the NES file's single keys through the one-key
  # INI writer, key names read with the host's keybinds rule).
  cyclovane_library(launcher_bind_stores
    SOURCES binds/files.cpp binds/pad_binds.cpp binds/pad_specs.cpp binds/psx_binds.cpp binds/n64_binds.cpp binds/nes_binds.cpp binds/gb_binds.cpp
            binds/genesis_binds.cpp
    PUBLIC_DEPS cyc_base cyc_launcher_settings cyc_host_settings SDL3::SDL3)
  # The binding back end: the SNES profile (and gba and profiles without a
  # store of their own), and the branches of the console profiles with
  # stores of their own.
  cyclovane_library(launcher_binds SOURCES binds/launcher_binds.cpp binds/consoles.cpp
    PUBLIC_DEPS cyc_launcher_keybinds cyc_launcher_bind_stores cyc_launcher_settings cyc_launcher_model SDL3::SDL3)
  # The game file: selection, identity, PLAY gate, commit, the remembered
  # setup files (rom.cfg, disc.cfg, bios.cfg) and the model's file utilities;
  # disc slots, disc identity and the BIOS; the setup jobs on their detached
  # workers and the setup wizard's flow.
  cyclovane_library(launcher_game
    SOURCES model/game.cpp model/init.cpp model/patch.cpp model/files.cpp
            model/discs.cpp model/setup.cpp
    PUBLIC_DEPS cyc_launcher_model cyc_launcher_patch cyc_launcher_digest cyc_host_settings Threads::Threads)
  # The launcher's own opened gamepads.
  cyclovane_library(launcher_input SOURCES platform/launcher_input.cpp PUBLIC_DEPS SDL3::SDL3)
endif()
# The launcher's digests (SHA-1 here, CRC-32 and SHA-256 from base), ROM
# patches and memory-card images.
cyclovane_library(launcher_digest SOURCES formats/digest.cpp formats/memcard_format.cpp PUBLIC_DEPS cyc_base)
if(TARGET SDL3::SDL3)
  # IPS and IPS32 here, BPS through the host's patcher.
  cyclovane_library(launcher_patch SOURCES formats/ips_patch.cpp PUBLIC_DEPS cyc_host_settings cyc_base)
endif()
# The launcher model: the record the pages read and its flat operations, the
# console profiles. Files are put in place through base's atomic writer.
cyclovane_library(launcher_model
  SOURCES model/launcher_model.cpp model/settings.cpp model/media.cpp model/input.cpp
          model/system_profile.cpp
  PUBLIC_DEPS cyc_launcher_digest cyc_base)
if(TARGET SDL3::SDL3 AND TARGET OpenGL::GL)
  cyclovane_library(launcher_platform
    SOURCES platform/launcher_platform_sdl3.cpp platform/launcher_gl.cpp
    PUBLIC_DEPS SDL3::SDL3 cyc_host_output
    DEPS stb)
endif()
if(TARGET cyc_launcher_platform AND TARGET cyc_imgui)
  # The script driver finds click targets in the item log (item hooks built
  # into cyc_imgui).
  cyclovane_library(launcher_debug
    SOURCES shell/launcher_debug.cpp
    PUBLIC_DEPS cyc_launcher_platform cyc_imgui
    DEPS stb)
endif()
# Start-up timing marks and the text lookup every page passes its strings
# through.
cyclovane_library(launcher_boot_timing SOURCES platform/launcher_boot_timing.cpp)
cyclovane_library(launcher_i18n SOURCES text/launcher_i18n.cpp)
# Which mod features and packages the mods pages list (reads the provider
# table only).
cyclovane_library(launcher_mod_visibility SOURCES model/launcher_mod_visibility.cpp)
# The moderation list, moderation.ini put in place through the atomic writer.
cyclovane_library(launcher_moderation SOURCES config/recomp_moderation.cpp PUBLIC_DEPS cyc_base)
# UDP port probes and endpoint texts.
cyclovane_library(launcher_udp SOURCES platform/udp.cpp)
if(TARGET SDL3::SDL3)
  # Message boxes through SDL, and the desktop file pickers (zenity, kdialog)
  # whose refusals show one.
  cyclovane_library(launcher_message_box SOURCES platform/message_box.cpp PUBLIC_DEPS SDL3::SDL3)
  cyclovane_library(launcher_pickers SOURCES platform/file_picker.cpp PUBLIC_DEPS cyc_launcher_message_box)
endif()

# The in-game runtime menu: the model and its software renderer into a
# 32-bit pixel buffer (no dependencies).
cyclovane_library(launcher_runtime_ui SOURCES runtime_ui/recomp_runtime_ui.cpp runtime_ui/render.cpp runtime_ui/standard.cpp)
# Emoji in launcher text: sequence scanning (no dependencies).
cyclovane_library(launcher_emoji SOURCES text/emoji_scan.cpp)
if(TARGET Freetype::Freetype)
  # Emoji rendering: the colour-emoji font through FreeType and the flag
  # sheet decoded with stb_image.
  cyclovane_library(launcher_emoji_render SOURCES text/recomp_emoji.cpp
    PUBLIC_DEPS cyc_launcher_emoji DEPS Freetype::Freetype stb)
endif()
if(TARGET cyc_launcher_emoji_render AND TARGET cyc_imgui)
  # Emoji sprites in launcher text and the text field callback.
  cyclovane_library(launcher_emoji_text SOURCES text/emoji_text.cpp
    PUBLIC_DEPS cyc_launcher_emoji_render cyc_imgui)
endif()
if(TARGET cyc_imgui)
  # The runtime menu's ImGui view in the launcher's theme.
  cyclovane_library(launcher_runtime_ui_imgui SOURCES runtime_ui/imgui_view.cpp
    PUBLIC_DEPS cyc_launcher_runtime_ui cyc_launcher_theme cyc_imgui)
endif()
if(TARGET cyc_imgui)
  # The launcher's themed widgets: background, call to action, status mark,
  # eyebrow heading, left elision.
  cyclovane_library(launcher_widgets SOURCES gui/widgets.cpp PUBLIC_DEPS cyc_launcher_theme cyc_launcher_i18n cyc_imgui)
endif()
if(TARGET cyc_launcher_emoji_text)
  # Font atlas and style for a display scale, asset paths, folder URLs.
  cyclovane_library(launcher_fonts SOURCES gui/fonts.cpp
    PUBLIC_DEPS cyc_launcher_theme cyc_imgui SDL3::SDL3 DEPS cyc_launcher_emoji_text)
endif()
if(TARGET cyc_launcher_widgets AND TARGET cyc_launcher_game AND TARGET cyc_launcher_pickers AND TARGET cyc_launcher_binds
   AND TARGET cyc_launcher_fonts)
  # The panel registry and the panels' draw functions (titled stand-ins
  # until their pages exist), the dashboard with the game card, and the file
  # pick requests with the built-in browser, the player cards, the save panel,
  # the settings page with its panels and the shader presets, the mod option
  # editors, the mod packages and features pages, the mod resource
  # prompts and the ROM patch row.
  cyclovane_library(launcher_panels
    SOURCES panels/panels.cpp panels/identity.cpp pages/dashboard.cpp panels/pick.cpp
            netplay/settings.cpp netplay/ops.cpp netplay/errors.cpp netplay/pages.cpp
            netplay/host.cpp netplay/social.cpp netplay/chat.cpp
            netplay/lobby.cpp netplay/lobby_state.cpp netplay/lobby_footer.cpp
            netplay/lobby_mods.cpp
            netplay/dialogs.cpp netplay/ui.cpp
            pages/builtin_picker.cpp panels/player_cards.cpp pages/save_rows.cpp
            pages/settings/page.cpp pages/settings/panels.cpp pages/settings/shader_presets.cpp
            pages/setup_wizard.cpp pages/settings/controller_config.cpp pages/settings/accessories.cpp
            pages/mods/options.cpp pages/mods/packages.cpp pages/mods/resources.cpp pages/mods/features.cpp
            pages/mods/rom_patch_row.cpp
    PUBLIC_DEPS cyc_launcher_model cyc_launcher_game cyc_launcher_pickers cyc_launcher_binds cyc_launcher_widgets
                cyc_launcher_i18n cyc_launcher_fonts cyc_launcher_input cyc_launcher_mod_visibility cyc_launcher_udp
                cyc_launcher_moderation cyc_launcher_emoji_text)
  # The web pages behind the setup wizard's links: empty by default (the
  # labels are then plain text).
  set(CYCLOVANE_TOOLCHAIN_REPO_URL "" CACHE STRING "Page of the portable build toolchain's repository")
  set(CYCLOVANE_TOOLCHAIN_RELEASES_URL "" CACHE STRING "Releases page of the portable build toolchain")
  set(CYCLOVANE_DISC_DUMP_TOOL_URL "" CACHE STRING "Page of the disc-dumping tool the setup wizard names")
  target_compile_definitions(cyc_launcher_panels PRIVATE
    CYCLOVANE_TOOLCHAIN_REPO_URL="${CYCLOVANE_TOOLCHAIN_REPO_URL}"
    CYCLOVANE_TOOLCHAIN_RELEASES_URL="${CYCLOVANE_TOOLCHAIN_RELEASES_URL}"
    CYCLOVANE_DISC_DUMP_TOOL_URL="${CYCLOVANE_DISC_DUMP_TOOL_URL}")
endif()
# The launcher's text fonts come from the system packages (scripts/deps.sh:
# fonts-lato, fonts-noto-core, fonts-noto-cjk), copied beside an executable
# at build time under the names the launcher resolves (assets/fonts/; the
# Japanese font is the CJK collection, whose first face is Japanese). A font
# missing here is left out; the launcher falls back to Dear ImGui's built-in
# font. There is no monochrome emoji font: the colour-emoji font draws emoji.
# The copy commands of the fonts into DIR, in the list OUT.
function(cyclovane_launcher_font_commands dir out)
  set(fonts
    "/usr/share/fonts/truetype/lato/Lato-Regular.ttf|LatoLatin-Regular.ttf"
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc|NotoSansJP-Subset.ttf"
    "/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf|NotoSansSymbols2-Regular.ttf")
  set(commands COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}/assets/fonts")
  foreach(pair IN LISTS fonts)
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    if(EXISTS "${from}")
      list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different "${from}" "${dir}/assets/fonts/${to}")
    endif()
  endforeach()
  set(${out} ${commands} PARENT_SCOPE)
endfunction()
function(cyclovane_launcher_fonts target)
  cyclovane_launcher_font_commands("$<TARGET_FILE_DIR:${target}>" commands)
  add_custom_command(TARGET ${target} POST_BUILD ${commands})
endfunction()
# The launcher's pictures (assets/img/: pad, brand mark, box-art stand-in,
# cartridges, transfer pak, verdict icons, memory card) are drawn at build
# time by launcher_art; cyclovane_launcher_assets puts them and the fonts
# beside an executable.
add_executable(launcher_art art/launcher_art.cpp)
cyclovane_apply_common(launcher_art)
function(cyclovane_launcher_assets target)
  cyclovane_launcher_fonts(${target})
  add_dependencies(${target} launcher_art)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "$<TARGET_FILE_DIR:${target}>/assets/img"
    COMMAND launcher_art "$<TARGET_FILE_DIR:${target}>/assets/img")
endfunction()
# The program (made in game/, before this folder) gets them through a target
# of its own.
if(TARGET cyclovane)
  cyclovane_launcher_font_commands("$<TARGET_FILE_DIR:cyclovane>" _font_commands)
  add_custom_target(cyclovane_launcher_assets ${_font_commands}
    COMMAND ${CMAKE_COMMAND} -E make_directory "$<TARGET_FILE_DIR:cyclovane>/assets/img"
    COMMAND launcher_art "$<TARGET_FILE_DIR:cyclovane>/assets/img"
    COMMENT "Launcher pictures and fonts beside the program")
  add_dependencies(cyclovane cyclovane_launcher_assets)
endif()
if(TARGET cyc_launcher_binds AND TARGET cyc_launcher_input)
  # Binding capture: the events an armed capture takes instead of Dear ImGui.
  cyclovane_library(launcher_capture SOURCES binds/capture.cpp
    PUBLIC_DEPS cyc_launcher_binds cyc_launcher_input cyc_launcher_model SDL3::SDL3)
endif()
if(TARGET cyc_launcher_debug AND TARGET cyc_launcher_binds AND TARGET cyc_launcher_fonts)
  # The entry from the host: launch-record hand-off, launcher-window.ini and
  # one launcher run around the front-end loop (Dear ImGui on the window).
  cyclovane_library(launcher_entry SOURCES shell/launcher_ng_capi.cpp shell/loop.cpp
    PUBLIC_DEPS cyc_launcher_debug cyc_launcher_platform cyc_launcher_game cyc_launcher_binds cyc_launcher_settings
                cyc_launcher_theme cyc_launcher_pickers cyc_launcher_moderation cyc_launcher_boot_timing cyc_base
                cyc_launcher_fonts cyc_launcher_widgets cyc_launcher_input cyc_launcher_emoji_text cyc_imgui)
endif()
if(TARGET cyc_launcher_game)
  # The launch-commit record: mod preparation in the background and the
  # commit before launch on a worker thread.
  cyclovane_library(launcher_commit SOURCES shell/commit.cpp
    PUBLIC_DEPS cyc_launcher_game cyc_launcher_mod_visibility Threads::Threads)
endif()
if(TARGET cyc_launcher_commit AND TARGET cyc_launcher_panels)
  # The root frame (header, view bodies, dialogs) and the action bar. The
  # header's brand images (g_brand, g_wordmark) are the front-end loop's.
  cyclovane_library(launcher_root SOURCES shell/root.cpp shell/footer.cpp
    PUBLIC_DEPS cyc_launcher_commit cyc_launcher_panels cyc_launcher_widgets cyc_launcher_i18n cyc_imgui)
endif()
if(TARGET cyc_launcher_entry AND TARGET cyc_launcher_capture AND TARGET cyc_launcher_root)
  # The front-end loop's binding capture, root frame and mod commit job.
  target_link_libraries(cyc_launcher_entry PUBLIC cyc_launcher_capture cyc_launcher_root cyc_launcher_commit
    cyc_launcher_i18n)
endif()
