# The desktop program's running part: start-up, the main loop with pacing,
# host commands and pad gestures, the audio stream, gamepads, presentation,
# shutdown with the crash handler and restart, and input scripts
# (velkor_desktop_main, host/host_main.h). The runtime and machine functions
# it calls (RtlRunFrame, SnesInit, ...) come from the program's libraries or,
# in the host's tests, from doubles.
cyclovane_library(host_run
  SOURCES host_main.cpp host_commands.cpp host_clock.cpp host_audio.cpp host_input.cpp host_present.cpp
          host_shutdown.cpp input_script.cpp host_selftest.cpp host_profile.cpp
  PUBLIC_DEPS cyc_host_settings cyc_host_report cyc_host_output cyc_mods_runtime cyc_base SDL3::SDL3 Threads::Threads)

# Features the running host calls, each with an off form in a file of its
# own until it is built, declared here once (cyclovane_feature): the
# on-screen display, rewind, run-ahead, the save-state browser, frame
# blending, frame dumps, the overlay primitives, the machine state dump, the
# launcher bridge and the mod runtime's start-up side. A real form replaces
# its off form (the build stops while both exist) and is built by its own
# library: the display, rewind, run-ahead, the browser, blending and the
# overlay primitives by cyc_host_pixels (host/pixels.cmake), frame dumps and
# the state dump by cyc_host_diagnostics, the mod runtime's start-up side by
# cyc_mods_runtime (linked by cyc_host_run).
cyclovane_feature(_osd snes_osd OFF snes_osd_off.cpp REAL snes_osd.cpp)
cyclovane_feature(_rewind snes_rewind OFF snes_rewind_off.cpp REAL snes_rewind.cpp)
cyclovane_feature(_runahead snes_runahead OFF snes_runahead_off.cpp REAL snes_runahead.cpp)
cyclovane_feature(_state_menu snes_savestate_menu OFF snes_savestate_menu_off.cpp REAL snes_savestate_menu.cpp)
cyclovane_feature(_blend recomp_frame_blend OFF recomp_frame_blend_off.cpp REAL recomp_frame_blend.cpp)
cyclovane_feature(_framedump framedump OFF framedump_off.cpp REAL framedump.cpp)
cyclovane_feature(_overlay snes_overlay_draw OFF snes_overlay_draw_off.cpp REAL snes_overlay_draw.cpp)
cyclovane_feature(_state_dump state_dump OFF state_dump_off.cpp REAL state_dump.cpp)
cyclovane_feature(_launcher launcher OFF launcher_off.cpp REAL launcher/launcher.cpp)
cyclovane_feature(_mod_runtime mod_runtime OFF mod_runtime_off.cpp REAL mods/mod_runtime.cpp)
cyclovane_library(host_features
  SOURCES ${_osd} ${_rewind} ${_runahead} ${_state_menu} ${_blend} ${_framedump} ${_overlay} ${_state_dump}
          ${_mod_runtime}
  PUBLIC_DEPS cyc_host_pixels cyc_host_diagnostics cyc_base)
# The launcher bridge in a library of its own, so the host's program tests
# can stand in for it (tests/host/run_program_test.cpp) without its off form.
cyclovane_library(host_launcher_bridge SOURCES ${_launcher} PUBLIC_DEPS cyc_base)
# Its former name, for branches that still link it.
add_library(cyc_host_features_off ALIAS cyc_host_features)
