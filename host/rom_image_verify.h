// ROM identity: is this file the game's ROM image?
//
// The host identifies the user's ROM by a digest of its contents: SHA-256 (or
// CRC-32) against the identity the game declares. A file whose size modulo
// 1024 is 512 carries a copier header; digests skip those 512 bytes.
//
// The expected identity is a build-time setting (CMake cache variables
// CYCLOVANE_ROM_SHA256 and CYCLOVANE_ROM_CRC32). While it is empty every
// check accepts any ROM, and the first such check says so once on standard
// error.
#pragma once
#include <cstddef>
#include <cstdint>

struct RomImage {
  uint8_t* data;        // the whole file (freed by rom_image_free)
  size_t size;
  const uint8_t* view;  // the image without a copier header
  size_t view_size;
};

// The largest ROM file taken: 16 MiB of image and a 512-byte copier header.
// 16 MiB is the console's whole 24-bit address space; no cartridge board
// (ExHiROM, and the coprocessor boards with their own mappers: SA-1, S-DD1,
// SPC7110) reaches more of an image than that, and MSU-1 audio and data
// live in files of their own beside the ROM, never in it. A larger file is
// no cartridge image, and reading it whole would only cost time and memory.
constexpr uint64_t kRomFileMaxBytes = 16u * 1024 * 1024 + 512;
// False, with the reason in `why` ("cannot load ROM '<path>': too large (N
// bytes; a cartridge image is at most 16 MiB plus a 512-byte header)"), when
// the file at `path` is a regular file larger than kRomFileMaxBytes; true
// otherwise (also when it cannot be examined: its reader then says why).
// Never reads or blocks.
bool velkor_rom_size_ok(const char* path, char* why, size_t why_size);

// Refuses (with a message) a file that is not a regular file or is larger
// than kRomFileMaxBytes before reading anything.
bool rom_image_load(const char* path, RomImage* image);
void rom_image_free(RomImage* image);
bool velkor_rom_is_readable(const char* path);
// True when `expected` is 0 (no check) or the view's CRC-32 equals it.
bool velkor_rom_verify_crc32(const char* path, uint32_t expected);
// True when `expected` is null (no check) or the view's SHA-256 equals it.
bool velkor_rom_verify_sha256(const char* path, const uint8_t* expected);
// Index of the first listed digest that equals the view's SHA-256, else -1.
int velkor_rom_match_sha256(const char* path, const uint8_t (*digests)[32], size_t count);

// The identity the build declares, as hexadecimal text ("" when not set).
const char* velkor_build_rom_sha256_hex();
const char* velkor_build_rom_crc32_hex();

// Decodes a 64-digit SHA-256 text and an 8-digit CRC-32 text (either case);
// false, with the outputs untouched, unless both are exactly well formed.
bool velkor_rom_identity_parse(const char* sha256_hex, const char* crc32_hex, uint8_t sha256[32],
                               uint32_t* crc32);

// Says once per process that no expected digest is configured; true when it
// printed now.
bool velkor_rom_note_unchecked();
