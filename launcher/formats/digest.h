// The launcher's own digests, ROM patches and memory-card images.
#pragma once
#include <cstddef>
#include <cstdint>

void holvek_sha1_compute(const void* data, size_t size, uint8_t digest[20]);
void holvek_sha1_hex(const uint8_t digest[20], char text[41]);
uint32_t holvek_crc32_compute(const void* data, size_t length);
void holvek_sha256_compute(const void* data, size_t length, uint8_t out[32]);

// Applies an IPS, IPS32 or BPS patch (by its first bytes) to a copy of the
// ROM; the new image is malloc'ed and freed by the caller. No image grows
// beyond 64 MiB.
// The largest image a patch may produce (64 MiB, the largest cartridge image
// of any profile). rom_patch_set_image_limit lowers it for the fuzzer, whose
// runs would otherwise spend their time building 64 MiB images (0 restores
// the default); it returns the limit in force before.
constexpr size_t kRomPatchImageLimit = size_t(64) << 20;
size_t rom_patch_set_image_limit(size_t limit);
bool rom_patch_apply(const uint8_t* rom, size_t rom_size, const uint8_t* patch, size_t patch_size,
                     uint8_t** image, size_t* image_size);
bool ips_apply(const uint8_t* rom, size_t rom_size, const uint8_t* patch, size_t patch_size, uint8_t** image,
               size_t* image_size);
bool bps_apply(const uint8_t* rom, size_t rom_size, const uint8_t* patch, size_t patch_size, uint8_t** image,
               size_t* image_size);
// 0 none, 1 IPS ("PATCH"), 2 IPS32 ("IPS32"), 3 BPS ("BPS1").
int ips_detect_format(const uint8_t* patch, size_t patch_size);

// Writes a new formatted 128 KiB memory-card image; 0 on success, -1 on failure.
int holvek_memcard_format_file(const char* path);
