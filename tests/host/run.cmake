# The running host: pacing clock, input scripts, commands, gestures, gamepads
# and audio blocks on their own (host_run_units); whole runs of the program
# on doubles of the runtime, each in a child process, on SDL's dummy drivers
# (host_run_program) and in a real window under Xvfb (host_run_window); and
# the real program on synthetic and public test ROMs, and against planted
# links, FIFOs and settings it cannot use as they stand (host_run_real).
set(_host_run_doubles run_doubles.cpp report_doubles.cpp)
cyclovane_test(host_run_units LABEL host
  SOURCES run_units_test.cpp ${_host_run_doubles}
  DEPS cyc_host_run cyc_host_features
  ENV SDL_VIDEODRIVER=dummy)
# (The program tests set SDL's dummy video and audio drivers themselves; they
# stand in for the launcher bridge.)
cyclovane_test(host_run_program LABEL host
  SOURCES run_program_test.cpp ${_host_run_doubles}
  DEPS cyc_host_run cyc_host_features)
cyclovane_test(host_run_window LABEL host XVFB
  SOURCES run_window_test.cpp ${_host_run_doubles}
  DEPS cyc_host_run cyc_host_features)
find_package(X11)
if(X11_FOUND)
  target_link_libraries(test_host_run_window PRIVATE X11::X11)
  target_compile_definitions(test_host_run_window PRIVATE CYCLOVANE_HAVE_X11=1)
endif()
if(X11_FOUND)
  cyclovane_test(host_run_real LABEL host XVFB
    SOURCES run_real_test.cpp run_files_test.cpp
    DEPS test_rom_fixture X11::X11)
  target_compile_definitions(test_host_run_real PRIVATE CYCLOVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # The same program with its mod runtime and launcher: packages laid into
  # mods/preloaded, the launcher driven by its script.
  cyclovane_test(host_run_mods LABEL host XVFB
    SOURCES run_mods_test.cpp
    DEPS test_rom_fixture cyc_mods_core X11::X11)
  target_compile_definitions(test_host_run_mods PRIVATE CYCLOVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
endif()
