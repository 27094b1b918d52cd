# The launcher back end's foundations: themes (no dependencies), the window
# with its OpenGL context, images and textures, and the script driver with
# screen capture. OpenGL calls go through the host output's loader
# (host/gl_loader.h); images are decoded and PNG captures encoded with stb.
cyclovane_library(launcher_theme SOURCES launcher_theme.cpp)
if(TARGET SDL3::SDL3 AND TARGET OpenGL::GL)
  cyclovane_library(launcher_platform
    SOURCES launcher_platform_sdl3.cpp launcher_gl.cpp
    PUBLIC_DEPS SDL3::SDL3 cyc_host_output
    DEPS stb)
  cyclovane_library(launcher_debug
    SOURCES launcher_debug.cpp
    PUBLIC_DEPS cyc_launcher_platform
    DEPS stb)
endif()
