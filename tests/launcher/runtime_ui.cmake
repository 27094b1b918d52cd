# The in-game runtime menu: model and navigation, and the software renderer
# against golden PNGs (tests/launcher/golden/runtime_ui_*.png).
cyclovane_test(launcher_runtime_ui LABEL launcher
  SOURCES runtime_ui_test.cpp runtime_ui_render_test.cpp
  DEPS cyc_launcher_runtime_ui stb)
