# The picture: the layered scanline renderer (windows, background, sprite and
# mode-7 lines, colour math) and the legacy per-pixel renderer it hands the
# lines to that it does not draw itself.
cyclovane_library(snes_ppu_render
  SOURCES ppu_render.cpp ppu_render_window.cpp ppu_render_bg.cpp ppu_render_sprites.cpp
          ppu_render_mode7.cpp ppu_legacy.cpp
  PUBLIC_DEPS cyc_snes_ppu)
