// ROM patches in memory (formats/digest.h): IPS and IPS32 read here, BPS
// through the host's patcher (host/rom_patch.h). No image grows beyond 64 MiB,
// the largest cartridge image of any profile: a few patch bytes (an IPS32
// offset, a BPS target size) cannot drive a huge allocation.
#include <cstdlib>
#include <cstring>

#include "host/rom_patch.h"
#include "launcher/formats/digest.h"

namespace {

// Chooses a patch reader by the patch's leading bytes and leaves the caller's ROM bytes
// unmodified. The IPS reader copies the ROM into a growable buffer, replays the records over it in
// patch order, and sets the outputs only once the end is reached. BPS patches are handed on
// together with the same size limit, which both paths read from one shared variable.
size_t s_image_limit = kRomPatchImageLimit;

bool OutputsOk(uint8_t** image, size_t* image_size) { return image && image_size; }
bool SourceOk(const uint8_t* rom, size_t rom_size) { return rom || rom_size == 0; }

// Owns the image while it is being built, so every early return in ips_apply frees it.
struct Growing {
  uint8_t* data = nullptr;
  size_t size = 0;
  size_t capacity = 0;
  ~Growing() { free(data); }
  // Makes the image at least `end` bytes long (zero-filled growth).
  bool Reach(size_t end) {
    if (end <= size) return true;
    if (end > s_image_limit) return false;
    if (end > capacity) {
      // Doubling keeps many small extensions from reallocating each time: from 4096, an end of
      // 10000 gives 16384.
      size_t cap = capacity ? capacity : 4096;
      while (cap < end) cap *= 2;
      // Held apart from data because a failed realloc leaves the old block allocated, and the
      // destructor must still free it.
      uint8_t* grown = static_cast<uint8_t*>(realloc(data, cap));
      if (!grown) return false;
      data = grown;
      capacity = cap;
    }
    // realloc leaves new bytes undefined; a record starting past the old end would otherwise
    // expose them in the gap.
    memset(data + size, 0, end - size);
    size = end;
    return true;
  }
};

}  // namespace

int ips_detect_format(const uint8_t* patch, size_t patch_size) {
  if (!patch || patch_size < 4) return 0;
  if (patch_size >= 5 && memcmp(patch, "PATCH", 5) == 0) return 1;
  if (patch_size >= 5 && memcmp(patch, "IPS32", 5) == 0) return 2;
  return memcmp(patch, "BPS1", 4) == 0 ? 3 : 0;
}

bool ips_apply(const uint8_t* rom, size_t rom_size, const uint8_t* patch, size_t patch_size, uint8_t** image,
               size_t* image_size) {
  if (!OutputsOk(image, image_size) || !SourceOk(rom, rom_size) || !patch || patch_size <= 4) return false;
  const int format = ips_detect_format(patch, patch_size);
  if (format != 1 && format != 2) return false;
  const size_t offset_bytes = format == 1 ? 3 : 4;
  const char* marker = format == 1 ? "EOF" : "EEOF";
  // The smallest patch is the 5-byte header plus the end marker: 5 + 3 = 8 for IPS, 5 + 4 = 9 for
  // IPS32.
  if (patch_size < (format == 1 ? 8u : 9u) || rom_size > s_image_limit) return false;

  Growing out;
  // An empty ROM still gets a real allocation, since malloc(0) may return null and would look like
  // a failure.
  out.capacity = rom_size ? rom_size : 4096;
  out.data = static_cast<uint8_t*>(malloc(out.capacity));
  if (!out.data) return false;
  if (rom_size) memcpy(out.data, rom, rom_size);
  out.size = rom_size;

  size_t at = 5;
  for (;;) {
    // Each advance of at is checked against the bytes left first, so this subtraction cannot wrap.
    if (patch_size - at < offset_bytes) break;  // ends cleanly between records
    if (memcmp(patch + at, marker, offset_bytes) == 0) break;
    if (patch_size - at < offset_bytes + 2) return false;
    size_t offset = 0;
    for (size_t i = 0; i < offset_bytes; ++i) offset = offset << 8 | patch[at + i];
    at += offset_bytes;
    const size_t size = size_t(patch[at]) << 8 | patch[at + 1];
    at += 2;
    if (size > 0) {
      if (patch_size - at < size) return false;
      if (!out.Reach(offset + size)) return false;
      memcpy(out.data + offset, patch + at, size);
      at += size;
    } else {
      // Size zero marks a run: a 2-byte count and one fill byte, so 00 00 00 10 FF writes sixteen
      // 0xFF bytes.
      if (patch_size - at < 3) return false;
      const size_t count = size_t(patch[at]) << 8 | patch[at + 1];
      const uint8_t fill = patch[at + 2];
      at += 3;
      // A zero count leaves the image length alone, even when the offset lies past its end.
      if (count && !out.Reach(offset + count)) return false;
      if (count) memset(out.data + offset, fill, count);
    }
  }
  *image = out.data;
  *image_size = out.size;
  // Ownership passes to the caller here; without this the destructor would free the returned
  // image.
  out.data = nullptr;
  return true;
}

bool bps_apply(const uint8_t* rom, size_t rom_size, const uint8_t* patch, size_t patch_size, uint8_t** image,
               size_t* image_size) {
  if (!OutputsOk(image, image_size) || !SourceOk(rom, rom_size) || !patch || patch_size <= 18) return false;
  if (memcmp(patch, "BPS1", 4) != 0) return false;
  static const uint8_t kEmpty = 0;
  // An empty ROM may come as null, so a dummy byte supplies a valid pointer.
  return snes_rom_patch_apply(rom ? rom : &kEmpty, rom_size, patch, patch_size, s_image_limit, image, image_size) ==
         kRomPatchOk;
}

bool rom_patch_apply(const uint8_t* rom, size_t rom_size, const uint8_t* patch, size_t patch_size, uint8_t** image,
                     size_t* image_size) {
  switch (ips_detect_format(patch, patch_size)) {
    case 1:
    case 2: return ips_apply(rom, rom_size, patch, patch_size, image, image_size);
    case 3: return bps_apply(rom, rom_size, patch, patch_size, image, image_size);
    default: return false;
  }
}

size_t rom_patch_set_image_limit(size_t limit) {
  const size_t old = s_image_limit;
  s_image_limit = limit ? limit : kRomPatchImageLimit;
  // The limit in force is never 0, so passing this value back restores it exactly.
  return old;
}
