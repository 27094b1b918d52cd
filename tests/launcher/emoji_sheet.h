// Flag sheets for emoji tests: a PNG of 26 x 26 cells written to the test's
// temporary directory, painted pixel by pixel.
#pragma once
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <string>
#include <vector>

// A sheet of 26 x 26 cells; `paint` colours the pixels of chosen cells.
inline std::string write_sheet(const char* name, int w, int h, void (*paint)(int row, int col, int x, int y, unsigned char* px)) {
  std::vector<unsigned char> rgba(size_t(w) * h * 4, 0);
  const int cw = w / 26, ch = h / 26;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) paint(y / ch, x / cw, x % cw, y % ch, &rgba[(size_t(y) * w + x) * 4]);
  const std::string path = ::testing::TempDir() + "/" + std::to_string(::getpid()) + "_" + name;
  EXPECT_TRUE(stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4));
  return path;
}

