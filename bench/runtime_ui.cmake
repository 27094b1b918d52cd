# The runtime menu's software renderer: one whole frame drawn over a game
# picture, and emoji scanning over a chat line.
cyclovane_bench(runtime_ui SOURCES runtime_ui_bench.cpp DEPS cyc_launcher_runtime_ui cyc_launcher_emoji)
