# The desktop program's running part: start-up, the main loop with pacing,
# host commands and pad gestures, the audio stream, gamepads, presentation,
# shutdown with the crash handler and restart, and input scripts
# (velkor_desktop_main, host/host_main.h). The runtime and machine functions
# it calls (RtlRunFrame, SnesInit, ...) come from the program's libraries or,
# in the host's tests, from doubles.
cyclovane_library(host_run
  SOURCES host_main.cpp host_state.cpp host_switches.cpp host_commands.cpp host_clock.cpp host_audio.cpp host_input.cpp host_present.cpp
          host_shutdown.cpp input_script.cpp host_selftest.cpp host_profile.cpp
  PUBLIC_DEPS cyc_host_settings cyc_host_report cyc_host_output cyc_mods_runtime cyc_base SDL3::SDL3 Threads::Threads)

# Features the running host calls: the on-screen display, rewind, run-ahead,
# the save-state browser, frame blending and the overlay primitives
# (cyc_host_pixels, host/pixels.cmake), frame dumps and the state dump
# (cyc_host_diagnostics, host/diagnostics.cmake); the mod runtime's start-up
# side is cyc_mods_runtime, linked by cyc_host_run.
add_library(cyc_host_features INTERFACE)
target_link_libraries(cyc_host_features INTERFACE cyc_host_pixels cyc_host_diagnostics cyc_base)
# The launcher bridge (cyc_launcher_bridge, launcher/launcher_bridge.cmake) is
# not the host's: the program links it and hands its two entries to the host
# in the game descriptor; the host's program tests hand stand-ins
# (tests/host/run_program_test.cpp).
