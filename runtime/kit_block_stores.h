// Two register stores of one block made by one call of the register layer:
// a DMA channel's two set-up stores with a work-RAM read between them, and
// VMADD followed by MDMAEN (a VRAM transfer's start). The tile transfer
// list's slots (a body written by hand) make these by the dozen and use
// them; every other body makes its stores one by one (guest_ops.h,
// unit_store_by), but VMADD and a VRAM data word with a few instructions
// between them, which the generated bodies make here too.
//
// Each pair does what the two stores one by one do, the second's clock
// `gap` master clocks after the first's end: where the first takes the
// register layer's in-line way, the second is made with none of the first's
// tests where it starts where the first did (the same bus, record, bank and
// beam); elsewhere each takes its own way, in the same call. The register
// layer hands its pairs over with its unit stores (KitUnitClockStores::
// channel_source, vmadd_mdmaen and vmadd_mdmaen_channel, which adds a
// channel byte right after MDMAEN, kit_link_unit_clock_stores); the kit has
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

// The bus flags that send a register store the full way, which reads the
// record's registers (kit_unit_stores::kStoreSlow): with any set, the
// instructions between stay after VMADD's store.
inline constexpr uint8_t kBlockStoreSlow = kBusDiagUnread | kBusPaceLog | kBusWlogScope | kBusWlogAddr;
// VMADD ($2116 at `o`) and then a VRAM data word ($2118) of one block
// with instructions between them (KIT_STORE_PAIR hands `pair`), which the
// body writes in the two ways: where this answers true, it runs them
// first, from `clock`, and then vmadd_vram_word_across, else it makes VMADD's
// store, them and the data word's store one by one. True where neither
// store takes the full way, which reads the record's registers, and, where
// the instructions read a direct-page word (kReads, at `read`: a load
// first, then ones that make no access and read no register or flag the
// load and they did not write before them, so that running them twice
// leaves what running them once does), where it lies in low work RAM and
// the register layer makes the pair.
template <bool kReads>
RT_ALWAYS_INLINE inline bool vmadd_vram_word_across_ahead(GuestOps& k, Abs o, [[maybe_unused]] Ea read) {
  if (!block_pair_takes(k, uint8_t(k.ea(o).a >> 16)) || (g_hot_path.bus_flags & kBlockStoreSlow) != 0) return false;
  if constexpr (kReads)
    return g_kit_unit_clock_stores.vmadd_vram_word_across != nullptr && !(read.a & 0xFFE000) &&
           uint16_t(read.a) != 0x1FFF;
  return true;
}
// The two stores after the instructions between, the data word `word`:
// where those make no access, one call (GuestOps::vmadd_vram_word: the data
// word's value is known before VMADD's store). Where they read work RAM
// (their time the clock past `clock`), one call that makes both only where
// nothing runs on the machine between their starts but a refresh line's
// quick step (KitUnitClockStores::vmadd_vram_word_across), so work RAM stood as
// the read found it; where it makes neither, the clock goes back, VMADD's
// store is made with the value handed over (the instructions may have
// loaded its register) and false answered: the body runs the instructions
// again and makes the data word's store.
template <bool kReads> RT_ALWAYS_INLINE inline bool vmadd_vram_word_across(GuestOps& k, const KitStorePair& pair, Abs o,
                                                                           uint64_t clock, uint16_t word) {
  if constexpr (!kReads) {
    k.vmadd_vram_word(o, pair, word);
    return true;
  } else {
    const uint8_t bank = uint8_t(k.ea(o).a >> 16);
    const uint32_t took = uint32_t(k.s->master_cycles - clock);
    kit_fused_frames_out(k.fused, k.rec);
    const uint64_t end = g_kit_unit_clock_stores.vmadd_vram_word_across(
        k.rec, clock, k.s->block_start_master, bank, uint32_t(word) << 16 | pair.first, pair.gap, took);
    if (__builtin_expect(end != 0, 1)) {
      k.s->open_bus = uint8_t(word >> 8);
      k.s->master_cycles = end;
      k.s->block_start_master = end - 12 - pair.rest;
      return true;
    }
    k.s->master_cycles = clock;
    k.unit_store_by<2, KitRegUnit::kPpu>(bank, 0x2116, pair.first);
    return false;
  }
}

}  // namespace kit
