# Output back ends: the SDL 2D renderer, OpenGL with shader presets and
# screenshots, and what they share (display rectangle, vsync request,
# renderer list). OpenGL entry points come from SDL's GL lookup through our
# own small loader; look-up textures of presets are decoded with stb_image.
cyclovane_library(host_output
  SOURCES output.cpp sdl_output.cpp gl_loader.cpp opengl.cpp glsl_shader.cpp
  PUBLIC_DEPS cyc_host_settings cyc_base SDL3::SDL3 OpenGL::GL
  DEPS stb cyc_host_pixels)
