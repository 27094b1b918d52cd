// The byte loops of the generated bodies run at once: the fill STA abs,Y;
// DEY; BPL, the save-RAM fill TYX; STA long,X; DEY; BPL and the copy LDA
// abs,Y; STA abs,Y; DEY; BPL, back to their start at an 8-bit accumulator,
// each block being the whole loop. Only the
// generated sources with such a loop include this header.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runtime/routine_kit.h"

namespace kit {

namespace fill_loop_detail {
// What n iterations of a run leave besides the bytes and the written
// marks: Y stepped down n times with DEY's flags, the open bus the last
// byte stored, the clocks at `master` and the block's start one fetch
// before it.
template <KitFigures F, bool Wide, unsigned DeyFlags, class K>
RT_ALWAYS_INLINE inline void run_registers(K& k, uint32_t n, uint8_t v, uint64_t master, uint32_t fetch) {
  CpuState* const s = k.s;
  s->Y = uint16_t(s->Y - n);
  if constexpr (Wide) k.template set_nz16<DeyFlags>(s->Y);
  else k.template set_nz8<DeyFlags>(uint8_t(s->Y));
  s->open_bus = v;
  s->cycles += n * (F.cycles + 1);
  s->master_cycles = master;
  s->block_start_master = master - fetch;
}
// The same, the work-RAM pages [low, to] marked written.
template <KitFigures F, bool Wide, unsigned DeyFlags, class K>
RT_ALWAYS_INLINE inline void run_left(K& k, uint32_t low, uint32_t to, uint32_t n, uint8_t v, uint64_t master,
                                      uint32_t fetch) {
  constexpr uint32_t kPage = 1u << kWramPageShift;
  for (uint32_t i = low; i <= to; i = (i & ~(kPage - 1)) + kPage) wram_written_at(i);
  run_registers<F, Wide, DeyFlags>(k, n, v, master, fetch);
}
// Y where the usual modes hold and the loop's first iteration branches
// back (Y - 1 within BPL's reach: Y from 1 to $8000 with 16-bit indexes,
// to $80 with 8-bit ones), else 0: no run.
template <bool Wide, class K> RT_ALWAYS_INLINE inline uint32_t turns_back(const K& k) {
  if (!k.usual_modes) return 0;
  const uint32_t y = k.s->Y;
  return y - 1 < (Wide ? 0x8000u : 0x80u) ? y : 0;
}
// How many of y iterations of `per` master clocks each the run takes from
// the block's start at m0, the header after each (`lead` clocks into the
// next) short of the next event; 0 where the first's is not.
RT_ALWAYS_INLINE inline uint64_t turns_before_event(uint32_t y, uint64_t m0, uint64_t per, uint64_t lead) {
  const uint64_t end = g_kit_next_event.end;
  if (end <= m0 + lead) return 0;
  return std::min<uint64_t>(y, (end - m0 - lead - 1) / per + 1);
}
}  // namespace fill_loop_detail

// Called at the block's start, its header just charged (Routine::copy_loop
// does the same for word copies): where the usual modes hold, the bytes
// the iterations that branch back store lie in one stretch of work RAM and
// no header of the run reaches the next event, it stores them in one go,
// leaving A's byte, Y, the flags DEY computes (`DeyFlags`), open bus,
// clocks and written-page marks as the stores one by one and the taken
// branch's headers leave them. The body then runs the iteration after
// them (at least the last, which falls out of the loop) the ordinary way.
// An iteration at Y branches back while Y - 1 is positive: Y from 1 to
// $8000 with 16-bit indexes (`Wide`), to $80 with 8-bit ones. The checking
// builds leave it out: their operations check each access and width.
template <KitFigures F, bool Wide, unsigned DeyFlags, class K>
RT_ALWAYS_INLINE inline void kit_fill_loop(K& k, uint16_t base) {
#if !defined(KIT_CHECK_ACCESSES) && !defined(KIT_CHECK_WIDTHS)
  if constexpr (F.dma_hold == 0) {
    const uint32_t y = fill_loop_detail::turns_back<Wide>(k);
    if (!y) return;
    CpuState* const s = k.s;
    // The highest byte the run stores: its work-RAM index, and the bytes
    // below it that stay in its stretch (a bank's start, the mirror's $0000).
    const uint32_t top = ((uint32_t(k.rec->DB) << 16 | base) + y) & 0xFFFFFF;
    const int32_t to = Routine::copy_run_index(top);
    if (to < 0) return;
    const uint32_t fetch = k.fast_fetch() ? F.fast : F.slow;
    const uint64_t per = 8 + 6 + fetch;  // the work-RAM store, the taken branch, the fetches
    // The header after the j-th iteration stands at m0 + j * per + 14.
    const uint64_t m0 = s->master_cycles;
    uint64_t n = fill_loop_detail::turns_before_event(y, m0, per, 14);
    if (!n) return;
    n = std::min<uint64_t>(n, (top & 0xFFFF) + 1);
    const uint32_t low = uint32_t(to) - uint32_t(n - 1);
    const uint8_t v = uint8_t(s->A);
    std::memset(s->ram + low, v, n);
    fill_loop_detail::run_left<F, Wide, DeyFlags>(k, low, uint32_t(to), uint32_t(n), v, m0 + n * per, fetch);
  }
#else
  (void)k;
  (void)base;
#endif
}

// The save-RAM fill: TYX; STA long,X; DEY; BPL back, the operand in a bank
// of the save-RAM window (sram_lngx), called as the fill is. Where the
// bytes the iterations that branch back store lie in one learnt page of
// save RAM (recomp_bus_detail::sram_page: the cartridge and save RAM as
// they stand, 4 KiB in a row) and no header of the run reaches the next
// event, it stores them in one go, leaving X and Y, the flags TYX and DEY
// compute (`TyxFlags`, `DeyFlags`), the bus address and open bus of the
// last store, and the clocks as the stores one by one leave them: a page
// not learnt yet, or a board without save RAM there, takes the loop one by
// one, whose first store learns the page for the next header. At most the
// bytes down to the page's start go in one run; the stores below it run
// as written, and the next header makes a run in the page below.
template <KitFigures F, bool Wide, unsigned TyxFlags, unsigned DeyFlags, class K>
RT_ALWAYS_INLINE inline void kit_sram_fill_loop(K& k, uint32_t base) {
#if !defined(KIT_CHECK_ACCESSES) && !defined(KIT_CHECK_WIDTHS)
  if constexpr (F.dma_hold == 0) {
    const uint32_t y = fill_loop_detail::turns_back<Wide>(k);
    if (!y) return;
    CpuState* const s = k.s;
    // The highest byte the run stores (X = Y), and its page.
    const uint32_t top = (base + y) & 0xFFFFFF;
    const uint8_t bank = uint8_t(top >> 16);
    uint8_t* const p = recomp_bus_detail::sram_page(bank, uint16_t(top));
    if (!p) return;
    const uint32_t fetch = k.fast_fetch() ? F.fast : F.slow;
    const uint32_t store = recomp_bus_detail::sram_speed(bank, k.out().memsel || g_memsel);
    const uint64_t per = store + 6 + fetch;  // the store, the taken branch, the fetches
    const uint64_t m0 = s->master_cycles;
    uint64_t n = fill_loop_detail::turns_before_event(y, m0, per, store + 6);
    if (!n) return;
    n = std::min<uint64_t>(n, (top & 0xFFF) + 1);
    const uint8_t v = uint8_t(s->A);
    std::memset(p - (n - 1), v, n);
    const uint32_t last = top - uint32_t(n - 1);
    recomp_bus_detail::note(bank, uint16_t(last));
    s->X = uint16_t(y - uint32_t(n - 1));
    if constexpr (Wide) k.template set_nz16<TyxFlags>(s->X);
    else k.template set_nz8<TyxFlags>(uint8_t(s->X));
    fill_loop_detail::run_registers<F, Wide, DeyFlags>(k, uint32_t(n), v, m0 + n * per, fetch);
  }
#else
  (void)k;
  (void)base;
#endif
}

// The copy: LDA src,Y; STA dst,Y; DEY; BPL back, called as the fill is,
// the source's bytes and the destination's each in one stretch of work
// RAM (a source elsewhere takes the loop one by one). The bytes are
// copied last first, one by one, as the loop takes them, so a destination
// over the source reads what the stores left. At 8-bit
// indexes a read whose index carries into the next page takes a cycle
// more: the run is made only where none does (Y falls, so once one
// iteration's read stays in its page, every later one's does).
template <KitFigures F, bool Wide, unsigned LdaFlags, unsigned DeyFlags, class K>
RT_ALWAYS_INLINE inline void kit_byte_copy_loop(K& k, uint16_t src, uint16_t dst) {
#if !defined(KIT_CHECK_ACCESSES) && !defined(KIT_CHECK_WIDTHS)
  if constexpr (F.dma_hold == 0) {
    const uint32_t y = fill_loop_detail::turns_back<Wide>(k);
    if (!y) return;
    CpuState* const s = k.s;
    if (!Wide && (src & 0xFF) + y > 0xFF) return;  // the top read carries into the next page
    const uint32_t db = uint32_t(k.rec->DB) << 16;
    const uint32_t sa = ((db | src) + y) & 0xFFFFFF, da = ((db | dst) + y) & 0xFFFFFF;
    const int32_t to = Routine::copy_run_index(da);
    if (to < 0) return;
    // The source's top byte and the bytes below it in its stretch.
    const int32_t at = Routine::copy_run_index(sa);
    if (at < 0) return;
    const uint8_t* const from = s->ram + at;
    const uint32_t room = (sa & 0xFFFF) + 1;
    const uint32_t fetch = k.fast_fetch() ? F.fast : F.slow;
    const uint64_t per = 8 + 8 + 6 + fetch;  // the read, the store, the taken branch, the fetches
    const uint64_t m0 = s->master_cycles;
    uint64_t n = fill_loop_detail::turns_before_event(y, m0, per, 8 + 8 + 6);
    if (!n) return;
    n = std::min<uint64_t>(n, std::min<uint32_t>(room, (da & 0xFFFF) + 1));
    uint8_t* const out = s->ram + to;
    uint8_t v = 0;
    for (uint32_t j = 0; j < uint32_t(n); j++) {
      v = from[-int32_t(j)];
      out[-int32_t(j)] = v;
    }
    s->A = uint16_t((s->A & 0xFF00) | v);
    k.template set_nz8<LdaFlags>(v);
    fill_loop_detail::run_left<F, Wide, DeyFlags>(k, uint32_t(to) - uint32_t(n - 1), uint32_t(to), uint32_t(n), v,
                                                  m0 + n * per, fetch);
  }
#else
  (void)k;
  (void)src;
  (void)dst;
#endif
}

}  // namespace kit
