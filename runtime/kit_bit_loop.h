// The bit shift loop of the generated bodies: LSR A; ROR dp; DEY; BEQ out,
// then DEX; BEQ refill, twice over, the second DEX's BNE going back to the
// start - A and the word at dp shifted right as one 32-bit value, a bit at
// a time, until Y or X counts out (the decompressor's bit reader). Only
// the generated sources with such a loop include this header.
#pragma once

#include <cstdint>

#include "runtime/routine_kit.h"

namespace kit {

// Where the body goes on after kit_bit_shift_loop. Every end but the first
// leaves the registers, the word at dp and the clocks as the loop's blocks
// one by one leave them at that point.
enum KitBitsEnd : int {
  kKitBitsOn = 0,        // nothing ran: the first block's operations the ordinary way
  kKitBitsCounted = 1,   // Y counted out: the shift block's branch taken
  kKitBitsEmpty = 2,     // X counted out in the first half: its branch taken
  kKitBitsEmptyOut = 3,  // X counted out in the second half: on past the branch back
  kKitBitsCount = 4,     // in front of the first count block's header (due, or 32 bits counted)
  kKitBitsSecond = 5,    // in front of the second shift block's header (due)
  kKitBitsCount2 = 6,    // in front of the second count block's header (due, or 32 bits counted)
  kKitBitsBack = 7,      // the branch back to the start taken, its header due
};

// Whether a refresh line's quick step at a header at clock `h`, which
// reaches the next event at `end`, stands for sure - it is the common way
// of kit_event_quick_line: on the machine's record (`on_machine`: the
// body's record is the machine's, whose clock the step keeps), the line's credit left,
// no HDMA, the deadline past the next line's step, so that it adds the
// line's pause and arms the next line's clock - and a run whose last header
// lies at `last` then ends before that clock.
RT_ALWAYS_INLINE inline bool kit_quick_step_sure(bool on_machine, uint64_t h, uint64_t end, uint64_t last) {
  const uint64_t deadline = g_bridge->lle_master_deadline;
  return on_machine && h < g_kit_next_event.line_end && !kit_hdma_on() &&
         (deadline == 0 || deadline >= end + 2 * kRefreshLineClocks) &&
         last + kRefreshPauseClocks < end + kRefreshLineClocks;
}

// The refresh line's quick step at a header at clock `h` where
// kit_quick_step_sure holds (its tests are the ones just made): the pause
// it adds.
RT_ALWAYS_INLINE inline uint64_t kit_quick_step_taken(uint64_t h) { return kit_quick_line_made(h) - h; }

// The first header of a bit shift run at or past `end`, from the count
// block's header after the first bit (`count1`): the count blocks' and the
// shift blocks' headers in turn, the branch back after every second bit.
// Only for a run one of whose headers reaches `end`.
RT_ALWAYS_INLINE inline uint64_t kit_bit_first_due(uint64_t count1, uint64_t end, uint32_t f_shift,
                                                   uint32_t f_count) {
  constexpr uint32_t kRotate = 4 * 8;
  uint64_t h = count1;
  for (uint32_t j = 1;; j++) {
    if (h >= end) return h;
    h += f_count + (j % 2 == 0 ? 6 : 0);  // bit j + 1's shift block
    if (h >= end) return h;
    h += f_shift + kRotate;  // the count block after it
  }
}

// Called at the first shift block's start, its header just charged
// (`Shift`, `Count`, `Shift2`, `Count2` the four blocks' charges). Where
// the usual modes hold (D = 0: the word at dp is low work RAM), it counts
// the bits the blocks shift until Y or X counts out, a header falls due
// or 32 bits are counted (it stops in front of the next header), each
// block's clocks as its header charges them and the rotate's four bytes
// at work RAM's time, and then leaves A, the word at dp (its page marked
// written), C, X, Y, open bus (the word's low byte, stored last) and the
// clocks as the operations one by one do. Only where no operation keeps N
// or Z and LSR and ROR keep no more than C (the generator checks it). The
// checking builds leave it out: their operations check each access and
// width.
template <KitFigures Shift, KitFigures Count, KitFigures Shift2, KitFigures Count2, class K>
RT_ALWAYS_INLINE inline KitBitsEnd kit_bit_shift_loop(K& k, uint8_t dp) {
#if !defined(KIT_CHECK_ACCESSES) && !defined(KIT_CHECK_WIDTHS)
  if constexpr (Shift.dma_hold == 0 && Count.dma_hold == 0 && Shift2.dma_hold == 0 && Count2.dma_hold == 0) {
    if (!k.usual_modes) return kKitBitsOn;
    CpuState* const s = k.s;
    const bool on_machine = k.rec == &g_cpu;
    const bool fast = k.fast_fetch();
    const uint32_t f_shift = fast ? Shift.fast : Shift.slow, f_count = fast ? Count.fast : Count.slow,
                   f_shift2 = fast ? Shift2.fast : Shift2.slow, f_count2 = fast ? Count2.fast : Count2.slow;
    constexpr uint32_t kRotate = 4 * 8;  // ROR dp's two reads and two stores in work RAM
    const uint64_t end = g_kit_next_event.end;
    uint64_t m = s->master_cycles, start = s->block_start_master;
    uint32_t y = s->Y, x = s->X, bits = 0, cycles = 0;
    KitBitsEnd how;
    if constexpr (Shift.cycles == Shift2.cycles && Shift.slow == Shift2.slow && Shift.fast == Shift2.fast &&
                  Count.cycles == Count2.cycles && Count.slow == Count2.slow && Count.fast == Count2.fast) {
      // Mostly the run ends before the next event: the clocks after bit k's
      // rotate are m + 32k + (k - 1)(count + shift) + 6 for every way back
      // before it, and only the last header passed needs the test.
      if (__builtin_expect(y == 1, 0)) {  // one bit: Y counts out at once, no header passed
        bits = 1;
        how = kKitBitsCounted;
        m += kRotate;
        y = 0;
        goto done;
      }
      const uint32_t per = f_count + f_shift;
      const bool counted = y != 0 && (x == 0 || y <= x);
      const uint32_t k = counted ? y : x;
      if (k - 1 < 32) {
        uint64_t at = m + uint64_t(kRotate) * k + uint64_t(k - 1) * per + uint64_t((k - 1) / 2) * 6;
        // The last header: the shift block's of bit k where Y counts out,
        // else the count block's after bit k.
        uint64_t last = counted ? at - kRotate - f_shift : at;
        uint64_t past = 0;  // the clocks a refresh line's quick step adds
        if (__builtin_expect(!(k == 1 && counted) && last >= end, 0)) {
          // A header of the run reaches the event: its line's quick step
          // where it stands for sure (kit_bit_read's test) and the run's
          // last header lies before the next line's clock.
          const uint64_t h = kit_bit_first_due(m + kRotate, end, f_shift, f_count);
          if (kit_quick_step_sure(on_machine, h, end, last)) {
            past = kit_quick_step_taken(h);
            last += past;
          }
        }
        if (__builtin_expect(k == 1 && counted ? true : last < g_kit_next_event.end, 1)) {
          at += past;
          bits = k;
          cycles = (k - 1) * (Count.cycles + Shift.cycles) + (k - 1) / 2;
          if (counted) {
            how = kKitBitsCounted;
            if (k > 1) start = last;
            m = at;
            x = (x - (k - 1)) & 0xFFFF;
            y = 0;
          } else {
            how = k & 1 ? kKitBitsEmpty : kKitBitsEmptyOut;
            cycles += Count.cycles;
            start = last;
            m = at + f_count;
            y = (y - k) & 0xFFFF;
            x = 0;
          }
          goto done;
        }
      }
    }
    for (;;) {
      m += kRotate;
      bits++;
      y = (y - 1) & 0xFFFF;
      if (y == 0) {
        how = kKitBitsCounted;
        break;
      }
      if (m >= end || bits == 32) {
        how = kKitBitsCount;
        break;
      }
      start = m;
      m += f_count;
      cycles += Count.cycles;
      x = (x - 1) & 0xFFFF;
      if (x == 0) {
        how = kKitBitsEmpty;
        break;
      }
      if (m >= end) {
        how = kKitBitsSecond;
        break;
      }
      start = m;
      m += f_shift2 + kRotate;
      cycles += Shift2.cycles;
      bits++;
      y = (y - 1) & 0xFFFF;
      if (y == 0) {
        how = kKitBitsCounted;
        break;
      }
      if (m >= end || bits == 32) {
        how = kKitBitsCount2;
        break;
      }
      start = m;
      m += f_count2;
      cycles += Count2.cycles;
      x = (x - 1) & 0xFFFF;
      if (x == 0) {
        how = kKitBitsEmptyOut;
        break;
      }
      if (m + 6 >= end) {  // the taken branch's header: its clock after the branch
        how = kKitBitsBack;
        break;
      }
      start = m + 6;
      m += 6 + f_shift;
      cycles += Shift.cycles + 1;
    }
  done: __attribute__((unused));
    // A above the word: each bit leaves A's low bit in the word's top.
    uint8_t* const ram = s->ram;
    const uint64_t v = uint64_t(s->A) << 16 | recomp_bus_detail::le16(ram + dp);
    const uint32_t after = uint32_t(v >> bits);  // 1 to 32 bits
    s->flag_c = uint8_t((v >> (bits - 1)) & 1);
    s->A = uint16_t(after >> 16);
    recomp_bus_detail::put16(ram + dp, uint16_t(after));
    wram_written_at(dp);
    s->open_bus = uint8_t(after);
    s->X = uint16_t(x);
    s->Y = uint16_t(y);
    s->cycles += cycles;
    s->master_cycles = m;
    s->block_start_master = start;
    return how;
  }
#else
  (void)k;
  (void)dp;
#endif
  return kKitBitsOn;
}

// The whole read of a bit reader whose shift loop the blocks above make:
// PHA; LDA dp(high); LDX dp(count); BEQ refill in front of the loop's first
// block, and behind the block Y counts out in, DEX; STX dp; STA dp; PLA
// (its RTS after it). Called after the operations in front of the PHA, A
// the value the PHA pushes and Y the bit count. Where the usual modes hold,
// the count at dp is not 0 and no more than Y (the refill is not reached),
// Y is 1 to 32, the two stack slots lie in low work RAM above the direct
// page and no header of the read reaches the next event, it leaves what
// the operations one by one and their headers leave - A (the value pulled
// back), X, Y, S, N and Z (`PlaFlags`, as PLA computes them), C (the last
// bit shifted out), the words at dp and the stack's slots (their pages
// marked written), open bus (the pulled word's high byte) and the clocks -
// and returns true: the body goes on at the RTS. Else nothing has changed
// and the body goes on as written. `Done` is the block behind the loop.
// The refill of a bit read whose loop runs out of pending bits (X counts
// out before Y): CLC; LDA src; ADC #step; BCC on; (ORA #$8000; INC src+2);
// on: STA src; JSR fetch; LDX #fill; BRA back to the loop's first block,
// the fetch being LDA [src]; INC src; BNE restore; ...; restore: DEC src;
// RTS (a word of the stream, src left as it was). `refill` ... `word` are
// the charges of the blocks at the refill, at its STA, the fetch's two and
// at the LDX; `ret` the address the JSR pushes, `adc_flags` the flags the
// ADC keeps. `on` clear: the read has no such refill.
struct KitBitRefill {
  bool on = false;
  KitFigures refill{}, address{}, fetch{}, restore{}, word{};
  uint8_t src = 0;
  uint16_t step = 0, fill = 0, ret = 0;
  unsigned adc_flags = 0;
};

template <KitFigures Shift, KitFigures Count, KitFigures Shift2, KitFigures Count2, KitFigures Done,
          unsigned PlaFlags, KitBitRefill Refill, class K>
RT_ALWAYS_INLINE inline bool kit_bit_read_refilled(K& k, uint8_t word, uint8_t high, uint8_t count, uint8_t stx_dp,
                                                   uint8_t sta_dp);

template <KitFigures Shift, KitFigures Count, KitFigures Shift2, KitFigures Count2, KitFigures Done,
          unsigned PlaFlags, KitBitRefill Refill = KitBitRefill{}, class K>
RT_ALWAYS_INLINE inline bool kit_bit_read(K& k, uint8_t word, uint8_t high, uint8_t count, uint8_t stx_dp,
                                          uint8_t sta_dp) {
#if !defined(KIT_CHECK_ACCESSES) && !defined(KIT_CHECK_WIDTHS)
  if constexpr (Shift.dma_hold == 0 && Count.dma_hold == 0 && Shift2.dma_hold == 0 && Count2.dma_hold == 0 &&
                Done.dma_hold == 0 && Shift.cycles == Shift2.cycles && Shift.slow == Shift2.slow &&
                Shift.fast == Shift2.fast && Count.cycles == Count2.cycles && Count.slow == Count2.slow &&
                Count.fast == Count2.fast) {
    if (!k.usual_modes) return false;
    CpuState* const s = k.s;
    uint8_t* const ram = s->ram;
    const uint32_t y = s->Y;
    const uint32_t x = recomp_bus_detail::le16(ram + count);
    const uint32_t sp = s->S;
    // Y counts out before X (no refill), within the closed form's 32 bits;
    // the slots S - 1 and S above every word at dp (page 0, D = 0).
    if (y - 1 >= 32 || sp < 0x102 || sp >= recomp_bus_detail::kLowRamByteEnd) return false;
    if (y > x) {
      if constexpr (Refill.on)
        return kit_bit_read_refilled<Shift, Count, Shift2, Count2, Done, PlaFlags, Refill>(k, word, high, count,
                                                                                          stx_dp, sta_dp);
      return false;
    }
    const bool fast = k.fast_fetch();
    const uint32_t f_shift = fast ? Shift.fast : Shift.slow, f_count = fast ? Count.fast : Count.slow;
    const uint32_t f_done = fast ? Done.fast : Done.slow;
    constexpr uint32_t kWord = 2 * 8;    // a word at work RAM's time
    constexpr uint32_t kRotate = 4 * 8;  // ROR dp's two reads and two stores
    // The loop's header after the push and the two loads; after bit y's
    // rotate, the clocks of every way back before it; Done's header after
    // the taken branch, the last header of the read.
    const uint64_t head = s->master_cycles + 3 * kWord;
    const uint64_t at = head + f_shift + uint64_t(kRotate) * y + uint64_t(y - 1) * (f_count + f_shift) +
                        uint64_t((y - 1) / 2) * 6;
    uint64_t done = at + 6;
    const uint64_t end = g_kit_next_event.end;
    uint64_t step_at = 0;  // the header that takes a refresh line's quick step (0: none)
    if (done >= end) {
      // One line's quick step, at the first header that reaches the event,
      // where it stands for sure (kit_event_quick_line's common way: no HDMA,
      // the deadline past the next line's step, the line's credit left) and
      // the read ends before the next line's clock, which it arms.
      // The first header that reaches it: the loop's, one inside it, or
      // the last block's.
      const uint64_t before = at - kRotate - f_shift;  // the last shift block's header
      const uint64_t h = head >= end ? head : y > 1 && before >= end ? kit_bit_first_due(head + f_shift + kRotate, end, f_shift, f_count) : done;
      if (!kit_quick_step_sure(k.rec == &g_cpu, h, end, done)) return false;
      step_at = h;
    }
    if (step_at) done += kit_quick_step_taken(step_at);
    const uint16_t pushed = s->A;
    ram[sp] = uint8_t(pushed >> 8);
    ram[sp - 1] = uint8_t(pushed);
    wram_written_at(sp - 1);
    // A above the word: each bit leaves A's low bit in the word's top.
    const uint64_t v = uint64_t(recomp_bus_detail::le16(ram + high)) << 16 | recomp_bus_detail::le16(ram + word);
    const uint32_t after = uint32_t(v >> y);
    recomp_bus_detail::put16(ram + word, uint16_t(after));
    wram_written_at(word);
    recomp_bus_detail::put16(ram + stx_dp, uint16_t(x - y));
    wram_written_at(stx_dp);
    recomp_bus_detail::put16(ram + sta_dp, uint16_t(after >> 16));
    wram_written_at(sta_dp);
    s->flag_c = uint8_t((v >> (y - 1)) & 1);
    k.template set_nz16<PlaFlags>(pushed);
    s->open_bus = uint8_t(pushed >> 8);
    s->X = uint16_t(x - y);
    s->Y = 0;
    s->cycles += Shift.cycles + (y - 1) * (Count.cycles + Shift.cycles) + (y - 1) / 2 + 1 + Done.cycles;
    s->block_start_master = done;
    s->master_cycles = done + f_done + 3 * kWord;
    return true;
  }
#else
  (void)k;
  (void)word;
  (void)high;
  (void)count;
  (void)stx_dp;
  (void)sta_dp;
#endif
  return false;
}

// The whole read where the pending bits run out first (kit_bit_read's
// `Refill`): the bits left (X, 0 to Y - 1), the refill and its fetch taken
// in, then the rest of the Y bits from the fresh word, in one step. Where
// the pending bits and the fresh word's 16 cover Y, the stack's four slots
// (the pushed A, the JSR's return address) lie in low work RAM above the
// direct page, src + step does not carry (the bank's refill), the fetched
// word lies inside one learnt ROM page, no row is withdrawn and no write
// log watches the call's frame (the fetch would go through its entry), and
// no header of the read reaches the next event but one whose refresh
// line's quick step stands for sure, it leaves what the operations and
// their headers leave one by one - A, X, Y, S, N, Z, C and V (the ADC's,
// where it keeps it), the words at dp and the four slots (their pages
// marked), open bus and the clocks - and returns true. Else nothing has
// changed.
template <KitFigures Shift, KitFigures Count, KitFigures Shift2, KitFigures Count2, KitFigures Done,
          unsigned PlaFlags, KitBitRefill Refill, class K>
RT_ALWAYS_INLINE inline bool kit_bit_read_refilled(K& k, uint8_t word, uint8_t high, uint8_t count, uint8_t stx_dp,
                                                   uint8_t sta_dp) {
#if !defined(KIT_CHECK_ACCESSES) && !defined(KIT_CHECK_WIDTHS)
  if constexpr (Refill.refill.dma_hold == 0 && Refill.address.dma_hold == 0 && Refill.fetch.dma_hold == 0 &&
                Refill.restore.dma_hold == 0 && Refill.word.dma_hold == 0) {
    CpuState* const s = k.s;
    uint8_t* const ram = s->ram;
    const uint32_t y = s->Y;
    const uint32_t x = recomp_bus_detail::le16(ram + count);
    const uint32_t sp = s->S;
    const uint32_t y2 = y - x;  // the bits from the fresh word: 1 to Y
    const uint32_t from = recomp_bus_detail::le16(ram + Refill.src);
    const uint32_t at = from + Refill.step;
    const uint8_t bank = ram[Refill.src + 2];
    if (y2 > Refill.fill || sp < 0x104 || at > 0xFFFF || (at & 0xFFF) == 0xFFF ||
        g_hot_path.kit_calls_usual_way != 0 || g_bridge->wlog_push_watch)
      return false;
    const uint8_t* const rom = recomp_bus_detail::rom_page(bank, uint16_t(at));
    if (!rom) return false;
    const bool fast = k.fast_fetch();
    const uint32_t f_shift = fast ? Shift.fast : Shift.slow, f_count = fast ? Count.fast : Count.slow;
    const uint32_t f_done = fast ? Done.fast : Done.slow;
    const uint32_t f_refill = fast ? Refill.refill.fast : Refill.refill.slow,
                   f_address = fast ? Refill.address.fast : Refill.address.slow,
                   f_fetch = fast ? Refill.fetch.fast : Refill.fetch.slow,
                   f_restore = fast ? Refill.restore.fast : Refill.restore.slow,
                   f_word = fast ? Refill.word.fast : Refill.word.slow;
    // The fetched word at the paced reads' time.
    const uint32_t read = (bank & 0x80) && (k.fetch_speed == kKitFetchFast || g_memsel) ? 12 : 16;
    constexpr uint32_t kWord = 2 * 8;    // a word at work RAM's time
    constexpr uint32_t kRotate = 4 * 8;  // a read-modify-write of a word
    // The headers: the loop's after the push and the two loads (where bits
    // are pending), the refill's (after the taken branch of the count block
    // X counts out in, or the BEQ in front of the loop), its STA's, the
    // fetch's two, the LDX's and the loop's again; Done's after the taken
    // branch of the shift Y counts out in.
    const uint64_t head = s->master_cycles + 3 * kWord;
    uint64_t refill, count_x = 0;  // count_x: the header of the count block X counts out in
    uint32_t cycles;
    if (x == 0) {
      refill = head + 6;
      cycles = 1;
    } else {
      count_x = head + f_shift + uint64_t(kRotate) * x + uint64_t(x - 1) * (f_count + f_shift) +
                               uint64_t((x - 1) / 2) * 6;
      refill = count_x + f_count + (x & 1 ? 6 : 0);
      cycles = Shift.cycles + (x - 1) * (Count.cycles + Shift.cycles) + (x - 1) / 2 + Count.cycles + (x & 1);
    }
    const uint64_t address = refill + f_refill + kWord + 6;
    const uint64_t fetch = address + f_address + kWord + kWord;
    const uint64_t restore = fetch + f_fetch + 3 * 8 + read + kRotate + 6;
    const uint64_t fill = restore + f_restore + kRotate + kWord;
    const uint64_t again = fill + f_word;
    const uint64_t at2 = again + f_shift + uint64_t(kRotate) * y2 + uint64_t(y2 - 1) * (f_count + f_shift) +
                         uint64_t((y2 - 1) / 2) * 6;
    uint64_t done = at2 + 6;
    const uint64_t end = g_kit_next_event.end;
    if (done >= end) {
      // The first header that reaches the event: one of the pending bits'
      // run, of the refill, of the fresh word's run, or Done's.
      uint64_t h;
      if (x != 0 && head >= end) h = head;
      else if (x != 0 && count_x >= end)
        h = kit_bit_first_due(head + f_shift + kRotate, end, f_shift, f_count);
      else if (refill >= end) h = refill;
      else if (address >= end) h = address;
      else if (fetch >= end) h = fetch;
      else if (restore >= end) h = restore;
      else if (fill >= end) h = fill;
      else if (again >= end) h = again;
      else if (y2 > 1 && at2 - kRotate - f_shift >= end)
        h = kit_bit_first_due(again + f_shift + kRotate, end, f_shift, f_count);
      else h = done;
      if (!kit_quick_step_sure(k.rec == &g_cpu, h, end, done)) return false;
      done += kit_quick_step_taken(h);
    }
    const uint16_t pushed = s->A;
    ram[sp] = uint8_t(pushed >> 8);
    ram[sp - 1] = uint8_t(pushed);
    wram_written_at(sp - 1);
    recomp_bus_detail::put16(ram + sp - 3, Refill.ret);
    wram_written_at(sp - 3);
    recomp_bus_detail::put16(ram + Refill.src, uint16_t(at));
    wram_written_at(Refill.src);
    // The pending bits shifted out of A above the word, then the fresh
    // word above what they left.
    const uint64_t v = uint64_t(recomp_bus_detail::le16(ram + high)) << 16 | recomp_bus_detail::le16(ram + word);
    const uint64_t v2 = uint64_t(recomp_bus_detail::le16(rom)) << 16 | uint16_t(v >> x);
    const uint32_t after = uint32_t(v2 >> y2);
    recomp_bus_detail::put16(ram + word, uint16_t(after));
    wram_written_at(word);
    recomp_bus_detail::put16(ram + stx_dp, uint16_t(Refill.fill - y2));
    wram_written_at(stx_dp);
    recomp_bus_detail::put16(ram + sta_dp, uint16_t(after >> 16));
    wram_written_at(sta_dp);
    s->flag_c = uint8_t((v2 >> (y2 - 1)) & 1);
    if constexpr (Refill.adc_flags & 0x40)
      s->flag_v = uint8_t(!((from ^ Refill.step) & 0x8000) && ((Refill.step ^ at) & 0x8000));
    k.template set_nz16<PlaFlags>(pushed);
    s->open_bus = uint8_t(pushed >> 8);
    s->X = uint16_t(Refill.fill - y2);
    s->Y = 0;
    cycles += Refill.refill.cycles + 1 + Refill.address.cycles + Refill.fetch.cycles + 1 + Refill.restore.cycles +
              Refill.word.cycles;
    cycles += Shift.cycles + (y2 - 1) * (Count.cycles + Shift.cycles) + (y2 - 1) / 2 + 1 + Done.cycles;
    s->cycles += cycles;
    s->block_start_master = done;
    s->master_cycles = done + f_done + 3 * kWord;
    return true;
  }
#else
  (void)k;
  (void)word;
  (void)high;
  (void)count;
  (void)stx_dp;
  (void)sta_dp;
#endif
  return false;
}

// The left shift loop of the generated bodies: ASL A; ROL dp; DEY; BNE to
// its own start - the word at dp above A shifted left as one 32-bit value
// until Y counts out (the decompressor's resync). Called at the block's
// start, its header just charged (`Loop` its charge). Where the usual
// modes hold, Y is 2 to 32 and no header of the iterations that branch back
// reaches the next event but one whose refresh line's quick step stands
// for sure, those iterations run in one step, leaving A, the word (its
// page marked), C, the flags DEY computes (`DeyFlags`), Y, open bus and
// the clocks (the quick step taken at the header that reaches the event)
// as they leave them, in front of the last iteration's operations, which
// run as written. Only where ASL and ROL keep no more than C.
template <KitFigures Loop, unsigned DeyFlags, class K>
RT_ALWAYS_INLINE inline void kit_shift_left_loop(K& k, uint8_t dp) {
#if !defined(KIT_CHECK_ACCESSES) && !defined(KIT_CHECK_WIDTHS)
  if constexpr (Loop.dma_hold == 0) {
    if (!k.usual_modes) return;
    CpuState* const s = k.s;
    const uint32_t y = s->Y;
    if (y - 2 >= 31) return;
    const uint32_t n = y - 1;  // the iterations that branch back
    constexpr uint32_t kRotate = 4 * 8;  // ROL dp's two reads and two stores
    const uint32_t per = (k.fast_fetch() ? Loop.fast : Loop.slow) + kRotate + 6;  // header to header, the branch taken
    const uint64_t first = s->block_start_master;  // this iteration's header
    uint64_t last = first + uint64_t(per) * n;  // the header of the iteration that runs as written
    const uint64_t end = g_kit_next_event.end;
    if (last >= end) {
      // The first header after this one at or past the event.
      const uint64_t h = first + uint64_t(per) * ((end - first + per - 1) / per);
      if (!kit_quick_step_sure(k.rec == &g_cpu, h, end, last)) return;
      last += kit_quick_step_taken(h);
    }
    uint8_t* const ram = s->ram;
    const uint64_t v = uint64_t(recomp_bus_detail::le16(ram + dp)) << 16 | s->A;
    const uint64_t after = v << n;
    s->flag_c = uint8_t((v >> (32 - n)) & 1);
    s->A = uint16_t(after);
    recomp_bus_detail::put16(ram + dp, uint16_t(after >> 16));
    wram_written_at(dp);
    s->open_bus = uint8_t(after >> 16);
    s->Y = 1;
    k.template set_nz16<DeyFlags & kFlagsAll>(1);
    s->cycles += n * (Loop.cycles + 1);
    s->block_start_master = last;
    s->master_cycles = last + (s->master_cycles - first);
  }
#else
  (void)k;
  (void)dp;
#endif
}

}  // namespace kit
