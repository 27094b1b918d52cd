// A tile row's loop of the generated bodies run at once: each iteration
// loads a tile's code into A's low byte (SEP #$20; LDA abs,X; REP #$20),
// may add a constant to the word (CLC; ADC #imm, a carry into the high
// byte staying for the next), sets VMADD from Y and stores A as the VRAM
// data word (STY $2116; STA $2118), then steps both indexes and compares X
// (INY; INX; CPX #limit; BNE back to its start), the block being the whole
// loop at 16-bit indexes. Only the generated sources with such a loop
// include this header.
#pragma once

#include <algorithm>
#include <cstdint>

#include "runtime/cpu_state.h"
#include "runtime/routine_kit.h"

namespace kit {

// The most pairs one run hands the register layer; a longer row takes
// another run at the next iteration's header.
inline constexpr uint32_t kTileRowRun = 32;

// How many of `n` iterations from `m0` a run takes before the next event,
// the header after the j-th standing at m0 + (j - 1) * per + lead: 0 where
// the first's already reaches it.
RT_ALWAYS_INLINE inline uint32_t row_run_before_event(uint32_t n, uint64_t m0, uint64_t lead, uint64_t per) {
  const uint64_t end = g_kit_next_event.end;
  if (end <= m0 + lead) return 0;
  return uint32_t(std::min<uint64_t>(n, (end - m0 - lead - 1) / per + 1));
}
// A run from `m0` (row_run_before_event), with the iteration the next event
// falls due in taken in (`step`) where its header's quick step stands with
// a pause to spare: on the machine's record, the iteration's header and
// the pause short of KitNextEvent::line_end.
struct RowRun {
  uint32_t run;
  bool step;
};
RT_ALWAYS_INLINE inline RowRun row_run_taking_event(uint32_t left, uint64_t m0, uint64_t lead, uint64_t per,
                                                    bool on_machine) {
  const uint32_t run = row_run_before_event(left, m0, lead, per);
  if (run < left && on_machine && m0 + lead + uint64_t(run) * per + kRefreshPauseClocks < g_kit_next_event.line_end)
    return {run + 1, true};
  return {run, false};
}
// The clocks at the header after a run whose last store ends at `after`:
// the event's quick step where the run took the event in (`step`) and it
// is due there (a row that paid the line leaves none due), then the
// header's charge (`fetch` its fetches).
RT_ALWAYS_INLINE inline void row_run_header(CpuState* s, uint64_t after, bool step, uint32_t fetch) {
  uint64_t header = after + 6;
  if (step && header >= g_kit_next_event.end) header = kit_event_quick(header);
  s->block_start_master = header;
  s->master_cycles = header + fetch;
}
// Called at the block's start, its header just charged: where the usual
// modes hold, the codes the iterations that branch back load lie in one
// stretch of work RAM, no header of the run reaches the next event and
// the register layer makes every pair on its in-line way
// (KitUnitClockStores::vmadd_vram_row), it runs those iterations in one
// go, leaving A, X, Y, the flags the loop's operations compute (`LdaFlags`,
// `AdcFlags`, `InyFlags`, `InxFlags`, `CpxFlags`), open bus and the clocks
// as the operations one by one and the taken branch's headers leave them.
// A header of the run that reaches the next event takes the event's quick
// step as kit_vram_word_row_loop's runs take it (the pair before it
// starting its data word short of the event, the clock short of
// KitNextEvent::line_end, the record g_cpu), and the run goes on from
// there; anywhere else the run ends before that header. The body then runs
// the iteration after them (at least the last, which falls out of the
// loop) the ordinary way. `R1` and `R2` are the rests of
// the block's charge from the VMADD and the data word store, as the pair
// one by one is handed them. The checking builds leave it out: their
// operations check each access and width.
template <KitFigures F, KitFigures R1, KitFigures R2, bool kAdd, unsigned LdaFlags, unsigned AdcFlags,
          unsigned InyFlags, unsigned InxFlags, unsigned CpxFlags, class K>
RT_ALWAYS_INLINE inline void kit_tile_row_loop(K& k, uint16_t src, uint16_t add, uint16_t limit) {
#if !defined(KIT_CHECK_ACCESSES) && !defined(KIT_CHECK_WIDTHS)
  if constexpr (F.dma_hold == 0) {
    if (!k.usual_modes) return;
    const KitUnitClockStoreRow row = g_kit_unit_clock_stores.vmadd_vram_row;
    if (row == nullptr) return;
    const uint8_t bank = k.data_bank();
    if (!k.unit_store_takes(bank)) return;
    CpuState* const s = k.s;
    const uint16_t x0 = s->X, y0 = s->Y;
    // The iterations that branch back: X + 1 differs from the limit.
    uint32_t n = uint16_t(limit - x0 - 1);
    if (n == 0) return;
    n = std::min<uint32_t>(n, kTileRowRun);
    n = std::min<uint32_t>(n, 0x10000u - x0);  // X does not wrap inside the run
    const uint32_t sa = ((uint32_t(bank) << 16 | src) + x0) & 0xFFFFFF;
    const int32_t at = Routine::copy_run_index(sa);
    if (at < 0) return;
    n = std::min<uint32_t>(n, Routine::copy_run_room(sa));
    const bool fast = k.fast_fetch();
    const uint32_t fetch = fast ? F.fast : F.slow;
    const uint32_t rest1 = fast ? R1.fast : R1.slow, rest2 = fast ? R2.fast : R2.slow;
    // The read, the pair, the taken branch: the header after the j-th
    // iteration stands at m0 + (j - 1) * per + lead.
    constexpr uint64_t lead = 8 + 24 + 6;
    const uint64_t per = lead + fetch;
    // The words the pairs store, A as each iteration leaves it.
    uint32_t words[kTileRowRun];
    const uint8_t* const from = s->ram + at;
    const uint16_t a0 = s->A;
    uint16_t a = a0;
    for (uint32_t j = 0; j < n; j++) {
      const uint16_t loaded = uint16_t((a & 0xFF00) | from[j]);
      a = kAdd ? uint16_t(loaded + add) : loaded;
      words[j] = uint32_t(a) << 16 | uint16_t(y0 + j);
    }
    // Runs up to the next event, each made by one call, the iteration the
    // event falls due in taken in where its header's quick step stands
    // with the pause after it: the event due by its VMADD's or data word's
    // start is paid by the row (a refresh line's quick step, the pair after
    // the pause), one due by the header after it by that header's quick
    // step, as the block's header takes it. The header after a pause lies
    // short of the next event: the quick step armed the next line, or a
    // deadline past the line's end less the pause.
    uint32_t done = 0;
    bool fused_out = false;
    while (done < n) {
      const uint64_t m0 = s->master_cycles;
      const uint32_t left = n - done;
      auto [run, step] = row_run_taking_event(left, m0, lead, per, k.rec == &g_cpu);
      if (run == 0) break;
      const uint64_t clock = m0 + 8;
      if (!fused_out) {
        kit_fused_frames_out(k.fused, k.rec);
        fused_out = true;
      }
      uint64_t after = row(k.rec, clock, clock - rest1, bank, words + done, run, uint32_t(per), rest1 - rest2);
      if (__builtin_expect(after == 0 && step, 0)) {
        // The row did not take the event: the iterations before it alone.
        step = false;
        if (--run != 0) after = row(k.rec, clock, clock - rest1, bank, words + done, run, uint32_t(per), rest1 - rest2);
      }
      if (__builtin_expect(after == 0, 0)) break;
      done += run;
      s->cycles += uint64_t(run) * (F.cycles + 1);
      row_run_header(s, after, step, fetch);
      if (!step) break;
    }
    if (done == 0) return;
    // The last iteration's operations on its own values leave the flags.
    const uint16_t before = done > 1 ? uint16_t(words[done - 2] >> 16) : a0;
    const uint16_t loaded = uint16_t((before & 0xFF00) | from[done - 1]);
    s->A = loaded;
    k.template set_nz8<LdaFlags & 0xC3>(uint8_t(loaded));
    if constexpr (kAdd) {
      k.clc();
      k.template adc_value<16, AdcFlags & 0xC3>(add);
    }
    s->Y = uint16_t(y0 + done - 1);
    k.template iny<16, 16, InyFlags & 0xC3>();
    s->X = uint16_t(x0 + done - 1);
    k.template inx<16, 16, InxFlags & 0xC3>();
    k.template cpx<16, 16, CpxFlags & 0xC3>(imm(limit));
    s->open_bus = uint8_t(words[done - 1] >> 24);
  }
#else
  (void)k;
  (void)src;
  (void)add;
  (void)limit;
#endif
}

// A row of VRAM data words with no VMADD between them run at once: each
// iteration loads a word (LDA long,X, or LDA abs,X from DB), may add a
// constant to it (CLC; ADC #imm), stores it as the VRAM data word (STA
// $2118; the address steps as VMAIN says), then steps X twice and compares
// it (INX; INX; CPX #limit; BNE back to its start), the block being the
// whole loop at 16-bit widths. Called at the block's start, its header just
// charged: where the usual modes hold, the words the iterations that branch
// back load lie in one stretch of work RAM or one learnt ROM page with X
// not wrapping and the register layer makes every store on its in-line way
// (KitUnitClockStores::vram_word_row), it runs those iterations in one go,
// leaving A, X, the flags the loop's operations compute, open bus and the
// clocks as the operations one by one and the taken branch's headers leave
// them; the body then runs the iteration after them the ordinary way. The
// iteration the next event falls due in is taken in where its header's
// quick step is sure to stand with a pause to spare (the clock short of
// KitNextEvent::line_end, the record g_cpu): a refresh line due by its
// store's start is paid by the row, one due by the header after it by that
// header's quick step as the block's header takes it (kit_event_quick),
// and the run goes on from there; anywhere else the run ends before that
// header. `R` is the rest of the block's charge from the
// store on. The checking builds leave it out.
template <KitFigures F, KitFigures R, bool kLong, bool kAdd, unsigned LdaFlags, unsigned AdcFlags, unsigned Inx1Flags,
          unsigned Inx2Flags, unsigned CpxFlags, class K>
RT_ALWAYS_INLINE inline void kit_vram_word_row_loop(K& k, uint32_t src, uint16_t add, uint16_t limit) {
#if !defined(KIT_CHECK_ACCESSES) && !defined(KIT_CHECK_WIDTHS)
  if constexpr (F.dma_hold == 0) {
    if (!k.usual_modes) return;
    const KitUnitClockStoreWords row = g_kit_unit_clock_stores.vram_word_row;
    if (row == nullptr) return;
    const uint8_t bank = k.data_bank();
    if (!k.unit_store_takes(bank)) return;
    CpuState* const s = k.s;
    const uint16_t x0 = s->X;
    // The iterations that branch back: X + 2 differs from the limit (an odd
    // distance never meets it).
    const uint16_t d = uint16_t(limit - x0);
    uint32_t n = d & 1 ? kTileRowRun : (d ? d : 0x10000u) / 2 - 1;
    if (n == 0) return;
    n = std::min<uint32_t>(n, kTileRowRun);
    n = std::min<uint32_t>(n, (0x10000u - x0) / 2);  // X does not wrap inside the run
    const uint32_t sa = ((kLong ? src : uint32_t(bank) << 16 | src) + x0) & 0xFFFFFF;
    // The words from work RAM or a ROM page (16 or 12 master clocks, as the
    // paced reads time them).
    const uint8_t* from = nullptr;
    uint32_t read = 16, room = 0;
    const bool fast = k.fast_fetch();
    if (const int32_t at = Routine::copy_run_index(sa); at >= 0) {
      from = s->ram + at;
      room = Routine::copy_run_room(sa);
    } else if (const uint8_t* p = recomp_bus_detail::rom_page(uint8_t(sa >> 16), uint16_t(sa))) {
      from = p;
      room = 0x1000 - (sa & 0xFFF);
      if ((sa & 0x800000) && (fast || g_memsel)) read = 12;
    }
    if (from == nullptr) return;
    n = std::min<uint32_t>(n, room / 2);
    if (n == 0) return;
    const uint32_t fetch = fast ? F.fast : F.slow;
    const uint32_t rest = fast ? R.fast : R.slow;
    // The read, the store, the taken branch: the header after the j-th
    // iteration stands at m0 + (j - 1) * per + lead.
    const uint64_t lead = read + 12 + 6;
    const uint64_t per = lead + fetch;
    uint16_t words[kTileRowRun];
    for (uint32_t j = 0; j < n; j++) {
      const uint16_t loaded = recomp_bus_detail::le16(from + 2 * j);
      words[j] = kAdd ? uint16_t(loaded + add) : loaded;
    }
    // Runs up to the next event's header, each made by one call.
    uint32_t done = 0;
    bool fused_out = false;
    while (done < n) {
      const uint64_t m0 = s->master_cycles;
      const uint32_t left = n - done;
      // The iteration the event falls due in, taken in (a line due by its
      // store's start is paid by the row, one due by the header after it
      // by the header's quick step).
      const auto [run, step] = row_run_taking_event(left, m0, lead, per, k.rec == &g_cpu);
      if (run == 0) break;
      const uint64_t clock = m0 + read;
      if (!fused_out) {
        kit_fused_frames_out(k.fused, k.rec);
        fused_out = true;
      }
      const uint64_t after = row(k.rec, clock, clock - rest, bank, words + done, run, uint32_t(per));
      if (__builtin_expect(after == 0, 0)) break;
      // The row may have made fewer: those up to the word it ended with.
      const uint32_t made = uint32_t((after - clock - 12) / per + 1);
      done += made;
      s->cycles += uint64_t(made) * (F.cycles + 1);
      const bool on = step && made == run;
      row_run_header(s, after, on, fetch);
      if (!on) break;
    }
    if (done == 0) return;
    const uint16_t loaded = recomp_bus_detail::le16(from + 2 * (done - 1));
    // The last iteration's operations on its own values leave the flags.
    s->A = loaded;
    k.template set_nz16<LdaFlags & 0xC3>(loaded);
    if constexpr (kAdd) {
      k.clc();
      k.template adc_value<16, AdcFlags & 0xC3>(add);
    }
    s->X = uint16_t(x0 + 2 * (done - 1));
    k.template inx<16, 16, Inx1Flags & 0xC3>();
    k.template inx<16, 16, Inx2Flags & 0xC3>();
    k.template cpx<16, 16, CpxFlags & 0xC3>(imm(limit));
    s->open_bus = uint8_t(words[done - 1] >> 8);
  }
#else
  (void)k;
  (void)src;
  (void)add;
  (void)limit;
#endif
}

}  // namespace kit
