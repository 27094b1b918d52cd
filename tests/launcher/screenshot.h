// A PNG screenshot of a launcher run, read back as RGB rows.
#pragma once
#include <stb/stb_image.h>

#include <cstddef>
#include <string>
#include <vector>

struct Shot {
  int w = 0, h = 0;
  std::vector<stbi_uc> rgb;  // w * h * 3 bytes; empty when the file did not load
};

inline Shot LoadShot(const std::string& path) {
  Shot shot;
  int comp = 0;
  stbi_uc* px = stbi_load(path.c_str(), &shot.w, &shot.h, &comp, 3);
  if (px) shot.rgb.assign(px, px + size_t(shot.w) * size_t(shot.h) * 3);
  stbi_image_free(px);
  return shot;
}
