// The register write log's ring, for the PPU's own stores to append in line
// (ppu_wlog_append and ppu_wlog_append_pair, snes/ppu.h, are the same for
// everyone else). One for the process, kept in ppu_raster.cpp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "snes/ppu.h"
#include "snes/ppu_taps.h"
#include "snes/snes.h"

struct PpuWriteLog {
  RegisterWriteLogEntry entries[kPpuWlogEntries];
  uint64_t head;
  uint32_t line_frame;  // the frame the renderer's line stamp belongs to
  int line;
};
extern PpuWriteLog g_ppu_wlog;

namespace ppu_wlog_detail {
// An entry as two stores: frame, line and address; value and source with
// the spare bytes.
static_assert(offsetof(RegisterWriteLogEntry, line) == 4 && offsetof(RegisterWriteLogEntry, address) == 6 &&
              offsetof(RegisterWriteLogEntry, value) == 8 && offsetof(RegisterWriteLogEntry, source) == 9);
// The frame, line and address part of an entry stamped now.
inline uint64_t stamp(uint16_t address) {
  const uint32_t frame = snes_frame_counter;
  const int16_t line = int16_t(g_ppu_wlog.line_frame == frame ? g_ppu_wlog.line : 0);
  return frame | uint64_t(uint16_t(line)) << 32 | uint64_t(address) << 48;
}
// The source part of an entry's second store.
inline uint32_t source() { return uint32_t(g_ppu_wlog_src) << 8; }
// The ring's place `i` (inside the ring), for entries written side by side
// from one index (put_in).
inline uint8_t* place(uint32_t i) { return reinterpret_cast<uint8_t*>(&g_ppu_wlog.entries[i]); }
// An entry written at `e`, `source` as source() gives it.
inline void put_in(uint8_t* e, uint64_t stamp, uint8_t value, uint32_t source) {
  const uint32_t rest = uint32_t(value) | source;
  std::memcpy(e, &stamp, 8);
  std::memcpy(e + 8, &rest, 4);
}
inline void put(uint64_t head, uint64_t stamp, uint8_t value) {
  put_in(reinterpret_cast<uint8_t*>(&g_ppu_wlog.entries[head & (kPpuWlogEntries - 1)]), stamp, value, source());
}
}  // namespace ppu_wlog_detail

// ppu_wlog_append and ppu_wlog_append_pair in line.
inline void ppu_wlog_put(uint16_t address, uint8_t value) {
  if (!g_ppu_taps.wlog_kept) return;
  const uint64_t head = g_ppu_wlog.head;
  g_ppu_wlog.head = head + 1;
  ppu_wlog_detail::put(head, ppu_wlog_detail::stamp(address), value);
}
// Two stores made one after the other with nothing between them (the same
// frame and line stamp): ppu_wlog_put of each, in one.
inline void ppu_wlog_put_two(uint16_t address, uint8_t value, uint16_t address2, uint8_t value2) {
  if (!g_ppu_taps.wlog_kept) return;
  const uint64_t head = g_ppu_wlog.head;
  g_ppu_wlog.head = head + 2;
  const uint64_t stamp = ppu_wlog_detail::stamp(address);
  ppu_wlog_detail::put(head, stamp, value);
  ppu_wlog_detail::put(head + 1, (stamp & ~(uint64_t(0xFFFF) << 48)) | uint64_t(address2) << 48, value2);
}
// A register pair's two bytes (`address` and the one after it): the two
// entries written side by side, with one index, where the ring does not
// wrap between them (all but one place in it).
inline void ppu_wlog_put_pair(uint16_t address, uint8_t low, uint8_t high) {
  if (!g_ppu_taps.wlog_kept) return;
  const uint64_t head = g_ppu_wlog.head;
  g_ppu_wlog.head = head + 2;
  const uint64_t stamp = ppu_wlog_detail::stamp(address), stamp1 = stamp + (uint64_t(1) << 48);
  const uint32_t i = uint32_t(head) & (kPpuWlogEntries - 1);
  if (__builtin_expect(i == kPpuWlogEntries - 1, 0)) {
    ppu_wlog_detail::put(head, stamp, low);
    ppu_wlog_detail::put(head + 1, stamp1, high);
    return;
  }
  uint8_t* const e = ppu_wlog_detail::place(i);
  const uint32_t source = ppu_wlog_detail::source();
  ppu_wlog_detail::put_in(e, stamp, low, source);
  ppu_wlog_detail::put_in(e + sizeof(RegisterWriteLogEntry), stamp1, high, source);
}
