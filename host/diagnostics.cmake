# The host's diagnostics: frame dumps (--framedump) and the machine state
# dump of the input script's dump command. The runtime and machine records
# they read come from the program's libraries or, in the host's tests, from
# doubles.
cyclovane_library(host_diagnostics
  SOURCES framedump.cpp state_dump.cpp
  PUBLIC_DEPS cyc_base)
