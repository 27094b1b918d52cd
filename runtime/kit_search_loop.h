// The table search of the generated bodies: TXA; AND [dp],Y; INY; INY;
// CMP [dp],Y (or both abs,Y); BNE back to an INY; INY that falls into it,
// at 16-bit widths - X masked with each entry's first word against its
// second, four bytes on at every turn, until one matches. Only the
// generated sources with such a loop include this header.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runtime/kit_bit_loop.h"
#include "runtime/routine_kit.h"

namespace kit {

// Where the body goes on after kit_table_search.
enum KitSearchEnd : int {
  kKitSearchOn = 0,      // the next iteration, the ordinary way, at the search block's start
  kKitSearchFound = 1,   // after the branch, not taken: the last entry compared matched
  kKitSearchBack = 2,    // at the branch back, taken: its header has an event step to take
  kKitSearchHeader = 3,  // at the search block's header, after the way back's operations: the same
};

// Called at the search block's start, its header just charged (`Test` its
// charge, `Next` that of the INY; INY block the taken branch goes back
// to). Where the usual modes hold (D = 0) and the entries lie in one
// stretch of work RAM (Y not wrapping), it compares entry after entry in
// registers, each iteration as the operations one by one and both blocks'
// headers run it: A, Y, the compare's flags (`CmpFlags`, the only flags
// the loop computes), open bus (the second word's high byte), the clocks.
// A header that falls due takes the quick step where it has only that to
// do, as the header would (kit_event_quick; in line where it stands for
// sure, kit_quick_step_taken); else the run stops in front of it. The
// checking builds leave it out: their operations check each access and
// width.
// `Read`: the master clocks of one of the two reads (a pointer's three
// bytes and the word, or the word alone), `a0` the first entry's address.
template <KitFigures Next, KitFigures Test, unsigned CmpFlags, uint32_t Read, class K>
RT_ALWAYS_INLINE inline KitSearchEnd kit_table_search_at(K& k, const uint32_t a0) {
#if !defined(KIT_CHECK_ACCESSES) && !defined(KIT_CHECK_WIDTHS)
  if constexpr (Next.dma_hold == 0 && Test.dma_hold == 0) {
    CpuState* const s = k.s;
    const uint8_t* const ram = s->ram;
    const uint32_t y = s->Y;
    const int32_t at = Routine::copy_run_index(a0);
    if (at < 0) return kKitSearchOn;
    // Iteration j reads the words at Y + 4j and Y + 4j + 2: both in the
    // stretch, Y + 4j + 2 not past $FFFF.
    const uint32_t cap = std::min<uint32_t>(Routine::copy_run_room(a0), 0x10001 - y) / 4;
    if (cap == 0) return kKitSearchOn;
    const uint32_t fetch_next = k.fast_fetch() ? Next.fast : Next.slow;
    const uint32_t fetch_test = k.fast_fetch() ? Test.fast : Test.slow;
    const bool quick = k.rec == &g_cpu;  // the headers' quick step keeps the machine's clock
    uint64_t end = g_kit_next_event.end;
    const uint8_t* const p = ram + at;
    const uint8_t* const stop = p + 4 * (cap - 1);  // the last entry the run may read
    const uint8_t* q = p;
    uint64_t m = s->master_cycles;  // the search block's clock past its header
    const uint16_t x = s->X;
    KitSearchEnd how = kKitSearchOn;
    uint64_t back = 0, header = 0;  // where the way back's block and the search block start
    // From the search block's clock to the next turn's header: the two
    // reads, the taken branch and the way back's block. A turn whose clock
    // is short of `due` passes both headers before the next event.
    constexpr uint32_t kLead = 2 * Read + 6;
    const uint32_t lead = kLead + fetch_next;
    uint64_t due = end > lead ? end - lead : 0;
    // Two turns at a time where the second's clock too is short of `due`
    // and its entry inside the run: one clock and one bound test for both
    // (through the long pointer; the absolute form's search ran slower so).
    const uint32_t turn = lead + fetch_test;
    uint64_t due2 = due > turn ? due - turn : 0;
    for (;;) {
      if constexpr (Read == 5 * 8) {
        while (m < due2 && q < stop) {
          if (uint16_t(x & recomp_bus_detail::le16(q)) == recomp_bus_detail::le16(q + 2)) {
            how = kKitSearchFound;
            break;
          }
          if (uint16_t(x & recomp_bus_detail::le16(q + 4)) == recomp_bus_detail::le16(q + 6)) {
            m += turn;
            q += 4;
            how = kKitSearchFound;
            break;
          }
          m += 2 * turn;
          q += 8;
        }
        if (how == kKitSearchFound || q > stop) break;
      }
      if (uint16_t(x & recomp_bus_detail::le16(q)) == recomp_bus_detail::le16(q + 2)) {
        how = kKitSearchFound;
        break;
      }
      if (__builtin_expect(m < due, 1)) {
        m += turn;
      } else {
        back = m + kLead;
        header = back + fetch_next;
        if (back >= end) {
          const uint64_t after = !quick ? 0
                                     : kit_quick_step_sure(true, back, end, back) ? back + kit_quick_step_taken(back)
                                                                          : kit_event_quick(back);
          if (!after) {
            how = kKitSearchBack;
            break;
          }
          back = after;
          header = back + fetch_next;
          end = g_kit_next_event.end;
        }
        if (header >= end) {
          const uint64_t after = !quick ? 0
                                     : kit_quick_step_sure(true, header, end, header) ? header + kit_quick_step_taken(header)
                                                                          : kit_event_quick(header);
          if (!after) {
            how = kKitSearchHeader;
            break;
          }
          header = after;
          end = g_kit_next_event.end;
        }
        m = header + fetch_test;
        due = end > lead ? end - lead : 0;
        due2 = due > turn ? due - turn : 0;
      }
      q += 4;
      if (q > stop) break;
    }
    const uint32_t turns = uint32_t(q - p) / 4;  // the iterations that went back to the search
    if (how == kKitSearchOn && turns == 0) return kKitSearchOn;
    const uint8_t* const last = how == kKitSearchOn ? q - 4 : q;  // the entry whose compare stands
    const uint16_t a = uint16_t(x & recomp_bus_detail::le16(last));
    s->A = a;
    k.template compare<CmpFlags>(a, recomp_bus_detail::le16(last + 2), false);
    s->open_bus = last[3];
    uint32_t cycles = turns * (Next.cycles + 1 + Test.cycles);
    if (how == kKitSearchHeader) {
      // Past the way back's operations, in front of the search block's header.
      s->Y = uint16_t(y + 4 * turns + 4);
      cycles += Next.cycles + 1;
      s->block_start_master = back;
      s->master_cycles = header;
    } else {
      s->block_start_master = m - fetch_test;
      const bool compared = how != kKitSearchOn;  // the last iteration's operations ran
      s->Y = uint16_t(y + 4 * turns + (compared ? 2 : 0));
      s->master_cycles = m + (compared ? 2 * Read : 0);
    }
    s->cycles += cycles;
    return how;
  }
#else
  (void)k;
  (void)a0;
#endif
  return kKitSearchOn;
}

// The search through the long pointer at dp: each read its three bytes and
// the word.
template <KitFigures Next, KitFigures Test, unsigned CmpFlags, class K>
RT_ALWAYS_INLINE inline KitSearchEnd kit_table_search(K& k, uint8_t dp) {
#if !defined(KIT_CHECK_ACCESSES) && !defined(KIT_CHECK_WIDTHS)
  if (!k.usual_modes) return kKitSearchOn;
  uint32_t pointer;
  std::memcpy(&pointer, k.s->ram + dp, 4);  // D = 0: the pointer's three bytes (and one more)
  return kit_table_search_at<Next, Test, CmpFlags, 5 * 8>(k, (pointer + k.s->Y) & 0xFFFFFF);
#else
  (void)k;
  (void)dp;
  return kKitSearchOn;
#endif
}

// The same with AND abs,Y and CMP abs,Y: the entries from DB:abs + Y, each
// read the word alone.
template <KitFigures Next, KitFigures Test, unsigned CmpFlags, class K>
RT_ALWAYS_INLINE inline KitSearchEnd kit_table_search_abs(K& k, uint16_t abs) {
#if !defined(KIT_CHECK_ACCESSES) && !defined(KIT_CHECK_WIDTHS)
  if (!k.usual_modes) return kKitSearchOn;
  return kit_table_search_at<Next, Test, CmpFlags, 2 * 8>(k,
                                                          ((uint32_t(k.data_bank()) << 16 | abs) + k.s->Y) & 0xFFFFFF);
#else
  (void)k;
  (void)abs;
  return kKitSearchOn;
#endif
}

}  // namespace kit
