// Screen colour look-up table (host/snes_color_lut.h).
#include "host/snes_color_lut.h"

#include <cmath>
#include <cstdlib>
#include <cstring>


namespace {

// CIE xy chromaticities of red, green, blue and the white point. The y values must not be zero, as
// RgbToXyz divides by them.
struct Primaries {
  double rx, ry, gx, gy, bx, by, wx, wy;
};
constexpr Primaries kSmpteC = {0.63, 0.34, 0.31, 0.595, 0.155, 0.07, 0.3127, 0.329};
constexpr Primaries kTrinitron = {0.625, 0.34, 0.28, 0.595, 0.155, 0.07, 0.3127, 0.329};
constexpr Primaries kSrgb = {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329};

struct ScreenKind {
  const Primaries* primaries;
  double gamma, gain, black;
};
// Indexed by kind, in the same order as kNames and kDisplayNames. Entry 0 has no primaries, so
// Build must not be called for it; both setup functions turn kind 0 away first.
const ScreenKind kKinds[4] = {
    {nullptr, 0, 0, 0},
    {&kSmpteC, 2.4, 0.92, 0.004},
    {&kSmpteC, 2.5, 0.9, 0.012},
    {&kTrinitron, 2.35, 0.95, 0.002},
};
const char* const kNames[4] = {"raw", "crt", "composite", "trinitron"};
const char* const kDisplayNames[4] = {"Raw", "CRT", "Composite", "Trinitron"};

constexpr int kEntries = 32768;
// The colour table and whether it is in use, in one record.
struct LutState {
  uint32_t* lut;
  int active;
};
LutState s_lut_state;
constexpr LutState* s_lut = &s_lut_state;

using Mat = double[3][3];

// Inverts by cofactors over the determinant, which must not be zero; for primaries this means that
// the three points do not lie on one line. The entries are copied first, so out may be the same
// matrix as m.
void Invert(const Mat m, Mat out) {
  const double a = m[0][0], b = m[0][1], c = m[0][2], d = m[1][0], e = m[1][1], f = m[1][2], g = m[2][0],
               h = m[2][1], i = m[2][2];
  const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  out[0][0] = (e * i - f * h) / det;
  out[0][1] = (c * h - b * i) / det;
  out[0][2] = (b * f - c * e) / det;
  out[1][0] = (f * g - d * i) / det;
  out[1][1] = (a * i - c * g) / det;
  out[1][2] = (c * d - a * f) / det;
  out[2][0] = (d * h - e * g) / det;
  out[2][1] = (b * g - a * h) / det;
  out[2][2] = (a * e - b * d) / det;
}

// RGB to XYZ for a set of primaries: columns (x/y, 1, (1-x-y)/y) scaled so
// that RGB (1, 1, 1) lands on the white point.
void RgbToXyz(const Primaries& p, Mat out) {
  const double xy[3][2] = {{p.rx, p.ry}, {p.gx, p.gy}, {p.bx, p.by}};
  Mat cols;
  for (int k = 0; k < 3; k++) {
    cols[0][k] = xy[k][0] / xy[k][1];
    cols[1][k] = 1.0;
    cols[2][k] = (1.0 - xy[k][0] - xy[k][1]) / xy[k][1];
  }
  const double white[3] = {p.wx / p.wy, 1.0, (1.0 - p.wx - p.wy) / p.wy};
  Mat inv;
  Invert(cols, inv);
  // Solves cols * s = white, giving the amount of each primary that adds up to the white point.
  double s[3];
  for (int r = 0; r < 3; r++) s[r] = inv[r][0] * white[0] + inv[r][1] * white[1] + inv[r][2] * white[2];
  for (int r = 0; r < 3; r++)
    for (int k = 0; k < 3; k++) out[r][k] = cols[r][k] * s[k];
}

// The sRGB transfer curve: a straight line near black, then a power curve, which meet at about
// 0.04045. Input outside 0 to 1 is clamped.
double EncodeSrgb(double v) {
  if (v <= 0.0) return 0.0;
  if (v >= 1.0) return 1.0;
  if (v <= 0.0031308) return 12.92 * v;
  return 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

bool Build(int kind) {
  // Allocated once and then overwritten in place by later kinds.
  if (!s_lut->lut) s_lut->lut = static_cast<uint32_t*>(malloc(sizeof(uint32_t) * kEntries));
  if (!s_lut->lut) {
    s_lut->active = 0;
    return false;
  }
  const ScreenKind& k = kKinds[kind];
  Mat src, dst, dst_inv, conv;
  RgbToXyz(*k.primaries, src);
  RgbToXyz(kSrgb, dst);
  Invert(dst, dst_inv);
  // conv takes linear screen RGB to XYZ and on to linear sRGB in one step, so each table entry
  // needs a single matrix product.
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) conv[r][c] = dst_inv[r][0] * src[0][c] + dst_inv[r][1] * src[1][c] + dst_inv[r][2] * src[2][c];
  for (int i = 0; i < kEntries; i++) {
    double in[3];
    for (int c = 0; c < 3; c++) {
      // Channel c sits at bits 5c to 5c+4 of the index, with red lowest. For index 31 on the CRT
      // kind, red is 1.0 to the power 2.4 times 0.92, so 0.92, while green and blue are 0.
      const double v = std::pow(double(i >> (5 * c) & 31) / 31.0, k.gamma) * k.gain;
      in[c] = v > 1.0 ? 1.0 : v;
    }
    uint32_t entry = 0;
    for (int r = 0; r < 3; r++) {
      double v = conv[r][0] * in[0] + conv[r][1] * in[1] + conv[r][2] * in[2];
      // The conversion can push a colour slightly outside what sRGB can show, so it is clamped
      // before the black level is added.
      v = v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v;
      // Lifts black while leaving 1.0 at 1.0. On the composite kind, black becomes 0.012 in linear
      // light, which encodes to byte 29 in each channel.
      v = k.black + (1.0 - k.black) * v;
      const uint32_t byte = uint32_t(std::floor(EncodeSrgb(v) * 255.0 + 0.5));
      entry |= byte << (16 - 8 * r);  // red 16-23, green 8-15, blue 0-7
    }
    s_lut->lut[i] = entry;
  }
  return true;
}

}  // namespace

int snes_color_lut_setup() {
  const char* v = getenv("VELKOR_SCREEN");
  if (!v || !*v) return 0;
  int kind = 0;
  if (!snes_color_lut_kind_from_name(v, &kind) || kind == 0) return 0;
  // Mapping is off while the table is rewritten, so a failed build leaves it off.
  s_lut->active = 0;
  if (!Build(kind)) return 0;
  s_lut->active = 1;
  return 1;
}

int snes_color_lut_setup_kind(int kind) {
  s_lut->active = 0;
  if (kind == 0) return 0;
  // The range is tested before Build, which uses kind as an index unchecked.
  if (kind < 0 || kind > 3 || !Build(kind)) return -1;
  s_lut->active = 1;
  return 1;
}

int snes_color_lut_kind_from_name(const char* name, int* kind) {
  if (!name || !kind) return 0;
  for (int k = 0; k < 4; k++)
    if (!strcmp(name, kNames[k])) {
      *kind = k;
      return 1;
    }
  return 0;
}

const char* snes_color_lut_kind_name(int kind) { return kind >= 0 && kind <= 3 ? kDisplayNames[kind] : "Raw"; }

int snes_color_lut_active() { return s_lut->active; }

uint32_t* snes_color_lut_map(const uint32_t* src, uint32_t* dst, int count) {
  if (!src || !dst || count <= 0) return dst;
  if (s_lut->active && s_lut->lut) {
    for (int i = 0; i < count; i++) {
      const uint32_t p = src[i];
      // Packs red into bits 0-4, green into 5-9 and blue into 10-14, matching the order Build
      // used. Pure blue 0xFF0000FF gives 31 << 10, or 31744; the low three bits of each byte are
      // dropped, so 0xF8 gives the same index.
      const uint32_t index = (p >> 19 & 31) | (p >> 11 & 31) << 5 | (p >> 3 & 31) << 10;
      // Table entries have a zero top byte, so the source alpha comes through unchanged.
      dst[i] = (p & 0xFF000000u) | s_lut->lut[index];
    }
  } else if (src != dst) {
    // memmove allows src and dst to overlap.
    memmove(dst, src, size_t(count) * sizeof(uint32_t));
  }
  return dst;
}
