# The in-game runtime menu: model and navigation, and the software renderer
# against golden PNGs (tests/launcher/golden/runtime_ui_*.png).
cyclovane_test(launcher_runtime_ui LABEL launcher
  SOURCES runtime_ui/menu_test.cpp runtime_ui/render_test.cpp
  DEPS cyc_launcher_runtime_ui stb)
if(TARGET cyc_launcher_runtime_ui_imgui)
  # The ImGui view in a headless context: layouts, panes and value texts.
  cyclovane_test(launcher_runtime_ui_imgui LABEL launcher SOURCES runtime_ui/imgui_view_test.cpp
    DEPS cyc_launcher_runtime_ui_imgui)
endif()
