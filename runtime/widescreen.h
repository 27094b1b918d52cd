// The present path: a finished frame image into the host's output buffer.
//
// The PPU renders each frame into a packed image of 32-bit 0x00RRGGBB pixels
// (256 columns, or more with widescreen columns). `RtlWidescreenPresent`
// copies it row by row into the output at the output's pitch and, when the
// environment asks for it, dumps presented frames as BMP files for tests:
//
//   VELKOR_FRAME_BMP=<file>          every 60th presentation overwrites it,
//   VELKOR_FRAME_BMP_FRAME=<n>         or only the first at frame n or later;
//   VELKOR_FRAME_BMP_DIR=<dir>       <dir>/frame_%06d.bmp for frames START,
//   VELKOR_FRAME_BMP_START/END/STEP    START + STEP, ... up to END (0, 2^31-1, 60),
//                                    each written at the first presentation
//                                    that reaches its frame number.
//
// The switches are read once, on the first presentation.
#pragma once
#include <cstdint>

// Copies `height` rows of `width` pixels from the packed image `src` to
// `dst`, advancing `dst` by `dst_pitch` bytes per row; then the BMP dumps.
void RtlWidescreenPresent(void* dst, int dst_pitch, const uint32_t* src, int width, int height);

// Writes a 32-bit top-down BMP of a packed image; false when the file
// cannot be written completely.
bool rtl_write_bmp(const char* path, const uint32_t* pixels, int width, int height);
