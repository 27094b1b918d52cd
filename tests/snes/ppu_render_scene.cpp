#include "tests/snes/ppu_render_scene.h"

#include <algorithm>

#include "snes/ppu_render.h"

uint32_t ExpectedRgb(uint16_t bgr555, int bright) {
  // Widens 5 bits to 8 by repeating the top ones, so 31 gives 255 and 10 gives 82; the brightness
  // division truncates.
  auto level = [&](int c) { return uint32_t(((c << 3) | (c >> 2)) * bright / 15); };
  return level(bgr555 & 31) << 16 | level((bgr555 >> 5) & 31) << 8 | level((bgr555 >> 10) & 31);
}

uint16_t Bgr(int r, int g, int b) { return uint16_t(r | g << 5 | b << 10); }

int RenderScene::default_extra = 0;

RenderScene::RenderScene(int extra_columns)
    : ppu(bus.ppu()), extra(extra_columns), width(256 + 2 * extra_columns),
      pixels(size_t(240) * width, 0xDEADBEEF) {
  reset();
}

void RenderScene::reset() {
  ppu_reset(ppu);
  // ppu_reset zeroes these widths, so they have to be set after it.
  ppu->extra_left = ppu->extra_right = ppu->extra_max = uint16_t(extra);
  reg(0x00, 0x0F);  // display on, full brightness
  hide_sprites();
}

void RenderScene::tile(uint32_t word, int bpp, const std::function<int(int, int)>& pixel) {
  for (int y = 0; y < 8; y++) {
    uint16_t planes[4] = {};
    for (int x = 0; x < 8; x++) {
      int c = pixel(x, y);
      // The leftmost pixel is the high bit: colour 5 at x = 0 sets bit 7 in planes[0] and
      // planes[1].
      for (int p = 0; p < bpp; p++)
        if (c >> p & 1) planes[p / 2] |= uint16_t(1 << ((p & 1) * 8 + (7 - x)));
    }
    for (int w = 0; w < bpp / 2; w++) vram(word + y + 8 * w, planes[w]);
  }
}

void RenderScene::fill_map(uint32_t word, uint16_t entry) {
  for (int i = 0; i < 1024; i++) vram(word + i, entry);
}

void RenderScene::sprite(int n, int x, int y, int tile_number, int attr, bool large) {
  ppu->oam[n * 2] = uint16_t((x & 0xFF) | (y & 0xFF) << 8);
  ppu->oam[n * 2 + 1] = uint16_t((tile_number & 0xFF) | (attr & 0xFF) << 8);
  // Four sprites share a byte: n = 5 uses bits 2 and 3 of oam_high[1].
  int shift = (n & 3) * 2;
  uint8_t& hb = ppu->oam_high[n >> 2];
  hb = uint8_t((hb & ~(3 << shift)) | (((x >> 8) & 1) | (large ? 2 : 0)) << shift);
}

void RenderScene::hide_sprites() {
  // x = 300 wraps to -212: left of the screen (and of any extra columns
  // below 148) for every size.
  for (int n = 0; n < 128; n++) sprite(n, 300, 240, 0, 0, false);
}

void RenderScene::draw(bool layered, uint32_t extra_flags) {
  PpuBeginDrawing(ppu, pixels.data(), uint32_t(width * 4), (layered ? kPpuRenderLayered : 0) | extra_flags);
  for (int line = 0; line <= 224; line++) ppu_runLine(ppu, line);
}

void RenderScene::draw_lines(bool layered, const std::vector<int>& lines, uint32_t extra_flags) {
  PpuBeginDrawing(ppu, pixels.data(), uint32_t(width * 4), (layered ? kPpuRenderLayered : 0) | extra_flags);
  ppu_runLine(ppu, 0);
  for (int line : lines) ppu_runLine(ppu, line);
}
