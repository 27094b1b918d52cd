// launcher_art OUTDIR: draws the launcher's own pictures into OUTDIR as
// 32-bit TGA files (pad, brand mark, box-art stand-in, cartridges, transfer
// pak, verdict icons, memory card). Every shape is a signed-distance
// function sampled once per pixel, so edges come out smooth at any size.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Colours handed to `Fill` and `Gradient` are straight, with r, g and b independent of a. The
// pixels a `Canvas` stores are premultiplied. `Paint` converts one way and `WriteTga` back, so the
// two forms must not be mixed.
struct Rgba {
  float r, g, b, a;
};

constexpr Rgba Hex(uint32_t rgb, float a = 1.0f) {
  return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f, a};
}

// Distance functions: negative inside.
using Shape = std::function<float(float x, float y)>;

// Measures to a box shrunk by r on each side, then subtracts r, which rounds the corners. For (0,
// 0, 10, 10, 2) at point (12, 5), hx is 3 and qx is 7 - 3 = 4, giving 4 - 2 = 2 pixels outside. An
// r of half the shorter side gives fully round ends, as on the pad's two small middle buttons.
Shape RoundRect(float x0, float y0, float x1, float y1, float r) {
  return [=](float x, float y) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
  };
}

Shape Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

// A thick segment with round ends.
Shape Capsule(float ax, float ay, float bx, float by, float r) {
  return [=](float x, float y) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // t is the nearest point along the segment, and clamping it makes the ends round. From (32,
    // 16) to (32, 36) with r 4, the point (32, 46) gives t = 1.5, cut to 1, so the distance is 10
    // - 4 = 6. The two ends must differ, or this divides zero by zero.
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - r;
  };
}

// r is the middle of the band, with half of `width` on either side: r 19 and width 8 cover radii
// 15 to 23.
Shape Ring(float cx, float cy, float r, float width) {
  return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2; };
}

// Filling a union blends each pixel once, so overlapping parts leave no seam and a translucent
// colour is not applied twice.
Shape Union(Shape a, Shape b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

// Pixels are stored row by row from the top and start fully transparent. Nothing erases: each call
// paints over the earlier ones, so the order of calls decides what shows.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h), Rgba{0, 0, 0, 0}) {}

  void Fill(const Shape& s, Rgba c) {
    // Turns distance into coverage over a ramp one pixel wide: half a pixel inside gives 1, on the
    // edge 0.5, half a pixel outside 0. This relies on shapes returning distances in pixels.
    Paint([&](float x, float y) { return std::clamp(0.5f - s(x, y), 0.0f, 1.0f); }, [&](float, float) { return c; });
  }
  // Fills `s` with a vertical gradient from `top` to `bottom`.
  void Gradient(const Shape& s, Rgba top, Rgba bottom) {
    Paint([&](float x, float y) { return std::clamp(0.5f - s(x, y), 0.0f, 1.0f); },
          [&](float, float y) {
            // The gradient spans the canvas height, not the shape's. The brand ring runs from y 9
            // to 55 of 64, so it shows only t from about 0.14 to 0.86.
            const float t = std::clamp(y / float(h_), 0.0f, 1.0f);
            return Rgba{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                        top.b + (bottom.b - top.b) * t, top.a + (bottom.a - top.a) * t};
          });
  }
  int w() const { return w_; }
  int h() const { return h_; }

  bool WriteTga(const std::string& path) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    uint8_t header[18] = {};
    header[2] = 2;  // uncompressed true colour
    // Sizes are 16-bit, low byte first: a width of 300 is stored as 44, 1.
    header[12] = uint8_t(w_ & 255);
    header[13] = uint8_t(w_ >> 8);
    header[14] = uint8_t(h_ & 255);
    header[15] = uint8_t(h_ >> 8);
    header[16] = 32;
    header[17] = 0x28;  // 8 alpha bits, rows top to bottom
    std::vector<uint8_t> data;
    data.reserve(px_.size() * 4);
    for (const Rgba& p : px_) {
      auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
      const float a = p.a;
      // The file takes blue, green, red, alpha with straight colour, so the premultiplication is
      // divided out; empty pixels skip the division by zero. White at half coverage is held as 0.5
      // throughout and written as 255, 255, 255, 128.
      data.push_back(byte(a > 0 ? p.b / a : 0));
      data.push_back(byte(a > 0 ? p.g / a : 0));
      data.push_back(byte(a > 0 ? p.r / a : 0));
      data.push_back(byte(a));
    }
    const bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header &&
                    std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // `fclose` comes first in the test so the file is closed even after a short write. It can also
    // report buffered data that failed to reach the disk.
    return std::fclose(f) == 0 && ok;
  }

 private:
  // Source-over blending in premultiplied colour.
  template <class Cover, class Colour>
  void Paint(Cover cover, Colour colour) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        // Samples at the pixel's centre, so a shape edge on a whole coordinate falls between
        // pixels and stays sharp.
        const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
        const float k = cover(fx, fy);
        if (k <= 0.0f) continue;
        const Rgba c = colour(fx, fy);
        const float a = c.a * k;
        Rgba& d = px_[size_t(y) * size_t(w_) + size_t(x)];
        d = {c.r * a + d.r * (1 - a), c.g * a + d.g * (1 - a), c.b * a + d.b * (1 - a), a + d.a * (1 - a)};
      }
  }

  int w_, h_;
  std::vector<Rgba> px_;
};

const Rgba kShell = Hex(0xc9cbd6), kShellDark = Hex(0x8d90a3), kInk = Hex(0x2b2d3a), kAccent = Hex(0x8b5cf6),
           kAccentDeep = Hex(0x5b32c9), kNight = Hex(0x12101f), kOk = Hex(0x34d399), kWarn = Hex(0xfbbf24),
           kBad = Hex(0xf15252), kMuted = Hex(0x6b6f86), kWhite = Hex(0xffffff);

// A two-handled pad: d-pad on the left, four face buttons on the right.
Canvas Pad() {
  Canvas c(240, 120);
  const Shape body = Union(Union(Circle(62, 64, 50), Circle(178, 64, 50)), RoundRect(62, 18, 178, 110, 20));
  c.Fill(body, kShellDark);
  // The lighter body is smaller and sits 2 pixels higher, leaving a dark rim of 2 pixels at the
  // top and 6 at the bottom.
  c.Fill(Union(Union(Circle(62, 62, 46), Circle(178, 62, 46)), RoundRect(62, 20, 178, 106, 18)), kShell);
  c.Fill(Circle(62, 62, 30), Hex(0xb3b6c4));
  c.Fill(Union(RoundRect(52, 38, 72, 86, 3), RoundRect(38, 52, 86, 72, 3)), kInk);
  c.Fill(Circle(178, 62, 34), Hex(0xb3b6c4));
  const Rgba buttons[4] = {Hex(0x4f7cf0), Hex(0x3cc28a), Hex(0xf0c63c), Hex(0xe8504f)};
  const float pos[4][2] = {{178, 40}, {156, 62}, {178, 84}, {200, 62}};
  for (int i = 0; i < 4; ++i) c.Fill(Circle(pos[i][0], pos[i][1], 10), buttons[i]);
  c.Fill(RoundRect(100, 66, 116, 74, 4), kShellDark);
  c.Fill(RoundRect(124, 66, 140, 74, 4), kShellDark);
  return c;
}

// A ring broken by a slanted cut: the brand mark.
Canvas Brand() {
  Canvas c(64, 64);
  c.Fill(Circle(32, 32, 30), kNight);
  c.Gradient(Ring(32, 32, 19, 8), Hex(0xb794ff), kAccentDeep);
  // The cut is made by painting the disc's own colour over the ring, so it has to follow the ring.
  c.Fill(Capsule(38, 20, 56, 8, 5), kNight);
  c.Fill(Circle(32, 32, 6), kAccent);
  return c;
}

// The box-art stand-in: a night sky, hills, a wheel and the title band.
Canvas BoxArt() {
  Canvas c(300, 420);
  c.Gradient(RoundRect(0, 0, 300, 420, 6), Hex(0x2a1b5e), kNight);
  for (int i = 0; i < 24; ++i) {
    // Multiplying and wrapping scatters the stars identically on every run, with x in 5..294 and y
    // in 8..187. Star 3 lands at (6, 167).
    const float x = float((i * 97) % 290 + 5), y = float((i * 53) % 180 + 8);
    c.Fill(Circle(x, y, i % 3 == 0 ? 1.6f : 1.0f), Hex(0xe6e0ff, 0.8f));
  }
  // Both hills are circles centred below the canvas; only their tops, from y 290 and 320, are
  // visible.
  c.Fill(Circle(60, 520, 230), Hex(0x21193f));
  c.Fill(Circle(260, 560, 240), Hex(0x1a1433));
  c.Fill(Ring(150, 230, 70, 10), kAccent);
  c.Fill(Ring(150, 230, 40, 3), Hex(0xb794ff, 0.8f));
  for (int i = 0; i < 8; ++i) {
    const float a = float(i) * 3.14159265f / 4.0f;
    // Spokes end at radius 63.5, just short of the rim's inner edge at 65. They are translucent
    // and overlap near the centre, which the hub drawn afterwards hides.
    c.Fill(Capsule(150, 230, 150 + 62 * std::cos(a), 230 + 62 * std::sin(a), 1.5f), Hex(0xd6ccff, 0.7f));
  }
  c.Fill(Circle(150, 230, 8), kWhite);
  c.Fill(RoundRect(20, 340, 280, 392, 8), kAccentDeep);
  c.Fill(RoundRect(36, 356, 264, 364, 4), Hex(0xffffff, 0.85f));
  c.Fill(RoundRect(80, 372, 220, 378, 3), Hex(0xffffff, 0.5f));
  return c;
}

// A game cartridge in `label` colour (transparent label for the empty slot).
Canvas Cartridge(Rgba label, bool empty) {
  Canvas c(96, 112);
  c.Fill(RoundRect(4, 4, 92, 108, 8), empty ? Hex(0x3a3d4f) : kShellDark);
  c.Fill(RoundRect(8, 8, 88, 104, 6), empty ? Hex(0x4a4e63) : kShell);
  // `label` is ignored when `empty` is set.
  c.Fill(RoundRect(18, 22, 78, 80, 5), empty ? Hex(0x2f3142) : label);
  for (int i = 0; i < 5; ++i) c.Fill(RoundRect(22 + 11 * float(i), 92, 28 + 11 * float(i), 104, 2), kMuted);
  return c;
}

Canvas TransferPak() {
  Canvas c(120, 90);
  c.Fill(RoundRect(6, 14, 114, 84, 10), kShellDark);
  c.Fill(RoundRect(10, 18, 110, 80, 8), kShell);
  c.Fill(RoundRect(28, 4, 92, 30, 4), Hex(0x3a3d4f));
  c.Fill(RoundRect(24, 40, 96, 66, 5), kInk);
  return c;
}

// A disc with a tick, an exclamation mark, a cross or a question mark.
Canvas Verdict(int kind) {
  Canvas c(64, 64);
  // Any kind other than 0, 1 or 2 gives the muted disc and, through the switch's default, the
  // question mark.
  const Rgba colour = kind == 0 ? kOk : kind == 1 ? kWarn : kind == 2 ? kBad : kMuted;
  c.Fill(Circle(32, 32, 30), colour);
  // Black at 0.15 darkens the inside to 85% and leaves a 4-pixel rim in the full colour.
  c.Fill(Circle(32, 32, 26), Hex(0x000000, 0.15f));
  switch (kind) {
    case 0:
      c.Fill(Union(Capsule(19, 33, 28, 43, 4), Capsule(28, 43, 46, 22, 4)), kWhite);
      break;
    case 1:
      c.Fill(Capsule(32, 16, 32, 36, 4), kInk);
      c.Fill(Circle(32, 47, 4.5f), kInk);
      break;
    case 2:
      c.Fill(Union(Capsule(21, 21, 43, 43, 4), Capsule(43, 21, 21, 43, 4)), kWhite);
      break;
    default:
      c.Fill(Ring(32, 25, 9, 7), kWhite);
      // Covers the ring's lower left quarter, leaving the hook of the question mark. The stem must
      // come later, since this rectangle reaches x 32 and would hide its left half.
      c.Fill(RoundRect(14, 25, 32, 40, 0), colour);
      c.Fill(Capsule(32, 34, 32, 38, 3.5f), kWhite);
      c.Fill(Circle(32, 48, 4), kWhite);
      break;
  }
  return c;
}

// A memory card, 37:41.
Canvas MemoryCard() {
  Canvas c(74, 82);
  c.Fill(RoundRect(2, 2, 72, 80, 6), kShellDark);
  c.Fill(RoundRect(5, 5, 69, 77, 5), Hex(0xdfe1ea));
  c.Fill(RoundRect(12, 12, 62, 46, 4), kAccentDeep);
  c.Fill(RoundRect(18, 20, 56, 26, 3), Hex(0xffffff, 0.85f));
  for (int i = 0; i < 7; ++i) c.Fill(RoundRect(12 + 7.4f * float(i), 58, 17 + 7.4f * float(i), 72, 1.5f), kMuted);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  // Every picture is drawn in memory before the first file is opened.
  const std::pair<const char*, Canvas> pictures[] = {
      {"pad.tga", Pad()},
      {"brand_mark.tga", Brand()},
      {"boxart.tga", BoxArt()},
      {"cart_empty.tga", Cartridge(kMuted, true)},
      {"cart_red.tga", Cartridge(Hex(0xe8504f), false)},
      {"cart_blue.tga", Cartridge(Hex(0x4f7cf0), false)},
      {"cart_yellow.tga", Cartridge(Hex(0xf0c63c), false)},
      {"cart_green.tga", Cartridge(Hex(0x3cc28a), false)},
      {"tpak_empty.tga", TransferPak()},
      {"verdict_ok.tga", Verdict(0)},
      {"verdict_warn.tga", Verdict(1)},
      {"verdict_bad.tga", Verdict(2)},
      {"verdict_none.tga", Verdict(3)},
      {"memcard.tga", MemoryCard()},
  };
  for (const auto& [name, canvas] : pictures) {
    const std::string path = dir + "/" + name;
    // OUTDIR must already exist, because opening a file does not create directories. The first
    // failure ends the run with 1, and files written before it stay.
    if (!canvas.WriteTga(path)) {
      std::fprintf(stderr, "launcher_art: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
