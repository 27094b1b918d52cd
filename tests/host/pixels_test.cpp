// The host's pixel parts on their own: frame blending, the flash guard, the
// screen colour table, the overlay primitives and the on-screen display
// (with an injected clock, so nothing sleeps).
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdlib>
#include <cstring>
#include <tuple>
#include <vector>

#include "host/recomp_flash_guard.h"
#include "host/recomp_frame_blend.h"
#include "host/snes_color_lut.h"
#include "host/snes_osd.h"
#include "host/snes_overlay_draw.h"

namespace {

uint32_t Bytes(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

// ---------------------------------------------------------------- frame blending

struct BlendDeleter {
  void operator()(RecompFrameBlend* b) const { recomp_frame_blend_destroy(b); }
};
using BlendPtr = std::unique_ptr<RecompFrameBlend, BlendDeleter>;

TEST(FrameBlend, BytePairsAverageWithoutCarryOrRounding) {
  struct Case {
    uint8_t a, b, out;
  };
  const Case cases[] = {{255, 255, 255}, {16, 48, 32}, {32, 64, 48}, {48, 80, 64}, {1, 2, 1},
                        {128, 127, 127}, {255, 1, 128}, {0, 1, 0}};
  for (const Case& c : cases) {
    for (int lane = 0; lane < 4; lane++) {
      BlendPtr blend(recomp_frame_blend_create());
      uint32_t first = uint32_t(c.a) << (8 * lane) | 0x01010101u * 0;
      uint32_t second = uint32_t(c.b) << (8 * lane);
      // The neighbouring bytes hold 255 and 1, so a carry would show there.
      first |= 0xFFu << (8 * ((lane + 1) % 4));
      second |= 0x01u << (8 * ((lane + 1) % 4));
      ASSERT_EQ(recomp_frame_blend_apply(blend.get(), &first, 1, 1, 4), 0);
      ASSERT_EQ(recomp_frame_blend_apply(blend.get(), &second, 1, 1, 4), 1);
      EXPECT_EQ(second >> (8 * lane) & 0xFF, c.out) << int(c.a) << "/" << int(c.b) << " lane " << lane;
      EXPECT_EQ(second >> (8 * ((lane + 1) % 4)) & 0xFF, 128u);
    }
  }
}

TEST(FrameBlend, ApplyRemembersTheUnblendedFrameAndHoldingDoesNot) {
  BlendPtr blend(recomp_frame_blend_create());
  const std::vector<uint32_t> A(16, Bytes(255, 200, 100, 0)), B(16, Bytes(255, 0, 50, 100));
  std::vector<uint32_t> f = A;
  uint32_t held = 0;
  EXPECT_EQ(recomp_frame_blend_apply_holding(blend.get(), &held, 1, 1, 4), 0);  // nothing stored yet
  EXPECT_EQ(held, 0u);
  EXPECT_EQ(recomp_frame_blend_apply(blend.get(), f.data(), 4, 4, 16), 0);
  EXPECT_EQ(f, A);
  f = A;
  EXPECT_EQ(recomp_frame_blend_apply_holding(blend.get(), f.data(), 4, 4, 16), 1);
  EXPECT_EQ(f, A);  // A blended with itself
  f = B;
  EXPECT_EQ(recomp_frame_blend_apply(blend.get(), f.data(), 4, 4, 16), 1);
  EXPECT_EQ(f[0], Bytes(255, 100, 75, 50));
  f = B;
  EXPECT_EQ(recomp_frame_blend_apply_holding(blend.get(), f.data(), 4, 4, 16), 1);
  EXPECT_EQ(f, B);  // the stored frame is B, not the blend
  recomp_frame_blend_reset(blend.get());
  f = A;
  EXPECT_EQ(recomp_frame_blend_apply(blend.get(), f.data(), 4, 4, 16), 0);
  EXPECT_EQ(f, A);
}

TEST(FrameBlend, RefusalsAndSizeChanges) {
  BlendPtr blend(recomp_frame_blend_create());
  std::vector<uint32_t> f(320 * 224, 0x11223344u);
  EXPECT_EQ(recomp_frame_blend_apply(nullptr, f.data(), 4, 4, 16), 0);
  EXPECT_EQ(recomp_frame_blend_apply(blend.get(), nullptr, 4, 4, 16), 0);
  EXPECT_EQ(recomp_frame_blend_apply(blend.get(), f.data(), 0, 4, 16), 0);
  EXPECT_EQ(recomp_frame_blend_apply(blend.get(), f.data(), 4, 4, 15), 0);  // pitch width x 4 - 1
  recomp_frame_blend_reset(nullptr);
  recomp_frame_blend_destroy(nullptr);
  // A padded pitch: the padding is never touched.
  std::vector<uint32_t> padded(2 * 3, 0xDEADBEEFu);
  for (int y = 0; y < 2; y++) padded[size_t(y) * 3] = padded[size_t(y) * 3 + 1] = 0x10101010u;
  EXPECT_EQ(recomp_frame_blend_apply(blend.get(), padded.data(), 2, 2, 12), 0);
  for (int y = 0; y < 2; y++) padded[size_t(y) * 3] = padded[size_t(y) * 3 + 1] = 0x30303030u;
  EXPECT_EQ(recomp_frame_blend_apply(blend.get(), padded.data(), 2, 2, 12), 1);
  EXPECT_EQ(padded[0], 0x20202020u);
  EXPECT_EQ(padded[2], 0xDEADBEEFu);
  EXPECT_EQ(padded[5], 0xDEADBEEFu);
  // 256 x 224, then 320 x 224: that frame passes, the next one blends.
  EXPECT_EQ(recomp_frame_blend_apply(blend.get(), f.data(), 256, 224, 1024), 0);
  EXPECT_EQ(recomp_frame_blend_apply(blend.get(), f.data(), 256, 224, 1024), 1);
  EXPECT_EQ(recomp_frame_blend_apply_holding(blend.get(), f.data(), 320, 224, 1280), 0);
  EXPECT_EQ(recomp_frame_blend_apply(blend.get(), f.data(), 320, 224, 1280), 0);
  EXPECT_EQ(recomp_frame_blend_apply(blend.get(), f.data(), 320, 224, 1280), 1);
}

// ---------------------------------------------------------------- flash guard

struct GuardDeleter {
  void operator()(RecompFlashGuard* g) const { recomp_flash_guard_destroy(g); }
};
using GuardPtr = std::unique_ptr<RecompFlashGuard, GuardDeleter>;

std::vector<uint32_t> Grey(uint8_t v, int n = 64 * 16) { return std::vector<uint32_t>(size_t(n), Bytes(0x80, v, v, v)); }

TEST(FlashGuard, SceneChangePassesAfterTwoSoftenedFrames) {
  GuardPtr g(recomp_flash_guard_create());
  EXPECT_EQ(recomp_flash_guard_get_limit(g.get()), 12);
  auto f = Grey(100);
  EXPECT_EQ(recomp_flash_guard_apply(g.get(), f.data(), 64, 16, 256), 0);
  const uint8_t expected[] = {111, 122, 200};
  for (int i = 0; i < 3; i++) {
    f = Grey(200);
    EXPECT_EQ(recomp_flash_guard_apply(g.get(), f.data(), 64, 16, 256), i < 2 ? 1 : 0) << i;
    EXPECT_EQ(f[0], Bytes(0x80, expected[i], expected[i], expected[i])) << i;  // alpha from the frame
    EXPECT_EQ(f[64 * 16 - 1], f[0]);
  }
  RecompFlashGuardStats st;
  recomp_flash_guard_get_stats(g.get(), &st);
  EXPECT_EQ(st.frames_processed, 4u);
  EXPECT_EQ(st.frames_softened, 2u);
  EXPECT_EQ(st.largest_step, 100);
  EXPECT_EQ(st.reversals, 0u);
}

TEST(FlashGuard, FlashingHoldsFor45FramesAfterEachReversal) {
  GuardPtr g(recomp_flash_guard_create());
  // 0, 255, 0, 255 ...: every bright frame is held to 11; the dark ones are
  // within the limit of that output and pass.
  for (int i = 0; i < 10; i++) {
    auto f = Grey(i % 2 ? 255 : 0);
    EXPECT_EQ(recomp_flash_guard_apply(g.get(), f.data(), 64, 16, 256), i % 2) << i;
    EXPECT_EQ(f[0] & 0xFF, i % 2 ? 11u : 0u) << i;
  }
  RecompFlashGuardStats st;
  recomp_flash_guard_get_stats(g.get(), &st);
  EXPECT_EQ(st.reversals, 1u);  // later reversals restart the running hold without counting
  EXPECT_EQ(st.hold_active, 1);
  EXPECT_EQ(st.largest_step, 255);
  // While the hold runs, a steady bright picture is softened frame after
  // frame (no cap of two in a row), climbing by about the limit each time.
  uint32_t last = 11;
  for (int i = 0; i < 5; i++) {
    auto f = Grey(255);
    EXPECT_EQ(recomp_flash_guard_apply(g.get(), f.data(), 64, 16, 256), 1) << i;
    EXPECT_GT(f[0] & 0xFF, last);
    EXPECT_LE((f[0] & 0xFF) - last, 12u);
    last = f[0] & 0xFF;
  }
  // 44 frames after the last reversal the hold is over and the picture has
  // arrived.
  for (int i = 5; i < 44; i++) {
    auto f = Grey(255);
    recomp_flash_guard_apply(g.get(), f.data(), 64, 16, 256);
  }
  recomp_flash_guard_get_stats(g.get(), &st);
  EXPECT_EQ(st.hold_active, 0);
  auto f = Grey(255);
  EXPECT_EQ(recomp_flash_guard_apply(g.get(), f.data(), 64, 16, 256), 0);
  EXPECT_EQ(f[0], Bytes(0x80, 255, 255, 255));
  // A new stream after a jump keeps the statistics.
  recomp_flash_guard_reset(g.get());
  recomp_flash_guard_get_stats(g.get(), &st);
  EXPECT_EQ(st.reversals, 1u);
  EXPECT_EQ(st.frames_processed, 10u + 44u + 1u);
}

TEST(FlashGuard, LimitsSizesAndNulls) {
  GuardPtr g(recomp_flash_guard_create());
  recomp_flash_guard_set_limit(g.get(), 300);
  EXPECT_EQ(recomp_flash_guard_get_limit(g.get()), 255);
  recomp_flash_guard_set_limit(g.get(), -4);
  EXPECT_EQ(recomp_flash_guard_get_limit(g.get()), 0);
  auto a = Grey(0), b = Grey(255);
  EXPECT_EQ(recomp_flash_guard_apply(g.get(), a.data(), 64, 16, 256), 0);
  EXPECT_EQ(recomp_flash_guard_apply(g.get(), b.data(), 64, 16, 256), 0);  // off
  EXPECT_EQ(b, Grey(255));
  recomp_flash_guard_set_limit(g.get(), 12);
  EXPECT_EQ(recomp_flash_guard_apply(g.get(), a.data(), 64, 16, 256), 0);
  // A new size passes unchanged and becomes the reference.
  auto small = Grey(255, 32 * 8);
  EXPECT_EQ(recomp_flash_guard_apply(g.get(), small.data(), 32, 8, 128), 0);
  EXPECT_EQ(small, Grey(255, 32 * 8));
  EXPECT_EQ(recomp_flash_guard_apply(g.get(), small.data(), 32, 8, 127), 0);  // pitch too small
  RecompFlashGuardStats st;
  memset(&st, 0xAB, sizeof st);
  recomp_flash_guard_get_stats(nullptr, &st);
  EXPECT_EQ(st.frames_processed, 0u);
  EXPECT_EQ(st.frames_softened, 0u);
  EXPECT_EQ(st.reversals, 0u);
  EXPECT_EQ(st.largest_step, 0);
  EXPECT_EQ(st.hold_active, 0);
  EXPECT_EQ(recomp_flash_guard_get_limit(nullptr), 0);
}

// ---------------------------------------------------------------- screen colour table

uint32_t MapOne(uint32_t pixel) {
  uint32_t out = 0;
  snes_color_lut_map(&pixel, &out, 1);
  return out;
}

TEST(ColorLut, KindsGreysAndPrimaries) {
  struct Case {
    int kind;
    uint8_t black, white;
  };
  const Case cases[] = {{1, 13, 246}, {2, 29, 244}, {3, 7, 249}};
  for (const Case& c : cases) {
    ASSERT_EQ(snes_color_lut_setup_kind(c.kind), 1);
    EXPECT_EQ(snes_color_lut_active(), 1);
    EXPECT_EQ(MapOne(0xFF000000u), Bytes(0xFF, c.black, c.black, c.black)) << c.kind;
    EXPECT_EQ(MapOne(0x80FFFFFFu), Bytes(0x80, c.white, c.white, c.white)) << c.kind;  // alpha kept
  }
  ASSERT_EQ(snes_color_lut_setup_kind(1), 1);
  EXPECT_EQ(MapOne(0xFFFF0000u), Bytes(0xFF, 239, 39, 13));
  // Only the top five bits of each byte count.
  EXPECT_EQ(MapOne(0x00F8F8F8u), MapOne(0x00FFFFFFu));
  EXPECT_EQ(MapOne(0x00403020u), MapOne(0x00473727u));
  // In place.
  uint32_t px[2] = {0xFFFF0000u, 0x12000000u};
  snes_color_lut_map(px, px, 2);
  EXPECT_EQ(px[0], Bytes(0xFF, 239, 39, 13));
  EXPECT_EQ(px[1], Bytes(0x12, 13, 13, 13));
}

TEST(ColorLut, NamesRefusalsAndEnvironment) {
  int kind = -7;
  EXPECT_EQ(snes_color_lut_kind_from_name("trinitron", &kind), 1);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(snes_color_lut_kind_from_name("CRT", &kind), 0);
  EXPECT_EQ(snes_color_lut_kind_from_name(nullptr, &kind), 0);
  EXPECT_STREQ(snes_color_lut_kind_name(7), "Raw");
  EXPECT_STREQ(snes_color_lut_kind_name(-1), "Raw");
  EXPECT_STREQ(snes_color_lut_kind_name(2), "Composite");

  ASSERT_EQ(snes_color_lut_setup_kind(2), 1);
  EXPECT_EQ(snes_color_lut_setup_kind(4), -1);
  EXPECT_EQ(snes_color_lut_active(), 0);
  EXPECT_EQ(MapOne(0x12345678u), 0x12345678u);  // off: copies
  ASSERT_EQ(snes_color_lut_setup_kind(2), 1);
  EXPECT_EQ(snes_color_lut_setup_kind(-1), -1);  // negative kinds are refused too
  EXPECT_EQ(snes_color_lut_active(), 0);
  EXPECT_EQ(snes_color_lut_setup_kind(0), 0);

  setenv("VELKOR_SCREEN", "crt", 1);
  EXPECT_EQ(snes_color_lut_setup(), 1);
  EXPECT_EQ(snes_color_lut_active(), 1);
  setenv("VELKOR_SCREEN", "raw", 1);
  EXPECT_EQ(snes_color_lut_setup(), 0);
  EXPECT_EQ(snes_color_lut_active(), 1);  // left on
  setenv("VELKOR_SCREEN", "plasma", 1);
  EXPECT_EQ(snes_color_lut_setup(), 0);
  EXPECT_EQ(snes_color_lut_active(), 1);
  unsetenv("VELKOR_SCREEN");
  EXPECT_EQ(snes_color_lut_setup(), 0);
  snes_color_lut_setup_kind(0);
}

// ---------------------------------------------------------------- overlay primitives

struct Canvas {
  int w, h;
  std::vector<uint32_t> px;
  Canvas(int w_, int h_, uint32_t fill = 0) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
  uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// The glyph a scale-s character left at (x, y), read back as row bytes.
std::vector<uint8_t> ReadGlyph(const Canvas& c, int x, int y, int s, uint32_t colour) {
  std::vector<uint8_t> rows(8, 0);
  for (int r = 0; r < 8; r++)
    for (int col = 0; col < 8; col++) {
      bool all = true, any = false;
      for (int dy = 0; dy < s; dy++)
        for (int dx = 0; dx < s; dx++) {
          const bool on = c.at(x + col * s + dx, y + r * s + dy) == colour;
          all = all && on;
          any = any || on;
        }
      EXPECT_EQ(all, any) << "block not uniform at " << col << "," << r;
      if (all) rows[size_t(r)] |= uint8_t(1u << col);
    }
  return rows;
}

std::vector<uint8_t> Glyph(unsigned char ch) {
  const uint8_t* g = snes_ovl_font_glyph(ch);
  return std::vector<uint8_t>(g, g + 8);
}

TEST(OverlayDraw, RectanglesAndDiscsClip) {
  Canvas c(512, 4);
  snes_ovl_fill_rect(c.px.data(), c.w, c.h, -3, 1, 10, 100, 7);
  for (int x = 0; x < 12; x++) EXPECT_EQ(c.at(x, 1), x <= 6 ? 7u : 0u) << x;
  EXPECT_EQ(c.at(0, 0), 0u);
  EXPECT_EQ(c.at(6, 3), 7u);
  Canvas d(8, 8);
  snes_ovl_fill_disc(d.px.data(), 8, 8, 3, 3, 0, 9);
  int n = 0;
  for (uint32_t p : d.px) n += p == 9;
  EXPECT_EQ(n, 1);
  EXPECT_EQ(d.at(3, 3), 9u);
  snes_ovl_fill_disc(d.px.data(), 8, 8, 0, 0, 100, 5);  // clipped, no write outside
  EXPECT_EQ(d.at(7, 7), 5u);
  snes_ovl_fill_disc(d.px.data(), 8, 8, 3, 3, -1, 1);
  EXPECT_EQ(d.at(3, 3), 5u);
  Canvas s(6, 6);
  snes_ovl_stroke_rect(s.px.data(), 6, 6, 1, 1, 4, 3, 2);
  EXPECT_EQ(s.at(1, 1), 2u);
  EXPECT_EQ(s.at(4, 3), 2u);
  EXPECT_EQ(s.at(2, 2), 0u);
  EXPECT_EQ(s.at(5, 1), 0u);
}

// A picture scaled into a target by nearest neighbour: each drawn pixel
// (i, j) takes the source's (i * sw / w, j * sh / h), opaque, and nothing
// outside the target is written; placements half off every edge, wholly off,
// shrinking and growing, and one wider than the columns worked out at once.
TEST(OverlayDraw, PicturesScaleByNearestNeighbourAndClip) {
  struct Case {
    int tw, th, x, y, w, h, sw, sh;
  };
  const Case cases[] = {
      {128, 112, 0, 0, 128, 112, 256, 224},   // a thumbnail
      {64, 40, -7, -5, 30, 20, 17, 9},        // off the top left, growing
      {64, 40, 50, 30, 30, 20, 256, 224},     // off the bottom right, shrinking
      {64, 40, 64, 0, 10, 10, 4, 4},          // wholly off to the right
      {64, 40, -10, 0, 10, 10, 4, 4},         // wholly off to the left
      {64, 40, -3, 2, 20, 10, 60, 30},        // a whole-number shrink, clipped
      {64, 40, 5, 5, 20, 10, 20, 10},         // the same size
      {1500, 3, -100, 0, 1400, 3, 700, 2},    // wider than the mapped columns
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    std::vector<uint32_t> src(size_t(c.sw) * c.sh);
    for (size_t i = 0; i < src.size(); i++) src[i] = uint32_t(i * 2654435761u) & 0x00FFFFFFu;
    Canvas got(c.tw, c.th);
    snes_ovl_draw_picture(got.px.data(), c.tw, c.th, c.x, c.y, c.w, c.h, src.data(), c.sw, c.sh);
    std::vector<uint32_t> want(size_t(c.tw) * c.th, 0);
    for (int j = 0; j < c.h; j++)
      for (int i = 0; i < c.w; i++) {
        const int tx = c.x + i, ty = c.y + j;
        if (tx < 0 || tx >= c.tw || ty < 0 || ty >= c.th) continue;
        want[size_t(ty) * c.tw + tx] =
            src[size_t(int64_t(j) * c.sh / c.h) * c.sw + size_t(int64_t(i) * c.sw / c.w)] | 0xFF000000u;
      }
    EXPECT_TRUE(got.px == want);
  }
}

TEST(OverlayDraw, FontGlyphsAndCharacterMapping) {
  EXPECT_EQ(Glyph('A'), (std::vector<uint8_t>{0x0C, 0x1E, 0x33, 0x33, 0x3F, 0x33, 0x33, 0x00}));
  EXPECT_EQ(Glyph('0'), (std::vector<uint8_t>{0x3E, 0x63, 0x73, 0x7B, 0x6F, 0x67, 0x3E, 0x00}));
  EXPECT_EQ(Glyph('!'), (std::vector<uint8_t>{0x18, 0x3C, 0x3C, 0x18, 0x18, 0x00, 0x18, 0x00}));
  EXPECT_EQ(Glyph(' '), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(Glyph(0x7F), Glyph('?'));
  EXPECT_NE(Glyph('a'), Glyph('A'));  // the full set has lower case

  Canvas c(64, 16);
  snes_ovl_draw_text(c.px.data(), c.w, c.h, 0, 0, "ab?", 3, 2);
  EXPECT_EQ(ReadGlyph(c, 0, 0, 2, 3), Glyph('A'));
  EXPECT_EQ(ReadGlyph(c, 16, 0, 2, 3), Glyph('B'));
  EXPECT_EQ(ReadGlyph(c, 32, 0, 2, 3), Glyph('?'));
  for (const char ch : {'\t', char(0xE9), '['}) {
    Canvas one(8, 8);
    snes_ovl_draw_char(one.px.data(), 8, 8, 0, 0, ch, 1, 1);
    EXPECT_EQ(ReadGlyph(one, 0, 0, 1, 1), Glyph('?')) << int(static_cast<unsigned char>(ch));
  }
  Canvas none(8, 8);
  snes_ovl_draw_char(none.px.data(), 8, 8, 0, 0, 'A', 1, 0);
  snes_ovl_draw_text(none.px.data(), 8, 8, 0, 0, nullptr, 1, 1);
  EXPECT_EQ(none.px, std::vector<uint32_t>(64, 0));
  // Text running off the edge is clipped.
  Canvas edge(10, 10);
  snes_ovl_draw_text(edge.px.data(), 10, 10, 4, 4, "AAAA", 1, 1);
  EXPECT_EQ(edge.at(9, 4), 0u);
}

TEST(OverlayDraw, ButtonBadge) {
  Canvas c(19, 19);
  snes_ovl_draw_button(c.px.data(), 19, 19, 0, 0, 'A', 0xFF6BE06Bu);
  for (auto [x, y] : {std::pair{0, 0}, {18, 0}, {0, 18}, {18, 18}}) EXPECT_EQ(c.at(x, y), 0u) << x << "," << y;
  EXPECT_EQ(c.at(9, 0), 0xFF6BE06Bu);
  EXPECT_EQ(c.at(9, 1), kOvlButtonInner);
  EXPECT_EQ(ReadGlyph(c, 5, 5, 1, 0xFF6BE06Bu), Glyph('A'));
}

TEST(OverlayDraw, UpscaleAndPanelBlits) {
  std::vector<uint32_t> src(256 * 224), dst(512 * 448, 0);
  for (size_t i = 0; i < src.size(); i++) src[i] = uint32_t(i * 2654435761u);
  snes_ovl_upscale_frame(dst.data(), 2048, 512, 448, src.data(), 1024, 256, 224);
  for (int y = 0; y < 448; y += 37)
    for (int x = 0; x < 512; x += 29) EXPECT_EQ(dst[size_t(y) * 512 + x], src[size_t(y / 2) * 256 + x / 2]);

  // Alpha composition: 0 keeps, 255 copies, 128 mixes and gives alpha 255.
  const uint32_t panel[3] = {0x00FFFFFFu, 0xFF123456u, 0x80FF0000u};
  uint32_t frame[3] = {0x00000000u, 0x00000000u, 0x00000000u};
  snes_ovl_blit_panel_rect(frame, 12, 3, 1, panel, 3, 1, 0, 0, 3, 1);
  EXPECT_EQ(frame[0], 0u);
  EXPECT_EQ(frame[1], 0xFF123456u);
  EXPECT_EQ(frame[2], Bytes(255, 128, 0, 0));
  // Clipped at the frame's edges, scaled by nearest neighbour.
  std::vector<uint32_t> f(16, 0);
  const uint32_t solid[1] = {0xFF00FF00u};
  snes_ovl_blit_panel_rect(f.data(), 16, 4, 4, solid, 1, 1, -2, 3, 4, 4);
  int n = 0;
  for (uint32_t p : f) n += p == 0xFF00FF00u;
  EXPECT_EQ(n, 2);
  EXPECT_EQ(f[12], 0xFF00FF00u);
  EXPECT_EQ(f[13], 0xFF00FF00u);

  int x, y, w, h;
  snes_ovl_fit_panel(256, 224, 512, 448, &x, &y, &w, &h);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 256, 224}));
  snes_ovl_fit_panel(800, 240, 512, 448, &x, &y, &w, &h);  // wide frame: pillarbox
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{263, 0, 274, 239}));
  snes_ovl_fit_panel(256, 448, 512, 448, &x, &y, &w, &h);  // tall frame: letterbox
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 112, 256, 224}));
  std::vector<uint32_t> big(512 * 448, 0xFF0000FFu), small(256 * 224, 0);
  snes_ovl_blit_panel(small.data(), 1024, 256, 224, big.data(), 512, 448);
  EXPECT_EQ(small.front(), 0xFF0000FFu);
  EXPECT_EQ(small.back(), 0xFF0000FFu);
}

// ---------------------------------------------------------------- on-screen display

uint64_t g_ms, g_counter;
uint64_t TestMs() { return g_ms; }
uint64_t TestCounter() { return g_counter; }
uint64_t TestFrequency() { return 600; }

class Osd : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ms = 1000;
    g_counter = 1;
    const SnesOsdClock clock{TestMs, TestCounter, TestFrequency};
    snes_osd_set_clock(&clock);
    snes_osd_reset();
  }
  void TearDown() override {
    snes_osd_reset();
    snes_osd_set_clock(nullptr);
  }
  static void Image(int* w, int* h, const uint32_t** px = nullptr) {
    const uint32_t* p = nullptr;
    snes_osd_image(&p, w, h);
    if (px) *px = p;
  }
};

TEST_F(Osd, FrameRateAndStatusLine) {
  snes_osd_set_fps_visible(1);
  for (int i = 0; i <= 10; i++) {  // ten intervals of 1/60 s
    snes_osd_note_frame();
    g_counter += 10;
  }
  EXPECT_FLOAT_EQ(snes_osd_fps(), 60.0f);
  int w, h;
  Image(&w, &h);
  EXPECT_EQ(w, 16 * 6 + 8);  // "60 FPS"
  EXPECT_EQ(h, 24);
  snes_osd_set_turbo(1);
  Image(&w, &h);
  EXPECT_EQ(w, 16 * 13 + 8);  // "60 FPS  TURBO"
  // A full ring reports its average.
  g_counter += 10;
  for (int i = 0; i < 64; i++) {
    snes_osd_note_frame();
    g_counter += 20;
  }
  EXPECT_FLOAT_EQ(snes_osd_fps(), 30.0f);
  // Hiding the rate: "TURBO" alone, 88 x 24.
  snes_osd_set_fps_visible(0);
  Image(&w, &h);
  EXPECT_EQ(w, 88);
  EXPECT_EQ(h, 24);
  // Hiding turbo too: nothing to show, one clearing presentation asked.
  snes_osd_set_turbo(0);
  const uint32_t* px = reinterpret_cast<const uint32_t*>(1);
  Image(&w, &h, &px);
  EXPECT_EQ(px, nullptr);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(snes_osd_needs_present(), 1);
  snes_osd_present_done();
  EXPECT_EQ(snes_osd_needs_present(), 0);
  // Switching it on again starts a new measurement.
  snes_osd_toggle_fps();
  EXPECT_EQ(snes_osd_fps_visible(), 1);
  EXPECT_EQ(snes_osd_fps(), 0.0f);
}

TEST_F(Osd, MessagesUnderTheStatusLineAndTheirExpiry) {
  snes_osd_set_fps_visible(1);  // "0 FPS"
  snes_osd_set_turbo(1);        // "0 FPS  TURBO" would be 12; keep a 6-character line instead
  snes_osd_set_turbo(0);
  for (int i = 0; i <= 10; i++) {
    snes_osd_note_frame();
    g_counter += 10;
  }
  snes_osd_push_slot_saved(3);  // "Slot 3 saved", 12 characters
  int w, h;
  const uint32_t* px;
  Image(&w, &h, &px);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 42);
  EXPECT_EQ(px[0], 0xFF202020u);
  // The message's "S" on the second line at (4, 22), 2 x 2 blocks.
  const uint8_t* s = snes_ovl_font_glyph('S');
  for (int r = 0; r < 8; r++)
    for (int c = 0; c < 8; c++)
      EXPECT_EQ(px[size_t(22 + 2 * r) * w + 4 + 2 * c], (s[r] >> c & 1) ? 0xFFFFFFFFu : 0xFF202020u);
  EXPECT_EQ(snes_osd_push("", 100), 0);
  EXPECT_EQ(snes_osd_push(nullptr, 100), 0);
  Image(&w, &h);
  EXPECT_EQ(h, 42);  // the message stays
  g_ms += 1999;
  Image(&w, &h);
  EXPECT_EQ(h, 42);
  g_ms += 1;
  Image(&w, &h);
  EXPECT_EQ(h, 24);  // gone after 2000 ms (a duration of 0 or less means 2000)

  snes_osd_set_fps_visible(0);
  snes_osd_present_done();
  // Across the wrap of the 32-bit tick counter.
  g_ms = 0xFFFFFF00u;
  EXPECT_EQ(snes_osd_push("Hello", 0), 1);
  g_ms = 0x100000000ull + 0x600;  // 1792 ms later, the counter has wrapped
  EXPECT_EQ(snes_osd_needs_present(), 1);
  Image(&w, &h);
  EXPECT_EQ(w, 16 * 5 + 8);
  g_ms = 0x100000000ull + 0x700;  // 2048 ms
  EXPECT_EQ(snes_osd_needs_present(), 1);  // erased once
  Image(&w, &h);
  EXPECT_EQ(w, 0);
  snes_osd_present_done();
  EXPECT_EQ(snes_osd_needs_present(), 0);
}

// A message longer than the picture is wide wraps at blanks (at most four
// lines, the rest cut with "..."), and each line is drawn as it would be
// alone.
TEST_F(Osd, LongMessagesWrapToTheRoomGiven) {
  auto image = [](const char* text, int fit) {
    snes_osd_reset();
    snes_osd_fit_width(fit);
    snes_osd_push(text, 2000);
    const uint32_t* px;
    int w, h;
    snes_osd_image(&px, &w, &h);
    return std::make_tuple(std::vector<uint32_t>(px, px + size_t(w) * h), w, h);
  };
  // Line `line` of `wrapped` (w wide) holds what `alone` shows on its first
  // line: the text rows 4 to 19, one line every 18 rows.
  auto line_is = [](const std::vector<uint32_t>& wrapped, int w, int line, const std::vector<uint32_t>& alone,
                    int aw) {
    for (int y = 4; y < 20; y++)
      for (int x = 0; x < aw; x++)
        if (wrapped[size_t(18 * line + y) * w + x] != alone[size_t(y) * aw + x]) return false;
    for (int y = 4; y < 20; y++)  // and nothing after it
      for (int x = aw; x < w; x++)
        if (wrapped[size_t(18 * line + y) * w + x] != 0xFF202020u) return false;
    return true;
  };
  const int frame = (256 - 2 * 2) * 2;  // a 256-pixel picture, image pixels at half size
  struct Case {
    const char* text;
    std::vector<const char*> lines;
  } cases[] = {
      {"Slot 3 did not load: cut short at byte 812", {"Slot 3 did not load: cut short", "at byte 812"}},
      {"Slot 1 saved", {"Slot 1 saved"}},
      {"Slot 12 not saved: cannot write /home/player/games/cyclovane/saves/save11.sav",
       {"Slot 12 not saved: cannot write", "/home/player/games/cyclovane/sa", "ves/save11.sav"}},
      {"a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7 8 9 a b c d e f g h i j k l m n o p q r "
       "s t u v w x y z 0 1 2 3 4 5 6 7 8 9 a b c d e f g h i j k l m n o p q r s t u v w x y z",
       {"a b c d e f g h i j k l m n o p", "q r s t u v w x y z 0 1 2 3 4 5", "6 7 8 9 a b c d e f g h i j k l",
        "m n o p q r s t u v w x y z ..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto [wrapped, w, h] = image(c.text, frame);
    EXPECT_LE(w, frame);
    EXPECT_EQ(h, 6 + 18 * int(c.lines.size()));
    for (size_t i = 0; i < c.lines.size(); i++) {
      const auto [alone, aw, ah] = image(c.lines[i], 0);
      EXPECT_TRUE(line_is(wrapped, w, int(i), alone, aw)) << "line " << i << ": " << c.lines[i];
    }
  }
  // With no limit a line takes 64 characters.
  const std::string wide(70, 'w');
  const auto [pixels, w, h] = image(wide.c_str(), 0);
  EXPECT_EQ(w, 16 * 64 + 8);
  EXPECT_EQ(h, 6 + 18 * 2);
}

TEST_F(Osd, VolumeBadge) {
  struct Case {
    int percent, shown, first_white_row, label_column, label_chars;
  };
  const Case cases[] = {{0, 0, 132, 14, 2}, {50, 50, 68, 6, 3}, {100, 100, 4, -2, 4}, {120, 100, 4, -2, 4}};
  for (const Case& c : cases) {
    snes_osd_reset();
    snes_osd_note_volume(c.percent);
    const uint32_t* px;
    int w, h;
    ASSERT_EQ(snes_osd_volume_image(&px, &w, &h), 1);
    ASSERT_EQ(w, 60);
    ASSERT_EQ(h, 160);
    for (int row = 4; row < 132; row++)
      EXPECT_EQ(px[size_t(row) * 60 + 30], row >= c.first_white_row ? 0xFFFFFFFFu : 0xFF505050u)
          << c.percent << " row " << row;
    EXPECT_EQ(px[0], 0xC0202020u);
    EXPECT_EQ(px[size_t(36) * 60 + 20], 0xFFC0C0C0u);
    EXPECT_EQ(px[size_t(101) * 60 + 39], 0xFFC0C0C0u);
    // The label: the first character's glyph from its column, row 138.
    char label[8];
    snprintf(label, sizeof label, "%d%%", c.shown);
    ASSERT_EQ(int(strlen(label)), c.label_chars);
    const uint8_t* g = snes_ovl_font_glyph(static_cast<unsigned char>(label[c.label_chars - 1]));
    const int x0 = c.label_column + 16 * (c.label_chars - 1);
    for (int r = 0; r < 8; r++)
      for (int col = 0; col < 8; col++) {
        const int x = x0 + 2 * col;
        if (x < 0 || x >= 60) continue;
        EXPECT_EQ(px[size_t(138 + 2 * r) * 60 + x] == 0xFFFFFFFFu, (g[r] >> col & 1) != 0) << c.percent;
      }
  }
  // The same value again: shown 1.5 s more; then gone with one clearing present.
  snes_osd_note_volume(100);
  g_ms += 1000;
  snes_osd_note_volume(100);
  g_ms += 1499;
  EXPECT_EQ(snes_osd_volume_image(nullptr, nullptr, nullptr), 1);
  g_ms += 1;
  EXPECT_EQ(snes_osd_needs_present(), 1);
  EXPECT_EQ(snes_osd_volume_image(nullptr, nullptr, nullptr), 0);
  snes_osd_present_done();
  EXPECT_EQ(snes_osd_needs_present(), 0);
}

TEST_F(Osd, SdlPathDrawsTheImageAtEightEight) {
  ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
  SDL_Surface* target = SDL_CreateSurface(64, 48, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(target, nullptr);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  snes_osd_draw_sdl(nullptr);
  snes_osd_draw_sdl(renderer);  // nothing to show: nothing drawn
  snes_osd_push("!", 0);
  snes_osd_draw_sdl(renderer);
  SDL_RenderPresent(renderer);
  EXPECT_EQ(snes_osd_needs_present(), 1);  // the message still shows
  auto at = [&](int x, int y) {
    return *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(target->pixels) + size_t(y) * target->pitch +
                                              size_t(x) * 4);
  };
  EXPECT_EQ(at(8, 8) & 0xFFFFFFu, 0x202020u);  // the image's corner, 1:1 at (8, 8)
  EXPECT_EQ(at(7, 7) & 0xFFFFFFu, 0u);
  const uint8_t* g = snes_ovl_font_glyph('!');
  for (int r = 0; r < 8; r++)
    for (int c = 0; c < 8; c++)
      EXPECT_EQ(at(8 + 4 + 2 * c, 8 + 4 + 2 * r) & 0xFFFFFFu, (g[r] >> c & 1) ? 0xFFFFFFu : 0x202020u) << c << "," << r;
  SDL_DestroyRenderer(renderer);
  SDL_DestroySurface(target);
  SDL_Quit();
}

}  // namespace
