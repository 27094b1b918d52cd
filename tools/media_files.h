// Picture and sound files of the ROM runner and its tests: PNG pictures of
// packed 0x00RRGGBB frames (written with stb_image_write, read with
// stb_image), JPEG photos read the same way, and 16-bit stereo WAV files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes `width` x `height` packed 0x00RRGGBB pixels (row by row, no gaps)
// as an 8-bit RGB PNG; false when the file cannot be written.
bool write_png(const std::string& path, const uint32_t* pixels, int width, int height);

// Reads a PNG into packed 0x00RRGGBB pixels (alpha dropped); false with the
// reason in `error` when it cannot be read or decoded.
bool read_png(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height, std::string* error);
// The same for a JPEG file (a photo of a screen beside a test ROM).
bool read_jpeg(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height, std::string* error);

// Writes interleaved left/right 16-bit samples as a PCM WAV file at `rate`
// Hz; false when the file cannot be written completely.
bool write_wav(const std::string& path, const std::vector<int16_t>& samples, int rate);
