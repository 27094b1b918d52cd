// The layered renderer against the legacy per-pixel renderer on random
// scenes: random VRAM, CGRAM and OAM, and random registers of every kind
// (BG modes 0-7, tile sizes, scrolls, windows and their logic, colour math,
// brightness, mosaic, mode 7, sprite sizes, priority rotation, sprite
// limits). Both must give the same pixels.
//
// The two renderers are built to different rules in a few places; the
// scenes stay clear of those, and each is listed here with its reason:
// - Vertical mosaic: the layered renderer starts the blocks at line 0, the
//   legacy renderer at `mosaic_start`, which the frame start sets to line 1
//   and a MOSAIC write resets to 0. The scenes write MOSAIC after the frame
//   start, where both count from line 0.
// With widescreen extra columns also:
// - A window edge at column 0 or 255 reaches through the extra columns in
//   the layered renderer only; the widescreen scenes keep window edges off
//   those two columns.
// - The layered renderer keeps BG3 in the 256 core columns above its
//   widening line; the widescreen scenes widen BG3 from line 1.
// - Left of column 0 the layered renderer's mosaic runs are not aligned to
//   blocks; the widescreen scenes have no mosaic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "snes/ppu_render.h"
#include "tests/snes/ppu_render_scene.h"

namespace {

struct Rng {
  std::mt19937 g;
  explicit Rng(uint32_t seed) : g(seed) {}
  uint32_t u(uint32_t n) { return uint32_t(g() % n); }
  bool chance(int percent) { return u(100) < uint32_t(percent); }
  uint8_t byte() { return uint8_t(g()); }
  uint16_t word() { return uint16_t(g()); }
};

struct Scene {
  uint8_t mosaic = 0;  // written after the frame start
  uint32_t flags = 0;
  std::vector<int> lines;
  uint32_t writes_seed = 0;  // nonzero: VRAM and register writes before each line after the first
};

// Fills the PPU with a random scene.
Scene BuildRandomScene(RenderScene& rs, uint32_t seed) {
  Rng r(seed);
  Ppu* p = rs.ppu;
  Scene sc;

  // Memories: random VRAM with some empty character rows and tiles.
  for (int i = 0; i < 0x8000; i++) p->vram[i] = r.word();
  for (int i = 0; i < 0x8000; i += 8)
    if (r.chance(30)) memset(&p->vram[i], 0, 16);
  for (int i = 0; i < 256; i++) p->cgram[i] = r.word();
  // Sprites: most on the visible lines, some beyond the right edge.
  for (int n = 0; n < 128; n++) {
    int y = r.chance(85) ? int(r.u(224)) : int(r.u(256));
    int x = r.chance(80) ? int(r.u(256)) : int(r.u(512));
    rs.sprite(n, x, y, r.byte(), r.byte(), r.chance(30));
  }

  // Mode.
  static const int kModes[] = {0, 1, 1, 1, 2, 3, 7, 7, 4, 5, 6};
  int mode = kModes[r.u(sizeof(kModes) / sizeof(kModes[0]))];
  uint8_t bgmode = uint8_t(mode);
  if (mode == 1 && r.chance(50)) bgmode |= 0x08;
  for (int n = 0; n < 4; n++)
    if (r.chance(20)) bgmode |= uint8_t(0x10 << n);
  rs.reg(0x05, bgmode);

  // Layers.
  for (int n = 0; n < 4; n++) rs.reg(uint8_t(0x07 + n), r.byte());
  rs.reg(0x0B, r.byte());
  rs.reg(0x0C, r.byte());
  for (int n = 0; n < 4; n++) {
    rs.reg16(uint8_t(0x0D + 2 * n), uint16_t(r.u(1024)));
    rs.reg16(uint8_t(0x0E + 2 * n), uint16_t(r.u(1024)));
  }
  // Mode 7: matrices from plain rotations to extreme values.
  auto m7v = [&]() -> uint16_t {
    switch (r.u(3)) {
      case 0: return uint16_t(int(r.u(513)) - 256);
      case 1: return uint16_t(int(r.u(4097)) - 2048);
      default: return r.word();
    }
  };
  for (int i = 0; i < 4; i++) rs.reg16(uint8_t(0x1B + i), m7v());
  rs.reg16(0x1F, uint16_t(r.u(0x2000)));
  rs.reg16(0x20, uint16_t(r.u(0x2000)));
  rs.reg(0x0D, r.byte());
  rs.reg(0x0D, uint8_t(r.u(32)));
  rs.reg(0x0E, r.byte());
  rs.reg(0x0E, uint8_t(r.u(32)));
  rs.reg(0x1A, uint8_t(r.byte() & 0xC3));

  // Screens, windows, colour math.
  rs.reg(0x2C, r.byte());
  rs.reg(0x2D, r.byte());
  rs.reg(0x2E, r.chance(50) ? r.byte() : 0);
  rs.reg(0x2F, r.chance(50) ? r.byte() : 0);
  for (int i = 0; i < 4; i++) rs.reg(uint8_t(0x26 + i), r.byte());
  rs.reg(0x23, r.byte());
  rs.reg(0x24, r.byte());
  rs.reg(0x25, r.byte());
  rs.reg(0x2A, r.byte());
  rs.reg(0x2B, r.byte());
  rs.reg(0x30, r.byte());
  rs.reg(0x31, r.byte());
  rs.reg(0x32, r.byte());
  rs.reg(0x32, r.byte());
  rs.reg(0x00, uint8_t((r.chance(3) ? 0x80 : 0) | r.u(16)));

  // Sprites and the rest.
  rs.reg(0x01, r.byte());
  rs.reg(0x02, r.byte());
  rs.reg(0x03, r.chance(30) ? 0x80 : 0x00);
  uint8_t setini = 0;
  if (r.chance(15)) setini |= 0x02;  // sprite interlace
  if (r.chance(10)) setini |= 0x08;  // pseudo-hires
  if (r.chance(10)) setini |= 0x01;  // interlace
  if (r.chance(15)) setini |= 0x40;  // extended background
  rs.reg(0x33, setini);
  if (r.chance(30)) sc.mosaic = uint8_t(r.byte());
  if (r.chance(20)) sc.flags |= kPpuRenderNoSpriteLimits;

  if (rs.extra) {
    for (int i = 0; i < 4; i++)
      if (p->wh[i] == 0 || p->wh[i] == 255) p->wh[i] = uint8_t(1 + r.u(254));
    p->ws_bg3_widen_line = 1;
    sc.mosaic = 0;
  }
  // Lines: a spread over the frame.
  std::vector<int> all(224);
  for (int i = 0; i < 224; i++) all[i] = i + 1;
  std::shuffle(all.begin(), all.end(), r.g);
  sc.lines.assign(all.begin(), all.begin() + 20);
  std::sort(sc.lines.begin(), sc.lines.end());
  return sc;
}

// Writes between two lines of a frame, as a game's raster code makes them:
// tile rows and map entries through the VRAM ports, which layers show on
// which screen, a scroll, and a few colours or a run of them through the
// CGRAM port.
void WriteBetweenLines(RenderScene& rs, Rng& r) {
  if (r.chance(70)) {
    int n = 1 + int(r.u(r.chance(50) ? 8 : 96));
    uint16_t addr = r.chance(50) ? r.word() : uint16_t((rs.ppu->bgsc[r.u(4)] & 0xFC) << 8 | r.u(0x800));
    rs.reg(0x15, 0x80);
    rs.reg16(0x16, addr);
    for (int i = 0; i < n; i++) rs.reg16(0x18, r.word());
  }
  if (r.chance(25)) rs.reg(r.chance(50) ? 0x2C : 0x2D, r.byte());
  if (r.chance(25)) rs.reg16(uint8_t(0x0D + 2 * r.u(4)), uint16_t(r.u(1024)));
  if (r.chance(40)) {
    int n = 1 + int(r.u(r.chance(70) ? 3 : 40));
    rs.reg(0x21, r.byte());
    for (int i = 0; i < n; i++) {
      uint16_t c = r.word();
      rs.reg(0x22, uint8_t(c));
      rs.reg(0x22, uint8_t(c >> 8));
    }
  }
}

void DrawScene(RenderScene& rs, const Scene& sc, bool layered) {
  PpuBeginDrawing(rs.ppu, rs.pixels.data(), uint32_t(rs.width * 4), (layered ? kPpuRenderLayered : 0) | sc.flags);
  ppu_runLine(rs.ppu, 0);
  rs.reg(0x06, sc.mosaic);
  Rng writes(sc.writes_seed);
  for (size_t i = 0; i < sc.lines.size(); i++) {
    if (sc.writes_seed && i) WriteBetweenLines(rs, writes);
    ppu_runLine(rs.ppu, sc.lines[i]);
  }
}

std::string Describe(const Ppu* p) {
  std::ostringstream o;
  o << std::hex << "bgmode " << int(p->bgmode) << " setini " << int(p->setini) << " mosaic " << int(p->mosaic)
    << " tm " << int(p->tm) << " ts " << int(p->ts) << " tmw " << int(p->tmw) << " tsw " << int(p->tsw)
    << " cgwsel " << int(p->cgwsel) << " cgadsub " << int(p->cgadsub) << " m7sel " << int(p->m7sel)
    << " obsel " << int(p->obsel) << " inidisp " << int(p->inidisp);
  return o.str();
}

// Draws `count` random scenes through both renderers; returns the number of
// scenes whose pixels differ (reporting the first column of each).
int CompareRandomScenes(int extra, uint32_t first_seed, uint32_t count, bool writes = false) {
  struct Free {
    void operator()(Ppu* p) const { free(p); }
  };
  std::unique_ptr<Ppu, Free> saved(static_cast<Ppu*>(malloc(sizeof(Ppu))));
  if (!saved) return -1;
  int mismatched_scenes = 0;
  RenderScene rs(extra);
  for (uint32_t seed = first_seed; seed < first_seed + count && mismatched_scenes < 10; seed++) {
    rs.reset();
    Scene sc = BuildRandomScene(rs, seed);
    if (writes) {
      // Neighbouring lines too, so that one line's drawing follows the
      // writes made right after the line before.
      sc.writes_seed = seed * 2654435761u | 1;
      for (size_t i = 0; i + 1 < sc.lines.size(); i += 3) sc.lines[i + 1] = std::min(sc.lines[i] + 1, 224);
      std::sort(sc.lines.begin(), sc.lines.end());
      sc.lines.erase(std::unique(sc.lines.begin(), sc.lines.end()), sc.lines.end());
    }
    memcpy(saved.get(), rs.ppu, sizeof(Ppu));
    DrawScene(rs, sc, true);
    std::vector<uint32_t> layered = rs.pixels;
    memcpy(rs.ppu, saved.get(), sizeof(Ppu));
    std::fill(rs.pixels.begin(), rs.pixels.end(), 0xDEADBEEF);
    DrawScene(rs, sc, false);
    for (int line : sc.lines) {
      int bad = -extra - 1;
      for (int x = -extra; x < 256 + extra && bad < -extra; x++)
        if (layered[size_t(line - 1) * rs.width + x + extra] != rs.at(x, line)) bad = x;
      if (bad >= -extra) {
        ADD_FAILURE() << "seed " << seed << " line " << line << " column " << bad << ": layered " << std::hex
                      << layered[size_t(line - 1) * rs.width + bad + extra] << " legacy " << rs.at(bad, line)
                      << "; " << Describe(rs.ppu);
        mismatched_scenes++;
        break;
      }
    }
  }
  return mismatched_scenes;
}

// Random OAM fetched twice per line: once the plain way (no left hints) and
// once with left hints on and every sprite marked, which sends each sprite
// through the per-column way with the same meaning. Both renderers read the
// one sprite line the fetch leaves, so the scenes above cannot tell a fetch
// fault; this compares the sprite line, the range and time flags and the
// line's sprite answer directly. Each way is also only counted, on a copy
// with no picture bound (a line drawn nowhere), and must set the same
// flags and give the same answer. Flips, both sizes and every size pair,
// extra columns up to the widest, HUD ranges, priority rotation, sprite
// interlace, with and without the line limits.
TEST(SpriteFetch, PlainSpritesFetchAsThePerColumnWayDoes) {
  struct Free {
    void operator()(Ppu* p) const { free(p); }
  };
  std::unique_ptr<Ppu, Free> plain(static_cast<Ppu*>(malloc(sizeof(Ppu))));
  std::unique_ptr<Ppu, Free> counted(static_cast<Ppu*>(malloc(sizeof(Ppu))));
  std::unique_ptr<Ppu, Free> before(static_cast<Ppu*>(malloc(sizeof(Ppu))));
  ASSERT_TRUE(plain && counted && before);
  // The same flags and answer from a copy of `before` that draws nowhere.
  auto counts_alike = [&](const Ppu* start, const Ppu* drawn, int line) {
    memcpy(counted.get(), start, sizeof(Ppu));
    counted->pixels = nullptr;
    ppu_runLine(counted.get(), line);
    return counted->time_over == drawn->time_over && counted->range_over == drawn->range_over &&
           counted->line_has_obj == drawn->line_has_obj;
  };
  int miscounted = 0;
  RenderScene rs(0);
  // A picture as wide as the widest line, so the fetches draw.
  std::vector<uint32_t> picture(size_t(240) * (256 + 2 * kPpuMaxExtra));
  int mismatches = 0, lines_with_sprites = 0;
  for (uint32_t seed = 1; seed <= 600 && mismatches < 10; seed++) {
    Rng r(seed * 7919u);
    rs.reset();
    Ppu* p = rs.ppu;
    for (int i = 0; i < 0x8000; i++) p->vram[i] = r.word();
    for (int i = 0; i < 0x8000; i += 8)
      if (r.chance(25)) memset(&p->vram[i], 0, 16);
    for (int n = 0; n < 128; n++) {
      // Many sprites near the left edge of the widest line and across the
      // wrap, the rest anywhere.
      int x = r.chance(50) ? int(512 - 1 - r.u(300)) : int(r.u(512));
      rs.sprite(n, x, int(r.u(r.chance(80) ? 120 : 256)), r.byte(), r.byte(), r.chance(50));
    }
    rs.reg(0x01, r.byte());
    if (r.chance(30)) {
      rs.reg(0x02, r.byte());
      rs.reg(0x03, 0x80);
    }
    rs.reg(0x33, r.chance(20) ? 0x02 : 0x00);
    int el = r.chance(20) ? 0 : int(r.u(kPpuMaxExtra + 1));
    int er = r.chance(20) ? 0 : int(r.u(kPpuMaxExtra + 1));
    int m = std::max(el, er);
    p->extra_left = uint16_t(el);
    p->extra_right = uint16_t(er);
    p->extra_max = uint16_t(m + int(r.u(uint32_t(kPpuMaxExtra - m + 1))));
    if (r.chance(40)) {
      p->hud_split = uint8_t((r.chance(50) ? 0x80 : 0) | r.u(128));
      p->hud_split_left = r.byte();
      p->hud_split_right = r.byte();
      p->hud_oam_first = uint8_t(r.u(128));
      p->hud_oam_count = uint8_t(r.u(64));
      p->hud_oam_first2 = uint8_t(r.u(128));
      p->hud_oam_count2 = uint8_t(r.u(32));
      p->hud_obj_lines = uint8_t(r.u(120));
    }
    PpuBeginDrawing(p, picture.data(), uint32_t(256 + 2 * kPpuMaxExtra) * 4,
                    r.chance(30) ? kPpuRenderNoSpriteLimits : 0);
    p->ws_left_hints.on = 0;
    ppu_runLine(p, 0);
    for (int k = 0; k < 6 && mismatches < 10; k++) {
      int line = 1 + int(r.u(130));
      p->time_over = p->range_over = 0;  // each line's own flags
      memcpy(plain.get(), p, sizeof(Ppu));
      ppu_runLine(plain.get(), line);
      if (!counts_alike(p, plain.get(), line) && miscounted++ < 10)
        ADD_FAILURE() << "seed " << seed << " line " << line << ": counted without hints, time "
                      << int(counted->time_over) << " range " << int(counted->range_over) << " drawn "
                      << int(counted->line_has_obj);
      Ppu* hinted = p;
      hinted->ws_left_hints.on = 1;
      memset(hinted->ws_left_hints.mask, 0xFF, sizeof(hinted->ws_left_hints.mask));
      memcpy(before.get(), hinted, sizeof(Ppu));
      ppu_runLine(hinted, line);
      if (!counts_alike(before.get(), hinted, line) && miscounted++ < 10)
        ADD_FAILURE() << "seed " << seed << " line " << line << ": counted with hints, time "
                      << int(counted->time_over) << " range " << int(counted->range_over) << " drawn "
                      << int(counted->line_has_obj);
      hinted->ws_left_hints.on = 0;
      lines_with_sprites += plain->line_has_obj;
      bool same = memcmp(plain->obj_line, hinted->obj_line, sizeof(plain->obj_line)) == 0 &&
                  plain->time_over == hinted->time_over && plain->range_over == hinted->range_over &&
                  plain->line_has_obj == hinted->line_has_obj;
      if (!same) {
        int col = 0;
        while (col < kPpuLineEntries && plain->obj_line[col] == hinted->obj_line[col]) col++;
        ADD_FAILURE() << "seed " << seed << " line " << line << " el " << el << " er " << er << " first entry "
                      << col << " time " << int(plain->time_over) << "/" << int(hinted->time_over) << " range "
                      << int(plain->range_over) << "/" << int(hinted->range_over) << " drawn "
                      << int(plain->line_has_obj) << "/" << int(hinted->line_has_obj);
        mismatches++;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(miscounted, 0);
  EXPECT_GT(lines_with_sprites, 1000);  // the scenes do draw sprites
}

// Lines only counted (no picture, no extra columns) keep their answers for
// as long as the sprite table and its settings stay: every change between
// two counts of a line (a sprite's Y or X, a size or X bit of the high
// table, the first sprite under priority rotation, the sizes, sprite
// interlace, the limits switch) gives the flags and answer a drawn line
// gives, and so does a second count of the same line with nothing changed.
TEST(SpriteCount, KeptCountsFollowEveryChangeOfTheSpriteTable) {
  struct Free {
    void operator()(Ppu* p) const { free(p); }
  };
  std::unique_ptr<Ppu, Free> counted(static_cast<Ppu*>(malloc(sizeof(Ppu))));
  std::unique_ptr<Ppu, Free> drawn(static_cast<Ppu*>(malloc(sizeof(Ppu))));
  ASSERT_TRUE(counted && drawn);
  std::vector<uint32_t> picture(size_t(240) * 256);
  RenderScene rs(0);
  int mismatches = 0, set_range = 0, set_time = 0, answered = 0;
  for (uint32_t seed = 0; seed <= 120 && mismatches < 10; seed++) {
    Rng r(seed * 104729u);
    rs.reset();
    Ppu* p = rs.ppu;
    if (seed == 0) {
      // Small sprites first, large ones after, all on the same rows: the
      // first 32 listed fetch 32 columns from sprite 0 and 256 from sprite
      // 64, so the first sprite decides the time flag.
      for (int n = 0; n < 128; n++) rs.sprite(n, 16 + n, 5, 0, 0, n >= 64);
      rs.reg(0x01, 0x40);
    } else {
      for (int n = 0; n < 128; n++)
        rs.sprite(n, int(r.u(512)), int(r.chance(50) ? r.u(40) : r.u(256)), r.byte(), r.byte(), r.chance(40));
      rs.reg(0x01, r.byte());
    }
    PpuBeginDrawing(p, nullptr, 0, 0);
    ppu_runLine(p, 0);
    const int lines[] = {1, 2, 9, 17, 33, 100, 200};
    for (int round = 0; round < 10 && mismatches < 10; round++) {
      switch (round % 8) {
        case 0: break;  // nothing changed: the kept counts answer
        case 1: p->oam[r.u(128) * 2] ^= uint16_t(1 + r.u(255)) << 8; break;  // a Y
        case 2: p->oam[r.u(128) * 2] ^= uint16_t(1 + r.u(255)); break;       // an X
        case 3: p->oam_high[r.u(32)] ^= uint8_t(1 << r.u(8)); break;
        case 4:
          rs.reg(0x02, seed == 0 ? 0x80 : r.byte());
          rs.reg(0x03, 0x80);
          break;
        case 5: rs.reg(0x01, r.byte()); break;
        case 6: rs.reg(0x33, p->setini ^ 0x02); break;
        case 7: p->render_flags ^= kPpuRenderNoSpriteLimits; break;
      }
      for (int line : lines) {
        p->time_over = p->range_over = 0;
        memcpy(drawn.get(), p, sizeof(Ppu));
        PpuBeginDrawing(drawn.get(), picture.data(), 256 * 4, p->render_flags);
        ppu_runLine(drawn.get(), line);
        memcpy(counted.get(), p, sizeof(Ppu));
        ppu_runLine(counted.get(), line);
        set_range += drawn->range_over;
        set_time += drawn->time_over;
        answered += drawn->line_has_obj;
        if (counted->time_over != drawn->time_over || counted->range_over != drawn->range_over ||
            counted->line_has_obj != drawn->line_has_obj) {
          ADD_FAILURE() << "seed " << seed << " round " << round << " line " << line << ": counted time "
                        << int(counted->time_over) << " range " << int(counted->range_over) << " answer "
                        << int(counted->line_has_obj) << ", drawn " << int(drawn->time_over) << " "
                        << int(drawn->range_over) << " " << int(drawn->line_has_obj);
          mismatches++;
        }
      }
    }
  }
  // The scenes reach both flags and both answers.
  EXPECT_GT(set_range, 0);
  EXPECT_GT(set_time, 0);
  EXPECT_GT(answered, 0);
}

TEST(LayeredVersusLegacy, RandomScenesGiveTheSamePixels) {
  EXPECT_EQ(CompareRandomScenes(0, 1, 1200), 0);
}

TEST(LayeredVersusLegacy, RandomWidescreenScenesGiveTheSamePixels) {
  EXPECT_EQ(CompareRandomScenes(32, 100001, 300), 0);
}

// VRAM, screen and scroll writes between the lines of a frame: nothing the
// layered renderer keeps from one line (or one screen) to the next may
// outlive them.
TEST(LayeredVersusLegacy, RandomScenesWithWritesBetweenLinesGiveTheSamePixels) {
  EXPECT_EQ(CompareRandomScenes(0, 200001, 600, true), 0);
  EXPECT_EQ(CompareRandomScenes(32, 300001, 150, true), 0);
}

}  // namespace
