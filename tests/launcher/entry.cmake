# The launcher entry: the launch-record hand-off, launcher-window.ini, boot
# timing, the picker self-test and scripted runs under the test's own X
# server.
if(TARGET cyc_launcher_entry)
  cyclovane_test(launcher_entry LABEL launcher XVFB SOURCES shell/entry_test.cpp
    DEPS cyc_launcher_entry cyc_launcher_i18n)
endif()
