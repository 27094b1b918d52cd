# Binding capture fed synthetic SDL events, without a window.
if(TARGET cyc_launcher_capture)
  cyclovane_test(launcher_capture LABEL launcher SOURCES binds/capture_test.cpp DEPS cyc_launcher_capture)
endif()
