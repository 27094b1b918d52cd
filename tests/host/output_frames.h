// Test frames for the output back ends: a frame whose pixels tell where they
// came from, the window read back, and the check that the frame landed in a
// display rectangle with black bars around it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/output.h"

struct TestFrame {
  int w, h;
  std::vector<uint32_t> argb;
  // Red counts columns, green rows; blue tells column blocks of 256 apart.
  TestFrame(int width, int height) : w(width), h(height), argb(size_t(width) * height) {
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        argb[size_t(y) * w + x] =
            0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | (0x30u | uint32_t((x >> 8) & 3) << 6);
  }
  // One colour everywhere.
  TestFrame(int width, int height, uint32_t colour) : w(width), h(height), argb(size_t(width) * height, colour) {}
  uint32_t at(int x, int y) const { return argb[size_t(y) * w + x]; }
  void CopyTo(uint32_t* dst, int pitch) const {
    for (int y = 0; y < h; y++)
      memcpy(reinterpret_cast<uint8_t*>(dst) + size_t(y) * pitch, &argb[size_t(y) * w], size_t(w) * 4);
  }
};

// The window's pixels, top row first, as ARGB words.
struct WindowPixels {
  int w = 0, h = 0;
  std::vector<uint32_t> argb;
  uint32_t rgb(int x, int y) const { return argb[size_t(y) * w + x] & 0xFFFFFF; }
};

// Samples the centre of a grid of source pixels inside `r` and the bars
// around it.
inline void ExpectFrameIn(const WindowPixels& shown, const TestFrame& frame, const ViewportRect& r) {
  ASSERT_GT(shown.w, 0);
  const int xs[] = {0, 1, frame.w / 3, frame.w / 2, frame.w - 2, frame.w - 1};
  const int ys[] = {0, 1, frame.h / 3, frame.h / 2, frame.h - 2, frame.h - 1};
  int mismatches = 0;
  for (int sy : ys)
    for (int sx : xs) {
      int px = r.x + int((sx + 0.5) * r.width / frame.w);
      int py = r.y + int((sy + 0.5) * r.height / frame.h);
      uint32_t want = frame.at(sx, sy) & 0xFFFFFF, got = shown.rgb(px, py);
      if (want != got && ++mismatches <= 4)
        ADD_FAILURE() << "source (" << sx << "," << sy << ") at window (" << px << "," << py << "): want 0x"
                      << std::hex << want << " got 0x" << got;
    }
  // The rectangle's corner pixels show the frame's corners.
  EXPECT_EQ(shown.rgb(r.x, r.y), frame.at(0, 0) & 0xFFFFFF);
  EXPECT_EQ(shown.rgb(r.x + r.width - 1, r.y + r.height - 1), frame.at(frame.w - 1, frame.h - 1) & 0xFFFFFF);
  const int mid_x = r.x + r.width / 2, mid_y = r.y + r.height / 2;
  if (r.x > 0) {
    EXPECT_EQ(shown.rgb(0, mid_y), 0u) << "left bar";
    EXPECT_EQ(shown.rgb(r.x - 1, mid_y), 0u) << "left bar edge";
  }
  if (r.x + r.width < shown.w) {
    EXPECT_EQ(shown.rgb(r.x + r.width, mid_y), 0u) << "right bar";
  }
  if (r.y > 0) {
    EXPECT_EQ(shown.rgb(mid_x, 0), 0u) << "top bar";
    EXPECT_EQ(shown.rgb(mid_x, r.y - 1), 0u) << "top bar edge";
  }
  if (r.y + r.height < shown.h) {
    EXPECT_EQ(shown.rgb(mid_x, r.y + r.height), 0u) << "bottom bar";
  }
}

// Each aspect rule once: window size, frame size, settings and where the
// frame must land.
struct PresentCase {
  const char* what;
  int ow, oh, fw, fh, aspect;
  bool ignore;
  ViewportRect want;
};

inline const PresentCase kPresentCases[] = {
    {"4:3 pillarbox", 1000, 600, 256, 224, 0, false, {100, 0, 800, 600}},
    {"8:7 pillarbox", 1000, 600, 256, 224, 1, false, {157, 0, 686, 600}},
    {"1:1 pillarbox", 1000, 600, 256, 224, 2, false, {200, 0, 600, 600}},
    {"IgnoreAspectRatio stretch", 1000, 600, 256, 224, 1, true, {0, 0, 1000, 600}},
    {"4:3 letterbox", 768, 672, 256, 224, 0, false, {0, 48, 768, 576}},
    {"8:7 thin bars stretched over", 1030, 900, 256, 224, 1, false, {0, 0, 1030, 900}},
    {"widened frame letterbox", 960, 540, 400, 224, 0, false, {0, 39, 960, 461}},
};
