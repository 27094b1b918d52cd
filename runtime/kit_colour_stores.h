// A colour word's two data bytes and the colour address after them in one
// call: `sta $2122 / xba / sta $2122 / lda #n / sta $2121` in one block,
// each store timed at its instruction (a colour cycle writing a colour and
// pointing at the next). Only the generated sources with such a group
// include this header. The register layer makes the three through its
// link (KitUnitClockStores::colour_word_address), handed CGADD's value and
// the word's two bytes, the second's rest of the block's charge and the
// third's (bits 16-31); it answers the clock after the three, or 0 having
// made none.
// The kit has no pair of its own, so without the register layer the body
// makes the pair and the third apart, as it does where the call makes none.
#pragma once
#include <cstdint>

#include "runtime/cpu_state.h"
#include "runtime/kit_block_stores.h"
#include "runtime/routine_kit.h"

namespace kit {

// The word (`word`'s low byte at `o`, then its high byte at $2122) and
// then CGADD's `address`, the body's clock at the first's start (set by
// the caller): `rest2` and `rest3` the second's and the third's rest of
// the block's charge. True where one call made the three, leaving the
// clocks, the block's start and the bus as the three one by one leave
// them; false, having changed nothing, where the body makes them.
RT_ALWAYS_INLINE inline bool colour_word_address(GuestOps& k, Abs o, uint16_t word, uint8_t address, uint32_t rest2,
                                                 uint32_t rest3) {
  const KitUnitClockStorePair made = g_kit_unit_clock_stores.colour_word_address;
  const uint32_t a = k.ea(o).a;
  const uint8_t bank = uint8_t(a >> 16);
  if (!made || !block_pair_takes(k, bank) || uint16_t(a) != 0x2122) return false;
  kit_fused_frames_out(k.fused, k.rec);
  CpuState* const s = k.s;
  const uint64_t end = made(k.rec, s->master_cycles, s->block_start_master, bank,
                            uint32_t(word) << 16 | uint32_t(address) << 8, rest3 << 16 | rest2);
  if (__builtin_expect(end == 0, 0)) return false;
  s->master_cycles = end;
  s->block_start_master = end - 6 - rest3;
  s->open_bus = address;
  return true;
}

}  // namespace kit

// The three stores of a colour word and the address after it (the first at
// `first`, the word's second byte at `second`, CGADD at `third`; `word` A,
// `address` the immediate loaded before CGADD's store): the first's start
// set as KIT_AT_INSTRUCTION sets it and `made` set where one call made the
// three (kit::colour_word_address).
#define KIT_COLOUR_WORD_ADDRESS(first, second, third, word, address, o, made, ...)                                \
  do {                                                                                                            \
    constexpr KitFigures kit_rest1_ =                                                                             \
        kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), first, __VA_ARGS__);         \
    constexpr KitFigures kit_rest2_ =                                                                             \
        kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), second, __VA_ARGS__);        \
    constexpr KitFigures kit_rest3_ =                                                                             \
        kit_listing_rest(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), third, __VA_ARGS__);         \
    static_assert(kit_rest2_.slow < 0x10000 && kit_rest3_.slow < 0x10000, "a rest is handed over in 16 bits");    \
    const bool kit_fast_ = k.fast_fetch();                                                                        \
    k.s->block_start_master = k.s->master_cycles - (kit_fast_ ? kit_rest1_.fast : kit_rest1_.slow);               \
    made = kit::colour_word_address(k, o, uint16_t(word), address, kit_fast_ ? kit_rest2_.fast : kit_rest2_.slow, \
                                    kit_fast_ ? kit_rest3_.fast : kit_rest3_.slow);                               \
  } while (0)
