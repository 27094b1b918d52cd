# The output layer: display rectangle, vsync request, renderer list and the
# SDL renderer on SDL's dummy video driver; OpenGL, shader presets and
# screenshots on a private Xvfb with Mesa.
cyclovane_test(host_output LABEL host SOURCES output_test.cpp
  DEPS cyc_host_output ENV SDL_VIDEODRIVER=dummy)
cyclovane_test(host_output_gl LABEL host XVFB SOURCES output_gl_test.cpp
  DEPS cyc_host_output)
