/*
 * Applies an IPS or BPS patch to a source image and hands back a newly allocated result. The entry
 * point clears the outputs, checks the arguments and chooses the applier by the patch's first
 * bytes. IPS records are run here over a growing copy of the source, while for BPS only the
 * header, sizes and checksums are judged here and a shared applier runs the actions. The outputs
 * are set as the last step of a successful run, so after a failure they stay null and zero.
 */
#include "host/rom_patch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/crc32.h"
#include "base/util.h"

namespace {

// Both numbers are passed to every format, and fprintf ignores surplus arguments, so a format may
// use none, one or two %llu. Returning the code lets callers refuse in a single statement.
int Refuse(int code, const char* format, unsigned long long a = 0, unsigned long long b = 0) {
  fprintf(stderr, "[rom_patch] patch refused: ");
  fprintf(stderr, format, a, b);
  fputc('\n', stderr);
  return code;
}

uint32_t Be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t Be24(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }
// The top byte is widened to unsigned before its shift, because a value of 128 or more shifted by
// 24 would not fit in an int.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// A zero-filled buffer whose capacity doubles from 32 KiB, never past the limit.
struct GrowBuffer {
  uint8_t* data = nullptr;
  size_t capacity = 0;
  size_t limit;
  // Callers must check `need` against the limit first, since the capacity is cut to the limit at
  // the end. From empty, a need of 40000 doubles 32768 to 65536; with a limit of 50000 it becomes
  // 50000.
  bool Reserve(size_t need) {
    if (need <= capacity) return true;
    size_t cap = capacity ? capacity : 32768;
    while (cap < need) cap *= 2;
    if (cap > limit) cap = limit;
    void* p = realloc(data, cap);
    // The old block survives a failed realloc and still belongs to the buffer, so the caller has
    // to free it.
    if (!p) return false;
    data = static_cast<uint8_t*>(p);
    // Only the new part is cleared. This is what makes a gap read as zeros when a record starts
    // beyond the end of the image.
    memset(data + capacity, 0, cap - capacity);
    capacity = cap;
    return true;
  }
};

int ApplyIps(const uint8_t* source, size_t source_size, const uint8_t* patch, size_t patch_size, size_t limit,
             uint8_t** out_image, size_t* out_size) {
  // An empty source is treated as one byte, so that a buffer exists even if the patch has no
  // records.
  if ((source_size ? source_size : 1) > limit)
    return Refuse(kRomPatchTooLarge, "source of %llu bytes exceeds the limit of %llu", source_size, limit);
  GrowBuffer buf{.limit = limit};
  if (!buf.Reserve(source_size ? source_size : 1)) return Refuse(kRomPatchNoMemory, "out of memory");
  if (source_size) memcpy(buf.data, source, source_size);
  // The image's length is tracked apart from the capacity, which is usually larger.
  size_t length = source_size;
  size_t pos = 5;
  auto fail = [&](int code) {
    free(buf.data);
    return code;
  };
  for (;;) {
    // `pos` moves only over bytes already checked to exist, so this unsigned subtraction cannot
    // wrap.
    if (patch_size - pos < 3) return fail(Refuse(kRomPatchInvalid, "IPS records end without EOF"));
    if (memcmp(patch + pos, "EOF", 3) == 0) break;
    if (patch_size - pos < 5) return fail(Refuse(kRomPatchInvalid, "IPS record header cut short at %llu", pos));
    size_t offset = Be24(patch + pos);
    size_t size = Be16(patch + pos + 3);
    pos += 5;
    const uint8_t* data = nullptr;
    uint8_t fill = 0;
    // Size 0 marks a run record: a two-byte count and one fill byte follow. The bytes 00 01 00, 00
    // 00, 00 10, FF fill offsets 256 to 271 with FF, and `end` becomes 272.
    if (size) {
      if (patch_size - pos < size)
        return fail(Refuse(kRomPatchInvalid, "IPS record at %llu runs past the patch", pos - 5));
      data = patch + pos;
      pos += size;
    } else {
      if (patch_size - pos < 3) return fail(Refuse(kRomPatchInvalid, "IPS run record cut short at %llu", pos - 5));
      size = Be16(patch + pos);
      fill = patch[pos + 2];
      pos += 3;
      // `pos` is now 8 past the record's start: 5 header bytes and 3 run bytes.
      if (!size) return fail(Refuse(kRomPatchInvalid, "IPS run record at %llu has count 0", pos - 8));
    }
    size_t end = offset + size;
    if (end > limit)
      return fail(Refuse(kRomPatchTooLarge, "IPS record ending at %llu exceeds the limit of %llu", end, limit));
    if (!buf.Reserve(end)) return fail(Refuse(kRomPatchNoMemory, "out of memory"));
    if (data) memcpy(buf.data + offset, data, size);
    else memset(buf.data + offset, fill, size);
    // A record inside the image leaves the length alone; only one that reaches past the end
    // extends it.
    if (end > length) length = end;
  }
  pos += 3;
  // Exactly three bytes after the marker give a final size. It can only shorten the image; a
  // larger value is ignored.
  if (patch_size - pos == 3) {
    size_t truncate = Be24(patch + pos);
    if (truncate < length) length = truncate;
  } else if (patch_size != pos) {
    return fail(Refuse(kRomPatchInvalid, "%llu stray bytes after IPS EOF", patch_size - pos));
  }
  *out_image = buf.data;
  *out_size = length;
  return kRomPatchOk;
}

// A BPS number: seven bits per byte, least significant group first, a byte
// with bit 7 ends it; at most ten bytes.
bool BpsNumber(const uint8_t* patch, size_t* pos, size_t end, uint64_t* value) {
  uint64_t data = 0, shift = 1;
  for (int i = 0; i < 10; i++) {
    if (*pos >= end) return false;
    uint8_t x = patch[(*pos)++];
    data += (x & 0x7F) * shift;
    if (x & 0x80) {
      *value = data;
      return true;
    }
    shift <<= 7;
    // Adding the new shift gives each length of number its own range: one byte covers 0 to 127,
    // and two bytes start at 128. The bytes 01 81 give 1 + 128 + 1 * 128 = 257.
    data += shift;
  }
  return false;
}

// The header and the identity checks decide the status; the actions are run
// by the shared BPS applier of the runtime utilities.
int ApplyBpsPatch(const uint8_t* source, size_t source_size, const uint8_t* patch, size_t patch_size,
                  size_t limit, uint8_t** out_image, size_t* out_size) {
  // Sixteen bytes are just the 4-byte magic and the 12-byte footer. The footer's address below
  // relies on this check.
  if (patch_size <= 16) return Refuse(kRomPatchInvalid, "BPS patch of %llu bytes holds no actions", patch_size);
  const uint8_t* footer = patch + patch_size - 12;
  // Checked before any header field is used, so a damaged patch is reported as invalid and not as
  // made for another source.
  if (crc32_compute(patch, patch_size - 4) != Le32(footer + 8))
    return Refuse(kRomPatchInvalid, "BPS patch fails its own checksum");
  size_t pos = 4, end = patch_size - 12;
  uint64_t src_size, dst_size, meta_size;
  if (!BpsNumber(patch, &pos, end, &src_size) || !BpsNumber(patch, &pos, end, &dst_size) ||
      !BpsNumber(patch, &pos, end, &meta_size))
    return Refuse(kRomPatchInvalid, "malformed BPS header");
  // Compared with the bytes left over rather than added to `pos`, because a huge meta_size could
  // wrap the sum.
  if (meta_size > end - pos) return Refuse(kRomPatchInvalid, "BPS metadata runs past the patch");
  if (src_size != source_size || crc32_compute(source, source_size) != Le32(footer))
    return Refuse(kRomPatchWrongSource, "BPS patch was made for another source (%llu bytes)", src_size);
  if (dst_size > limit)
    return Refuse(kRomPatchTooLarge, "BPS target of %llu bytes exceeds the limit of %llu", dst_size, limit);
  size_t size = 0;
  uint8_t* image = ApplyBps(source, source_size, patch, patch_size, &size);
  if (!image) return kRomPatchBadResult;  // ApplyBps has said which action or check failed
  *out_image = image;
  *out_size = size;
  return kRomPatchOk;
}

}  // namespace

// A positive answer rests on the magic and a minimum length alone; snes_rom_patch_apply may still
// refuse the patch.
int snes_rom_patch_detect(const uint8_t* data, size_t size) {
  if (!data) return 0;
  if (size >= 8 && memcmp(data, "PATCH", 5) == 0) return 1;
  if (size >= 16 && memcmp(data, "BPS1", 4) == 0) return 2;
  return 0;
}

const char* snes_rom_patch_status_text(int code) {
  switch (code) {
    case kRomPatchOk: return "ok";
    case kRomPatchInvalid: return "patch is not a valid IPS or BPS file";
    case kRomPatchWrongSource: return "patch was made for a different source ROM";
    case kRomPatchBadResult: return "patched result failed its own checksum";
    case kRomPatchTooLarge: return "patched result exceeds the size limit";
    case kRomPatchNoMemory: return "out of memory";
    default: return "unknown patch error";
  }
}

int snes_rom_patch_apply(const uint8_t* source, size_t source_size, const uint8_t* patch, size_t patch_size,
                         size_t limit, uint8_t** out_image, size_t* out_size) {
  if (out_image) *out_image = nullptr;
  if (out_size) *out_size = 0;
  if (!source || !patch || !out_image || !out_size || !limit) return kRomPatchInvalid;
  // The shortest IPS patch is 8 bytes, "PATCH" and "EOF". ApplyIps depends on this when it starts
  // reading at byte 5.
  if (patch_size <= 7) return Refuse(kRomPatchInvalid, "patch of %llu bytes is too short", patch_size);
  if (memcmp(patch, "PATCH", 5) == 0)
    return ApplyIps(source, source_size, patch, patch_size, limit, out_image, out_size);
  if (patch_size >= 16 && memcmp(patch, "BPS1", 4) == 0)
    return ApplyBpsPatch(source, source_size, patch, patch_size, limit, out_image, out_size);
  return Refuse(kRomPatchInvalid, "neither an IPS nor a BPS patch");
}
