if(TARGET cyc_imgui AND TARGET OpenGL::GL)
  # The dependency chain the launcher stands on: SDL3 window, OpenGL 3.3 core
  # context, Dear ImGui's SDL3 and OpenGL3 back ends, pixels read back.
  cyclovane_test(launcher_imgui_smoke LABEL launcher XVFB SOURCES imgui_smoke_test.cpp
    DEPS cyc_imgui OpenGL::GL)
endif()
