// Scenes for the renderer tests and benchmarks: a PPU on the stand-in bus,
// helpers that put tiles, maps, colours and sprites into its memories, and a
// frame buffer the renderers draw into.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "snes/ppu.h"
#include "tests/snes/ppu_bus_double.h"

// 0x00RRGGBB of a BGR555 colour at brightness `bright` (0-15).
uint32_t ExpectedRgb(uint16_t bgr555, int bright = 15);
uint16_t Bgr(int r, int g, int b);

struct RenderScene {
  BusDouble bus;
  Ppu* ppu;
  int extra;                     // widescreen columns per side
  int width;                     // 256 + 2 * extra
  std::vector<uint32_t> pixels;  // 240 rows of `width`

  // Extra columns of scenes built without a count (the golden scenes run
  // again with widescreen columns by setting it).
  static int default_extra;
  explicit RenderScene(int extra_columns = default_extra);
  // Back to the state of a new scene (PPU reset, display on, no sprites).
  void reset();

  void reg(uint8_t r, uint8_t v) { ppu_write(ppu, r, v); }
  // Both bytes of a two-write register (scrolls, mode-7 values).
  void reg16(uint8_t r, uint16_t v) {
    ppu_write(ppu, r, uint8_t(v));
    ppu_write(ppu, r, uint8_t(v >> 8));
  }
  void vram(uint32_t word, uint16_t value) { ppu->vram[word & 0x7FFF] = value; }
  void color(int index, uint16_t bgr) { ppu->cgram[index & 0xFF] = bgr; }

  // An 8x8 tile of `bpp` bits at character word address `word`; pixel(x, y)
  // gives the colour of each pixel.
  void tile(uint32_t word, int bpp, const std::function<int(int x, int y)>& pixel);
  void solid_tile(uint32_t word, int bpp, int colour) {
    tile(word, bpp, [&](int, int) { return colour; });
  }
  // Fills a 32x32 screen of map entries at `word` with `entry`.
  void fill_map(uint32_t word, uint16_t entry);
  // Mode-7 plane: map byte at (col, row) and pixel of a tile.
  void m7_map(int col, int row, uint8_t tile) {
    uint32_t w = (row & 127) * 128 + (col & 127);
    ppu->vram[w] = uint16_t((ppu->vram[w] & 0xFF00) | tile);
  }
  void m7_pixel(int tile, int x, int y, uint8_t value) {
    uint32_t w = (tile * 64 + y * 8 + x) & 0x7FFF;
    ppu->vram[w] = uint16_t((ppu->vram[w] & 0x00FF) | value << 8);
  }
  // Sprite n: 9-bit x, y, tile, attribute byte, large size.
  void sprite(int n, int x, int y, int tile, int attr, bool large = false);
  // Moves all sprites off screen.
  void hide_sprites();

  // Draws lines 0-224 with the given renderer.
  void draw(bool layered, uint32_t extra_flags = 0);
  // Draws line 0 and then the given lines only.
  void draw_lines(bool layered, const std::vector<int>& lines, uint32_t extra_flags = 0);
  uint32_t px(int x, int row) const { return pixels[size_t(row) * width + (x + extra)]; }
  // Pixel of screen column x on scanline `line` (output row line - 1).
  uint32_t at(int x, int line) const { return px(x, line - 1); }
};
