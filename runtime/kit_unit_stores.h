// The paced register stores of native code on the clocks a body hands over
// (KitUnitClockStore, recomp_hw.h), in line: the kit's own stores
// (recomp_hw.cpp) call the register units' stores through the record the
// machine wiring handed over, the register layer's (recomp_regs.cpp) take
// their unit's store in line. Only those two files include this.
#pragma once
#include <cstdint>

#include "runtime/common_cpu_infra.h"
#include "runtime/cpu_state.h"
#include "runtime/forced_inline.h"
#include "runtime/recomp_hw.h"
#include "runtime/routine_kit.h"
#include "snes/snes.h"

namespace kit_unit_stores {

// A unit's access as the bus sees it: its address noted, and the count that
// paces the sound unit moved on by one access (a unit has no APU port).
RT_ALWAYS_INLINE inline void unit_access_noted(uint8_t bank, uint16_t offset) {
  recomp_bus_detail::note(bank, offset);
  g_main_cpu_cycles_estimate += 256;
}

// Whether a refresh line has fallen due by `clock` (the charge started, its
// phase grown past the line since the clock it is charged up to).
RT_ALWAYS_INLINE inline bool refresh_line_due(uint64_t clock) {
  const uint64_t upto = g_refresh_charged_upto;
  return upto != 0 && clock >= upto && g_hot_path.refresh_phase + (clock - upto) >= kRefreshLineClocks;
}
// The first clock refresh_line_due answers true at (~0 where no charge
// has started), for bounding several starts at once.
RT_ALWAYS_INLINE inline uint64_t refresh_line_due_from() {
  const uint64_t upto = g_refresh_charged_upto, phase = g_hot_path.refresh_phase;
  if (upto == 0) return ~uint64_t(0);
  return phase >= kRefreshLineClocks ? upto : upto + (kRefreshLineClocks - phase);
}

// What a register store does to a general DMA's hold (g_kit_dma_hold),
// known before the store: nothing, laid at the clock the store leaves
// (followed or not), or lifted. A nonzero MDMAEN byte lays it (followed:
// a byte of the same store comes after it), a zero one lifts it; another
// store right after the hold's (nothing between but its own access) marks
// it followed.
enum class HoldAfter : uint8_t { kKeep, kLay, kLayFollowed, kLift };
template <int N, KitRegUnit U>
RT_ALWAYS_INLINE inline HoldAfter hold_after(uint64_t before, uint16_t offset, uint16_t value) {
  const bool cpu = U == KitRegUnit::kNone || U == KitRegUnit::kCpu;
  if (cpu && __builtin_expect(uint16_t(offset - 0x420A) < 2, 0) && (N == 2 || offset == 0x420B)) {
    // The low byte first: MDMAEN as the high byte is the last write.
    const bool mdmaen = offset == 0x420B ? (value & 0xFF) != 0 : (value >> 8) != 0;
    if (!mdmaen) return HoldAfter::kLift;
    return N == 2 && offset == 0x420B ? HoldAfter::kLayFollowed : HoldAfter::kLay;
  }
  // A store to a register cannot move the hold.
  const KitDmaHold& h = g_kit_dma_hold;
  return h.clock == before && before != 0 ? HoldAfter::kLayFollowed : HoldAfter::kKeep;
}
RT_ALWAYS_INLINE inline void hold_apply_at(uint64_t clock, HoldAfter after) {
  KitDmaHold& h = g_kit_dma_hold;
  if (__builtin_expect(after == HoldAfter::kKeep, 1)) return;
  if (after == HoldAfter::kLift) h = {0, false};
  else h = {clock, after == HoldAfter::kLayFollowed};
}

// The bus flags that send a register store the full way.
inline constexpr uint8_t kStoreSlow = kBusDiagUnread | kBusPaceLog | kBusWlogScope | kBusWlogAddr;

// The kit's catch-up (kit_catch_up_machine) where it walks no beam: true
// having done what it does - nothing without a machine, for a clock the
// machine has reached, or the beam moved across the rest of the line the
// machine's last walk noted (SnesQuietStretch) - false, changing nothing,
// where it must walk.
RT_ALWAYS_INLINE inline bool catch_up_in_line(uint64_t target) {
  Snes* const machine = static_cast<Snes*>(g_recomp_bus.snes);
  return !machine || !g_recomp_bus.sync_machine || target <= machine->master_clock ||
         snes_sync_master_clock_in_line(machine, target);
}

// Out of line (recomp_hw.cpp). The full way, on the record with the clocks
// handed over; returns the record's clock after it.
template <int N>
uint64_t full(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint16_t offset, uint16_t value);
// The CPU's pauses fallen due by the instruction's start `start` (a refresh
// line, the HDMA the machine runs; each may bring the next one due), paid
// on g_cpu's clock set to `start`: the clock the access stands at after
// them.
uint64_t pay_pauses(uint64_t start);

// The refresh line fallen due by a store's start `start`, paid on g_cpu:
// where no HDMA runs and the block headers' next event stands armed for its
// quick step (KitNextEvent::line_end past `start`), the line's pause taken
// and the next event armed again as a header at `start` would take and arm
// them (kit_event_quick), so that the next header has nothing to do; else
// the pauses' full way. The clock the access stands at after it.
RT_ALWAYS_INLINE inline uint64_t pay_refresh_line(uint64_t start) {
  if (__builtin_expect(g_velkor_last_hdmaen == 0 && start >= g_kit_next_event.end, 1))
    if (const uint64_t after = kit_event_quick(start)) return after;
  return pay_pauses(start);
}

// The clock a store at `now` (its time charged) stands at: the
// instruction's start, never before the machine's own clock.
RT_ALWAYS_INLINE inline uint64_t store_start(uint64_t block_start, uint64_t now) {
  uint64_t start = block_start < now ? block_start : now;
  const Snes* machine = static_cast<const Snes*>(g_recomp_bus.snes);
  if (machine && start < machine->master_clock) start = machine->master_clock < now ? machine->master_clock : now;
  return start;
}
// A store of N bytes to a timed register of unit U in a system bank: the
// access time (6 master clocks a byte), then `store(offset, value)` at the
// instruction's start, never before the machine's own clock, with the
// pauses fallen due by then paid first; MDMAEN lays or lifts a general
// DMA's hold. What the store adds to the clock (a DMA's time) is kept.
template <int N, KitRegUnit U, class Store>
RT_ALWAYS_INLINE inline uint64_t store_on_clock_any(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                                    uint16_t offset, uint16_t value, Store store) {
  if (__builtin_expect(((g_hot_path.bus_flags & kStoreSlow) | (bank & 0x40)) != 0, 0))
    return full<N>(rec, clock, block_start, bank, offset, value);
  const uint64_t now = clock + 6 * N;
  unit_access_noted(bank, offset);
  const HoldAfter after = hold_after<N, U>(clock, offset, value);
  const uint64_t start = store_start(block_start, now);
  uint64_t at = start;
  // While HDMA runs, most stores start inside the rest of the line the
  // machine's last walk noted: the catch-up is answered here, as
  // pay_pauses would answer it, and nothing else falls due.
  if (rec == &g_cpu) {
    if (refresh_line_due(start)) at = pay_refresh_line(start);
    else if (__builtin_expect(g_velkor_last_hdmaen != 0 && !catch_up_in_line(start), 0)) at = pay_pauses(start);
  }
  rec->master_cycles = at;
  store(offset, value);
  const uint64_t end = rec->master_cycles + (now - start);
  hold_apply_at(end, after);
  return end;
}

// The PPU's tests but the refresh line's: no hold at its clock, no log or
// diagnostic, a system bank, no HDMA, the record g_cpu.
RT_ALWAYS_INLINE inline bool ppu_way_but_refresh(const CpuState* rec, uint64_t clock, uint8_t bank) {
  return g_kit_dma_hold.clock != clock &&
         ((g_hot_path.bus_flags & kStoreSlow) | (bank & 0x40) | g_velkor_last_hdmaen) == 0 && rec == &g_cpu;
}
// The tests of a store that takes HDMA running (the catch-up made here).
RT_ALWAYS_INLINE inline bool way_taking_hdma(const CpuState* rec, uint64_t start, uint8_t bank) {
  if (((g_hot_path.bus_flags & kStoreSlow) | (bank & 0x40)) != 0 || rec != &g_cpu || refresh_line_due(start))
    return false;
  return g_velkor_last_hdmaen == 0 || catch_up_in_line(start);
}
// Whether a store starting at `start` takes the common way: the record is
// g_cpu, no log or diagnostic to feed, a system bank and no pause due
// before it (no refresh line, no HDMA running; a store to the DMA channels
// or the CPU's registers while HDMA runs takes it too where the kit's
// catch-up to `start` walks no beam, and makes that catch-up here, as
// pay_pauses would). A PPU store right after a general DMA's (which marks
// the hold followed) is rare enough to go the other way; the DMA channels'
// and the CPU's change the hold here.
template <KitRegUnit U>
RT_ALWAYS_INLINE inline bool common_way(const CpuState* rec, uint64_t clock, uint64_t start, uint8_t bank) {
  if constexpr (U == KitRegUnit::kPpu) return ppu_way_but_refresh(rec, clock, bank) && !refresh_line_due(start);
  else return way_taking_hdma(rec, start, bank);
}
// common_way<kPpu> for a PPU byte store that also takes HDMA running where
// the kit's catch-up to `start` walks no beam, and makes that catch-up here
// (as store_on_clock_any makes it): the store then meets the machine at its
// start with nothing due, as with no HDMA. (A word store, and VMADD with
// MDMAEN, keep common_way<kPpu>: MDMAEN's transfer there runs with no HDMA.)
RT_ALWAYS_INLINE inline bool ppu_byte_common_way(const CpuState* rec, uint64_t clock, uint64_t start, uint8_t bank) {
  return g_kit_dma_hold.clock != clock && way_taking_hdma(rec, start, bank);
}
// store_on_clock_any where the store takes the common way, else `any`
// (which is store_on_clock_any out of line).
template <int N, KitRegUnit U, class Store>
RT_ALWAYS_INLINE inline uint64_t store_on_clock(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                                uint16_t offset, uint16_t value, Store store, KitUnitClockStore any) {
  const uint64_t now = clock + 6 * N;
  const uint64_t start = store_start(block_start, now);
  bool common;
  if constexpr (U == KitRegUnit::kPpu && N == 1) common = ppu_byte_common_way(rec, clock, start, bank);
  else common = common_way<U>(rec, clock, start, bank);
  if (__builtin_expect(!common, 0)) return any(rec, clock, block_start, bank, offset, value);
  unit_access_noted(bank, offset);
  const uint64_t resume = now - start;
  g_cpu.master_cycles = start;
  if constexpr (U == KitRegUnit::kPpu) {
    store(offset, value);
    return g_cpu.master_cycles + resume;
  } else {
    const HoldAfter after = hold_after<N, U>(clock, offset, value);
    store(offset, value);
    const uint64_t end = g_cpu.master_cycles + resume;
    hold_apply_at(end, after);
    return end;
  }
}

}  // namespace kit_unit_stores
