// The SA-1 chip: record, buses, registers and synchronisation (snes/sa1.h).
//
// Index
//   [SECTION] CPU core and diagnostics
//   [SECTION] Super MMC ROM mapping
//   [SECTION] Bitmap view
//   [SECTION] Register reads
//   [SECTION] Register writes
//   [SECTION] The SA-1's bus
//   [SECTION] The SNES side
//   [SECTION] Life cycle
//   [SECTION] Timer and synchronisation
//   [SECTION] Observer, counters and snapshot
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <bit>
#include <initializer_list>

#include "base/state_stream.h"
#include "base/tier2_capture.h"
#include "snes/cart.h"
#include "snes/snes.h"
#include "snes/sa1_internal.h"

//-----------------------------------------------------------------------------
// [SECTION] CPU core and diagnostics
//-----------------------------------------------------------------------------

namespace {

const Sa1CpuCore* s_core = nullptr;

// A sync that would run more than this many passes gives up on the gap
// (reported once per process) and anchors the chip at the target.
constexpr uint64_t kMaxPassesPerSync = 8 * uint64_t(kSnesClocksPerFrame) / 2;
// A machine clock this far behind the SA-1's has gone backwards (a load or
// a reset elsewhere): the chip re-anchors instead of waiting for it.
constexpr uint64_t kBackwardsSlack = 2 * uint64_t(kSnesClocksPerFrame);

bool s_runaway_reported = false;
bool s_stepwise = false;

}  // namespace

void sa1_set_cpu_core(const Sa1CpuCore* core) { s_core = core; }
void sa1_set_stepwise(bool on) { s_stepwise = on; }

namespace {

// Whatever may change what the SA-1 runs on from outside its own passes (a
// store of the CPU, a mapping, a reset or load) forgets the pass that
// repeats itself.
inline void forget_repeat(Sa1* s) {
  s->repeat[0].clocks = s->repeat[1].clocks = 0;
  s->alone = nullptr;
}

// The statistics the repeated passes owe the core, handed over.
inline void flush_counts(Sa1* s) {
  if (!s->counted_steps) return;
  s->core->count(s->cpu, s->counted_pc24, s->counted_steps, s->counted_cycles);
  s->counted_steps = 0;
  s->counted_cycles = 0;
}
// `steps` repeated steps of `cycles` cycles in all at pc24, for the core's
// statistics.
inline void count_repeats(Sa1* s, uint32_t pc24, uint64_t steps, uint64_t cycles) {
  if (s->counted_steps && s->counted_pc24 != pc24) flush_counts(s);
  s->counted_pc24 = pc24;
  s->counted_steps += steps;
  s->counted_cycles += cycles;
}

// The latest stretch a loop ran at once, into its counts by step.
inline void count_stretch(Sa1Loop& l) {
  if (!l.run) return;
  const uint64_t rounds = l.run / l.length;
  const uint32_t rest = uint32_t(l.run % l.length);
  if (rounds)
    for (uint32_t n = 0; n < l.length; n++) l.counted[n] += rounds;
  for (uint32_t n = 0, x = l.run_first; n < rest; n++, x = x + 1 == l.length ? 0 : x + 1) l.counted[x]++;
  l.run = 0;
}
// The steps the loops ran at once, handed over to the core's statistics.
inline void flush_loop(Sa1* s, Sa1Loop& loop) {
  count_stretch(loop);
  const uint32_t bank = loop.head & 0xFF0000;
  for (uint32_t i = 0; i < loop.length; i++) {
    if (const uint64_t n = loop.counted[i]) {
      s->core->count(s->cpu, bank | loop.steps[i].pc, n, n * loop.steps[i].cycles);
      loop.counted[i] = 0;
    }
  }
}
inline void flush_loops(Sa1* s) {
  for (Sa1Loop& loop : s->loops) flush_loop(s, loop);
}
// Every loop forgotten (the memories' mapping changed, a reset or load).
inline void forget_loops(Sa1* s) {
  if (s->cpu) flush_loops(s);
  for (Sa1Loop& loop : s->loops) loop.length = 0;
  s->seeing_on = 0;
  s->loop_refused = UINT32_MAX;
}

// The merged syncs of a pass repeating alone, run (see `sync`).
__attribute__((noinline)) void settle_behind(Sa1* s);
inline void settle(Sa1* s) {
  if (__builtin_expect(s->behind != 0, 0)) settle_behind(s);
}

// The CPU leaves v in the latch: at once, or while the SA-1 runs behind,
// noted with the clock its syncs have taken it to.
inline void cpu_set_latch(Sa1* s, uint8_t v) {
  if (s->behind) {
    s->latch_behind = s->behind;
    s->latch_behind_value = v;
  } else {
    s->bus_latch = v;
  }
}

// The counts a plain run owes the timer, counted now: passes each shorter
// than a line while the timer matches nothing and stands inside its line,
// so every line end on the way moves the line on by one as counting pass by
// pass does.
inline void settle_timer(Sa1* s) {
  const uint64_t n = s->timer_owed;
  if (!n) return;
  s->timer_owed = 0;
  const uint32_t h_limit = s->regs.timer_linear ? 2048 : 1364;
  const uint64_t h = s->timer_h + n;
  if (h < h_limit) {
    s->timer_h = uint32_t(h);
    return;
  }
  const uint64_t lines = h / h_limit;
  s->timer_h = uint32_t(h % h_limit);
  if (!lines) return;
  const uint16_t v = s->timer_v;
  if (s->regs.timer_linear) s->timer_v = uint16_t((v + lines) & 0x1FF);
  else s->timer_v = uint16_t(v > 261 ? (lines - 1) % 262 : (v + lines) % 262);
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Super MMC ROM mapping
//-----------------------------------------------------------------------------

int64_t sa1_rom_offset(const Sa1* s, uint8_t bank, uint16_t offset) {
  if (!s->rom || !s->rom_size) return -1;
  uint32_t address;
  if (!(bank & 0x40) && offset >= 0x8000) {
    const uint32_t linear = ((bank & 0x80) ? 0x200000u : 0u) + uint32_t(bank & 0x7F) * 0x8000u + (offset & 0x7FFF);
    const int area = int(linear >> 20) & 3;
    address = s->regs.area_enable[area] ? uint32_t(s->regs.area_block[area]) * 0x100000u + (linear & 0xFFFFF)
                                        : linear;
  } else if (bank >= 0xC0) {
    const int area = (bank - 0xC0) >> 4;
    address = uint32_t(s->regs.area_block[area]) * 0x100000u + ((uint32_t(bank - 0xC0) * 0x10000u + offset) & 0xFFFFF);
  } else {
    return -1;
  }
  address &= 0x7FFFFF;
  const uint32_t size = s->rom_size;
  return (size & (size - 1)) == 0 ? address & (size - 1) : address % size;
}

namespace {

// The SNES vector override of $00/$80:FFEA-FFEB and FFEE-FFEF: true with
// the byte in `out`.
inline bool snes_vector_override(const Sa1* s, uint8_t bank, uint16_t offset, uint8_t* out) {
  if ((bank & 0x7F) != 0) return false;
  if ((offset == 0xFFEA || offset == 0xFFEB) && s->regs.snes_nmi_override) {
    *out = uint8_t(s->regs.snes_nmi_vec >> ((offset & 1) * 8));
    return true;
  }
  if ((offset == 0xFFEE || offset == 0xFFEF) && s->regs.snes_irq_override) {
    *out = uint8_t(s->regs.snes_irq_vec >> ((offset & 1) * 8));
    return true;
  }
  return false;
}

}  // namespace

uint8_t sa1_rom_read_decoded(const Sa1* s, uint8_t bank, uint16_t offset, uint8_t open_bus, bool snes_override) {
  uint8_t v;
  if (snes_override && snes_vector_override(s, bank, offset, &v)) return v;
  const int64_t at = sa1_rom_offset(s, bank, offset);
  return at >= 0 ? s->rom[at] : open_bus;
}

namespace {

constexpr uint32_t kPageBytes = 1u << kSa1PageShift;

// The index of the first byte of a page of `size` bytes that starts at
// `at` (taken modulo `size`), or -1 when the page would run past its end.
inline int64_t page_run(uint32_t at, uint32_t size) {
  if (size < kPageBytes) return -1;
  const uint32_t first = (size & (size - 1)) == 0 ? at & (size - 1) : at % size;
  return first + kPageBytes <= size ? int64_t(first) : -1;
}

}  // namespace

namespace {

bool cpu_read16_callback(void* user, uint32_t lo, uint32_t hi, uint16_t* out);

// The CPU's read pages from the table: an 8 KiB page whose quarters are
// ROM (or BW-RAM) in one run of bytes is read in line. Stepwise, none.
void hand_over_read_pages(Sa1* s) {
  if (!s->cpu || !s->core->read_pages) return;
  if (s_stepwise) {
    s->core->read_pages(s->cpu, nullptr);
    if (s->core->word_reads) s->core->word_reads(s->cpu, nullptr);
    s->inline_on = 0;
    return;
  }
  if (s->core->word_reads) s->core->word_reads(s->cpu, cpu_read16_callback);
  constexpr uint32_t kQuarters = 1u << (kSa1ReadPageShift - kSa1PageShift);
  Sa1ReadPages pages;
  for (uint32_t q = 0; q < kSa1ReadPages; q++) {
    const uint32_t first = q * kQuarters;
    const uint8_t kind = s->page_kind[first];
    bool run = kind == kSa1PageRom || kind == kSa1PageBwram;
    for (uint32_t i = 1; run && i < kQuarters; i++)
      run = s->page_kind[first + i] == kind && s->page_base[first + i] == s->page_base[first] + i * kPageBytes;
    pages.base[q] = run ? s->page_base[first] : nullptr;
    pages.bwram[q] = run && kind == kSa1PageBwram;
  }
  pages.reads = &s->inline_reads;
  pages.bwram_clocks = &s->inline_bwram_clocks;
  pages.bus = &s->bus_latch;
  s->core->read_pages(s->cpu, &pages);
  s->inline_on = 1;
}

}  // namespace

void sa1_rebuild_pages(Sa1* s) {
  settle(s);
  forget_repeat(s);
  forget_loops(s);
  for (uint32_t page = 0; page < kSa1Pages; page++) {
    const uint32_t address = page << kSa1PageShift;
    const uint8_t bank = uint8_t(address >> 16);
    const uint16_t offset = uint16_t(address);
    uint8_t kind = kSa1PageDecode;
    const uint8_t* base = nullptr;
    if ((bank & 0x7F) == 0 && offset >= 0xF800) {
      // The vector bytes: the SA-1's own while it takes an interrupt, the
      // ones it hands the CPU while an override is on.
    } else if (!(bank & 0x40) && offset < 0x8000) {
      if (offset < 0x0800 || (offset >= 0x3000 && offset < 0x3800)) {
        kind = kSa1PageIram;
        base = s->iram;
      } else if (offset >= 0x6000 && !s->regs.sa1_bitmap_view) {
        const int64_t at = page_run(uint32_t(s->regs.sa1_bw_block) * 0x2000u + (offset & 0x1FFF), s->bwram_size);
        if (at >= 0) {
          kind = kSa1PageBwram;
          base = s->bwram + at;
        }
      }
    } else if (bank >= 0x40 && bank < 0x60) {
      const int64_t at = page_run(address - 0x400000, s->bwram_size);
      if (at >= 0) {
        kind = kSa1PageBwram;
        base = s->bwram + at;
      }
    } else if (!(bank & 0x40) || bank >= 0xC0) {
      const int64_t first = sa1_rom_offset(s, bank, offset);
      if (first >= 0 && uint64_t(first) + kPageBytes <= s->rom_size &&
          sa1_rom_offset(s, bank, uint16_t(offset + kPageBytes - 1)) == first + kPageBytes - 1) {
        kind = kSa1PageRom;
        base = s->rom + first;
      }
    }
    s->page_kind[page] = kind;
    s->page_base[page] = base;
  }
  hand_over_read_pages(s);
}

//-----------------------------------------------------------------------------
// [SECTION] Bitmap view
//-----------------------------------------------------------------------------

namespace {

// Pixel p of the packed bitmap view of BW-RAM: its byte address and shift.
struct PixelSlot {
  uint32_t byte;
  int shift, mask;
};
inline PixelSlot pixel_slot(const Sa1* s, uint32_t p) {
  if (s->regs.bitmap_2bpp) return {p >> 2, int(p & 3) * 2, 0x03};
  return {p >> 1, int(p & 1) * 4, 0x0F};
}

uint8_t pixel_read(Sa1* s, uint32_t p) {
  const PixelSlot slot = pixel_slot(s, p);
  if (!s->bwram_size) return s->bus_latch;
  return uint8_t((s->bwram[sa1_bw_index(s, slot.byte)] >> slot.shift) & slot.mask);
}

void pixel_write(Sa1* s, uint32_t p, uint8_t value) {
  const PixelSlot slot = pixel_slot(s, p);
  if (!s->bwram_size || sa1_bw_protected(s, slot.byte)) return;
  uint8_t& b = s->bwram[sa1_bw_index(s, slot.byte)];
  b = uint8_t((b & ~(slot.mask << slot.shift)) | ((value & slot.mask) << slot.shift));
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Register reads
//-----------------------------------------------------------------------------

namespace {

uint8_t snes_status(const Sa1* s) {
  const Sa1Regs& r = s->regs;
  return uint8_t(r.irq_to_snes_flag << 7 | r.snes_irq_override << 6 | r.conv_irq_flag << 5 |
                 r.snes_nmi_override << 4 | (r.msg_to_snes & 0x0F));
}

uint8_t sa1_register_read(Sa1* s, uint16_t address) {
  Sa1Regs& r = s->regs;
  settle_timer(s);
  switch (address) {
    case 0x2301:
      return uint8_t(r.irq_from_snes_flag << 7 | r.timer_flag << 6 | r.dma_flag << 5 | r.nmi_from_snes_flag << 4 |
                     (r.msg_to_sa1 & 0x0F));
    case 0x2302:
      r.latch_h = uint16_t(s->timer_h / 4);
      r.latch_v = s->timer_v;
      return uint8_t(r.latch_h);
    case 0x2303: return uint8_t(r.latch_h >> 8);
    case 0x2304: return uint8_t(r.latch_v);
    case 0x2305: return uint8_t(r.latch_v >> 8);
    case 0x2306: case 0x2307: case 0x2308: case 0x2309: case 0x230A:
      return uint8_t(r.arith_result >> ((address - 0x2306) * 8));
    case 0x230B: return uint8_t(r.arith_overflow << 7);
    case 0x230C: return uint8_t(sa1_bit_window(s));
    case 0x230D: {
      const uint8_t v = uint8_t(sa1_bit_window(s) >> 8);
      if (r.br_auto) sa1_bit_advance(s);
      return v;
    }
    default: return 0xFF;
  }
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Register writes
//-----------------------------------------------------------------------------

namespace {

inline void set_low(uint16_t& field, uint8_t v) { field = uint16_t((field & 0xFF00) | v); }
inline void set_high(uint16_t& field, uint8_t v) { field = uint16_t((field & 0x00FF) | v << 8); }
inline void set_byte(uint32_t& field, int n, uint8_t v) {
  field = (field & ~(0xFFu << (n * 8))) | uint32_t(v) << (n * 8);
}

// $2231-$2237, written by either CPU.
void shared_register_write(Sa1* s, uint16_t address, uint8_t v) {
  Sa1Regs& r = s->regs;
  switch (address) {
    case 0x2231: {
      r.conv_end = v >> 7;
      const uint8_t chars = (v >> 2) & 7;
      r.conv_chars_log = chars > 5 ? 5 : chars;
      r.conv_depth = (v & 3) == 3 ? 2 : (v & 3);
      if (v & 0x80) s->conv1_active = 0;
      break;
    }
    case 0x2232: case 0x2233: case 0x2234: set_byte(r.dma_src, address - 0x2232, v); break;
    case 0x2235: set_byte(r.dma_dst, 0, v); break;
    case 0x2236:
      set_byte(r.dma_dst, 1, v);
      if (!r.dma_enable) break;
      if (r.dma_char_mode) {
        if (r.dma_type1) {
          r.conv_irq_flag = 1;
          s->conv1_active = 1;
          sa1_note_irq_line(s);
        }
      } else if (!r.dma_dest_bwram) {
        sa1_run_normal_dma(s);
      }
      break;
    case 0x2237:
      set_byte(r.dma_dst, 2, v);
      if (r.dma_enable && !r.dma_char_mode && r.dma_dest_bwram) sa1_run_normal_dma(s);
      break;
    default: break;
  }
}

void cpu_reset_to_vector(Sa1* s) {
  if (!s->cpu) return;
  s->core->reset(s->cpu);
  Sa1CpuRegs c;
  s->core->get(s->cpu, &c);
  c.pc = s->regs.sa1_reset_vec;
  c.pb = c.db = 0;
  c.waiting = c.stopped = 0;
  s->core->set(s->cpu, &c);
}

void snes_register_write(Sa1* s, uint16_t address, uint8_t v) {
  Sa1Regs& r = s->regs;
  switch (address) {
    case 0x2200:
      if (r.sa1_reset && !(v & 0x20)) {
        cpu_reset_to_vector(s);
        r.sa1_iram_we = 0;
      }
      r.irq_to_sa1_req = v >> 7;
      r.sa1_wait = (v >> 6) & 1;
      r.sa1_reset = (v >> 5) & 1;
      r.nmi_to_sa1_req = (v >> 4) & 1;
      r.msg_to_sa1 = v & 0x0F;
      if (v & 0x80) r.irq_from_snes_flag = 1;
      if (v & 0x10) {
        r.nmi_from_snes_flag = 1;
        s->nmi_taken = 0;  // a new edge
      }
      break;
    case 0x2201:
      r.sa1_to_snes_irq_en = v >> 7;
      r.conv_irq_en = (v >> 5) & 1;
      sa1_note_irq_line(s);
      break;
    case 0x2202:
      if (v & 0x80) r.irq_to_snes_flag = 0;
      if (v & 0x20) r.conv_irq_flag = 0;
      sa1_note_irq_line(s);
      break;
    case 0x2203: set_low(r.sa1_reset_vec, v); break;
    case 0x2204: set_high(r.sa1_reset_vec, v); break;
    case 0x2205: set_low(r.sa1_nmi_vec, v); break;
    case 0x2206: set_high(r.sa1_nmi_vec, v); break;
    case 0x2207: set_low(r.sa1_irq_vec, v); break;
    case 0x2208: set_high(r.sa1_irq_vec, v); break;
    case 0x2220: case 0x2221: case 0x2222: case 0x2223: {
      // The page table changes only with the mapping (a program that
      // writes the same block over and over, as a DMA to the register
      // does, leaves it).
      const int area = address - 0x2220;
      if (r.area_enable[area] == v >> 7 && r.area_block[area] == (v & 7)) break;
      r.area_enable[area] = v >> 7;
      r.area_block[area] = v & 7;
      sa1_rebuild_pages(s);
      break;
    }
    case 0x2224: r.snes_bw_block = v & 0x1F; break;
    case 0x2226: r.snes_bw_we = v >> 7; break;
    case 0x2228: r.bw_protect_code = v & 0x0F; break;
    case 0x2229: r.snes_iram_we = v; break;
    default:
      if (address >= 0x2231 && address <= 0x2237) shared_register_write(s, address, v);
      break;
  }
}

void sa1_register_write(Sa1* s, uint16_t address, uint8_t v) {
  Sa1Regs& r = s->regs;
  settle_timer(s);
  switch (address) {
    case 0x2209:
      r.irq_to_snes_req = v >> 7;
      if (v & 0x80) r.irq_to_snes_flag = 1;
      sa1_note_irq_line(s);
      r.snes_irq_override = (v >> 6) & 1;
      r.snes_nmi_override = (v >> 4) & 1;
      r.msg_to_snes = v & 0x0F;
      break;
    case 0x220A:
      r.irq_from_snes_en = v >> 7;
      r.timer_irq_en = (v >> 6) & 1;
      r.dma_irq_en = (v >> 5) & 1;
      r.nmi_from_snes_en = (v >> 4) & 1;
      break;
    case 0x220B:
      if (v & 0x80) r.irq_from_snes_flag = 0;
      if (v & 0x40) r.timer_flag = 0;
      if (v & 0x20) r.dma_flag = 0;
      if (v & 0x10) r.nmi_from_snes_flag = 0;
      break;
    case 0x220C: set_low(r.snes_nmi_vec, v); break;
    case 0x220D: set_high(r.snes_nmi_vec, v); break;
    case 0x220E: set_low(r.snes_irq_vec, v); break;
    case 0x220F: set_high(r.snes_irq_vec, v); break;
    case 0x2210:
      r.timer_linear = v >> 7;
      r.timer_v_en = (v >> 1) & 1;
      r.timer_h_en = v & 1;
      break;
    case 0x2211: s->timer_h = 0; s->timer_v = 0; break;
    case 0x2212: set_low(r.timer_h_pos, v); break;
    case 0x2213: set_high(r.timer_h_pos, v); break;
    case 0x2214: set_low(r.timer_v_pos, v); break;
    case 0x2215: set_high(r.timer_v_pos, v); break;
    case 0x2225:
      r.sa1_bitmap_view = v >> 7;
      r.sa1_bw_block = v & 0x7F;
      sa1_rebuild_pages(s);
      break;
    case 0x2227: r.sa1_bw_we = v >> 7; break;
    case 0x222A: r.sa1_iram_we = v; break;
    case 0x2230:
      r.dma_enable = v >> 7;
      r.dma_priority = (v >> 6) & 1;
      r.dma_char_mode = (v >> 5) & 1;
      r.dma_type1 = (v >> 4) & 1;
      r.dma_dest_bwram = (v >> 2) & 1;
      r.dma_source = v & 3;
      if (!(v & 0x80)) s->conv_line = 0;
      break;
    case 0x2238: set_low(r.dma_count, v); break;
    case 0x2239: set_high(r.dma_count, v); break;
    case 0x223F: r.bitmap_2bpp = v >> 7; break;
    case 0x2250:
      r.arith_cumulative = (v >> 1) & 1;
      r.arith_div = v & 1;
      if (v & 0x02) r.arith_result = 0;
      break;
    case 0x2251: r.ma = int16_t((r.ma & 0xFF00) | v); break;
    case 0x2252: r.ma = int16_t((r.ma & 0x00FF) | v << 8); break;
    case 0x2253: set_low(r.mb, v); break;
    case 0x2254:
      set_high(r.mb, v);
      sa1_arith_run(s);
      break;
    case 0x2258:
      r.br_auto = v >> 7;
      r.br_count = (v & 0x0F) ? (v & 0x0F) : 16;
      if (!(v & 0x80)) sa1_bit_advance(s);
      break;
    case 0x2259: set_byte(r.br_addr, 0, v); break;
    case 0x225A: set_byte(r.br_addr, 1, v); break;
    case 0x225B:
      set_byte(r.br_addr, 2, v);
      r.br_offset = 0;
      break;
    default:
      if (address >= 0x2231 && address <= 0x2237) {
        shared_register_write(s, address, v);
      } else if (address >= 0x2240 && address <= 0x224F) {
        r.bitmap_regs[address - 0x2240] = v;
        if ((address == 0x2247 || address == 0x224F) && r.dma_enable && r.dma_char_mode && !r.dma_type1)
          sa1_type2_step(s);
      }
      break;
  }
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] The SA-1's bus
//-----------------------------------------------------------------------------

namespace {

inline bool iram_offset(uint16_t offset) { return offset < 0x0800 || (offset >= 0x3000 && offset < 0x3800); }

// The wait cycles of an SA-1 access by page kind, for the CPU's latest bus
// address. ROM: one while the CPU is on ROM too. I-RAM and BW-RAM are
// shared with the CPU as well, and the CPU goes first. Its I-RAM cycle (6
// master clocks) leaves the SA-1 one cycle in three, so an SA-1 I-RAM
// access while the CPU is on I-RAM waits two cycles; its BW-RAM cycle (8
// master clocks) leaves the SA-1 half the time, so an SA-1 BW-RAM access
// (already two cycles) waits two more. ROM and BW-RAM follow the address
// the CPU leaves on the cartridge's bus; I-RAM, inside the chip, follows
// the CPU's own accesses, so it is the SA-1's alone while the CPU pauses for
// its memory refresh (the board's "both on I-RAM" figure, 3.72 MHz, is a
// third of the SA-1's speed with those pauses free). A general DMA to or
// from I-RAM takes it one byte in 8 master clocks: the SA-1 gets every
// other cycle (the board's 5.51 MHz for an SA-1 on I-RAM then).
// What the CPU's bus address is on, by 2 KiB page.
enum CpuOn : uint8_t { kCpuOnOther = 0, kCpuOnRom, kCpuOnIram, kCpuOnBwram };
struct CpuOnPages {
  uint8_t on[kSa1Pages] = {};
  constexpr CpuOnPages() {
    for (uint32_t page = 0; page < kSa1Pages; page++) {
      const uint32_t bank = page >> (16 - kSa1PageShift);
      const uint32_t offset = (page << kSa1PageShift) & 0xFFFF;
      if ((!(bank & 0x40) && offset >= 0x8000) || bank >= 0xC0) on[page] = kCpuOnRom;
      else if (!(bank & 0x40) && offset >= 0x3000 && offset < 0x3800) on[page] = kCpuOnIram;
      else if ((!(bank & 0x40) && offset >= 0x6000) || (bank >= 0x40 && bank < 0x50)) on[page] = kCpuOnBwram;
    }
  }
};
constexpr CpuOnPages kCpuOnPages;

void work_out_waits(Sa1* s) {
  s->alone = nullptr;
  const uint8_t on = kCpuOnPages.on[(s->cpu_bus_address & 0xFFFFFF) >> kSa1PageShift];
  s->kind_wait[kSa1PageDecode] = 0;
  s->kind_wait[kSa1PageRom] = on == kCpuOnRom;
  s->kind_wait[kSa1PageIram] = on == kCpuOnIram && !s->cpu_refresh ? (s->cpu_dma ? 1 : 2) : 0;
  s->kind_wait[kSa1PageBwram] = on == kCpuOnBwram ? 3 : 1;
}
inline void rom_access_wait(Sa1* s) { s->wait_cycles += s->kind_wait[kSa1PageRom]; }
inline void iram_access_wait(Sa1* s) { s->wait_cycles += s->kind_wait[kSa1PageIram]; }
inline void bwram_access_wait(Sa1* s) { s->wait_cycles += s->kind_wait[kSa1PageBwram]; }

// The SA-1's own interrupt vectors in bank $00 while it takes an interrupt.
inline bool own_vector(const Sa1* s, uint8_t bank, uint16_t offset, uint8_t* out) {
  if (bank != 0 || !s->vector_kind) return false;
  switch (offset) {
    case 0xFFEA: case 0xFFEB: case 0xFFEE: case 0xFFEF: case 0xFFFA: case 0xFFFB: case 0xFFFE: case 0xFFFF: break;
    default: return false;
  }
  const uint16_t vector = s->vector_kind == 1 ? s->regs.sa1_nmi_vec : s->regs.sa1_irq_vec;
  *out = uint8_t(vector >> ((offset & 1) * 8));
  return true;
}

inline uint32_t sa1_window_address(const Sa1* s, uint16_t offset) {
  return uint32_t(s->regs.sa1_bw_block) * 0x2000u + (offset & 0x1FFF);
}

uint8_t bus_read(Sa1* s, uint32_t address24) {
  const uint32_t page = address24 >> kSa1PageShift;
  const uint8_t kind = s->page_kind[page];
  uint8_t v;
  if (kind != kSa1PageDecode) {
    s->wait_cycles += s->kind_wait[kind];
    v = s->page_base[page][address24 & (kPageBytes - 1)];
    s->bus_latch = v;
    return v;
  }
  const uint8_t bank = uint8_t(address24 >> 16);
  const uint16_t offset = uint16_t(address24);
  if (own_vector(s, bank, offset, &v)) {
  } else if (!(bank & 0x40)) {
    if (iram_offset(offset)) {
      iram_access_wait(s);
      v = s->iram[offset & 0x7FF];
    } else if (offset >= 0x2200 && offset < 0x2400) {
      v = sa1_register_read(s, offset);
    } else if (offset >= 0x6000 && offset < 0x8000) {
      bwram_access_wait(s);
      v = s->regs.sa1_bitmap_view ? pixel_read(s, sa1_window_address(s, offset))
                                  : sa1_bw_load(s, sa1_window_address(s, offset));
    } else if (offset >= 0x8000) {
      rom_access_wait(s);
      v = sa1_rom_read(s, bank, offset, s->bus_latch, true);
    } else {
      v = s->bus_latch;
    }
  } else if (bank < 0x60) {
    bwram_access_wait(s);
    v = sa1_bw_load(s, address24 - 0x400000);
  } else if (bank < 0x70) {
    bwram_access_wait(s);
    v = pixel_read(s, address24 - 0x600000);
  } else if (bank < 0x80) {
    v = s->bus_latch;
  } else {  // $C0-$FF
    rom_access_wait(s);
    v = sa1_rom_read(s, bank, offset, s->bus_latch, true);
  }
  s->bus_latch = v;
  return v;
}

void bus_write(Sa1* s, uint32_t address24, uint8_t v) {
  const uint8_t bank = uint8_t(address24 >> 16);
  const uint16_t offset = uint16_t(address24);
  s->bus_latch = v;
  if (!(bank & 0x40)) {
    if (iram_offset(offset)) {
      iram_access_wait(s);
      if ((s->regs.sa1_iram_we >> ((offset >> 8) & 7)) & 1) s->iram[offset & 0x7FF] = v;
    } else if (offset >= 0x2200 && offset < 0x2400) {
      s->registers_written = 1;
      sa1_register_write(s, offset, v);
    } else if (offset >= 0x6000 && offset < 0x8000) {
      bwram_access_wait(s);
      if (s->regs.sa1_bitmap_view) pixel_write(s, sa1_window_address(s, offset), v);
      else sa1_bw_store(s, sa1_window_address(s, offset), v);
    } else if (offset >= 0x8000) {
      rom_access_wait(s);
    }
  } else if (bank < 0x60) {
    bwram_access_wait(s);
    sa1_bw_store(s, address24 - 0x400000, v);
  } else if (bank < 0x70) {
    bwram_access_wait(s);
    pixel_write(s, address24 - 0x600000, v);
  } else if (bank >= 0xC0) {
    rom_access_wait(s);
  }
}

uint8_t cpu_read_callback(void* user, uint32_t address24) {
  return bus_read(static_cast<Sa1*>(user), address24 & 0xFFFFFF);
}
// Two reads of one page of the table (not the decoder's): each byte's wait,
// the latch left with the second.
bool cpu_read16_callback(void* user, uint32_t lo, uint32_t hi, uint16_t* out) {
  Sa1* s = static_cast<Sa1*>(user);
  lo &= 0xFFFFFF;
  if ((hi & 0xFFFFFF) != lo + 1 || (lo & (kPageBytes - 1)) == kPageBytes - 1) return false;
  const uint32_t page = lo >> kSa1PageShift;
  const uint8_t kind = s->page_kind[page];
  if (kind == kSa1PageDecode) return false;
  s->wait_cycles += 2u * s->kind_wait[kind];
  const uint8_t* at = s->page_base[page] + (lo & (kPageBytes - 1));
  s->bus_latch = at[1];
  *out = uint16_t(at[0] | at[1] << 8);
  return true;
}
void cpu_write_callback(void* user, uint32_t address24, uint8_t value) {
  bus_write(static_cast<Sa1*>(user), address24 & 0xFFFFFF, value);
}

}  // namespace

uint8_t sa1_bus_read(Sa1* sa1, uint32_t address24) {
  if (!sa1) return 0;
  settle(sa1);
  return bus_read(sa1, address24 & 0xFFFFFF);
}
void sa1_bus_write(Sa1* sa1, uint32_t address24, uint8_t value) {
  if (!sa1) return;
  settle(sa1);
  forget_repeat(sa1);
  bus_write(sa1, address24 & 0xFFFFFF, value);
}

//-----------------------------------------------------------------------------
// [SECTION] The SNES side
//-----------------------------------------------------------------------------

namespace {

inline uint32_t snes_window_address(const Sa1* s, uint16_t offset) {
  return uint32_t(s->regs.snes_bw_block) * 0x2000u + (offset & 0x1FFF);
}

uint8_t snes_bw_read(Sa1* s, uint32_t address) {
  if (s->conv1_active) {
    forget_repeat(s);  // the conversion stores into I-RAM
    return sa1_type1_read(s, s->bwram_size ? sa1_bw_index(s, address) : address);
  }
  if (!s->bwram_size) return s->bus_latch;
  return s->bwram[sa1_bw_index(s, address)];
}

}  // namespace

namespace {
__attribute__((noinline)) uint8_t cpu_read_settled(Sa1* s, uint8_t bank, uint16_t offset, uint8_t open_bus) {
  settle_behind(s);
  return sa1_cpu_read(s, bank, offset, open_bus);
}
}  // namespace

uint8_t sa1_cpu_read(Sa1* sa1, uint8_t bank, uint16_t offset, uint8_t open_bus) {
  if (!sa1) return open_bus;
  Sa1* s = sa1;
  // Behind its syncs the SA-1 has changed none of what the read answers (a
  // pass repeating alone stores nothing) but its latch; a type-1 conversion
  // the read runs stores into I-RAM, so it is brought level first.
  if (__builtin_expect(s->behind != 0, 0)) {
    if (__builtin_expect(s->conv1_active, 0)) return cpu_read_settled(s, bank, offset, open_bus);
    cpu_set_latch(s, open_bus);
  } else {
    s->bus_latch = open_bus;
  }
  if (!(bank & 0x40)) {
    if (offset >= 0x2200 && offset < 0x2400) return offset == 0x2300 ? snes_status(s) : open_bus;
    if (offset >= 0x3000 && offset < 0x3800) return s->iram[offset & 0x7FF];
    if (offset >= 0x6000 && offset < 0x8000) return snes_bw_read(s, snes_window_address(s, offset));
    return sa1_rom_read(s, bank, offset, open_bus, true);
  }
  if (bank < 0x50) return snes_bw_read(s, uint32_t(bank & 0x0F) * 0x10000u + offset);
  return sa1_rom_read(s, bank, offset, open_bus, true);
}


void sa1_cpu_write(Sa1* sa1, uint8_t bank, uint16_t offset, uint8_t value) {
  if (!sa1) return;
  Sa1* s = sa1;
  settle(s);
  s->bus_latch = value;
  forget_repeat(s);
  if (!(bank & 0x40)) {
    if (offset >= 0x2200 && offset < 0x2400) {
      snes_register_write(s, offset, value);
    } else if (offset >= 0x3000 && offset < 0x3800) {
      if ((s->regs.snes_iram_we >> ((offset >> 8) & 7)) & 1) s->iram[offset & 0x7FF] = value;
    } else if (offset >= 0x6000 && offset < 0x8000) {
      sa1_bw_store(s, snes_window_address(s, offset), value);
    }
    return;
  }
  if (bank < 0x50) sa1_bw_store(s, uint32_t(bank & 0x0F) * 0x10000u + offset, value);
}

bool sa1_cpu_reads_rom(const Sa1* sa1, uint8_t bank, uint16_t offset) {
  // The CPU's ROM windows are the SA-1's; its ROM pages leave out the
  // vector bytes.
  return sa1 && sa1->page_kind[(uint32_t(bank) << 16 | offset) >> kSa1PageShift] == kSa1PageRom;
}

uint8_t sa1_cpu_read_rom(Sa1* sa1, uint8_t bank, uint16_t offset, uint8_t open_bus) {
  const uint32_t page = (uint32_t(bank) << 16 | offset) >> kSa1PageShift;
  cpu_set_latch(sa1, open_bus);
  return sa1->page_base[page][offset & (kPageBytes - 1)];
}

const Sa1CpuRomView* sa1_cpu_rom_view(Sa1* sa1) { return sa1 ? &sa1->rom_view : nullptr; }

uint8_t* sa1_cpu_memory_ptr(Sa1* sa1, uint8_t bank, uint16_t offset) {
  if (!sa1) return nullptr;
  Sa1* s = sa1;
  if (!(bank & 0x40)) {
    if (offset >= 0x3000 && offset < 0x3800) return s->iram + (offset & 0x7FF);
    if (offset >= 0x6000 && offset < 0x8000)
      return s->bwram_size ? s->bwram + sa1_bw_index(s, snes_window_address(s, offset)) : nullptr;
    if (offset < 0x8000) return nullptr;
    uint8_t unused;
    if (snes_vector_override(s, bank, offset, &unused)) return nullptr;
  } else if (bank < 0x50) {
    return s->bwram_size ? s->bwram + sa1_bw_index(s, uint32_t(bank & 0x0F) * 0x10000u + offset) : nullptr;
  } else if (bank < 0xC0) {
    return nullptr;
  }
  const int64_t at = sa1_rom_offset(s, bank, offset);
  return at >= 0 ? s->rom + at : nullptr;
}

void sa1_set_level_note(Sa1* sa1, uint8_t* note) {
  if (sa1) sa1->level_note = note;
}

int sa1_cpu_irq_pending(Sa1* sa1) {
  if (!sa1) return 0;
  const Sa1Regs& r = sa1->regs;
  return (r.sa1_to_snes_irq_en & r.irq_to_snes_flag) | (r.conv_irq_en & r.conv_irq_flag);
}

void sa1_set_irq_note(Sa1* sa1, uint8_t* note) {
  if (!sa1) return;
  sa1->irq_note = note;
  if (note) *note = uint8_t(sa1_cpu_irq_pending(sa1));
}

bool sa1_cpu_irq_enabled(const Sa1* sa1) { return sa1 && (sa1->regs.sa1_to_snes_irq_en || sa1->regs.conv_irq_en); }

void sa1_set_cpu_bus_address(Sa1* sa1, uint32_t address) {
  if (!sa1 || sa1->cpu_bus_address == (address & 0xFFFFFF)) return;
  settle(sa1);
  sa1->cpu_bus_address = address & 0xFFFFFF;
  work_out_waits(sa1);
}

void sa1_set_cpu_refresh(Sa1* sa1, int refreshing) {
  if (!sa1 || sa1->cpu_refresh == (refreshing != 0)) return;
  settle(sa1);
  sa1->cpu_refresh = refreshing != 0;
  work_out_waits(sa1);
}

void sa1_set_cpu_dma(Sa1* sa1, int dma) {
  if (!sa1 || sa1->cpu_dma == (dma != 0)) return;
  settle(sa1);
  sa1->cpu_dma = dma != 0;
  work_out_waits(sa1);
}

//-----------------------------------------------------------------------------
// [SECTION] Life cycle
//-----------------------------------------------------------------------------

Sa1* sa1_create(uint8_t* rom, uint32_t rom_size, uint8_t* bwram, uint32_t bwram_size) {
  Sa1* s = static_cast<Sa1*>(calloc(1, sizeof(Sa1)));
  if (!s) return nullptr;
  s->rom = rom;
  s->rom_size = rom ? rom_size : 0;
  s->bwram = bwram;
  s->bwram_size = bwram ? bwram_size : 0;
  s->rom_view = Sa1CpuRomView{s->page_kind, s->page_base, &s->bus_latch, &s->behind};
  if (s_core) {
    s->core = s_core;
    s->cpu = s_core->create(s, cpu_read_callback, cpu_write_callback);
    if (!s->cpu) {
      free(s);
      return nullptr;
    }
    s->core->fields(s->cpu, &s->fields);
    const Sa1CpuFields& f = s->fields;
    if (std::endian::native == std::endian::little && f.nmi_wanted == f.irq_wanted + 1 &&
        f.waiting == f.irq_wanted + 2 && f.stopped == f.irq_wanted + 3)
      s->state_word = f.irq_wanted;
  }
  sa1_reset(s);
  return s;
}

void sa1_destroy(Sa1* sa1) {
  if (!sa1) return;
  settle(sa1);
  flush_counts(sa1);
  if (sa1->cpu) flush_loops(sa1);
  if (sa1->cpu) sa1->core->destroy(sa1->cpu);
  free(sa1);
}

void sa1_reset(Sa1* sa1) {
  if (!sa1) return;
  Sa1* s = sa1;
  settle(s);
  if (s->cpu) flush_counts(s);
  memset(&s->regs, 0, sizeof s->regs);
  memset(s->iram, 0, sizeof s->iram);
  s->bus_latch = 0xFF;
  s->vector_kind = 0;
  s->wait_cycles = 0;
  s->cpu_bus_address = 0;
  if (s->cpu) s->core->reset(s->cpu);
  s->regs.sa1_reset = 1;
  for (int i = 0; i < 4; i++) s->regs.area_block[i] = uint8_t(i);
  s->regs.bw_protect_code = 15;
  s->regs.br_count = 16;
  s->clock = 0;
  s->instructions = 0;
  s->timer_h = 0;
  s->timer_v = 0;
  s->conv_line = 0;
  s->conv1_active = 0;
  s->vector_kind = 0;
  s->wait_cycles = 0;
  s->bus_latch = 0xFF;
  s->nmi_taken = 0;
  s->cpu_refresh = 0;
  s->cpu_dma = 0;
  // The machine's clock runs on through a reset: the next sync anchors.
  s->anchored = 0;
  if (s->level_note) *s->level_note = 0;
  sa1_note_irq_line(s);
  work_out_waits(s);
  sa1_rebuild_pages(s);
}

//-----------------------------------------------------------------------------
// [SECTION] Timer and synchronisation
//-----------------------------------------------------------------------------

// The per-count rule, worked out for a whole stretch of counts at once.
void sa1_timer_advance(Sa1* s, uint64_t n) {
  Sa1Regs& r = s->regs;
  const uint32_t h_limit = r.timer_linear ? 2048 : 1364;
  if (n < h_limit && s->timer_h < h_limit) {
    // At most one line end on the way: the counts before it on this line,
    // the rest on the next. A match is a position the stretch passes.
    const uint32_t h0 = s->timer_h, h1 = uint32_t(h0 + n);
    const uint32_t h_match = uint32_t(r.timer_h_pos) * 4;
    const uint16_t v0 = s->timer_v;
    bool hit = false;
    if (h1 < h_limit) {
      s->timer_h = h1;
      if (r.timer_h_en) hit = h_match > h0 && h_match <= h1 && (!r.timer_v_en || v0 == r.timer_v_pos);
    } else {
      const uint32_t h2 = h1 - h_limit;
      const uint16_t v1 = r.timer_linear ? uint16_t((v0 + 1) & 0x1FF) : (v0 >= 261 ? 0 : uint16_t(v0 + 1));
      s->timer_h = h2;
      s->timer_v = v1;
      if (r.timer_h_en) {
        const bool on_first = h_match > h0 && h_match < h_limit && (!r.timer_v_en || v0 == r.timer_v_pos);
        const bool on_next = h_match <= h2 && (!r.timer_v_en || v1 == r.timer_v_pos);
        hit = on_first || on_next;
      } else if (r.timer_v_en) {
        hit = v1 == r.timer_v_pos;
      }
    }
    if (hit) r.timer_flag = 1;
    return;
  }
  if (!r.timer_h_en && !r.timer_v_en) {
    const uint64_t h = s->timer_h + n;
    const uint64_t lines = h / h_limit;
    s->timer_h = uint32_t(h % h_limit);
    if (r.timer_linear) s->timer_v = uint16_t((s->timer_v + lines) & 0x1FF);
    else s->timer_v = uint16_t((s->timer_v + lines) % 262);
    return;
  }
  const uint32_t h_match = uint32_t(r.timer_h_pos) * 4;
  for (uint64_t i = 0; i < n; i++) {
    if (++s->timer_h >= h_limit) {
      s->timer_h = 0;
      if (r.timer_linear) s->timer_v = uint16_t((s->timer_v + 1) & 0x1FF);
      else s->timer_v = s->timer_v >= 261 ? 0 : uint16_t(s->timer_v + 1);
    }
    bool hit;
    if (r.timer_h_en && r.timer_v_en) hit = s->timer_h == h_match && s->timer_v == r.timer_v_pos;
    else if (r.timer_h_en) hit = s->timer_h == h_match;
    else hit = s->timer_h == 0 && s->timer_v == r.timer_v_pos;
    if (hit) r.timer_flag = 1;
  }
}

namespace {

// A stretch that ends on its line with no dot position to match is a count
// of dots; the rest takes the whole rule.
inline void timer_advance(Sa1* s, uint64_t n) {
  const uint32_t h_limit = s->regs.timer_linear ? 2048 : 1364;
  if (!s->regs.timer_h_en && n < h_limit && s->timer_h + n < h_limit) {
    s->timer_h += uint32_t(n);
    return;
  }
  sa1_timer_advance(s, n);
}

inline bool halted(const Sa1* s) { return (s->regs.sa1_wait | s->regs.sa1_reset) || !s->cpu; }

// Opcodes that send the program counter elsewhere (the branches when taken).
constexpr bool changes_flow(uint8_t op) {
  switch (op) {
    case 0x10: case 0x30: case 0x50: case 0x70: case 0x80: case 0x82: case 0x90: case 0xB0: case 0xD0: case 0xF0:
    case 0x20: case 0x22: case 0x4C: case 0x5C: case 0x6C: case 0x7C: case 0xDC: case 0xFC:
    case 0x40: case 0x60: case 0x6B:
      return true;
    default:
      return false;
  }
}

struct FlowOps {
  bool op[256] = {};
  constexpr FlowOps() {
    for (int o = 0; o < 256; o++) op[o] = changes_flow(uint8_t(o));
  }
};
constexpr FlowOps kFlowOps;

// One instruction of the SA-1's CPU, at least one cycle; its reads taken in
// line (ROM, and BW-RAM at 8 clocks each) wait as the callback's would have.
inline int step_with_inline_waits(Sa1* s, uint32_t rom_wait, uint32_t bwram_wait) {
  s->inline_reads = 0;
  s->inline_bwram_clocks = 0;
  int t = s->core->step(s->cpu);
  if (t < 1) t = 1;
  if (s->inline_reads) {
    const uint32_t bwram = uint32_t(s->inline_bwram_clocks >> 3);
    s->wait_cycles += (s->inline_reads - bwram) * rom_wait + bwram * bwram_wait;
  }
  return t;
}

// A plain pass's instruction at pc24: on a ROM or I-RAM page its opcode is
// read here as the CPU's fetch would read it (its wait, the bus latch) and
// handed to the core; elsewhere the core fetches it. Answers its cycles and
// the opcode (0 where it was not read here: no opcode of interest).
inline int plain_step(Sa1* s, uint32_t pc24, uint32_t rom_wait, uint32_t bwram_wait, uint8_t* op_out);

inline bool rom_address(uint32_t pc24) {
  const uint8_t bank = uint8_t(pc24 >> 16);
  return (!(bank & 0x40) && (pc24 & 0xFFFF) >= 0x8000) || bank >= 0xC0;
}

// The opcode at pc24 without touching the bus (0 where it is not ROM or
// I-RAM: no opcode of interest).
uint8_t peek_opcode(const Sa1* s, uint32_t pc24) {
  const uint32_t page = pc24 >> kSa1PageShift;
  const uint8_t kind = s->page_kind[page];
  if (kind == kSa1PageRom || kind == kSa1PageIram) return s->page_base[page][pc24 & (kPageBytes - 1)];
  const uint8_t bank = uint8_t(pc24 >> 16);
  const uint16_t offset = uint16_t(pc24);
  if (!(bank & 0x40) && iram_offset(offset)) return s->iram[offset & 0x7FF];
  if (!rom_address(pc24)) return 0;
  return sa1_rom_read(s, bank, offset, 0, false);
}

inline int plain_step(Sa1* s, uint32_t pc24, uint32_t rom_wait, uint32_t bwram_wait, uint8_t* op_out) {
  const uint32_t page = pc24 >> kSa1PageShift;
  const uint8_t kind = s->page_kind[page];
  if (kind != kSa1PageRom && kind != kSa1PageIram) {
    s->wait_cycles = 0;
    *op_out = peek_opcode(s, pc24);
    return step_with_inline_waits(s, rom_wait, bwram_wait);
  }
  const uint8_t op = s->page_base[page][pc24 & (kPageBytes - 1)];
  *op_out = op;
  s->wait_cycles = s->kind_wait[kind];
  s->bus_latch = op;
  s->inline_reads = 0;
  s->inline_bwram_clocks = 0;
  int t = s->core->step_fetched(s->cpu, op);
  if (t < 1) t = 1;
  if (s->inline_reads) {
    const uint32_t bwram = uint32_t(s->inline_bwram_clocks >> 3);
    s->wait_cycles += (s->inline_reads - bwram) * rom_wait + bwram * bwram_wait;
  }
  return t;
}

// An interrupt source the next pass raises to the CPU (its first step).
inline bool interrupt_source(const Sa1* s) {
  const Sa1Regs& r = s->regs;
  // Every flag is 0 or 1.
  return (r.nmi_from_snes_en & r.nmi_from_snes_flag & (s->nmi_taken ^ 1)) | (r.timer_irq_en & r.timer_flag) |
         (r.dma_irq_en & r.dma_flag) | (r.irq_from_snes_en & r.irq_from_snes_flag);
}

// A jump or branch whose only effect, when it lands on itself, is its time.
inline bool jump_in_place(uint8_t op) {
  return (op & 0x1F) == 0x10 || op == 0x80 || op == 0x82 || op == 0x4C || op == 0x5C;
}

inline uint32_t waits_word(const Sa1* s) {
  uint32_t w;
  memcpy(&w, s->kind_wait, sizeof w);
  return w;
}

// The pass just run at pc24 (of n master clocks) left the SA-1 as it found
// it: the next pass repeats it under these waits.
inline void note_repeat(Sa1* s, uint32_t pc24, bool instruction, uint64_t n) {
  s->alone = nullptr;
  if (s->repeat_pc24 != pc24 || s->repeat_instruction != instruction) forget_repeat(s);
  s->repeat_pc24 = pc24;
  s->repeat_instruction = instruction;
  s->repeat_latch = s->bus_latch;
  const uint32_t waits = waits_word(s);
  if (s->repeat[0].waits != waits) s->repeat[1] = s->repeat[0];
  s->repeat[0] = Sa1::Repeat{waits, uint32_t(n), s->wait_cycles};
}

// One pass (steps 2-7 of a sync); answers whether it left the SA-1 as it
// found it, so that the next pass would repeat it exactly.
bool run_pass(Sa1* s) {
  Sa1Regs& r = s->regs;
  const Sa1CpuFields& f = s->fields;
  s->vector_kind = 0;
  if (r.nmi_from_snes_en && r.nmi_from_snes_flag && !s->nmi_taken) {
    // An edge: taken once per request. Raised on every pass it would be
    // taken again before the handler's first instruction, for ever.
    s->vector_kind = 1;
    s->nmi_taken = 1;
    *f.nmi_wanted = 1;
  } else if ((r.timer_irq_en && r.timer_flag) || (r.dma_irq_en && r.dma_flag) ||
             (r.irq_from_snes_en && r.irq_from_snes_flag)) {
    s->vector_kind = 2;
    *f.irq_wanted = 1;
  } else {
    // No source (or it was cleared): no interrupt is left to take.
    *f.irq_wanted = 0;
  }
  const bool no_source = s->vector_kind == 0;
  s->wait_cycles = 0;
  const uint32_t pc24 = uint32_t(*f.pb) << 16 | *f.pc;
  // Would the coming step execute an instruction (rather than take an
  // interrupt or idle)?
  const bool instruction = !*f.stopped && !*f.nmi_wanted &&
                           (*f.waiting ? *f.irq_wanted && *f.i : !(*f.irq_wanted && !*f.i));
  if (s->observer && instruction) {
    for (int i = 0; i < s->observer_count; i++) {
      if (s->observer_pcs[i] != pc24) continue;
      Sa1CpuRegs c;
      s->core->get(s->cpu, &c);
      const Sa1ObserverEvent event{pc24, s->clock, s->iram, s->bwram, 2048, s->bwram_size, c.x};
      s->observer(s->observer_user, &event);
      break;
    }
  }
  const uint8_t op = instruction ? peek_opcode(s, pc24) : 0;
  Sa1CpuRegs before;
  if (g_tier2_capture_active) s->core->get(s->cpu, &before);
  if (__builtin_expect(s->inline_on == s_stepwise, 0)) hand_over_read_pages(s);
  const int t = step_with_inline_waits(s, s->kind_wait[kSa1PageRom], s->kind_wait[kSa1PageBwram]);
  const uint32_t to = uint32_t(*f.pb) << 16 | *f.pc;
  if (op && kFlowOps.op[op]) {
    // A jump into ROM restarts the SA-1's ROM fetch, which reads ROM a word
    // at a time: one cycle more to an even address, two to an odd one (the
    // word, then its second byte). A branch's own cycle after its operand
    // (BRA, BRL, a branch taken) covers one of them. While the CPU is on ROM
    // too, one more.
    const bool taken = (op & 0x1F) == 0x10 ? to != ((pc24 & 0xFF0000) | uint16_t(pc24 + 2)) : true;
    if (taken && rom_address(to)) {
      const bool branch = (op & 0x1F) == 0x10 || op == 0x80 || op == 0x82;
      const uint32_t restart = (to & 1 ? 2 : 1) - (branch ? 1 : 0);
      s->wait_cycles += restart + s->kind_wait[kSa1PageRom];
    }
  }
  if (g_tier2_capture_active) tier2_capture_cpu_instruction(1, pc24, before.mf * 2 + before.xf, before.e, t);
  const uint64_t n = (uint64_t(t) + s->wait_cycles) * 2;
  s->clock += n;
  timer_advance(s, n);
  sa1_dma_advance(s, n / 2);
  s->vector_kind = 0;
  s->instructions++;
  // The same pass again: no interrupt to take or raise, the CPU back where
  // it was having changed nothing but its time (waiting, stopped, or a jump
  // or branch to itself), and nobody watching the steps.
  if (!no_source || to != pc24 || s->observer || g_tier2_capture_active) return false;
  if (instruction ? !jump_in_place(op) : !(*f.waiting || *f.stopped) || *f.nmi_wanted) return false;
  note_repeat(s, pc24, instruction, n);
  return true;
}

// Whether the coming passes are plain instructions (`run_plain`): no
// interrupt source, the CPU neither stopped, waiting nor taking an
// interrupt, nobody watching the steps, the reads in line handed over.
inline bool plain_passes(const Sa1* s) {
  const uint32_t pending = *s->fields.nmi_wanted | *s->fields.waiting | *s->fields.stopped;
  return !pending && s->inline_on && !s->observer && !g_tier2_capture_active && !interrupt_source(s);
}

// A taken jump or branch into ROM restarts the ROM's fetch: its wait, the
// odd target's extra cycle, less one for a branch.
inline void charge_flow_restart(Sa1* s, uint8_t op, uint32_t pc24, uint32_t to, uint32_t rom_restart) {
  if (!kFlowOps.op[op]) return;
  const bool taken = (op & 0x1F) == 0x10 ? to != ((pc24 & 0xFF0000) | uint16_t(pc24 + 2)) : true;
  if (taken && rom_address(to)) {
    const bool branch = (op & 0x1F) == 0x10 || op == 0x80 || op == 0x82;
    s->wait_cycles += (to & 1 ? 2 : 1) - (branch ? 1 : 0) + rom_restart;
  }
}

inline uint32_t waits_word(const Sa1* s);

// ---- loops of register instructions (`Sa1Loop`)

constexpr uint32_t kPageMask = kPageBytes - 1;

// A loop begins to be seen from its head, reached by a jump back.
inline void start_seeing(Sa1* s, uint32_t head) {
  Sa1Loop& l = s->seeing;
  l.head = head;
  l.waits = waits_word(s);
  l.length = 0;
  Sa1CpuRegs c;
  s->core->get(s->cpu, &c);
  l.flags = uint8_t(c.mf << 3 | c.xf << 2 | c.e << 1 | c.d);
  s->seeing_on = 1;
}

// The step just run at pc24 (to `to`, `t` CPU cycles, n master clocks)
// while a loop is being seen: noted, or the seeing given up (for good where
// the loop cannot be one). The jump back to the head completes the loop.
__attribute__((noinline)) void see_step(Sa1* s, uint32_t pc24, uint32_t to, int t, uint64_t n) {
  Sa1Loop& l = s->seeing;
  const uint32_t page = pc24 >> kSa1PageShift;
  if (l.length == kSa1LoopSteps) {
    s->seeing_on = 0;
    s->loop_refused = l.head;
    return;
  }
  // Where this step should be: the head, else where the step before went.
  const uint32_t expected = l.length ? (l.head & 0xFF0000) | l.steps[l.length].pc : l.head;
  // Something else ran between (an interrupt, a pass that is not plain):
  // seen again at the next jump back.
  if (pc24 != expected || waits_word(s) != l.waits || n >= 1364) {
    s->seeing_on = 0;
    return;
  }
  const uint8_t kind = s->page_kind[page];
  const bool back = to == l.head;
  const uint32_t size = back ? 0 : to - pc24;
  if ((kind != kSa1PageRom && kind != kSa1PageIram && kind != kSa1PageBwram) || page != l.head >> kSa1PageShift ||
      (!back && (to <= pc24 || size > 3 || (to ^ pc24) > kPageMask))) {
    s->seeing_on = 0;
    s->loop_refused = l.head;
    return;
  }
  const uint8_t* at = s->page_base[page] + (pc24 & kPageMask);
  const uint8_t op = at[0];
  const uint32_t bytes = back ? (op == 0x80 ? 2 : 3) : size;
  const uint32_t end = (pc24 & kPageMask) + bytes;
  if (end > kPageBytes || end - (l.head & kPageMask) > kSa1LoopBytes) {
    s->seeing_on = 0;
    s->loop_refused = l.head;
    return;
  }
  const uint16_t operand = uint16_t(bytes > 1 ? at[1] | (bytes > 2 ? at[2] << 8 : 0) : 0);
  const uint32_t i = l.length++;
  l.steps[i] = Sa1LoopStep{uint16_t(pc24), op, uint8_t(t), operand, uint16_t(n)};
  // The next step's address, until the jump back closes the loop.
  if (!back && i + 1 < kSa1LoopSteps) l.steps[i + 1].pc = uint16_t(to);
  l.wait[i] = uint8_t(s->wait_cycles);
  l.latch[i] = s->bus_latch;
  l.counted[i] = 0;
  if (!back) return;
  l.run = 0;
  l.run_next = 0;
  s->seeing_on = 0;
  l.size = uint8_t(end - (l.head & kPageMask));
  l.code = s->page_base[page] + (l.head & kPageMask);
  l.rom = kind == kSa1PageRom;
  memcpy(l.bytes, l.code, l.size);
  // The steps as the bytes stand now: a store between two of the steps
  // seen (an interrupt's handler) may have changed one seen before it.
  for (uint32_t k = 0; k < l.length; k++) {
    const uint32_t from = uint32_t(l.steps[k].pc - uint16_t(l.head));
    const uint32_t to_next = k + 1 < l.length ? uint32_t(l.steps[k + 1].pc - uint16_t(l.head)) : l.size;
    const uint8_t* b = l.bytes + from;
    const uint32_t len = to_next - from;
    const uint16_t now = uint16_t(len > 1 ? b[1] | (len > 2 ? b[2] << 8 : 0) : 0);
    if (b[0] != l.steps[k].op || now != l.steps[k].operand) return;  // seen again at the next jump back
  }
  // The core runs it, or it is no loop of register instructions.
  Sa1LoopRun look{};
  if (!s->core->run_loop || !s->core->run_loop(s->cpu, l.steps, l.length, &look, l.flags)) {
    s->loop_refused = l.head;
    return;
  }
  s->loop_last = s->loop_next;
  Sa1Loop& slot = s->loops[s->loop_next];
  s->loop_next = uint8_t((s->loop_next + 1) % kSa1Loops);
  flush_loop(s, slot);
  slot = l;
}

// The bits in which eight bytes at a and at b differ.
inline uint64_t differ8(const uint8_t* a, const uint8_t* b) {
  uint64_t x, y;
  memcpy(&x, a, 8);
  memcpy(&y, b, 8);
  return x ^ y;
}
// Whether the loop's bytes in memory are still those it was seen with (a
// ROM loop's cannot change: a mapping change forgets it).
inline bool same_bytes(const Sa1Loop& l) {
  const uint32_t size = l.size;
  if (size < 8) return memcmp(l.code, l.bytes, size) == 0;
  // Eight bytes at a time, the last eight overlapping the ones before.
  uint64_t differ = differ8(l.code + size - 8, l.bytes + size - 8);
  for (uint32_t i = 0; i + 8 < size; i += 8) differ |= differ8(l.code + i, l.bytes + i);
  return !differ;
}

// The steps of a known loop from pc24 on, run at once up to the target and
// the sync's pass limit, as the plain passes would run them; false where no
// loop known under the waits of now holds pc24 (or its bytes changed).
// Forced into its three callers: a sync's call is most of its work.
[[gnu::always_inline]] inline bool run_loop_passes(Sa1* s, uint64_t target, uint64_t* done, uint32_t* pc24) {
  const uint32_t waits = waits_word(s);
  const uint32_t at = *pc24;
  for (uint32_t n = 0; n < kSa1Loops; n++) {
    // The loop that ran last first.
    const uint32_t slot = n == 0 ? s->loop_last : n == s->loop_last ? 0 : n;
    Sa1Loop& l = s->loops[slot];
    if (!l.length || l.waits != waits || ((at ^ l.head) >> 16) != 0 || uint16_t(at - l.head) >= l.size) continue;
    // Most often where the last stretch left off.
    uint32_t i = l.run_next;
    if (l.steps[i].pc != uint16_t(at)) {
      i = 0;
      while (i < l.length && l.steps[i].pc != uint16_t(at)) i++;
      if (i == l.length) continue;
    }
    if (!l.rom && !same_bytes(l)) {
      flush_loop(s, l);
      l.length = 0;
      return false;
    }
    if (s->clock >= target || *done >= kMaxPassesPerSync) return false;
    Sa1LoopRun run{s->clock, target, kMaxPassesPerSync - *done, i, 0, 0};
    if (!s->core->run_loop(s->cpu, l.steps, l.length, &run, l.flags)) {
      // The CPU's flags changed since: seen again.
      flush_loop(s, l);
      l.length = 0;
      return false;
    }
    s->loop_last = uint8_t(slot);
    s->in_loop = 1;
    const uint64_t k = run.steps;
    const uint32_t j = run.next;
    s->timer_owed += run.clock - s->clock;
    s->clock = run.clock;
    *done += k;
    const uint32_t last = j ? j - 1 : l.length - 1u;
    s->wait_cycles = l.wait[last];
    s->bus_latch = l.latch[last];
    if (!l.run || l.run_next != i) {
      count_stretch(l);
      l.run_first = uint8_t(i);
    }
    l.run += k;
    l.run_next = uint8_t(j);
    *pc24 = (at & 0xFF0000) | l.steps[j].pc;
    return true;
  }
  return false;
}

// `run_plain` while the timer's counts are owed and no DMA runs beside the
// core: no flag can rise but through a store to the SA-1's registers, which
// ends the run, so a pass looks only at that store, WAI and STP. A pass
// with such a store takes the timer and the DMA as `run_plain` does; the
// passes are counted once the run stops.
void run_quiet(Sa1* s, uint64_t target, uint64_t* passes, uint32_t pc24) {
  const uint8_t* const pb = s->fields.pb;
  const uint16_t* const pc = s->fields.pc;
  const uint8_t* const state_word = s->state_word;
  const uint8_t rom_wait = s->kind_wait[kSa1PageRom];
  const uint8_t bwram_wait = s->kind_wait[kSa1PageBwram];
  const uint32_t rom_restart = rom_wait;
  const uint64_t first = *passes;
  uint64_t done = first;
  // A sync that comes in the middle of a known loop runs its steps at once.
  const bool loops = s->core->run_loop != nullptr;
  if (loops) run_loop_passes(s, target, &done, &pc24);
  while (s->clock < target) {
    if (++done > kMaxPassesPerSync) {
      --done;  // the sync's loop reports it
      break;
    }
    uint8_t op;
    const int t = plain_step(s, pc24, rom_wait, bwram_wait, &op);
    const uint32_t to = uint32_t(*pb) << 16 | *pc;
    charge_flow_restart(s, op, pc24, to, rom_restart);
    const uint64_t n = (uint64_t(t) + s->wait_cycles) * 2;
    s->clock += n;
    if (__builtin_expect(s->registers_written || n >= 1364, 0)) {
      settle_timer(s);
      timer_advance(s, n);
      sa1_dma_advance(s, n / 2);
    } else {
      s->timer_owed += uint32_t(n);
    }
    if (__builtin_expect(s->seeing_on, 0)) see_step(s, pc24, to, t, n);
    if (to < pc24 && ((to ^ pc24) >> 16) == 0 && loops) {
      // A jump back: the head of a loop known, or one to see.
      uint32_t state;
      memcpy(&state, state_word, sizeof state);
      if ((state & kSa1StateStops) | s->registers_written) break;
      pc24 = to;
      if (run_loop_passes(s, target, &done, &pc24)) continue;
      if (!s->seeing_on && to != s->loop_refused && !s->registers_written) start_seeing(s, to);
      continue;
    }
    if (to == pc24 && jump_in_place(op)) {
      s->instructions += done - first;
      settle_timer(s);
      if (done - first > 1) forget_repeat(s);
      note_repeat(s, pc24, true, n);
      *passes = done;
      return;
    }
    uint32_t state;
    memcpy(&state, state_word, sizeof state);
    if ((state & kSa1StateStops) | s->registers_written) break;
    pc24 = to;
  }
  s->instructions += done - first;
  if (done != first) forget_repeat(s);
  *passes = done;
  settle_timer(s);
}

// Passes of plain instructions one after another, each as `run_pass` runs
// it with no interrupt to take, until the target, or until a pass leaves
// something for the sync's loop to look at: a jump to itself (the pass
// repeats), a store to the SA-1's registers, a WAI or STP, an interrupt
// flag the timer or the DMA raised, or the sync's pass limit.
void run_plain(Sa1* s, uint64_t target, uint64_t* passes) {
  const Sa1CpuFields& f = s->fields;
  Sa1Regs& r = s->regs;
  *f.irq_wanted = 0;
  s->vector_kind = 0;
  s->registers_written = 0;
  const uint8_t rom_wait = s->kind_wait[kSa1PageRom];
  const uint8_t bwram_wait = s->kind_wait[kSa1PageBwram];
  const uint32_t rom_restart = rom_wait;  // one more after a jump into ROM while the CPU is on ROM
  // The timer's counts while it matches nothing and stands inside its line
  // are owed and counted once the run stops (or a register access comes).
  const bool owe = !r.timer_h_en && !r.timer_v_en && s->timer_h < (r.timer_linear ? 2048u : 1364u);
  // Where the coming pass runs: the last pass's end.
  uint32_t pc24 = uint32_t(*f.pb) << 16 | *f.pc;
  if (owe && !r.dma_cycles_left && s->state_word) {
    run_quiet(s, target, passes, pc24);
    return;
  }
  while (s->clock < target) {
    if (++*passes > kMaxPassesPerSync) {
      --*passes;  // the sync's loop reports it
      break;
    }
    uint8_t op;
    const int t = plain_step(s, pc24, rom_wait, bwram_wait, &op);
    const uint32_t to = uint32_t(*f.pb) << 16 | *f.pc;
    charge_flow_restart(s, op, pc24, to, rom_restart);
    const uint64_t n = (uint64_t(t) + s->wait_cycles) * 2;
    s->clock += n;
    if (owe && !s->registers_written && n < 1364) {
      s->timer_owed += uint32_t(n);
    } else {
      settle_timer(s);
      timer_advance(s, n);
    }
    sa1_dma_advance(s, n / 2);
    s->instructions++;
    if (to == pc24 && jump_in_place(op)) {
      settle_timer(s);
      note_repeat(s, pc24, true, n);
      return;
    }
    forget_repeat(s);
    const uint32_t pending = *f.nmi_wanted | *f.waiting | *f.stopped | s->registers_written;
    if (pending | (r.timer_flag & r.timer_irq_en) | (r.dma_flag & r.dma_irq_en)) break;
    pc24 = to;
  }
  settle_timer(s);
}

// The pass that repeats under the waits of now, or null.
inline const Sa1::Repeat* repeat_pass(const Sa1* s) {
  const uint32_t w = waits_word(s);
  if (s->repeat[0].clocks && s->repeat[0].waits == w) return &s->repeat[0];
  if (s->repeat[1].clocks && s->repeat[1].waits == w) return &s->repeat[1];
  return nullptr;
}

// `k` passes of `clocks` master clocks each.
inline void advance_passes(Sa1* s, uint64_t k, uint32_t clocks) {
  const uint64_t n = k * clocks;
  s->clock += n;
  timer_advance(s, n);
  sa1_dma_advance(s, n / 2);
  s->instructions += k;
}

// The passes that repeat `rep` run at once, as many as reach the target and
// the sync's pass limit allows, up to the pass after which a timer or DMA
// flag raises an interrupt for the next pass to take. The timer and the DMA
// go on by whole stretches, which is what counting pass by pass gives; a
// stretch that raised the timer's flag goes again pass by pass.
void repeat_passes(Sa1* s, uint64_t target, const Sa1::Repeat& rep, uint64_t* passes) {
  Sa1Regs& r = s->regs;
  const uint32_t clocks = rep.clocks;
  // The timer counts a stretch shorter than a line at once.
  const uint32_t h_limit = r.timer_linear ? 2048 : 1364;
  const uint64_t per_stretch = (r.timer_h_en || r.timer_v_en) ? std::max<uint64_t>(1, (h_limit - 1) / clocks) : UINT64_MAX;
  uint64_t done = 0;
  while (s->clock < target && *passes < kMaxPassesPerSync) {
    uint64_t k = (target - s->clock + clocks - 1) / clocks;
    k = std::min(k, kMaxPassesPerSync - *passes);
    k = std::min(k, per_stretch);
    // A DMA whose end raises an interrupt ends in the stretch's last pass
    // at the earliest.
    const uint32_t cycles = clocks / 2;
    if (r.dma_irq_en && r.dma_cycles_left) k = std::min<uint64_t>(k, (r.dma_cycles_left + cycles - 1) / cycles);
    const uint32_t h = s->timer_h, dma_left = r.dma_cycles_left;
    const uint16_t v = s->timer_v;
    const uint8_t timer_flag = r.timer_flag, dma_flag = r.dma_flag;
    advance_passes(s, k, clocks);
    if (k > 1 && r.timer_irq_en && !timer_flag && r.timer_flag) {
      // Again one pass at a time, to the pass that raised it.
      s->clock -= k * clocks;
      s->instructions -= k;
      s->timer_h = h;
      s->timer_v = v;
      r.timer_flag = 0;
      r.dma_cycles_left = dma_left;
      r.dma_flag = dma_flag;
      k = 0;
      do {
        advance_passes(s, 1, clocks);
        k++;
      } while (!r.timer_flag);
    }
    done += k;
    *passes += k;
    if (interrupt_source(s)) break;
  }
  s->wait_cycles = rep.wait_cycles;
  if (s->repeat_instruction && done) {
    s->bus_latch = s->repeat_latch;
    count_repeats(s, s->repeat_pc24, done, done * (clocks / 2 - rep.wait_cycles));
  }
}

// A sync while the SA-1 repeats a pass with nothing else under way: no
// interrupt source, no timer counting to a match, no DMA. The passes that
// reach the target are `repeat_passes`' single stretch (the sync's pass
// limit out of reach), done without the loop around it; false when the SA-1
// is not so.
inline bool alone_passes(Sa1* s, uint64_t target, const Sa1::Repeat* rep) {
  const uint32_t clocks = rep->clocks;
  // A sync a few passes long (the CPU's step) counts them without dividing.
  const uint64_t gap = target - s->clock;
  uint64_t k;
  if (gap <= 4 * uint64_t(clocks)) {
    k = 1;
    for (uint64_t reach = clocks; reach < gap; reach += clocks) k++;
  } else {
    k = (gap + clocks - 1) / clocks;
    if (k >= kMaxPassesPerSync) return false;
  }
  advance_passes(s, k, clocks);
  s->wait_cycles = rep->wait_cycles;
  if (s->repeat_instruction) {
    s->bus_latch = s->repeat_latch;
    count_repeats(s, s->repeat_pc24, k, k * (clocks / 2 - rep->wait_cycles));
  }
  return true;
}

inline bool repeat_alone(Sa1* s, uint64_t target) {
  const Sa1Regs& r = s->regs;
  const Sa1::Repeat* rep = repeat_pass(s);
  if (!rep || s_stepwise || halted(s) || (r.timer_h_en | r.timer_v_en) || r.dma_cycles_left || interrupt_source(s))
    return false;
  if (!alone_passes(s, target, rep)) return false;
  // Nothing but its time moves until something forgets the repeat or
  // changes the waits: the next syncs go on without asking again.
  s->alone = rep;
  return true;
}

// A sync that finds the SA-1 inside a known loop with nothing else under
// way: what the sync's pass loop would do then (its first pass plain, the
// plain passes quiet, the loop run at once to the target), without the
// loop around it; false, having changed nothing that loop would not set
// the same way, where it is not so. The gap is short of the pass limit.
inline bool loop_sync(Sa1* s, uint64_t target) {
  const Sa1Regs& r = s->regs;
  if (s_stepwise || !s->core->run_loop || target - s->clock > kMaxPassesPerSync || halted(s) || repeat_pass(s) ||
      !plain_passes(s) || (r.timer_h_en | r.timer_v_en) || s->timer_h >= (r.timer_linear ? 2048u : 1364u) ||
      r.dma_cycles_left || !s->state_word)
    return false;
  s->alone = nullptr;
  flush_counts(s);
  *s->fields.irq_wanted = 0;
  s->vector_kind = 0;
  s->registers_written = 0;
  uint32_t pc24 = uint32_t(*s->fields.pb) << 16 | *s->fields.pc;
  uint64_t done = 0;
  if (!run_loop_passes(s, target, &done, &pc24)) {
    s->in_loop = 0;
    return false;
  }
  s->instructions += done;
  forget_repeat(s);
  settle_timer(s);
  return true;
}

}  // namespace

namespace {

// The sync's pass loop, past the checks `sync` makes in line.
__attribute__((noinline)) void sync_passes(Sa1* s, uint64_t target) {
  s->alone = nullptr;
  flush_counts(s);
  uint64_t passes = 0;
  while (s->clock < target) {
    if (halted(s)) {
      // Nothing but the timer moves while halted: the whole stretch at once.
      const uint64_t n = ((target - s->clock) + 1) & ~uint64_t(1);
      s->clock += n;
      timer_advance(s, n);
      sa1_dma_advance(s, n / 2);
      break;
    }
    if (++passes > kMaxPassesPerSync) {
      if (!s_runaway_reported) {
        s_runaway_reported = true;
        fprintf(stderr, "[sa1] sync gave up on a gap of %llu master clocks\n",
                static_cast<unsigned long long>(target - s->clock));
      }
      s->clock = target;
      break;
    }
    if (const Sa1::Repeat* rep = s_stepwise ? nullptr : repeat_pass(s); rep && !interrupt_source(s)) {
      // The pass before left the SA-1 as it found it: the same passes again
      // until something can differ.
      passes--;
      repeat_passes(s, target, *rep, &passes);
      continue;
    }
    if (!s_stepwise && plain_passes(s)) {
      passes--;
      run_plain(s, target, &passes);
      continue;
    }
    if (!run_pass(s)) forget_repeat(s);
  }
}

// The longest stretch of merged syncs: far short of the sync's pass limit.
constexpr uint64_t kBehindSpan = kSnesClocksPerFrame;

// A sync while the pass repeats alone changes nothing but the SA-1's time:
// no flag rises (its IRQ line to the CPU included), no memory or register
// moves, and the passes that reach a later target are the same whether the
// syncs before it ran or not (the same waits, the timer counting nothing to
// match). So such syncs are merged, the SA-1 left behind them, until
// anything looks at it, changes its waits, or sets its latch (`settle`).
inline void sync(Sa1* s, uint64_t target) {
  if (s->behind) {
    if (target >= s->behind && target - s->clock <= kBehindSpan && !s_stepwise) {
      s->behind = target;
      return;
    }
    settle_behind(s);
  }
  if (!s->anchored || target + kBackwardsSlack < s->clock) {
    s->clock = target;
    s->anchored = 1;
    return;
  }
  if (s->clock >= target) return;
  if (s->alone && !s_stepwise) {
    if (target - s->clock <= kBehindSpan) {
      s->behind = target;
      return;
    }
    if (alone_passes(s, target, s->alone)) return;
  } else if (repeat_alone(s, target)) {
    return;
  }
  if (s->in_loop && loop_sync(s, target)) return;
  sync_passes(s, target);
}

// The syncs merged, run: to where the CPU's last read among them left its
// open bus in the latch, the latch set, then on to the last sync's target.
void settle_behind(Sa1* s) {
  const uint64_t target = s->behind;
  s->behind = 0;
  if (!s->alone) {  // nothing forgets the repeat before settling; should it, no crash
    s->latch_behind = 0;
    sync_passes(s, target);
    return;
  }
  if (const uint64_t at = s->latch_behind) {
    s->latch_behind = 0;
    if (at > s->clock) alone_passes(s, at, s->alone);
    s->bus_latch = s->latch_behind_value;
  }
  if (target > s->clock && !alone_passes(s, target, s->alone)) sync_passes(s, target);
}

// sa1_follow_cpu past a merge.
__attribute__((noinline)) void follow_cpu(Sa1* sa1, uint32_t cpu_bus_address, uint64_t target) {
  if (sa1->cpu_bus_address != cpu_bus_address) {
    // Only a change of the memory the address is on changes the waits.
    const bool same_memory = kCpuOnPages.on[cpu_bus_address >> kSa1PageShift] ==
                             kCpuOnPages.on[sa1->cpu_bus_address >> kSa1PageShift];
    if (!same_memory) settle(sa1);  // the syncs before ran under the waits of before
    sa1->cpu_bus_address = cpu_bus_address;
    if (!same_memory) work_out_waits(sa1);
  }
  sync(sa1, target);
}

}  // namespace

void sa1_cpu_set_latch(Sa1* sa1, uint8_t open_bus) {
  if (sa1) cpu_set_latch(sa1, open_bus);
}

void sa1_sync(Sa1* sa1, uint64_t target) {
  if (sa1) sync(sa1, target);
}

void sa1_follow_cpu(Sa1* sa1, uint32_t cpu_bus_address, uint64_t target) {
  if (!sa1) return;
  cpu_bus_address &= 0xFFFFFF;
  // A sync merged with those before (`sync`): the address on the same memory.
  if (sa1->behind && target >= sa1->behind && target - sa1->clock <= kBehindSpan && !s_stepwise &&
      kCpuOnPages.on[cpu_bus_address >> kSa1PageShift] == kCpuOnPages.on[sa1->cpu_bus_address >> kSa1PageShift]) {
    sa1->cpu_bus_address = cpu_bus_address;
    sa1->behind = target;
    return;
  }
  follow_cpu(sa1, cpu_bus_address, target);
}

//-----------------------------------------------------------------------------
// [SECTION] Observer, counters and snapshot
//-----------------------------------------------------------------------------

int sa1_set_observer(Sa1* sa1, const uint32_t* addresses, int count, Sa1Observer observer, void* user) {
  if (!sa1 || count > 4) return 0;
  if (!observer) {
    sa1->observer = nullptr;
    sa1->observer_user = nullptr;
    sa1->observer_count = 0;
    return 1;
  }
  if (!addresses || count < 1) return 0;
  for (int i = 0; i < count; i++)
    if (addresses[i] > 0xFFFFFF) return 0;
  settle(sa1);
  forget_repeat(sa1);
  for (int i = 0; i < count; i++) sa1->observer_pcs[i] = addresses[i];
  sa1->observer_count = count;
  sa1->observer = observer;
  sa1->observer_user = user;
  return 1;
}

uint64_t sa1_instructions_executed(Sa1* sa1) {
  if (!sa1) return 0;
  settle(sa1);
  flush_counts(sa1);
  if (sa1->cpu) flush_loops(sa1);
  return sa1->instructions;
}
uint64_t sa1_master_clock(Sa1* sa1) {
  if (!sa1) return 0;
  settle(sa1);
  return sa1->clock;
}

namespace {

// Coded fields back into what their writes can store.
void clamp_loaded(Sa1* s) {
  Sa1Regs& r = s->regs;
  for (uint8_t* flag : {&r.irq_to_sa1_req, &r.sa1_wait, &r.sa1_reset, &r.nmi_to_sa1_req, &r.sa1_to_snes_irq_en,
                        &r.conv_irq_en, &r.irq_to_snes_req, &r.snes_irq_override, &r.snes_nmi_override,
                        &r.irq_from_snes_en, &r.timer_irq_en, &r.dma_irq_en, &r.nmi_from_snes_en, &r.timer_linear,
                        &r.timer_v_en, &r.timer_h_en, &r.sa1_bitmap_view, &r.snes_bw_we, &r.sa1_bw_we,
                        &r.dma_enable, &r.dma_priority, &r.dma_char_mode, &r.dma_type1, &r.dma_dest_bwram,
                        &r.conv_end, &r.bitmap_2bpp, &r.arith_cumulative, &r.arith_div, &r.arith_overflow,
                        &r.br_auto, &r.irq_to_snes_flag, &r.conv_irq_flag, &r.irq_from_snes_flag, &r.timer_flag,
                        &r.dma_flag, &r.nmi_from_snes_flag})
    *flag = *flag != 0;
  r.msg_to_sa1 &= 0x0F;
  r.msg_to_snes &= 0x0F;
  for (int i = 0; i < 4; i++) {
    r.area_enable[i] = r.area_enable[i] != 0;
    r.area_block[i] &= 7;
  }
  r.snes_bw_block &= 0x1F;
  r.sa1_bw_block &= 0x7F;
  r.bw_protect_code &= 0x0F;
  r.dma_source &= 3;
  if (r.conv_chars_log > 5) r.conv_chars_log = 5;
  if (r.conv_depth > 2) r.conv_depth = 2;
  r.dma_src &= 0xFFFFFF;
  r.dma_dst &= 0xFFFFFF;
  r.arith_result &= 0xFFFFFFFFFFull;
  if (r.br_count < 1 || r.br_count > 16) r.br_count = 16;
  r.br_offset &= 7;
  r.br_addr &= 0xFFFFFF;
  r.reserved7 = r.reserved29 = r.reserved59 = r.reserved89 = 0;
  r.reserved94 = 0;
  memset(r.reserved122, 0, sizeof r.reserved122);
  if (r.dma_cycles_left > kSa1DmaMaxCycles) r.dma_cycles_left = kSa1DmaMaxCycles;
  s->conv_line &= 15;
  s->conv1_active = s->conv1_active != 0;
  if (s->vector_kind > 2) s->vector_kind = 0;
  s->cpu_bus_address &= 0xFFFFFF;
  if (s->regs.timer_linear) s->timer_h %= 2048;
  else s->timer_h %= 1364;
  s->timer_v = s->regs.timer_linear ? uint16_t(s->timer_v & 0x1FF) : uint16_t(s->timer_v % 262);
}

}  // namespace

void sa1_saveload(Sa1* sa1, StateStream* ss) {
  if (!sa1 || !ss) return;
  Sa1* s = sa1;
  settle(s);
  flush_counts(s);
  if (s->cpu) {
    flush_loops(s);
    s->core->saveload(s->cpu, ss);
  } else {
    uint8_t none[28] = {};
    ss_bytes(ss, none, sizeof none);
  }
  ss_bytes(ss, &s->regs, sizeof s->regs);
  ss_bytes(ss, s->iram, sizeof s->iram);
  ss_u64(ss, s->clock);
  ss_u64(ss, s->instructions);
  ss_u32(ss, s->timer_h);
  ss_u16(ss, s->timer_v);
  ss_u8(ss, s->conv_line);
  ss_u8(ss, s->conv1_active);
  ss_u8(ss, s->bus_latch);
  ss_u8(ss, s->vector_kind);
  ss_u32(ss, s->wait_cycles);
  ss_u32(ss, s->cpu_bus_address);
  if (ss_loading(ss)) {
    clamp_loaded(s);
    // A loaded clock is the machine's time of the snapshot; zero means the
    // chip had not been anchored yet.
    s->anchored = s->clock != 0;
    s->nmi_taken = s->regs.nmi_from_snes_flag;
    if (s->level_note) *s->level_note = 0;
    sa1_note_irq_line(s);
    work_out_waits(s);
    sa1_rebuild_pages(s);
  }
}
