# The launcher bridge: seed and commit tables in process, and whole runs of
# the program on doubles of the runtime with a scripted launcher in place of
# the window (the in-game launcher, live settings, the restart and the
# restarted program, the start-up launcher).
if(TARGET cyc_launcher_bridge)
  cyclovane_test(host_launcher_bridge LABEL host
    SOURCES launcher_bridge_test.cpp run_doubles.cpp report_doubles.cpp
    DEPS cyc_host_run cyc_host_features cyc_launcher_bridge)
endif()
if(TARGET cyc_launcher_bridge)
  # The same with the real launcher window, under the test's own X server.
  cyclovane_test(host_launcher_bridge_window LABEL host XVFB
    SOURCES launcher_bridge_window_test.cpp run_doubles.cpp report_doubles.cpp
    DEPS cyc_host_run cyc_host_features cyc_launcher_bridge)
  cyclovane_launcher_fonts(test_host_launcher_bridge_window)
endif()
