# The desktop program's running part: start-up, the main loop with pacing,
# host commands and pad gestures, the audio stream, gamepads, presentation,
# shutdown with the crash handler and restart, and input scripts
# (velkor_desktop_main, host/host_main.h). The runtime and machine functions
# it calls (RtlRunFrame, SnesInit, ...) come from the program's libraries or,
# in the host's tests, from doubles.
cyclovane_library(host_run
  SOURCES host_main.cpp host_commands.cpp host_clock.cpp host_audio.cpp host_input.cpp host_present.cpp
          host_shutdown.cpp input_script.cpp
  PUBLIC_DEPS cyc_host_settings cyc_host_report cyc_host_output cyc_host_services SDL3::SDL3 Threads::Threads)

# Features the running host calls that are not built in yet, each in a file
# of its own so the real feature (or a test double) takes its place: the
# on-screen display, rewind, run-ahead, the save-state browser, frame
# blending, frame dumps, the overlay primitives, the machine state dump, the
# launcher bridge and the mod runtime's start-up side.
cyclovane_library(host_features_off
  SOURCES snes_osd_off.cpp snes_rewind_off.cpp snes_runahead_off.cpp snes_savestate_menu_off.cpp
          recomp_frame_blend_off.cpp framedump_off.cpp snes_overlay_draw_off.cpp state_dump_off.cpp
          launcher_off.cpp mod_runtime_off.cpp
  PUBLIC_DEPS cyc_runtime_base)
