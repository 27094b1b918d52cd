// The snapshot guard envelope (see snapshot_guard.h).
#include "runtime/snapshot_guard.h"

#include <cstring>

#include "base/crc32.h"

namespace {

// Wraps a payload in place and later opens it without copying: finish writes the header in front
// of bytes already in the buffer and the checksum behind them, and open hands back a pointer into
// the caller's buffer. Both build the identity field with the same helper, so it can be compared
// bytewise.
constexpr uint8_t kMagic[8] = {'R', 'S', 'G', 'U', 'A', 'R', 'D', 0x01};

void put_u64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; i++) p[i] = uint8_t(v >> (8 * i));
}
uint64_t get_u64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; i++) v |= uint64_t(p[i]) << (8 * i);
  return v;
}
void put_u32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}
// The top byte is widened first, since shifting it as a signed int could reach the sign bit.
uint32_t get_u32(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }

// The identity field: the name zero-padded to 32 bytes.
void identity_field(const char* name, uint8_t out[32]) {
  // The name must already have passed the validity check: a longer one would overrun the 32 bytes.
  memset(out, 0, 32);
  memcpy(out, name, strlen(name));
}

}  // namespace

bool snes_snapshot_guard_identity_valid(const char* name) {
  if (!name) return false;
  const size_t n = strnlen(name, kSnapshotGuardIdentityMax + 1);
  return n >= 1 && n <= kSnapshotGuardIdentityMax;
}

uint64_t snes_snapshot_guard_finish(uint8_t* buffer, uint64_t capacity, uint64_t payload_length,
                                    const char* name) {
  if (!snes_snapshot_guard_identity_valid(name)) return 0;
  if (payload_length > UINT64_MAX - kSnapshotGuardOverheadBytes) return 0;
  const uint64_t total = payload_length + kSnapshotGuardOverheadBytes;
  if (!buffer) return total;
  if (capacity < total) return 0;
  memcpy(buffer, kMagic, 8);
  put_u64(buffer + 8, payload_length);
  identity_field(name, buffer + 16);
  const uint64_t crc_at = kSnapshotGuardHeaderBytes + payload_length;
  // Comes last because the checksum covers the header too; a 100-byte payload puts it at offset
  // 148, total 152.
  put_u32(buffer + crc_at, crc32_compute(buffer, size_t(crc_at)));
  return total;
}

bool snes_snapshot_guard_open(const uint8_t* buffer, uint64_t size, const char* name,
                              const uint8_t** payload_out, uint64_t* payload_size_out) {
  if (!buffer || !payload_out || !payload_size_out) return false;
  if (size > 7 && memcmp(buffer, kMagic, 8) == 0) {
    if (!snes_snapshot_guard_identity_valid(name)) return false;
    // Keeps the subtraction below from wrapping around.
    if (size < kSnapshotGuardOverheadBytes) return false;
    const uint64_t payload = get_u64(buffer + 8);
    if (payload != size - kSnapshotGuardOverheadBytes) return false;
    uint8_t id[32];
    identity_field(name, id);
    if (memcmp(buffer + 16, id, 32) != 0) return false;
    const uint64_t crc_at = size - 4;
    if (get_u32(buffer + crc_at) != crc32_compute(buffer, size_t(crc_at))) return false;
    *payload_out = buffer + kSnapshotGuardHeaderBytes;
    *payload_size_out = payload;
    return true;
  }
  // Reached only without the magic; the outputs are written only on success.
  if (name) return false;
  *payload_out = buffer;
  *payload_size_out = size;
  return true;
}
