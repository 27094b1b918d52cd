# Whole frames through the layered and the legacy renderer (mode 1 with three
# backgrounds, 128 sprites, colour math and windows; a rotating mode-7 frame).
cyclovane_bench(ppu_render
  SOURCES ppu_render_bench.cpp ${PROJECT_SOURCE_DIR}/tests/snes/ppu_bus_double.cpp
          ${PROJECT_SOURCE_DIR}/tests/snes/ppu_render_scene.cpp
  DEPS cyc_snes_ppu_render cyc_snes_dma_objects)
