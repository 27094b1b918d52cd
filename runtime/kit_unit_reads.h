// The paced register reads of native code on the clocks a body hands over
// (KitUnitClockRead, recomp_hw.h), in line: the kit's own reads
// (recomp_hw.cpp) call the register layer's read handed over, the register
// layer's (recomp_regs.cpp) take their unit's read in line. Only those two
// files include this.
#pragma once
#include <cstdint>

#include "runtime/kit_unit_stores.h"

namespace kit_unit_reads {

// The bus flags that send a register read the full way: the diagnostics
// unread, the pace log (the write logs watch stores only).
inline constexpr uint8_t kReadSlow = kBusDiagUnread | kBusPaceLog;

// Out of line (recomp_hw.cpp). The full way, on the record with the clocks
// and the data bus handed over; returns the record's clock after it and
// the value.
template <int N>
KitClockRead full(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint16_t offset, uint8_t bus);

// The register's answer: a word's high byte finds the low byte on the bus.
template <int N, class Read>
RT_ALWAYS_INLINE inline uint16_t read_bytes(uint16_t offset, uint8_t bus, Read read) {
  const uint8_t lo = read(offset, bus);
  if constexpr (N == 1) return lo;
  else return uint16_t(lo | read(uint16_t(offset + 1), lo) << 8);
}

// A read of N bytes at a timed register of unit U in a system bank: the
// access time (6 master clocks a byte), then `read(offset, bus)` at the
// instruction's start, never before the machine's own clock, with the
// pauses fallen due by then paid first (a refresh line as a store pays it,
// kit_unit_stores::pay_refresh_line). What the read adds to the clock is
// kept.
template <int N, class Read>
RT_ALWAYS_INLINE inline KitClockRead read_on_clock_any(CpuState* rec, uint64_t clock, uint64_t block_start,
                                                       uint8_t bank, uint16_t offset, uint8_t bus, Read read) {
  if (__builtin_expect(((g_hot_path.bus_flags & kReadSlow) | (bank & 0x40)) != 0, 0))
    return full<N>(rec, clock, block_start, bank, offset, bus);
  const uint64_t now = clock + 6 * N;
  const uint64_t start = kit_unit_stores::store_start(block_start, now);
  uint64_t at = start;
  if (rec == &g_cpu) {
    if (kit_unit_stores::refresh_line_due(start)) at = kit_unit_stores::pay_refresh_line(start);
    else if (g_velkor_last_hdmaen != 0) at = kit_unit_stores::pay_pauses(start);
  }
  rec->master_cycles = at;
  kit_unit_stores::unit_access_noted(bank, offset);
  const uint16_t v = read_bytes<N>(offset, bus, read);
  return {rec->master_cycles + (now - start), v};
}

// read_on_clock_any where the read takes the common way (the record is
// g_cpu, no diagnostic or pace log, a system bank and no pause due before
// it: no refresh line, no HDMA running), else `any` (which is
// read_on_clock_any out of line).
template <int N, class Read>
RT_ALWAYS_INLINE inline KitClockRead read_on_clock(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                                   uint16_t offset, uint8_t bus, Read read, KitUnitClockRead any) {
  const uint64_t now = clock + 6 * N;
  const uint64_t start = kit_unit_stores::store_start(block_start, now);
  if (__builtin_expect(((g_hot_path.bus_flags & kReadSlow) | (bank & 0x40) | g_velkor_last_hdmaen) != 0 ||
                           rec != &g_cpu || kit_unit_stores::refresh_line_due(start),
                       0))
    return any(rec, clock, block_start, bank, offset, bus);
  kit_unit_stores::unit_access_noted(bank, offset);
  g_cpu.master_cycles = start;
  const uint16_t v = read_bytes<N>(offset, bus, read);
  return {g_cpu.master_cycles + (now - start), v};
}

}  // namespace kit_unit_reads
