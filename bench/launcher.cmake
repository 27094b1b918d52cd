# The launcher's game-file selection: a 6 MiB ROM read and three digests.
if(TARGET cyc_launcher_game)
  cyclovane_bench(launcher SOURCES launcher_bench.cpp DEPS cyc_launcher_game)
endif()
# One headless draw_ui frame of the dashboard, settings and mods views.
if(TARGET cyc_launcher_root)
  cyclovane_bench(launcher_root SOURCES launcher_root_bench.cpp DEPS cyc_launcher_root)
endif()
