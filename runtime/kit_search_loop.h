// The table search of the generated bodies: TXA; AND [dp],Y; INY; INY;
// CMP [dp],Y; BNE back to an INY; INY that falls into it, at 16-bit
// widths - X masked with each entry's first word against its second, four
// bytes on at every turn, until one matches. Only the generated sources
// with such a loop include this header.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runtime/kit_fill_loop.h"

namespace kit {

// Called at the search block's start, its header just charged (`Test` its
// charge, `Next` that of the INY; INY block the taken branch goes back
// to). Where the usual modes hold (D = 0) and the entries lie in one
// stretch of work RAM (Y not wrapping), it compares entry after entry in
// registers: the iterations that branch back while the header after each
// stays short of the next event, and where the next one matches, that one
// too. Everything is left as the operations one by one leave it: A, Y,
// the compare's flags (`CmpFlags`, the only flags the loop computes), open
// bus (the second word's high byte), the clocks. True where the matching
// iteration ran: the body goes on after the branch, not taken. False: it
// runs the next iteration the ordinary way (none ran where the first
// header falls due, the entries lie elsewhere or the pointer leaves its
// stretch). The checking builds leave it out: their operations check each
// access and width.
template <KitFigures Next, KitFigures Test, unsigned CmpFlags, class K>
RT_ALWAYS_INLINE inline bool kit_table_search(K& k, uint8_t dp) {
#if !defined(KIT_CHECK_ACCESSES) && !defined(KIT_CHECK_WIDTHS)
  if constexpr (Next.dma_hold == 0 && Test.dma_hold == 0) {
    if (!k.usual_modes) return false;
    CpuState* const s = k.s;
    const uint8_t* const ram = s->ram;
    const uint32_t y = s->Y;
    uint32_t pointer;
    std::memcpy(&pointer, ram + dp, 4);  // D = 0: the pointer's three bytes (and one more)
    const uint32_t a0 = (pointer + y) & 0xFFFFFF;
    const int32_t at = Routine::copy_run_index(a0);
    if (at < 0) return false;
    // Iteration j reads the words at Y + 4j and Y + 4j + 2: both in the
    // stretch, Y + 4j + 2 not past $FFFF.
    const uint32_t cap = std::min<uint32_t>(Routine::copy_run_room(a0), 0x10001 - y) / 4;
    if (cap == 0) return false;
    const uint32_t fetch_next = k.fast_fetch() ? Next.fast : Next.slow;
    const uint32_t fetch_test = k.fast_fetch() ? Test.fast : Test.slow;
    // The two reads (the pointer's three bytes and a word each), the taken
    // branch, the fetches of both blocks; the next block's header stands
    // `lead` after the iteration's start, past its start the next
    // iteration's, `per` on.
    const uint64_t lead = 80 + 6 + fetch_next, per = lead + fetch_test;
    const uint64_t end = g_kit_next_event.end;
    const uint8_t* const p = ram + at;
    const uint8_t* const stop = p + 4 * (cap - 1);  // the last entry the run may read
    const uint8_t* q = p;
    uint64_t h = s->master_cycles + lead;  // the header after the iteration at q
    const uint16_t x = s->X;
    uint16_t a, w;
    bool found = false;
    for (;;) {
      a = uint16_t(x & recomp_bus_detail::le16(q));
      w = recomp_bus_detail::le16(q + 2);
      if (a == w) {
        found = true;
        break;
      }
      if (h >= end) break;  // its header falls due: the body runs it
      q += 4;
      h += per;
      if (q > stop) break;
    }
    const uint32_t turns = uint32_t(q - p) / 4;  // the iterations that branched back
    const uint8_t* last = q;                     // the entry whose compare stands
    if (!found) {
      if (turns == 0) return false;
      last = q - 4;
      a = uint16_t(x & recomp_bus_detail::le16(last));
      w = recomp_bus_detail::le16(last + 2);
    }
    s->A = a;
    k.template compare<CmpFlags>(a, w, false);
    s->open_bus = last[3];
    s->cycles += turns * (Next.cycles + 1 + Test.cycles);
    const uint64_t start = h - lead;  // the search block's clock after the turns
    s->block_start_master = start - fetch_test;
    s->Y = uint16_t(y + 4 * turns + (found ? 2 : 0));
    s->master_cycles = start + (found ? 80 : 0);
    return found;
  }
#else
  (void)k;
  (void)dp;
#endif
  return false;
}

}  // namespace kit
