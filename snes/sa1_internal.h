// The SA-1's record, shared by its bus and register file (snes/sa1.cpp) and
// its data units (snes/sa1_units.cpp). Nothing outside the chip includes it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "snes/cart.h"
#include "snes/sa1.h"

// Every register and flag, one byte per flag (0 or 1); persisted as one
// 128-byte block, little-endian.
struct Sa1Regs {
  uint8_t irq_to_sa1_req;      // 0   $2200 bit 7
  uint8_t sa1_wait;            // 1   $2200 bit 6
  uint8_t sa1_reset;           // 2   $2200 bit 5
  uint8_t nmi_to_sa1_req;      // 3   $2200 bit 4
  uint8_t msg_to_sa1;          // 4   $2200 bits 0-3
  uint8_t sa1_to_snes_irq_en;  // 5   $2201 bit 7
  uint8_t conv_irq_en;         // 6   $2201 bit 5
  uint8_t reserved7;
  uint16_t sa1_reset_vec;      // 8   $2203/$2204
  uint16_t sa1_nmi_vec;        // 10  $2205/$2206
  uint16_t sa1_irq_vec;        // 12  $2207/$2208
  uint8_t irq_to_snes_req;     // 14  $2209 bit 7
  uint8_t snes_irq_override;   // 15  $2209 bit 6
  uint8_t snes_nmi_override;   // 16  $2209 bit 4
  uint8_t msg_to_snes;         // 17  $2209 bits 0-3
  uint8_t irq_from_snes_en;    // 18  $220A bit 7
  uint8_t timer_irq_en;        // 19  $220A bit 6
  uint8_t dma_irq_en;          // 20  $220A bit 5
  uint8_t nmi_from_snes_en;    // 21  $220A bit 4
  uint16_t snes_nmi_vec;       // 22  $220C/$220D
  uint16_t snes_irq_vec;       // 24  $220E/$220F
  uint8_t timer_linear;        // 26  $2210 bit 7
  uint8_t timer_v_en;          // 27  $2210 bit 1
  uint8_t timer_h_en;          // 28  $2210 bit 0
  uint8_t reserved29;
  uint16_t timer_h_pos;        // 30  $2212/$2213, dots
  uint16_t timer_v_pos;        // 32  $2214/$2215
  uint8_t area_enable[4];      // 34  $2220-$2223 bit 7
  uint8_t area_block[4];       // 38  $2220-$2223 bits 0-2
  uint8_t snes_bw_block;       // 42  $2224 bits 0-4
  uint8_t sa1_bitmap_view;     // 43  $2225 bit 7
  uint8_t sa1_bw_block;        // 44  $2225 bits 0-6
  uint8_t snes_bw_we;          // 45  $2226 bit 7
  uint8_t sa1_bw_we;           // 46  $2227 bit 7
  uint8_t bw_protect_code;     // 47  $2228 bits 0-3
  uint8_t snes_iram_we;        // 48  $2229
  uint8_t sa1_iram_we;         // 49  $222A
  uint8_t dma_enable;          // 50  $2230 bit 7
  uint8_t dma_priority;        // 51  $2230 bit 6
  uint8_t dma_char_mode;       // 52  $2230 bit 5
  uint8_t dma_type1;           // 53  $2230 bit 4
  uint8_t dma_dest_bwram;      // 54  $2230 bit 2
  uint8_t dma_source;          // 55  $2230 bits 0-1
  uint8_t conv_end;            // 56  $2231 bit 7
  uint8_t conv_chars_log;      // 57  $2231 bits 2-4, at most 5
  uint8_t conv_depth;          // 58  $2231 bits 0-1: 0 8bpp, 1 4bpp, 2 2bpp
  uint8_t reserved59;
  uint32_t dma_src;            // 60  $2232-$2234
  uint32_t dma_dst;            // 64  $2235-$2237
  uint16_t dma_count;          // 68  $2238/$2239, 0 = 65536
  uint8_t bitmap_2bpp;         // 70  $223F bit 7
  uint8_t bitmap_regs[16];     // 71  $2240-$224F
  uint8_t arith_cumulative;    // 87  $2250 bit 1
  uint8_t arith_div;           // 88  $2250 bit 0
  uint8_t reserved89;
  int16_t ma;                  // 90  $2251/$2252
  uint16_t mb;                 // 92  $2253/$2254
  uint16_t reserved94;
  uint64_t arith_result;       // 96  40 bits
  uint8_t arith_overflow;      // 104
  uint8_t br_auto;             // 105 $2258 bit 7
  uint8_t br_count;            // 106 1-16
  uint8_t br_offset;           // 107 0-7
  uint32_t br_addr;            // 108 $2259-$225B
  uint8_t irq_to_snes_flag;    // 112
  uint8_t conv_irq_flag;       // 113
  uint8_t irq_from_snes_flag;  // 114
  uint8_t timer_flag;          // 115
  uint8_t dma_flag;            // 116
  uint8_t nmi_from_snes_flag;  // 117
  uint16_t latch_h;            // 118
  uint16_t latch_v;            // 120
  uint8_t reserved122[2];
  uint32_t dma_cycles_left;    // 124 a normal DMA running beside the CPU: cycles to its end
};
static_assert(sizeof(Sa1Regs) == 128, "the register block is its snapshot layout");
static_assert(offsetof(Sa1Regs, sa1_reset_vec) == 8 && offsetof(Sa1Regs, snes_nmi_vec) == 22 &&
              offsetof(Sa1Regs, area_enable) == 34 && offsetof(Sa1Regs, dma_src) == 60 &&
              offsetof(Sa1Regs, bitmap_regs) == 71 && offsetof(Sa1Regs, ma) == 90 &&
              offsetof(Sa1Regs, arith_result) == 96 && offsetof(Sa1Regs, br_addr) == 108 &&
              offsetof(Sa1Regs, irq_to_snes_flag) == 112 && offsetof(Sa1Regs, latch_v) == 120 &&
              offsetof(Sa1Regs, dma_cycles_left) == 124,
              "register offsets");

// What a 2 KiB page of the SA-1's address space reads from. ROM, I-RAM
// and plain BW-RAM pages whose bytes lie in one run are read through the
// page table; everything else (registers, the vector bytes, the bitmap
// view, open bus, a page across the end of a memory) takes the decoder.
// The bytes of `Sa1::state_word` that stop a run of plain passes: an NMI
// to take, WAI, STP (the word in the host's order, little-endian).
constexpr uint32_t kSa1StateStops = 0xFFFFFF00u;

enum Sa1PageKind : uint8_t { kSa1PageDecode = 0, kSa1PageRom, kSa1PageIram, kSa1PageBwram };
constexpr int kSa1PageShift = 11;
constexpr uint32_t kSa1Pages = 1u << (24 - kSa1PageShift);
static_assert(kSa1PageShift == kSa1CpuRomPageShift && kSa1PageRom == kSa1CpuRomPage,
              "the CPU's ROM reads see the page table as it is");

// A loop of register instructions closed by a jump back to its head, seen
// run through once by plain passes under one set of waits: where it is,
// its bytes as they were, and what each of its steps left (master clocks,
// waits, the latch), which is the same on every pass over it under those
// waits. Later passes over it run at once (`run_loop`) while its bytes,
// the waits and the CPU's widths stand.
constexpr uint32_t kSa1LoopSteps = 16;
constexpr uint32_t kSa1LoopBytes = 48;
constexpr uint32_t kSa1Loops = 4;
struct Sa1Loop {
  uint32_t head;            // the first step's address
  uint32_t waits;           // kind_wait as one word
  const uint8_t* code;      // the head's byte in the page table's memory
  uint8_t bytes[kSa1LoopBytes];
  uint8_t size;             // bytes from the head to the jump's end
  uint8_t length;           // steps (0: none)
  uint8_t flags;            // the CPU's M << 3 | X << 2 | E << 1 | D
  uint8_t rom;              // on ROM: its bytes cannot change
  Sa1LoopStep steps[kSa1LoopSteps];
  uint8_t wait[kSa1LoopSteps];
  uint8_t latch[kSa1LoopSteps];
  uint64_t counted[kSa1LoopSteps];  // steps run at once, owed the core's statistics
  // The latest stretch of steps run at once, one after another: `run` steps
  // from step `run_first` on, owed the statistics too (`counted` once
  // another stretch begins elsewhere); the next would begin at `run_next`.
  uint64_t run;
  uint8_t run_first;
  uint8_t run_next;
};

struct Sa1 {
  uint8_t* rom;
  uint32_t rom_size;
  uint8_t* bwram;
  uint32_t bwram_size;
  uint8_t iram[2048];
  void* cpu;                 // owned, through `core`
  const Sa1CpuCore* core;
  Sa1Regs regs;
  uint64_t clock;
  uint64_t instructions;
  uint32_t timer_h;
  uint16_t timer_v;
  uint8_t conv_line;
  uint8_t conv1_active;
  uint8_t bus_latch;
  uint8_t vector_kind;
  uint32_t wait_cycles;
  uint32_t cpu_bus_address;
  uint8_t anchored;          // `clock` follows the machine's clock (not saved)
  uint8_t nmi_taken;         // the CPU took the NMI of the flag now set (not saved)
  uint8_t cpu_refresh;       // the CPU is in its refresh pause (not saved: a sync's stretch)
  uint8_t cpu_dma;           // the CPU's general DMA holds its bus (not saved: a sync's stretch)
  Sa1Observer observer;
  void* observer_user;
  uint32_t observer_pcs[4];
  int observer_count;
  // Not saved: worked out again from the registers and the CPU's place.
  Sa1CpuFields fields;       // the CPU record's fields, read in place
  // The CPU's four pending-state bytes (irq_wanted, nmi_wanted, waiting,
  // stopped) as one word where the record keeps them side by side, else null.
  const uint8_t* state_word;
  uint8_t* level_note;       // cleared when the clock is replaced
  uint8_t* irq_note;         // the CPU's IRQ line, kept at every change (`sa1_note_irq_line`)
  uint8_t kind_wait[4];      // wait cycles of an access by page kind, for cpu_bus_address
  // A pass that leaves the SA-1 as it found it (sa1_sync): its master
  // clocks under each of the last two sets of waits (0: none known), what
  // its step adds to the core's statistics, and where it runs.
  struct Repeat {
    uint32_t waits;          // kind_wait as one word
    uint32_t clocks;
    uint32_t wait_cycles;
  } repeat[2];
  uint32_t repeat_pc24;
  // The pass that repeats with nothing else under way (`repeat_alone`),
  // known so until the repeat is forgotten, the waits are worked out again
  // or a sync runs passes; else null.
  const Repeat* alone;
  // What the passes that repeat owe the core's statistics: `counted_steps`
  // steps of `counted_cycles` cycles at `counted_pc24`, handed over once
  // another place repeats or the sync does anything else (`flush_counts`).
  uint64_t counted_steps;
  uint64_t counted_cycles;
  uint32_t counted_pc24;
  // While the pass repeats alone, the syncs that change nothing of its
  // waits are merged: the clock the last of them took it to (0: none), the
  // SA-1 still where the first found it. Settled before anything else looks
  // at or changes the record (not saved: a snapshot settles first).
  uint64_t behind;
  // The CPU's last read while behind left `latch_behind_value` in the latch
  // with the SA-1 brought to `latch_behind` (0: none since).
  uint64_t latch_behind;
  uint8_t latch_behind_value;
  uint8_t repeat_instruction;  // an instruction step (else an idle one: WAI, STP)
  uint8_t repeat_latch;      // the bus latch an instruction step leaves
  // The CPU's reads in line (handed over by sa1_rebuild_pages unless
  // stepwise): their counts since the pass began, worked into its waits.
  uint32_t inline_reads;
  uint64_t inline_bwram_clocks;
  uint8_t inline_on;         // the CPU holds the read pages
  uint8_t registers_written; // the CPU stored to its registers since a plain run looked
  uint64_t timer_owed;       // counts a plain run owes the timer (0 outside a sync)
  // Loops known (`Sa1Loop`), the next to replace, the one being seen (its
  // steps so far while `seeing_on`) and the head last found no such loop
  // (not saved: worked out again from the passes).
  Sa1Loop loops[kSa1Loops];
  uint8_t loop_next;
  uint8_t loop_last;         // the loop that ran last
  uint8_t in_loop;           // the last sync left the SA-1 inside that loop, as far as known
  uint8_t seeing_on;
  uint32_t loop_refused;
  Sa1Loop seeing;
  Sa1CpuRomView rom_view;    // page_kind, page_base and bus_latch for the CPU's ROM reads
  uint8_t page_kind[kSa1Pages];
  const uint8_t* page_base[kSa1Pages];  // the page's first byte
};

// The CPU's IRQ line into the note after a change of the flags or enables
// that make it (`sa1_cpu_irq_pending`).
inline void sa1_note_irq_line(Sa1* s) {
  if (s->irq_note)
    *s->irq_note = uint8_t((s->regs.sa1_to_snes_irq_en & s->regs.irq_to_snes_flag) |
                           (s->regs.conv_irq_en & s->regs.conv_irq_flag));
}

// ---- shared by the bus and the units

// BW-RAM index of a byte address, modulo its size.
inline uint32_t sa1_bw_index(const Sa1* s, uint32_t address) {
  const uint32_t size = s->bwram_size;
  return (size & (size - 1)) == 0 ? address & (size - 1) : address % size;
}
// Write protection of a BW-RAM byte address (any CPU, DMA).
inline bool sa1_bw_protected(const Sa1* s, uint32_t address) {
  return !s->regs.snes_bw_we && !s->regs.sa1_bw_we && (address & 0x3FFFF) < (256u << s->regs.bw_protect_code);
}
// A BW-RAM store through write protection; dropped without BW-RAM.
inline void sa1_bw_store(Sa1* s, uint32_t address, uint8_t value) {
  if (!s->bwram_size || sa1_bw_protected(s, address)) return;
  s->bwram[sa1_bw_index(s, address)] = value;
}
inline uint8_t sa1_bw_load(const Sa1* s, uint32_t address) {
  return s->bwram_size ? s->bwram[sa1_bw_index(s, address)] : s->bus_latch;
}

// The Super MMC ROM byte at bank:offset; `open_bus` where nothing answers.
// `snes_override` applies the SNES vector override of $FFEA/$FFEE.
uint8_t sa1_rom_read_decoded(const Sa1* s, uint8_t bank, uint16_t offset, uint8_t open_bus, bool snes_override);
inline uint8_t sa1_rom_read(const Sa1* s, uint8_t bank, uint16_t offset, uint8_t open_bus, bool snes_override) {
  const uint32_t page = (uint32_t(bank) << 16 | offset) >> kSa1PageShift;
  if (s->page_kind[page] == kSa1PageRom) return s->page_base[page][offset & ((1u << kSa1PageShift) - 1)];
  return sa1_rom_read_decoded(s, bank, offset, open_bus, snes_override);
}
// Works the page table out again from the mapping registers and memories.
void sa1_rebuild_pages(Sa1* s);
// `n` counts of the H/V timer; the IRQ flag is raised when a count meets
// the match position (what counting one at a time and checking after each
// count would do).
void sa1_timer_advance(Sa1* s, uint64_t n);
// The ROM offset of bank:offset under the Super MMC mapping, or -1.
int64_t sa1_rom_offset(const Sa1* s, uint8_t bank, uint16_t offset);

// ---- the data units (snes/sa1_units.cpp)
// The most a normal DMA runs beside the CPU: 65536 bytes of two cycles.
constexpr uint32_t kSa1DmaMaxCycles = 2 * 65536;
void sa1_run_normal_dma(Sa1* s);
// A normal DMA running beside the CPU moves on by `cycles`; its end flag
// is raised when it is through.
inline void sa1_dma_advance(Sa1* s, uint64_t cycles) {
  uint32_t& left = s->regs.dma_cycles_left;
  if (!left) return;
  if (cycles >= left) {
    left = 0;
    s->regs.dma_flag = 1;
  } else {
    left -= uint32_t(cycles);
  }
}
void sa1_type2_step(Sa1* s);
// The byte a SNES read of BW-RAM byte address `address` sees while type-1
// conversion runs.
uint8_t sa1_type1_read(Sa1* s, uint32_t address);
void sa1_arith_run(Sa1* s);
uint16_t sa1_bit_window(const Sa1* s);
void sa1_bit_advance(Sa1* s);
