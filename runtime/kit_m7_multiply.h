// A multiply's last factor and its result in one call: a mode-7 byte store
// and the two byte reads of the product right after it in one block (the
// multiplies' `stx $211C / lda $2136 / ldy $2135`), each timed at its
// instruction. Only the generated sources with such a group include this
// header. The register layer makes the three in one call
// (KitUnitClockReads::m7_store_product): `offsets` the reads' registers,
// the store's and its value (a byte each, the registers as the offsets'
// low bytes), `rest` the first read's rest of the block's charge and then
// the second's (bits 16-31), the block's start the store's. The store is
// always made, as the PPU's unit store on a body's clocks makes it; where
// both reads then take the pair's way they are made too: the clock after
// all three and the two values with bit 16 set; else the clock after the
// store and 0. The kit has no pair of its own, so without the register
// layer the body makes the three one by one.
#pragma once
#include <cstdint>

#include "runtime/cpu_state.h"
#include "runtime/routine_kit.h"

namespace kit {

// The store (`v` at `o`) and the reads (`read`, then `o2`) on the body's
// clocks: `store_rest` the store's rest of the block's charge, `first_rest`
// and `rest` the reads'. Where the call takes them (the store and the reads
// both handing over only their clocks), it answers bit 17 set, and where
// it made the reads too, their bytes with bit 16 set, leaving the clocks,
// the block's start and the bus as the three one by one leave them; else 0,
// having changed nothing, and the body makes the three.
RT_ALWAYS_INLINE inline uint32_t m7_store_product(GuestOps& k, Abs o, uint8_t v, Abs read, uint16_t o2,
                                                  uint32_t store_rest, uint32_t first_rest, uint32_t rest) {
  const KitUnitClockReadPair made = g_kit_unit_clock_reads.m7_store_product;
  const Ea e = k.ea(o), er = k.ea(read);
  const uint8_t bank = uint8_t(e.a >> 16);
  if (!made || !k.unit_store_takes(bank) || !k.unit_read_takes(er) || uint8_t(er.a >> 16) != bank ||
      (uint16_t(e.a) >> 8) != 0x21 || (uint16_t(er.a) >> 8) != 0x21 || (o2 >> 8) != 0x21)
    return 0;
  kit_fused_frames_out(k.fused, k.rec);
  CpuState* const s = k.s;
  const uint64_t clock = s->master_cycles;
  const KitClockRead r =
      made(k.rec, clock, clock - store_rest, bank,
           uint32_t(v) << 24 | uint32_t(uint8_t(e.a)) << 16 | uint32_t(uint8_t(o2)) << 8 | uint8_t(er.a),
           rest << 16 | first_rest);
  s->master_cycles = r.clock;
  if (__builtin_expect(!(r.value & 0x10000), 0)) {
    s->block_start_master = clock - store_rest;
    s->open_bus = v;
    return 0x20000;
  }
  s->block_start_master = r.clock - 6 - rest;
  s->open_bus = uint8_t(r.value >> 8);
  return uint32_t(r.value) | 0x30000;
}

// A multiply's whole group on the body's clocks (KitM7GroupRead): the two
// stores (`v` at `o`, `v2` at `o2`), the third (`v3` at `o3`) and the reads
// (`read`, then `r2`), `rests` the second store's rest of the block's
// charge, the third's and the reads' (16 bits each, from the low end), the
// block's start the first store's, `gap` the master clocks a work-RAM read
// between the second and the third takes. Where the call makes all five
// it answers their bytes with bits 16 and 17 set, where it makes the
// stores alone bit 17, leaving the clocks, the block's start and the bus
// as the pair's operation and m7_store_product leave them; where it makes
// nothing 0, having changed nothing, and the body makes the pair and the
// three after it as apart. The register layer's group makes all five or
// nothing and calls nothing that looks at the call frames, so the frames
// this body defers stay deferred across it.
RT_ALWAYS_INLINE inline uint32_t m7_group_made(GuestOps& k, Abs o, uint8_t v, uint16_t o2, uint8_t v2, uint8_t gap,
                                               Abs o3, uint8_t v3, Abs read, uint16_t r2, uint64_t rests) {
  const KitM7GroupRead made = g_kit_unit_clock_reads.m7_group;
  const Ea e = k.ea(o), e3 = k.ea(o3), er = k.ea(read);
  const uint8_t bank = uint8_t(e.a >> 16);
  if (!made || !g_kit_unit_clock_stores.m7_pair || !g_kit_unit_clock_reads.m7_store_product ||
      !k.unit_store_takes(bank) || !k.unit_read_takes(er) || uint8_t(e3.a >> 16) != bank ||
      uint8_t(er.a >> 16) != bank || (uint16_t(e.a) >> 8) != 0x21 || (o2 >> 8) != 0x21 ||
      (uint16_t(e3.a) >> 8) != 0x21 || (uint16_t(er.a) >> 8) != 0x21 || (r2 >> 8) != 0x21)
    return 0;
  CpuState* const s = k.s;
  const uint64_t clock = s->master_cycles;
  const KitClockRead r =
      made(k.rec, clock, s->block_start_master, uint32_t(gap) << 8 | bank,
           uint64_t(v3) << 56 | uint64_t(uint8_t(e3.a)) << 48 | uint64_t(uint8_t(r2)) << 40 |
               uint64_t(uint8_t(er.a)) << 32 | uint32_t(v2) << 24 | uint32_t(v) << 16 | uint32_t(uint8_t(o2)) << 8 |
               uint8_t(e.a),
           rests);
  if (__builtin_expect(!r.value, 0)) return 0;
  s->master_cycles = r.clock;
  if (__builtin_expect(!(r.value & 0x10000), 0)) {
    s->block_start_master = clock + 12 + gap - uint16_t(rests >> 16);
    s->open_bus = v3;
    return 0x20000;
  }
  s->block_start_master = r.clock - 6 - uint16_t(rests >> 48);
  s->open_bus = uint8_t(r.value >> 8);
  return uint32_t(r.value) | 0x30000;
}
RT_ALWAYS_INLINE inline uint32_t m7_group(GuestOps& k, Abs o, uint8_t v, uint16_t o2, uint8_t v2, Abs o3, uint8_t v3,
                                          Abs read, uint16_t r2, uint64_t rests) {
  return m7_group_made(k, o, v, o2, v2, 0, o3, v3, read, r2, rests);
}
// The same with a byte load from low work RAM (`load`) between the second
// store and the third, which stores what it loaded: made where the load
// takes the short way into work RAM (its byte read ahead, which nothing
// the pair makes in line changes), the byte answered in bits 24-31 for the
// body to load as the instruction would; else 0, and the body makes the
// group as apart, the load among it.
RT_ALWAYS_INLINE inline uint32_t m7_group_across(GuestOps& k, Abs o, uint8_t v, uint16_t o2, uint8_t v2, Abs load,
                                                 Abs o3, Abs read, uint16_t r2, uint64_t rests) {
  const Ea el = k.ea(load);
  if (!recomp_bus_detail::wram_read_known<1>(uint8_t(el.a >> 16), uint16_t(el.a), k.usual_modes)) return 0;
  const uint8_t loaded = k.s->ram[uint16_t(el.a)];
  const uint32_t made = m7_group_made(k, o, v, o2, v2, 8, o3, loaded, read, r2, rests);
  return made ? made | uint32_t(loaded) << 24 : 0;
}

}  // namespace kit

// The store `store` and the reads `first` and `second` (kit::m7_store_product,
// `stores`, handed the three rests of the block's charge: kit_rest_store_,
// kit_rest_first_, kit_rest_second_): where it made all three, `made1` and
// `made2` load its two bytes (kit_read_pair_) as the two instructions
// would; where it made the store alone, `apart1` and `apart2` make the two
// reads one by one, each at its instruction; where it made nothing, `apart`
// makes the store at its instruction first.
#define KIT_STORE_READ_PAIR(store, first, second, stores, apart, made1, made2, apart1, apart2, ...)        \
  do {                                                                                                    \
    constexpr KitFigures kit_rest_store_f_ =                                                              \
        kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), store, __VA_ARGS__); \
    constexpr KitFigures kit_rest_first_f_ =                                                              \
        kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), first, __VA_ARGS__); \
    constexpr KitFigures kit_rest_second_f_ =                                                             \
        kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), second, __VA_ARGS__);\
    static_assert(kit_rest_first_f_.slow < 0x10000 && kit_rest_second_f_.slow < 0x10000);                 \
    const bool kit_group_fast_ = k.fast_fetch();                                                          \
    const uint32_t kit_rest_store_ = kit_group_fast_ ? kit_rest_store_f_.fast : kit_rest_store_f_.slow;   \
    const uint32_t kit_rest_first_ = kit_group_fast_ ? kit_rest_first_f_.fast : kit_rest_first_f_.slow;   \
    const uint32_t kit_rest_second_ = kit_group_fast_ ? kit_rest_second_f_.fast : kit_rest_second_f_.slow;\
    const uint32_t kit_read_pair_ = (stores);                                                             \
    if (kit_read_pair_ & 0x10000) {                                                                       \
      made1;                                                                                              \
      made2;                                                                                              \
    } else {                                                                                              \
      if (!kit_read_pair_) {                                                                              \
        k.s->block_start_master = k.s->master_cycles - kit_rest_store_;                                   \
        apart;                                                                                            \
      }                                                                                                   \
      k.s->block_start_master = k.s->master_cycles - kit_rest_first_;                                     \
      apart1;                                                                                             \
      k.s->block_start_master = k.s->master_cycles - kit_rest_second_;                                    \
      apart2;                                                                                             \
    }                                                                                                     \
  } while (0)

// A multiply's whole group, the pair `first` and `second`, the store
// `store` and the reads `read1` and `read2` (kit::m7_group, `group`, handed
// the four rests after the first's in kit_group_rests_): where it made all
// five, `made1` and `made2` load its two bytes (kit_read_pair_); where it
// made the stores alone, `apart1` and `apart2` make the reads one by one,
// each at its instruction; where it made nothing, `done` stays false and
// the body makes the group as apart. Where the first starts the block
// (`at_start`) its start is the block's as its header set it (the first's
// rest is then not asked for).
#define KIT_M7_GROUP(done, at_start, first, second, store, read1, read2, group, made1, made2, apart1, apart2, ...) \
  bool done = false;                                                                                              \
  do {                                                                                                            \
    constexpr KitFigures kit_rest_first_f_ = kit_listing_rest(kit_listing_, kit_overrides_.data(),                \
                                                              kit_overrides_.size(), (at_start) ? second : first, \
                                                              __VA_ARGS__);                                       \
    constexpr KitFigures kit_rest_second_f_ =                                                                     \
        kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), second, __VA_ARGS__);        \
    constexpr KitFigures kit_rest_store_f_ =                                                                      \
        kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), store, __VA_ARGS__);         \
    constexpr KitFigures kit_rest_read1_f_ =                                                                      \
        kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), read1, __VA_ARGS__);         \
    constexpr KitFigures kit_rest_read2_f_ =                                                                      \
        kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), read2, __VA_ARGS__);         \
    static_assert(kit_rest_second_f_.slow < 0x10000 && kit_rest_store_f_.slow < 0x10000 &&                       \
                  kit_rest_read1_f_.slow < 0x10000 && kit_rest_read2_f_.slow < 0x10000);                          \
    const bool kit_group_fast_ = k.fast_fetch();                                                                  \
    if (!(at_start))                                                                                              \
      k.s->block_start_master =                                                                                   \
          k.s->master_cycles - (kit_group_fast_ ? kit_rest_first_f_.fast : kit_rest_first_f_.slow);              \
    const uint32_t kit_rest_read1_ = kit_group_fast_ ? kit_rest_read1_f_.fast : kit_rest_read1_f_.slow;           \
    const uint32_t kit_rest_read2_ = kit_group_fast_ ? kit_rest_read2_f_.fast : kit_rest_read2_f_.slow;           \
    const uint64_t kit_group_rests_ =                                                                             \
        uint64_t(kit_rest_read2_) << 48 | uint64_t(kit_rest_read1_) << 32 |                                       \
        uint64_t(kit_group_fast_ ? kit_rest_store_f_.fast : kit_rest_store_f_.slow) << 16 |                      \
        (kit_group_fast_ ? kit_rest_second_f_.fast : kit_rest_second_f_.slow);                                   \
    const uint32_t kit_read_pair_ = (group);                                                                      \
    if (!kit_read_pair_) break;                                                                                   \
    done = true;                                                                                                  \
    if (kit_read_pair_ & 0x10000) {                                                                               \
      made1;                                                                                                      \
      made2;                                                                                                      \
    } else {                                                                                                      \
      k.s->block_start_master = k.s->master_cycles - kit_rest_read1_;                                             \
      apart1;                                                                                                     \
      k.s->block_start_master = k.s->master_cycles - kit_rest_read2_;                                             \
      apart2;                                                                                                     \
    }                                                                                                             \
  } while (0)
