/*
 * Loads a ROM file whole, finds the image behind a possible copier header, and compares a digest
 * of that image with an expected one. The verify and match functions each load the file anew,
 * digest the view and free the image before they compare, so no buffer outlives a call. When no
 * digest is expected, the verify functions accept the path without opening it and leave a notice
 * that is printed once. The hexadecimal helpers turn identity texts into the binary form that
 * these checks take.
 */
#include "host/rom_image_verify.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/crc32.h"
#include "base/sha256.h"
#include "base/util.h"

#ifndef CYCLOVANE_ROM_SHA256
#define CYCLOVANE_ROM_SHA256 ""
#endif
#ifndef CYCLOVANE_ROM_CRC32
#define CYCLOVANE_ROM_CRC32 ""
#endif

const char* velkor_build_rom_sha256_hex() { return CYCLOVANE_ROM_SHA256; }
const char* velkor_build_rom_crc32_hex() { return CYCLOVANE_ROM_CRC32; }

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length is compared first, so callers may index all `length` digits without further checks.
bool AllHex(const char* text, size_t length) {
  if (!text || strlen(text) != length) return false;
  for (size_t i = 0; i < length; i++)
    if (HexDigit(text[i]) < 0) return false;
  return true;
}

}  // namespace

bool velkor_rom_identity_parse(const char* sha256_hex, const char* crc32_hex, uint8_t sha256[32],
                               uint32_t* crc32) {
  if (!AllHex(sha256_hex, 64) || !AllHex(crc32_hex, 8)) return false;
  // Two digits make one byte, high half first: "a7" gives 10 << 4 | 7 = 167. HexDigit cannot
  // return -1 here, since both texts have passed AllHex.
  for (int i = 0; i < 32; i++) sha256[i] = uint8_t(HexDigit(sha256_hex[2 * i]) << 4 | HexDigit(sha256_hex[2 * i + 1]));
  uint32_t v = 0;
  for (int i = 0; i < 8; i++) v = v << 4 | uint32_t(HexDigit(crc32_hex[i]));
  *crc32 = v;
  return true;
}

bool velkor_rom_note_unchecked() {
  static std::atomic<bool> said{false};
  // exchange sets the flag and returns its old value in one step, so when threads race just one of
  // them prints.
  if (said.exchange(true)) return false;
  fprintf(stderr,
          "[Launcher] No expected ROM digest is configured in this build; the ROM is accepted unchecked.\n");
  return true;
}

bool velkor_rom_size_ok(const char* path, char* why, size_t why_size) {
  struct stat st;
  if (!path || stat(path, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) <= kRomFileMaxBytes) return true;
  if (why && why_size)
    snprintf(why, why_size,
             "cannot load ROM '%s': too large (%llu bytes; a cartridge image is at most 16 MiB plus a 512-byte "
             "header)",
             path, (unsigned long long)st.st_size);
  return false;
}

bool rom_image_load(const char* path, RomImage* image) {
  *image = RomImage{};
  char why[1200];
  if (!velkor_rom_size_ok(path, why, sizeof why)) {
    fprintf(stderr, "[Launcher] %s\n", why);
    return false;
  }
  // This open is a probe that gives an unusable path its own message; the contents are read by
  // path further down.
  FILE* f = path ? OpenRegularFile(path) : nullptr;
  if (!f) {
    fprintf(stderr, "[Launcher] Cannot open '%s'\n", path ? path : "(null)");
    return false;
  }
  fclose(f);
  size_t size = 0;
  uint8_t* data = ReadWholeFile(path, &size);
  // An empty file counts as a failed load; free accepts the null pointer of a failed read.
  if (!data || size == 0) {
    free(data);
    return false;
  }
  image->data = data;
  image->size = size;
  // A file of 524800 bytes leaves remainder 512, so the view starts at byte 512 and spans 524288
  // bytes.
  size_t skip = size % 1024 == 512 ? 512 : 0;
  // The view points into `data` and dies with it in rom_image_free.
  image->view = data + skip;
  image->view_size = size - skip;
  return true;
}

void rom_image_free(RomImage* image) {
  free(image->data);
  *image = RomImage{};
}

bool velkor_rom_is_readable(const char* path) {
  FILE* f = path ? OpenRegularFile(path) : nullptr;
  if (!f) return false;
  fclose(f);
  return true;
}

bool velkor_rom_verify_crc32(const char* path, uint32_t expected) {
  if (!expected) {
    velkor_rom_note_unchecked();
    return true;
  }
  RomImage image;
  if (!rom_image_load(path, &image)) return false;
  uint32_t got = crc32_compute(image.view, image.view_size);
  // Freed before the comparison, so that neither return path below has to do it.
  rom_image_free(&image);
  if (got == expected) return true;
  char text[256];
  snprintf(text, sizeof(text),
           "ROM CRC32 mismatch.\n\nExpected: %08X\nGot:      %08X\n\nPlease select the correct ROM file.",
           expected, got);
  fprintf(stderr, "[Launcher] %s\n", text);
  return false;
}

bool velkor_rom_verify_sha256(const char* path, const uint8_t* expected) {
  if (!expected) {
    velkor_rom_note_unchecked();
    return true;
  }
  RomImage image;
  if (!rom_image_load(path, &image)) return false;
  uint8_t got[32];
  sha256_compute(image.view, image.view_size, got);
  rom_image_free(&image);
  if (memcmp(got, expected, 32) == 0) return true;
  char text[512];
  snprintf(text, sizeof(text), "ROM SHA-256 mismatch.\n\nExpected:\n%s\n\nGot:\n%s\n\nPlease select the correct ROM file.",
           sha256_hex(expected).c_str(), sha256_hex(got).c_str());
  fprintf(stderr, "[Launcher] %s\n", text);
  return false;
}

// The result -1 stands for a file that cannot be loaded as well as for one that matches nothing;
// only the message on standard error tells them apart.
int velkor_rom_match_sha256(const char* path, const uint8_t (*digests)[32], size_t count) {
  RomImage image;
  if (!rom_image_load(path, &image)) return -1;
  uint8_t got[32];
  sha256_compute(image.view, image.view_size, got);
  rom_image_free(&image);
  for (size_t i = 0; i < count; i++)
    if (memcmp(got, digests[i], 32) == 0) return int(i);
  fprintf(stderr, "[Launcher] ROM SHA-256 %s matches no known hash.\n", sha256_hex(got).c_str());
  return -1;
}
