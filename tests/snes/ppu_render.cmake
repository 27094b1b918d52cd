# The layered scanline renderer and the legacy per-pixel renderer: golden
# scenes, windows and widescreen pieces, and the two renderers against each
# other on random scenes.
cyclovane_test(snes_ppu_render LABEL snes
  SOURCES ppu_bus_double.cpp ppu_render_scene.cpp ppu_render_golden_test.cpp ppu_render_test.cpp
          ppu_render_diff_test.cpp ppu_widescreen_render_test.cpp
  DEPS cyc_snes_ppu_render cyc_snes_dma_objects)
