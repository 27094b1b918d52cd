# The launcher's game-file selection: a 6 MiB ROM read and three digests.
if(TARGET cyc_launcher_game)
  cyclovane_bench(launcher SOURCES launcher_bench.cpp DEPS cyc_launcher_game)
endif()
