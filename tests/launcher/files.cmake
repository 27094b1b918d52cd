# Desktop file pickers against fake zenity and kdialog scripts, UDP port
# probes and endpoint texts, and the moderation list.
if(TARGET cyc_launcher_pickers)
  cyclovane_test(launcher_pickers LABEL launcher SOURCES platform/picker_test.cpp DEPS cyc_launcher_pickers)
endif()
cyclovane_test(launcher_udp LABEL launcher SOURCES platform/udp_test.cpp DEPS cyc_launcher_udp)
cyclovane_test(launcher_moderation LABEL launcher SOURCES config/moderation_test.cpp DEPS cyc_launcher_moderation)
