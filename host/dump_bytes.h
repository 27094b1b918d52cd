// Byte layouts the host's dump files share (frame dumps, the machine state
// dump): little-endian fields and the 54-byte header of an uncompressed BMP.
#pragma once
#include <cstdint>

inline void PutLe(uint8_t* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; i++) p[i] = uint8_t(v >> (8 * i));
}

// A BMP header for `image_bytes` of pixels at `bits` a pixel; a negative
// height stores the rows top first.
inline void BmpHeader(uint8_t (&header)[54], int32_t width, int32_t height, int bits, uint32_t image_bytes) {
  for (uint8_t& b : header) b = 0;
  header[0] = 'B';
  header[1] = 'M';
  PutLe(header + 2, image_bytes + 54, 4);
  PutLe(header + 10, 54, 4);
  PutLe(header + 14, 40, 4);
  PutLe(header + 18, uint32_t(width), 4);
  PutLe(header + 22, uint32_t(height), 4);
  PutLe(header + 26, 1, 2);
  PutLe(header + 28, uint32_t(bits), 2);
  PutLe(header + 34, image_bytes, 4);
}
