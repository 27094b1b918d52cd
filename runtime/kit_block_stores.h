// Two register stores of one block made by one call of the register layer:
// a DMA channel's two set-up stores with a work-RAM read between them, and
// VMADD followed by MDMAEN (a VRAM transfer's start). The tile transfer
// list's slots (a body written by hand) make these by the dozen and use
// them; every other body makes its stores one by one (guest_ops.h,
// unit_store_by).
//
// Each pair does what the two stores one by one do, the second's clock
// `gap` master clocks after the first's end: where the first takes the
// register layer's in-line way, the second is made with none of the first's
// tests where it starts where the first did (the same bus, record, bank and
// beam); elsewhere each takes its own way, in the same call. The register
// layer hands its pairs over with its unit stores (KitUnitClockStores::
// channel_source and vmadd_mdmaen, kit_link_unit_clock_stores); the kit has
// none of its own, so without them the body makes both stores.
#pragma once
#include <cstdint>

#include "runtime/cpu_state.h"
#include "runtime/routine_kit.h"

namespace kit {

// Whether a pair in `bank` can be made by one call: the store takes the
// way out of line that hands over only the clocks (unit_store_by), so the
// read between the two stores may be made before both. The checking builds
// make every store on its own.
RT_ALWAYS_INLINE inline bool block_pair_takes([[maybe_unused]] const GuestOps& k, [[maybe_unused]] uint8_t bank) {
#if defined(KIT_CHECK_ACCESSES) || defined(KIT_CHECK_WIDTHS)
  return false;
#else
  return k.unit_store_takes(bank);
#endif
}

// The pair `pair` of unit stores N1 bytes of unit U1 at o1 and N2 of U2 at
// o2, in `bank` (block_pair_takes), the body's clock at the first's start
// and the second's `gap` after the first's end: one call where the
// register layer makes it, else the two stores.
template <int N1, KitRegUnit U1, int N2, KitRegUnit U2>
RT_ALWAYS_INLINE inline void block_store_pair(GuestOps& k, KitUnitClockStoreTwo pair, uint8_t bank, uint16_t o1,
                                              uint16_t v1, uint16_t o2, uint16_t v2, uint32_t gap) {
  kit_fused_frames_out(k.fused, k.rec);
  if (pair) {
    const uint64_t end = pair(k.rec, k.s->master_cycles, k.s->block_start_master, bank, uint32_t(o2) << 16 | o1,
                              uint32_t(v2) << 16 | v1, gap);
    if (__builtin_expect(end != 0, 1)) {
      k.s->open_bus = N2 == 1 ? uint8_t(v2) : uint8_t(v2 >> 8);
      k.s->master_cycles = end;
      return;
    }
  }
  k.unit_store_by<N1, U1>(bank, o1, v1);
  k.s->master_cycles += gap;
  k.unit_store_by<N2, U2>(bank, o2, v2);
}

}  // namespace kit
