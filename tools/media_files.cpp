// Picture and sound files of the ROM runner (media_files.h).
#include "tools/media_files.h"

#include <cstdio>
#include <memory>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

// Each pixel is repacked as three bytes in R, G, B order, the order stb_image_write expects, and
// its top byte is dropped: 0x00FF8040 becomes FF 80 40.
bool write_png(const std::string& path, const uint32_t* pixels, int width, int height) {
  // Sizes are checked before the casts to size_t, which would turn a negative one into a huge
  // count.
  if (!pixels || width <= 0 || height <= 0) return false;
  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
  for (size_t i = 0; i < size_t(width) * size_t(height); i++) {
    rgb[3 * i] = uint8_t(pixels[i] >> 16);
    rgb[3 * i + 1] = uint8_t(pixels[i] >> 8);
    rgb[3 * i + 2] = uint8_t(pixels[i]);
  }
  return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

namespace {
// `kind` only words the error message: stb_image tells the format from the file's content. On
// failure the three outputs keep their values; `error` may be null, the other pointers may not.
bool read_picture(const char* kind, const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height,
                  std::string* error) {
  int w = 0, h = 0, channels = 0;
  // The final 3 asks for RGB whatever the file holds, so the loop below can step three bytes a
  // pixel; `channels` receives the file's own count.
  std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(path.c_str(), &w, &h, &channels, 3), stbi_image_free);
  if (!data) {
    if (error)
      *error = std::string("cannot read ") + kind + " '" + path + "': " +
               (stbi_failure_reason() ? stbi_failure_reason() : "?");
    return false;
  }
  pixels->resize(size_t(w) * size_t(h));
  const stbi_uc* p = data.get();
  for (size_t i = 0; i < pixels->size(); i++, p += 3) (*pixels)[i] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  *width = w;
  *height = h;
  return true;
}
}  // namespace

bool read_png(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height, std::string* error) {
  return read_picture("PNG", path, pixels, width, height, error);
}

bool read_jpeg(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height, std::string* error) {
  return read_picture("JPEG", path, pixels, width, height, error);
}

namespace {
// Low byte first, as WAV files store numbers: 0x1234 is appended as 34 12.
void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
}  // namespace

bool write_wav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
  const uint64_t data_bytes = uint64_t(samples.size()) * 2;
  // The RIFF size field counts the 36 header bytes after it plus the samples, and must fit 32
  // bits.
  if (rate <= 0 || data_bytes > 0xFFFFFFFFull - 36) return false;
  std::vector<uint8_t> header;
  header.insert(header.end(), {'R', 'I', 'F', 'F'});
  put32(header, uint32_t(36 + data_bytes));
  header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(header, 16);                 // format block size
  put16(header, 1);                  // PCM
  put16(header, 2);                  // channels
  put32(header, uint32_t(rate));     // frames per second
  put32(header, uint32_t(rate) * 4); // bytes per second
  put16(header, 4);                  // bytes per frame
  put16(header, 16);                 // bits per sample
  header.insert(header.end(), {'d', 'a', 't', 'a'});
  put32(header, uint32_t(data_bytes));

  std::vector<uint8_t> body;
  body.reserve(size_t(data_bytes));
  // The cast keeps the two's complement bits: -2 becomes 0xFFFE, stored as FE FF.
  for (int16_t s : samples) put16(body, uint16_t(s));

  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
  ok = ok && std::fwrite(body.data(), 1, body.size(), f) == body.size();
  // fclose comes first in the expression so that the file is closed even after a failed write; it
  // also flushes buffered bytes, so its failure counts too.
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}
