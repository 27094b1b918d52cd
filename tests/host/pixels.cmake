# The host's pixel parts on their own (frame blending, flash guard, colour
# table, overlay primitives, on-screen display with an injected clock).
cyclovane_test(host_pixels LABEL host
  SOURCES pixels_test.cpp
  DEPS cyc_host_pixels
  ENV SDL_VIDEODRIVER=dummy)
