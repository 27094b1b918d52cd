# The front-end loop around the mod commit job, in process under the test's
# own X server.
if(TARGET cyc_launcher_entry)
  cyclovane_test(launcher_loop LABEL launcher XVFB SOURCES shell/loop_test.cpp DEPS cyc_launcher_entry cyc_base stb)
endif()
