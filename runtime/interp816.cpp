// The 65816 interpreter.
//
// Index
//   [SECTION] Process-wide statistics and switches
//   [SECTION] Cycle table
//   [SECTION] Bus, fetch and stack helpers
//   [SECTION] Effective addresses
//   [SECTION] Flags and the width rule
//   [SECTION] Arithmetic, logic and read-modify-write
//   [SECTION] Instruction switch
//   [SECTION] Record lifecycle and snapshot
//   [SECTION] Run step and interrupts
//   [SECTION] Statistics readers and dumps
#include "runtime/interp816.h"
#include "runtime/interp816_plain.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "runtime/forced_inline.h"
#include "runtime/opcode_table.h"
#include "runtime/runtime_switches.h"
#include "base/state_stream.h"

// Forced into the dispatch switch, except under a sanitizer (forced_inline.h).
#if RT_SANITIZED_BUILD
#define I816_INLINE inline
#else
#define I816_INLINE inline __attribute__((always_inline))
#endif
#define I816_UNLIKELY(x) __builtin_expect(!!(x), 0)

using S = Interp816State;

// The + 1 counts brkReport itself, which holds one byte of the block. interp816_saveload passes
// these bytes raw, so a field added or moved between a and brkReport changes the saved layout and
// stops the build here unless the constant moves too.
static_assert(offsetof(Interp816State, brkReport) - offsetof(Interp816State, a) + 1 == kInterp816SnapshotBytes,
              "the snapshot is the contiguous block from a to brkReport");
// step_head and interp816_runFetchedPlain copy four bytes from irqWanted and compare them with 0.
// If a field slipped in between, the word would cover the wrong bytes and a stop or wait could go
// unnoticed.
static_assert(offsetof(Interp816State, stopped) == offsetof(Interp816State, irqWanted) + 3,
              "the run step tests the four state bytes as one word");

// Holds the 24-bit address of the instruction's opcode. It is set after pc has moved on but before
// the instruction executes, so a bus callback made by an operand access can tell which instruction
// caused it. Steps that end in an interrupt or a wait leave it unchanged.
uint32_t g_interp816_cur_pc = 0;

//-----------------------------------------------------------------------------
// [SECTION] Process-wide statistics and switches
//-----------------------------------------------------------------------------

namespace {

// One page per 256 bytes of the 24-bit address space: 2^24 / 2^8 = 65536. The index is the address
// shifted right by 8, so $80:8123 counts in page $8081.
constexpr uint32_t kPages = 65536;
// Must stay 2^12: sample_pc takes the top 12 bits of a 32-bit hash as its slot, with a shift by
// 20. Changing this size means changing that shift.
constexpr uint32_t kPcSlots = 4096;

// Per-page instruction and cycle counts, side by side so that a step
// touches one cache line; the totals are their sums.
struct PageCount {
  uint64_t insns, cycles;
};

// The interpreter's counts and samples, zero at start.
struct InterpStats {
  PageCount page[kPages];

  // PC samples (VELKOR_PHASE_MS).
  uint32_t pc24[kPcSlots];
  uint32_t pc_buckets[kPcSlots];
  uint32_t pc_bucket_total;
  // Runs from 0 to 7, so one step in eight is sampled.
  int pc_sample_skip;

  // Opcode timing (VELKOR_INTERP_OPCODE_HIST).
  uint32_t oh_tot[256];
  uint32_t oh_count[256];
  // Runs freely and is tested by its low six bits. Wrapping at 2^32 does not disturb the one-in-64
  // rhythm, because 64 divides 2^32.
  uint32_t oh_sample;

  // Counts the BRK messages printed by the process, across all interpreter records. The dumps do
  // not clear it, so the limit of eight holds for the whole run.
  int brk_reports;
};

// Switches: unread until the first step that tests them, then off or on.
// Unread is 0, so the whole record stays in zeroed memory.
enum : uint8_t { kSwitchUnread = 0, kSwitchOff, kSwitchOn };
struct InterpSwitches {
  uint8_t phase_ms;
  uint8_t opcode_hist;
};
static_assert(sizeof(InterpSwitches) == 2, "the plain step tests both switches as one half-word");
// 0x0101, one byte per switch. An unread switch (0) or one that is on (2) makes the half-word
// differ, so one compare sends both cases to the full step. The two bytes are equal, so byte order
// does not matter.
constexpr uint16_t kSwitchesOff = kSwitchOff | kSwitchOff << 8;

// The interpreter's process-wide record: its switches, counts and samples.
struct InterpState {
  InterpStats stats;  // first: the page counts sit at the record's address
  InterpSwitches sw;
};
// Static storage gives it zeroes, which means both switches start unread. Separate Interp816State
// records share these counts, and nothing here locks them.
InterpState s_interp;

// A non-null setting is enough here, whatever its text. The histogram switch below is stricter: it
// also refuses an empty text and one that starts with 0.
bool read_phase_switch() { return runtime_switch(RuntimeSwitch::kPhaseMs) != nullptr; }

bool read_hist_switch() {
  const char* v = runtime_switch(RuntimeSwitch::kInterpOpcodeHist);
  return v && v[0] && v[0] != '0';
}

// Whether a switch is on, reading it the first time.
bool switch_on(uint8_t& sw, bool (*read)()) {
  // The setting is looked up once and the answer kept, so a later change to it is not seen. The
  // caller passes the reader so that both switches share this logic.
  if (sw == kSwitchUnread) sw = read() ? kSwitchOn : kSwitchOff;
  return sw == kSwitchOn;
}

//-----------------------------------------------------------------------------
// [SECTION] Cycle table
//-----------------------------------------------------------------------------

// Base cycles per opcode with the width and direct-page adjustments already
// applied, indexed by (m << 2) | (x << 1) | (low byte of D != 0). What the
// executed addresses decide (index page crossing, taken branches) and the
// COP and RTI extra cycle are added by the instructions themselves.
struct CycleTable {
  uint8_t c[8][256];
  // Bit 2 of v is m, bit 1 is x and bit 0 says that the low byte of D is not zero. A 16-bit
  // accumulator with 8-bit index registers and D = $0010 gives v = 0 + 2 + 1 = 3. The width extras
  // apply when the flag is clear, since a clear flag means 16 bits. The bit order must match
  // cycle_variant.
  CycleTable() {
    for (int v = 0; v < 8; v++) {
      bool m = v & 4, x = v & 2, dl = v & 1;
      for (int op = 0; op < 256; op++) {
        const Op65816Info& info = kOp65816Table[op];
        int n = info.cycles;
        if (!m && op65816_has(info.adjust, kAdjM)) n += 1;
        if (!m && op65816_has(info.adjust, kAdjM2)) n += 2;
        if (!x && op65816_has(info.adjust, kAdjX)) n += 1;
        if (dl && op65816_has(info.adjust, kAdjDL)) n += 1;
        c[v][op] = uint8_t(n);
      }
    }
  }
};
// Filled by its constructor at program start, so no step may run before that.
const CycleTable kCycles;

// Relies on mf and xf holding exactly 0 or 1, as set_p and width_rule leave them. Another value
// would index beyond the table's eight rows.
I816_INLINE int cycle_variant(const S* s) { return (s->mf << 2) | (s->xf << 1) | ((s->dp & 0xFF) != 0); }

//-----------------------------------------------------------------------------
// [SECTION] Bus, fetch and stack helpers
//-----------------------------------------------------------------------------

// ---- accesses in line (`Interp816State::direct`)

constexpr uint32_t kPageMask = (1u << kInterp816PageShift) - 1;

// The page that takes a read of addr in line, or null.
I816_INLINE const Interp816Page* direct_read_page(const S* s, uint32_t addr) {
  // A null page table turns the in-line accesses off altogether. A null result here sends the
  // caller to the read callback.
  const Interp816Page* pages = s->direct.pages;
  if (!pages) return nullptr;
  const Interp816Page* p = &pages[(addr & 0xFFFFFF) >> kInterp816PageShift];
  return (p->flags & kInterp816PageRead) ? p : nullptr;
}
// The page that takes a store to addr in line, or null.
I816_INLINE const Interp816Page* direct_write_page(const S* s, uint32_t addr) {
  const Interp816Page* pages = s->direct.pages;
  // The stores counter must exist as well, because the in-line store paths add to it without
  // testing it again.
  if (!pages || !s->direct.stores) return nullptr;
  const Interp816Page* p = &pages[(addr & 0xFFFFFF) >> kInterp816PageShift];
  return (p->flags & kInterp816PageWrite) ? p : nullptr;
}
// A store in line at `at`: its page marked where the owner keeps them.
I816_INLINE void direct_mark(S* s, const uint8_t* at) {
  if (WrittenPages* w = s->direct.written) {
    // The difference is taken as unsigned, so an address below written_base becomes a huge number
    // and fails the range test, just as one beyond the end does. With a shift of 8, offset $1234
    // marks entry $12.
    const uintptr_t i = uintptr_t(at - s->direct.written_base);
    if (i < (uintptr_t(kWrittenPages) << s->direct.written_shift)) w->page[i >> s->direct.written_shift] = 1;
  }
}
// A word from lo whose high byte is the next in the same page.
I816_INLINE bool direct_pair(uint32_t lo, uint32_t hi) { return hi == lo + 1 && (lo & kPageMask) != kPageMask; }

// What `count` byte accesses of page p leave, the last at addr with byte v.
I816_INLINE void direct_note(S* s, const Interp816Page* p, int count, uint32_t addr, uint8_t v) {
  // Charges an in-line access as a bus access: it adds the count and the clocks, and leaves the
  // last address and byte on the bus. Two bytes of a page without the fast flag add 2 * 8 = 16
  // clocks.
  const uint32_t clocks = (p->flags & kInterp816PageFast) ? s->direct.fast_clocks : 8;
  *s->direct.accesses += uint32_t(count);
  *s->direct.clocks += uint64_t(count) * clocks;
  *s->direct.address = addr & 0xFFFFFF;
  *s->direct.bus = v;
}

// A watched byte read in line: the value cache's note (the epoch is the
// caller's).
I816_INLINE void direct_watch_note(S* s, uint32_t addr, uint8_t v) {
  // A slot holds the address in bytes 0 to 3, the value in byte 4 and a valid mark in byte 5. The
  // same address with the same value changes nothing. A new value replaces the old one and counts
  // as progress. Another address in the slot also sets evicted, since what was known of the old
  // address is lost. addr must already be cut to 24 bits, or it would not match the held one.
  const Interp816Watch& w = s->direct.watch;
  // Folds the three address bytes together before masking, so kInterp816WatchSlots has to be a
  // power of two. For $7E0010 the low byte of the fold is $10 ^ $00 ^ $7E = $6E.
  uint8_t* slot = w.slots + ((addr ^ addr >> 8 ^ addr >> 16) & (kInterp816WatchSlots - 1)) * kInterp816WatchSlotBytes;
  uint32_t held;
  std::memcpy(&held, slot, sizeof held);
  const bool valid = slot[5] != 0;
  if (valid && held == addr && slot[4] == v) return;
  if (valid && held != addr) *w.evicted = true;
  std::memcpy(slot, &addr, sizeof addr);
  slot[4] = v;
  slot[5] = 1;
  *w.progress += 1;
}

// Reads one byte, in line if the page allows it and through the callback otherwise. The in-line
// way must leave the same traces a bus access would: count, clocks, address, last byte and, on a
// watched page, the epoch and the cache note.
I816_INLINE uint8_t rd(S* s, uint32_t addr) {
  if (const Interp816Page* p = direct_read_page(s, addr)) {
    const uint8_t v = p->base[addr & kPageMask];
    direct_note(s, p, 1, addr, v);
    if (p->flags & kInterp816PageWatched) {
      *s->direct.watch.read_epoch += 1;
      direct_watch_note(s, addr & 0xFFFFFF, v);
    }
    return v;
  }
  return s->read(s->user, addr);
}
I816_INLINE void wr(S* s, uint32_t addr, uint8_t v) {
  if (const Interp816Page* p = direct_write_page(s, addr)) {
    direct_note(s, p, 1, addr, v);
    *s->direct.stores += 1;
    // The byte goes into memory before its page is marked as written. A store that no page takes
    // in line goes to the write callback, which gets none of this bookkeeping from here.
    p->base[addr & kPageMask] = v;
    direct_mark(s, p->base + (addr & kPageMask));
    return;
  }
  s->write(s->user, addr, v);
}

// The word at lo and lo + 1, both in lo's page, read in line into *out.
I816_INLINE bool direct_rd16_in_page(S* s, uint32_t lo, uint16_t* out) {
  // The caller must make sure that lo is not the last byte of its page, because high is read
  // straight from the next byte of the same block. direct_rd16 checks it with direct_pair, fetch_w
  // with its own test on pc.
  const uint32_t hi = lo + 1;
  const Interp816Page* p = direct_read_page(s, lo);
  if (!p) return false;
  const uint8_t* at = p->base + (lo & kPageMask);
  const uint8_t low = at[0], high = at[1];
  direct_note(s, p, 2, hi, high);
  if (I816_UNLIKELY(p->flags & kInterp816PageWatched)) {
    *s->direct.watch.read_epoch += 2;
    // The low byte is noted first, in the order two single reads would have. Each byte takes its
    // own slot, and the epoch has already moved by two.
    direct_watch_note(s, lo & 0xFFFFFF, low);
    direct_watch_note(s, (lo & 0xFFFFFF) + 1, high);
  }
  *out = uint16_t(low | high << 8);
  return true;
}
// A word of one page read in line into *out.
I816_INLINE bool direct_rd16(S* s, uint32_t lo, uint32_t hi, uint16_t* out) {
  // A pair that wraps fails here: lo = $FFFF with hi = $0000 is not lo + 1, so the caller goes on
  // to its hook or to single bytes.
  return direct_pair(lo, hi) && direct_rd16_in_page(s, lo, out);
}

// A 16-bit data, pointer or vector read: in line, the hook, then two bytes.
I816_INLINE uint16_t rd16(S* s, uint32_t lo, uint32_t hi) {
  uint16_t v;
  if (direct_rd16(s, lo, hi, &v)) return v;
  // The hook is optional and may decline by returning false. The word is then read as two bytes,
  // low first, each of which may still be taken in line.
  if (s->read16) {
    if (s->read16(s->user, lo, hi, &v)) return v;
  }
  uint16_t l = rd(s, lo);
  return uint16_t(l | (rd(s, hi) << 8));
}

// A word of one page stored in line: the bus is left with the last byte
// stored (the high byte, or the low one of a read-modify-write store).
I816_INLINE bool direct_wr16(S* s, uint32_t lo, uint32_t hi, uint16_t v, bool read_modify_write) {
  // Returning false means that nothing was stored or counted, so the caller can still try its hook
  // and then single bytes without storing twice.
  if (!direct_pair(lo, hi)) return false;
  const Interp816Page* p = direct_write_page(s, lo);
  if (!p) return false;
  uint8_t* at = p->base + (lo & kPageMask);
  at[0] = uint8_t(v);
  at[1] = uint8_t(v >> 8);
  direct_mark(s, at);
  // Memory ends up the same in both cases. What differs is the address and byte left on the bus: a
  // plain store ends with the high byte, a read-modify-write store with the low byte.
  if (read_modify_write) direct_note(s, p, 2, lo, uint8_t(v));
  else direct_note(s, p, 2, hi, uint8_t(v >> 8));
  *s->direct.stores += 2;
  return true;
}

// A 16-bit plain store: low byte first.
I816_INLINE void wr16(S* s, uint32_t lo, uint32_t hi, uint16_t v) {
  if (direct_wr16(s, lo, hi, v, false)) return;
  if (s->write16 && s->write16(s->user, lo, hi, v, false)) return;
  wr(s, lo, uint8_t(v));
  wr(s, hi, uint8_t(v >> 8));
}

// A 16-bit read-modify-write store: high byte first.
I816_INLINE void wr16_rmw(S* s, uint32_t lo, uint32_t hi, uint16_t v) {
  if (direct_wr16(s, lo, hi, v, true)) return;
  if (s->write16 && s->write16(s->user, lo, hi, v, true)) return;
  // The byte order is visible to a register that reacts to writes, so this fallback must stay the
  // reverse of the one in wr16. The last argument passed to the hook tells it which of the two
  // orders applies.
  wr(s, hi, uint8_t(v >> 8));
  wr(s, lo, uint8_t(v));
}

I816_INLINE uint32_t pc_addr(const S* s) { return (uint32_t(s->pb) << 16) | s->pc; }

// Instruction bytes: one read each; pc wraps inside the bank.
I816_INLINE uint8_t fetch(S* s) {
  uint8_t v = rd(s, pc_addr(s));
  // pc is 16 bits wide, so after $FFFF it returns to $0000 and pb stays the same. Code does not
  // run on into the next bank.
  s->pc++;
  return v;
}
I816_INLINE uint16_t fetch_w(S* s) {
  uint16_t v;
  const uint32_t lo = pc_addr(s);
  // Short of a page's last byte the next byte is lo + 1 in the same page (a
  // bank's last byte is a page's last byte too).
  if ((s->pc & kPageMask) != kPageMask && direct_rd16_in_page(s, lo, &v)) {
    s->pc = uint16_t(s->pc + 2);
    return v;
  }
  // The high byte's address wraps by itself: pb = $80 and pc = $FFFF give lo = $80FFFF and hi =
  // $800000.
  const uint32_t hi = (uint32_t(s->pb) << 16) | uint16_t(s->pc + 1);
  if (s->fetch16) {
    if (s->fetch16(s->user, lo, hi, &v)) {
      s->pc = uint16_t(s->pc + 2);
      return v;
    }
  }
  // pc has not moved on the failed paths above, so the two fetches start again from the first
  // byte. They are separate statements because the low byte must be read first.
  uint16_t l = fetch(s);
  return uint16_t(l | (fetch(s) << 8));
}

// Stack: push writes then decrements, pull increments then reads. In
// emulation mode the low byte wraps inside page 1.
I816_INLINE void push8(S* s, uint8_t v) {
  wr(s, s->sp, v);
  // With e set, a push at $0100 leaves sp at $01FF. In native mode sp uses all 16 bits, so $0000
  // is followed by $FFFF. The access itself is in bank 0, because sp is passed as the whole
  // address.
  s->sp = s->e ? uint16_t(0x100 | ((s->sp - 1) & 0xFF)) : uint16_t(s->sp - 1);
}
I816_INLINE uint8_t pull8(S* s) {
  s->sp = s->e ? uint16_t(0x100 | ((s->sp + 1) & 0xFF)) : uint16_t(s->sp + 1);
  return rd(s, s->sp);
}
I816_INLINE void push16(S* s, uint16_t v) {
  // High byte first: the stack grows downwards, so the word ends up in memory with its low byte at
  // the lower address. pull16 depends on this and reads the low byte first.
  push8(s, uint8_t(v >> 8));
  push8(s, uint8_t(v));
}
I816_INLINE uint16_t pull16(S* s) {
  uint16_t l = pull8(s);
  return uint16_t(l | (pull8(s) << 8));
}

//-----------------------------------------------------------------------------
// [SECTION] Effective addresses
//-----------------------------------------------------------------------------

// The two byte addresses of an operand.
struct EA {
  uint32_t lo, hi;
};
// Direct page, stack relative and bank-0 pointers: wrap at 16 bits in bank 0.
I816_INLINE EA bank0(uint32_t a) { return {a & 0xFFFF, (a + 1) & 0xFFFF}; }
// Everything that carries a bank: wraps at 24 bits, carrying into the next bank.
I816_INLINE EA flat(uint32_t a) {
  a &= 0xFFFFFF;
  // Unlike bank0, this carries on into the next bank: a word at $12FFFF has its high byte at
  // $130000.
  return {a, (a + 1) & 0xFFFFFF};
}

I816_INLINE uint16_t ptr16(S* s, uint32_t a) {
  EA p = bank0(a);
  return rd16(s, p.lo, p.hi);
}
I816_INLINE uint32_t ptr24(S* s, uint32_t a) {
  // The word is read in a statement of its own so that the bank byte comes last. That byte also
  // wraps in bank 0: a pointer at $FFFE has its bank byte at $0000.
  uint16_t w = ptr16(s, a);
  return (uint32_t(rd(s, (a + 2) & 0xFFFF)) << 16) | w;
}
I816_INLINE uint32_t data_bank(const S* s) { return uint32_t(s->db) << 16; }

I816_INLINE EA m_imm(S* s, bool wide) {
  // Returns where the operand lies instead of its value, so immediates go through the same read
  // macros as memory operands. pc is moved past the operand here, before it is read. hi is filled
  // in either way but read only for a wide operand.
  EA ea{pc_addr(s), 0};
  s->pc++;
  ea.hi = pc_addr(s);
  if (wide) s->pc++;
  return ea;
}
I816_INLINE EA m_dp(S* s) { return bank0(s->dp + fetch(s)); }
// The sum is made in int and cut to 16 bits afterwards: dp = $FF00, operand $80 and x = $0100 give
// $10080, which becomes $0080 in bank 0.
I816_INLINE EA m_dpx(S* s) { return bank0(s->dp + fetch(s) + s->x); }
I816_INLINE EA m_dpy(S* s) { return bank0(s->dp + fetch(s) + s->y); }
I816_INLINE EA m_dp_ind(S* s) { return flat(data_bank(s) | ptr16(s, s->dp + fetch(s))); }
I816_INLINE EA m_dpx_ind(S* s) { return flat(data_bank(s) | ptr16(s, s->dp + fetch(s) + s->x)); }
template <bool LOAD>
I816_INLINE EA m_dp_ind_y(S* s) {
  uint16_t p = ptr16(s, s->dp + fetch(s));
  // Reads pay one more cycle when the index is 16 bits wide or when adding it leaves the page: p =
  // $12F0 and y = $20 give $F0 + $20 = $110, above $FF. Stores use LOAD = false and add nothing
  // here, so their extra cost has to be in the table.
  if (LOAD && (!s->xf || (p & 0xFF) + s->y > 0xFF)) s->cyclesUsed++;
  return flat((data_bank(s) | p) + s->y);
}
I816_INLINE EA m_dp_long(S* s) { return flat(ptr24(s, s->dp + fetch(s))); }
I816_INLINE EA m_dp_long_y(S* s) { return flat(ptr24(s, s->dp + fetch(s)) + s->y); }
I816_INLINE EA m_abs(S* s) { return flat(data_bank(s) | fetch_w(s)); }
template <bool LOAD>
I816_INLINE EA m_abs_idx(S* s, uint16_t idx) {
  uint16_t a = fetch_w(s);
  if (LOAD && (!s->xf || (a & 0xFF) + idx > 0xFF)) s->cyclesUsed++;
  // The index is added to the full 24-bit address, so it can carry into the next bank: db = $7E, a
  // = $FFF0 and idx = $20 reach $7F0010.
  return flat((data_bank(s) | a) + idx);
}
I816_INLINE uint32_t fetch_long(S* s) {
  uint32_t a = fetch_w(s);
  // A second statement keeps the read order: low, high, then bank. The two fetches in a single
  // expression could be evaluated in either order.
  return a | (uint32_t(fetch(s)) << 16);
}
I816_INLINE EA m_long(S* s) { return flat(fetch_long(s)); }
I816_INLINE EA m_long_x(S* s) { return flat(fetch_long(s) + s->x); }
// sp points at the next free byte, so an operand of 1 reaches the byte pushed last.
I816_INLINE EA m_sr(S* s) { return bank0(s->sp + fetch(s)); }
I816_INLINE EA m_sr_ind_y(S* s) { return flat((data_bank(s) | ptr16(s, s->sp + fetch(s))) + s->y); }

//-----------------------------------------------------------------------------
// [SECTION] Flags and the width rule
//-----------------------------------------------------------------------------

I816_INLINE uint8_t get_p(const S* s) {
  // Each flag must be 0 or 1. A larger value would spill into the neighbouring bits of P.
  return uint8_t(s->c | (s->z << 1) | (s->i << 2) | (s->d << 3) | (s->xf << 4) | (s->mf << 5) | (s->v << 6) |
                 (s->n << 7));
}

// Has to run after each change to e or xf. The address modes add x and y without looking at the
// width, so with 8-bit index registers their high bytes must be zero: x = $1234 becomes $0034. The
// high byte of A is left alone, since 8-bit accumulator work preserves it.
I816_INLINE void width_rule(S* s) {
  if (s->e) {
    s->mf = 1;
    s->xf = 1;
    s->sp = uint16_t(0x100 | (s->sp & 0xFF));
    s->x &= 0xFF;
    s->y &= 0xFF;
  } else if (s->xf) {
    s->x &= 0xFF;
    s->y &= 0xFF;
  }
}

I816_INLINE void set_p(S* s, uint8_t p) {
  s->c = p & 1;
  s->z = (p >> 1) & 1;
  s->i = (p >> 2) & 1;
  s->d = (p >> 3) & 1;
  s->xf = (p >> 4) & 1;
  s->mf = (p >> 5) & 1;
  s->v = (p >> 6) & 1;
  s->n = (p >> 7) & 1;
  // In emulation mode this puts mf and xf back to 1 whatever p holds, so neither REP nor PLP can
  // widen the registers there.
  width_rule(s);
}

template <typename T>
I816_INLINE void nz(S* s, T v) {
  // T chooses the sign bit, 7 or 15, so callers must pass the type of the operation's width. $0080
  // is negative as uint8_t but positive as uint16_t.
  s->z = v == 0;
  s->n = uint8_t(v >> (sizeof(T) * 8 - 1));
}

//-----------------------------------------------------------------------------
// [SECTION] Arithmetic, logic and read-modify-write
//-----------------------------------------------------------------------------

// The accumulator at an operation's width; 8-bit keeps the high byte.
template <typename T>
I816_INLINE void set_a(S* s, T v) {
  // With a = $12FF, an 8-bit load of $34 gives $1234.
  if constexpr (sizeof(T) == 1) s->a = uint16_t((s->a & 0xFF00) | v);
  else s->a = v;
}

template <typename T>
I816_INLINE void adc(S* s, T v) {
  // Decimal mode adds digit by digit, with a carry between digits. For $58 + $46 with carry set,
  // the low digits give 8 + 6 + 1 = 15, corrected to $15, and r = $50 + $40 + $15 = $A5. That is
  // above $9F, so $60 is added: $105, which stores $05 and sets carry (58 + 46 + 1 = 105).
  constexpr bool W = sizeof(T) == 2;
  constexpr int kSign = W ? 0x8000 : 0x80;
  const int a = T(s->a);
  int r;
  if (!s->d) {
    r = a + v + s->c;
  } else {
    int lo = (a & 0x0F) + (v & 0x0F) + s->c;
    if (lo > 9) lo = ((lo + 6) & 0x0F) + 0x10;
    r = (a & 0xF0) + (v & 0xF0) + lo;
    if constexpr (W) {
      if (r >= 0xA0) r = ((r + 0x60) & 0xFF) + 0x100;
      r = (a & 0xF00) + (v & 0xF00) + r;
      if (r >= 0xA00) r = ((r + 0x600) & 0xFFF) + 0x1000;
      r = (a & 0xF000) + (v & 0xF000) + r;
    }
  }
  // V is taken before the top digit is corrected, so this line must stay above the next one. It is
  // set when both inputs have the same sign and r has the other: in binary, $50 + $50 = $A0 sets V
  // and leaves carry clear.
  s->v = (~(a ^ v) & (v ^ r) & kSign) != 0;
  if (s->d && r > (W ? 0x9FFF : 0x9F)) r += W ? 0x6000 : 0x60;
  s->c = r > (W ? 0xFFFF : 0xFF);
  set_a<T>(s, T(r));
  nz<T>(s, T(r));
}

template <typename T>
I816_INLINE void sbc(S* s, T operand) {
  // Subtracts by adding the complement, so carry set means no borrow. In binary with carry set, 5
  // - 3 is $05 + $FC + 1 = $102: result 2, carry set. In decimal, $42 - $13 uses w = $EC: the low
  // digits give 2 + 12 + 1 = 15, corrected to 9, and r = $40 + $E0 + 9 = $129, which stores $29
  // with carry set.
  constexpr bool W = sizeof(T) == 2;
  constexpr int kSign = W ? 0x8000 : 0x80;
  const int a = T(s->a);
  const int w = T(~operand);
  int r;
  if (!s->d) {
    r = a + w + s->c;
  } else {
    int lo = (a & 0x0F) + (w & 0x0F) + s->c;
    // A digit sum below $10 had to borrow and is corrected by 6. For proper decimal digits the
    // complement is at least 6, so lo is too. The narrower mask therefore acts just for operand
    // digits A to F, where lo - 6 goes negative.
    if (lo < 0x10) lo = (lo - 6) & (lo < 6 ? 0x0F : 0x1F);
    r = (a & 0xF0) + (w & 0xF0) + lo;
    if constexpr (W) {
      if (r < 0x100) r = (r - 0x60) & (r < 0x60 ? 0xFF : 0x1FF);
      r = (a & 0xF00) + (w & 0xF00) + r;
      if (r < 0x1000) r = (r - 0x600) & (r < 0x600 ? 0xFFF : 0x1FFF);
      r = (a & 0xF000) + (w & 0xF000) + r;
    }
  }
  s->v = (~(a ^ w) & (w ^ r) & kSign) != 0;
  // The top digit's borrow correction comes after V and before carry. It lowers a value already
  // below the limit, so carry still comes out clear.
  if (s->d && r < (W ? 0x10000 : 0x100)) r -= W ? 0x6000 : 0x60;
  s->c = r > (W ? 0xFFFF : 0xFF);
  set_a<T>(s, T(r));
  nz<T>(s, T(r));
}

template <typename T>
I816_INLINE void compare(S* s, T reg, T v) {
  // The comparison is unsigned and ignores the incoming carry and decimal mode. Equal values set
  // both carry and zero. V and the register itself stay as they were.
  s->c = reg >= v;
  nz<T>(s, T(reg - v));
}

enum AluOp { kOra, kAnd, kEor, kAdc, kLda, kCmp, kSbc, kBit, kBitImm };

template <AluOp OP, typename T>
I816_INLINE void alu(S* s, T v) {
  const T a = T(s->a);
  if constexpr (OP == kOra) {
    set_a<T>(s, T(a | v));
    nz<T>(s, T(a | v));
  } else if constexpr (OP == kAnd) {
    set_a<T>(s, T(a & v));
    nz<T>(s, T(a & v));
  } else if constexpr (OP == kEor) {
    set_a<T>(s, T(a ^ v));
    nz<T>(s, T(a ^ v));
  } else if constexpr (OP == kAdc) {
    adc<T>(s, v);
  } else if constexpr (OP == kSbc) {
    sbc<T>(s, v);
  } else if constexpr (OP == kLda) {
    set_a<T>(s, v);
    nz<T>(s, v);
  } else if constexpr (OP == kCmp) {
    compare<T>(s, a, v);
  } else if constexpr (OP == kBit) {
    constexpr int kBits = sizeof(T) * 8;
    // N and V copy the operand's two top bits and do not depend on A; only Z uses the AND. An
    // 8-bit operand of $40 gives N = 0 and V = 1. The immediate form below changes Z alone.
    s->n = (v >> (kBits - 1)) & 1;
    s->v = (v >> (kBits - 2)) & 1;
    s->z = (a & v) == 0;
  } else {
    s->z = (a & v) == 0;
  }
}

enum RmwOp { kAsl, kLsr, kRol, kRor, kInc, kDec, kTsb, kTrb };

template <RmwOp OP, typename T>
I816_INLINE T rmw(S* s, T v) {
  constexpr int kTop = sizeof(T) * 8 - 1;
  if constexpr (OP == kAsl) {
    s->c = (v >> kTop) & 1;
    v = T(v << 1);
  } else if constexpr (OP == kLsr) {
    s->c = v & 1;
    v = T(v >> 1);
  } else if constexpr (OP == kRol) {
    // The outgoing bit is saved first, because the old carry is still needed for the shift. An
    // 8-bit $80 with carry set becomes $01, and carry is set again.
    uint8_t c = (v >> kTop) & 1;
    v = T((v << 1) | s->c);
    s->c = c;
  } else if constexpr (OP == kRor) {
    uint8_t c = v & 1;
    v = T((v >> 1) | (T(s->c) << kTop));
    s->c = c;
  } else if constexpr (OP == kInc) {
    v = T(v + 1);
  } else if constexpr (OP == kDec) {
    v = T(v - 1);
  } else {
    const T a = T(s->a);
    // TSB and TRB test A against the old memory value and return early, so N is left alone and Z
    // does not describe the value written back.
    s->z = (a & v) == 0;
    return OP == kTsb ? T(v | a) : T(v & ~a);
  }
  nz<T>(s, v);
  return v;
}

//-----------------------------------------------------------------------------
// [SECTION] Instruction switch
//-----------------------------------------------------------------------------

I816_INLINE void branch(S* s, bool taken) {
  // The operand is fetched even if the branch is not taken, since pc must pass it. The distance
  // counts from the next instruction: $FE, which is -2, leads back to the branch itself.
  int8_t d = int8_t(fetch(s));
  if (taken) {
    s->pc = uint16_t(s->pc + d);
    s->cyclesUsed++;
  }
}

// Interrupt and COP frame: PB, PC, P; then the vector in bank 0.
I816_INLINE void enter_vector(S* s, uint16_t vector) {
  push8(s, s->pb);
  push16(s, s->pc);
  push8(s, get_p(s));
  s->pb = 0;
  s->i = 1;
  s->d = 0;
  s->pc = rd16(s, vector, uint16_t(vector + 1));
}

void report_brk(const S* s, uint16_t at) {
  // brkReport mutes the message alone; the BRK itself is carried out either way. It must be called
  // before pb is cleared, or the message would name the wrong bank.
  if (!s->brkReport || s_interp.stats.brk_reports >= 8) return;
  s_interp.stats.brk_reports++;
  std::fprintf(stderr,
               "[brk] architectural BRK at $%02X:%04X (m=%d x=%d e=%d sp=$%04X) -- vectoring; a guest that "
               "reaches BRK is off the rails\n",
               s->pb, at, s->mf, s->xf, s->e, s->sp);
}

// Operations on the accumulator width (m) ...
#define ACC_READ(OP, EXPR)                                   \
  {                                                          \
    EA ea_ = EXPR;                                           \
    if (s->mf) alu<OP, uint8_t>(s, rd(s, ea_.lo));           \
    else alu<OP, uint16_t>(s, rd16(s, ea_.lo, ea_.hi));      \
  }                                                          \
  break
// EXPR is evaluated exactly once, into ea_, because the address modes fetch operand bytes and move
// pc. The closing break takes its semicolon from the place of use, so these macros fit only inside
// the switch.
#define ACC_STORE(VALUE, EXPR)                               \
  {                                                          \
    EA ea_ = EXPR;                                           \
    if (s->mf) wr(s, ea_.lo, uint8_t(VALUE));                \
    else wr16(s, ea_.lo, ea_.hi, uint16_t(VALUE));           \
  }                                                          \
  break
// The flags are settled by rmw before the result is written back. A 16-bit result goes through
// wr16_rmw, high byte first.
#define MEM_RMW(OP, EXPR)                                                 \
  {                                                                       \
    EA ea_ = EXPR;                                                        \
    if (s->mf) {                                                          \
      uint8_t v_ = rmw<OP, uint8_t>(s, rd(s, ea_.lo));                    \
      wr(s, ea_.lo, v_);                                                  \
    } else {                                                              \
      uint16_t v_ = rmw<OP, uint16_t>(s, rd16(s, ea_.lo, ea_.hi));        \
      wr16_rmw(s, ea_.lo, ea_.hi, v_);                                    \
    }                                                                     \
  }                                                                       \
  break
// An 8-bit operation sees the low half of A only, and set_a puts the result back without
// disturbing the high half.
#define ACC_RMW(OP)                                                       \
  if (s->mf) set_a<uint8_t>(s, rmw<OP, uint8_t>(s, uint8_t(s->a)));       \
  else s->a = rmw<OP, uint16_t>(s, s->a);                                 \
  break
// ... and on the index width (x).
#define IDX_LOAD(REG, EXPR)                                  \
  {                                                          \
    EA ea_ = EXPR;                                           \
    if (s->xf) {                                             \
      s->REG = rd(s, ea_.lo);                                \
      nz<uint8_t>(s, uint8_t(s->REG));                       \
    } else {                                                 \
      s->REG = rd16(s, ea_.lo, ea_.hi);                      \
      nz<uint16_t>(s, s->REG);                               \
    }                                                        \
  }                                                          \
  break
#define IDX_CMP(REG, EXPR)                                                   \
  {                                                                          \
    EA ea_ = EXPR;                                                           \
    if (s->xf) compare<uint8_t>(s, uint8_t(s->REG), rd(s, ea_.lo));          \
    else compare<uint16_t>(s, s->REG, rd16(s, ea_.lo, ea_.hi));              \
  }                                                                          \
  break
#define IDX_STORE(REG, EXPR)                                 \
  {                                                          \
    EA ea_ = EXPR;                                           \
    if (s->xf) wr(s, ea_.lo, uint8_t(s->REG));               \
    else wr16(s, ea_.lo, ea_.hi, s->REG);                    \
  }                                                          \
  break
// The cast keeps the high byte zero in 8-bit mode: $FF + 1 gives $00 with Z set, not $0100.
#define IDX_STEP(REG, DELTA)                                 \
  if (s->xf) {                                               \
    s->REG = uint8_t(s->REG + DELTA);                        \
    nz<uint8_t>(s, uint8_t(s->REG));                         \
  } else {                                                   \
    s->REG = uint16_t(s->REG + DELTA);                       \
    nz<uint16_t>(s, s->REG);                                 \
  }                                                          \
  break
// Transfers into X or Y take the index width, into A the accumulator width.
#define TO_IDX(DST, SRC)                                     \
  if (s->xf) {                                               \
    s->DST = uint8_t(SRC);                                   \
    nz<uint8_t>(s, uint8_t(s->DST));                         \
  } else {                                                   \
    s->DST = uint16_t(SRC);                                  \
    nz<uint16_t>(s, s->DST);                                 \
  }                                                          \
  break
#define TO_A(SRC)                                            \
  if (s->mf) {                                               \
    set_a<uint8_t>(s, uint8_t(SRC));                         \
    nz<uint8_t>(s, uint8_t(SRC));                            \
  } else {                                                   \
    s->a = SRC;                                              \
    nz<uint16_t>(s, s->a);                                   \
  }                                                          \
  break
// WIDE8 receives the width flag itself, so a nonzero value pushes one byte and zero pushes a word.
#define PUSH_W(VALUE, WIDE8)                                 \
  if (WIDE8) push8(s, uint8_t(VALUE));                       \
  else push16(s, VALUE);                                     \
  break

// The fifteen addressing modes of ORA, AND, EOR, ADC, LDA, CMP and SBC.
#define ACC_GROUP(BASE, OP)                                                  \
  case BASE + 0x01: ACC_READ(OP, m_dpx_ind(s));                              \
  case BASE + 0x03: ACC_READ(OP, m_sr(s));                                   \
  case BASE + 0x05: ACC_READ(OP, m_dp(s));                                   \
  case BASE + 0x07: ACC_READ(OP, m_dp_long(s));                              \
  case BASE + 0x09: ACC_READ(OP, m_imm(s, !s->mf));                          \
  case BASE + 0x0D: ACC_READ(OP, m_abs(s));                                  \
  case BASE + 0x0F: ACC_READ(OP, m_long(s));                                 \
  case BASE + 0x11: ACC_READ(OP, m_dp_ind_y<true>(s));                       \
  case BASE + 0x12: ACC_READ(OP, m_dp_ind(s));                               \
  case BASE + 0x13: ACC_READ(OP, m_sr_ind_y(s));                             \
  case BASE + 0x15: ACC_READ(OP, m_dpx(s));                                  \
  case BASE + 0x17: ACC_READ(OP, m_dp_long_y(s));                            \
  case BASE + 0x19: ACC_READ(OP, m_abs_idx<true>(s, s->y));                  \
  case BASE + 0x1D: ACC_READ(OP, m_abs_idx<true>(s, s->x));                  \
  case BASE + 0x1F: ACC_READ(OP, m_long_x(s));

// The executor proper; inlined into the run step.
I816_INLINE void execute(S* s, uint8_t op) {
  switch (op) {
    // BASE plus the mode's offset gives the opcode: $A0 + $0D = $AD is LDA absolute. The $80 group
    // is not built this way, because it holds the stores, which need LOAD = false, and its $89 is
    // a BIT.
    ACC_GROUP(0x00, kOra)
    ACC_GROUP(0x20, kAnd)
    ACC_GROUP(0x40, kEor)
    ACC_GROUP(0x60, kAdc)
    ACC_GROUP(0xA0, kLda)
    ACC_GROUP(0xC0, kCmp)
    ACC_GROUP(0xE0, kSbc)

    // STA
    case 0x81: ACC_STORE(s->a, m_dpx_ind(s));
    case 0x83: ACC_STORE(s->a, m_sr(s));
    case 0x85: ACC_STORE(s->a, m_dp(s));
    case 0x87: ACC_STORE(s->a, m_dp_long(s));
    case 0x8D: ACC_STORE(s->a, m_abs(s));
    case 0x8F: ACC_STORE(s->a, m_long(s));
    case 0x91: ACC_STORE(s->a, m_dp_ind_y<false>(s));
    case 0x92: ACC_STORE(s->a, m_dp_ind(s));
    case 0x93: ACC_STORE(s->a, m_sr_ind_y(s));
    case 0x95: ACC_STORE(s->a, m_dpx(s));
    case 0x97: ACC_STORE(s->a, m_dp_long_y(s));
    case 0x99: ACC_STORE(s->a, m_abs_idx<false>(s, s->y));
    case 0x9D: ACC_STORE(s->a, m_abs_idx<false>(s, s->x));
    case 0x9F: ACC_STORE(s->a, m_long_x(s));
    // STZ
    case 0x64: ACC_STORE(0, m_dp(s));
    case 0x74: ACC_STORE(0, m_dpx(s));
    case 0x9C: ACC_STORE(0, m_abs(s));
    case 0x9E: ACC_STORE(0, m_abs_idx<false>(s, s->x));
    // BIT
    case 0x24: ACC_READ(kBit, m_dp(s));
    case 0x2C: ACC_READ(kBit, m_abs(s));
    case 0x34: ACC_READ(kBit, m_dpx(s));
    case 0x3C: ACC_READ(kBit, m_abs_idx<true>(s, s->x));
    case 0x89: ACC_READ(kBitImm, m_imm(s, !s->mf));

    // Shifts, rotates, increments and bit tests on memory or A
    case 0x06: MEM_RMW(kAsl, m_dp(s));
    case 0x0E: MEM_RMW(kAsl, m_abs(s));
    case 0x16: MEM_RMW(kAsl, m_dpx(s));
    // Indexed read-modify-write operations take LOAD = false: although they read, they get no
    // page-crossing cycle here.
    case 0x1E: MEM_RMW(kAsl, m_abs_idx<false>(s, s->x));
    case 0x0A: ACC_RMW(kAsl);
    case 0x46: MEM_RMW(kLsr, m_dp(s));
    case 0x4E: MEM_RMW(kLsr, m_abs(s));
    case 0x56: MEM_RMW(kLsr, m_dpx(s));
    case 0x5E: MEM_RMW(kLsr, m_abs_idx<false>(s, s->x));
    case 0x4A: ACC_RMW(kLsr);
    case 0x26: MEM_RMW(kRol, m_dp(s));
    case 0x2E: MEM_RMW(kRol, m_abs(s));
    case 0x36: MEM_RMW(kRol, m_dpx(s));
    case 0x3E: MEM_RMW(kRol, m_abs_idx<false>(s, s->x));
    case 0x2A: ACC_RMW(kRol);
    case 0x66: MEM_RMW(kRor, m_dp(s));
    case 0x6E: MEM_RMW(kRor, m_abs(s));
    case 0x76: MEM_RMW(kRor, m_dpx(s));
    case 0x7E: MEM_RMW(kRor, m_abs_idx<false>(s, s->x));
    case 0x6A: ACC_RMW(kRor);
    case 0xE6: MEM_RMW(kInc, m_dp(s));
    case 0xEE: MEM_RMW(kInc, m_abs(s));
    case 0xF6: MEM_RMW(kInc, m_dpx(s));
    case 0xFE: MEM_RMW(kInc, m_abs_idx<false>(s, s->x));
    case 0x1A: ACC_RMW(kInc);
    case 0xC6: MEM_RMW(kDec, m_dp(s));
    case 0xCE: MEM_RMW(kDec, m_abs(s));
    case 0xD6: MEM_RMW(kDec, m_dpx(s));
    case 0xDE: MEM_RMW(kDec, m_abs_idx<false>(s, s->x));
    case 0x3A: ACC_RMW(kDec);
    case 0x04: MEM_RMW(kTsb, m_dp(s));
    case 0x0C: MEM_RMW(kTsb, m_abs(s));
    case 0x14: MEM_RMW(kTrb, m_dp(s));
    case 0x1C: MEM_RMW(kTrb, m_abs(s));

    // Index registers
    case 0xA2: IDX_LOAD(x, m_imm(s, !s->xf));
    case 0xA6: IDX_LOAD(x, m_dp(s));
    case 0xAE: IDX_LOAD(x, m_abs(s));
    case 0xB6: IDX_LOAD(x, m_dpy(s));
    case 0xBE: IDX_LOAD(x, m_abs_idx<true>(s, s->y));
    case 0xA0: IDX_LOAD(y, m_imm(s, !s->xf));
    case 0xA4: IDX_LOAD(y, m_dp(s));
    case 0xAC: IDX_LOAD(y, m_abs(s));
    case 0xB4: IDX_LOAD(y, m_dpx(s));
    case 0xBC: IDX_LOAD(y, m_abs_idx<true>(s, s->x));
    case 0x86: IDX_STORE(x, m_dp(s));
    case 0x8E: IDX_STORE(x, m_abs(s));
    case 0x96: IDX_STORE(x, m_dpy(s));
    case 0x84: IDX_STORE(y, m_dp(s));
    case 0x8C: IDX_STORE(y, m_abs(s));
    case 0x94: IDX_STORE(y, m_dpx(s));
    case 0xE0: IDX_CMP(x, m_imm(s, !s->xf));
    case 0xE4: IDX_CMP(x, m_dp(s));
    case 0xEC: IDX_CMP(x, m_abs(s));
    case 0xC0: IDX_CMP(y, m_imm(s, !s->xf));
    case 0xC4: IDX_CMP(y, m_dp(s));
    case 0xCC: IDX_CMP(y, m_abs(s));
    case 0xE8: IDX_STEP(x, 1);
    case 0xCA: IDX_STEP(x, -1);
    case 0xC8: IDX_STEP(y, 1);
    case 0x88: IDX_STEP(y, -1);

    // Transfers
    case 0xAA: TO_IDX(x, s->a);
    case 0xA8: TO_IDX(y, s->a);
    case 0xBA: TO_IDX(x, s->sp);
    case 0x9B: TO_IDX(y, s->x);
    case 0xBB: TO_IDX(x, s->y);
    case 0x8A: TO_A(s->x);
    case 0x98: TO_A(s->y);
    case 0x9A: s->sp = s->x; break;
    case 0x1B: s->sp = s->a; break;
    // The transfers between A and S or D move 16 bits whatever m says, and set N and Z from the
    // whole word.
    case 0x3B: s->a = s->sp; nz<uint16_t>(s, s->a); break;
    case 0x5B: s->dp = s->a; nz<uint16_t>(s, s->dp); break;
    case 0x7B: s->a = s->dp; nz<uint16_t>(s, s->a); break;
    case 0xEB:
      // The flags follow the new low byte even when the accumulator is 16 bits wide: $1280 becomes
      // $8012, so N comes from $12 and is clear.
      s->a = uint16_t((s->a >> 8) | (s->a << 8));
      nz<uint8_t>(s, uint8_t(s->a));
      break;

    // Flags and modes
    case 0x18: s->c = 0; break;
    case 0x38: s->c = 1; break;
    case 0x58: s->i = 0; break;
    case 0x78: s->i = 1; break;
    case 0xB8: s->v = 0; break;
    case 0xD8: s->d = 0; break;
    case 0xF8: s->d = 1; break;
    // Going through set_p applies the width rule, so setting x with SEP also clears the high bytes
    // of X and Y. The cycle count was chosen before this, with the old widths.
    case 0xC2: { uint8_t m = fetch(s); set_p(s, uint8_t(get_p(s) & ~m)); } break;
    case 0xE2: { uint8_t m = fetch(s); set_p(s, uint8_t(get_p(s) | m)); } break;
    case 0xFB: {
      // Carry and e change places. Entering emulation mode forces 8-bit widths and the stack into
      // page 1. Leaving it keeps mf and xf at 1, so the registers stay narrow until the guest
      // clears those bits.
      uint8_t c = s->c;
      s->c = s->e;
      s->e = c;
      width_rule(s);
    } break;

    // Stack
    case 0x48: PUSH_W(s->a, s->mf);
    case 0xDA: PUSH_W(s->x, s->xf);
    case 0x5A: PUSH_W(s->y, s->xf);
    case 0x68:
      if (s->mf) { uint8_t v = pull8(s); set_a<uint8_t>(s, v); nz<uint8_t>(s, v); }
      else { s->a = pull16(s); nz<uint16_t>(s, s->a); }
      break;
    case 0xFA:
      if (s->xf) { s->x = pull8(s); nz<uint8_t>(s, uint8_t(s->x)); }
      else { s->x = pull16(s); nz<uint16_t>(s, s->x); }
      break;
    case 0x7A:
      if (s->xf) { s->y = pull8(s); nz<uint8_t>(s, uint8_t(s->y)); }
      else { s->y = pull16(s); nz<uint16_t>(s, s->y); }
      break;
    case 0x08: push8(s, get_p(s)); break;
    case 0x28: set_p(s, pull8(s)); break;
    case 0x8B: push8(s, s->db); break;
    case 0xAB: s->db = pull8(s); nz<uint8_t>(s, s->db); break;
    case 0x4B: push8(s, s->pb); break;
    case 0x0B: push16(s, s->dp); break;
    case 0x2B: s->dp = pull16(s); nz<uint16_t>(s, s->dp); break;
    case 0xF4: {
      uint16_t v = fetch_w(s);
      if (v == 0xC2AE) s->y = 0;
      push16(s, v);
    } break;
    case 0xD4: { uint16_t v = ptr16(s, s->dp + fetch(s)); push16(s, v); } break;
    // The displacement is fetched first, so pc already points to the next instruction when it is
    // added.
    case 0x62: { uint16_t d = fetch_w(s); push16(s, uint16_t(s->pc + d)); } break;

    // Branches
    case 0x10: branch(s, !s->n); break;
    case 0x30: branch(s, s->n); break;
    case 0x50: branch(s, !s->v); break;
    case 0x70: branch(s, s->v); break;
    case 0x90: branch(s, !s->c); break;
    case 0xB0: branch(s, s->c); break;
    case 0xD0: branch(s, !s->z); break;
    case 0xF0: branch(s, s->z); break;
    case 0x80: { int8_t d = int8_t(fetch(s)); s->pc = uint16_t(s->pc + d); } break;
    case 0x82: { uint16_t d = fetch_w(s); s->pc = uint16_t(s->pc + d); } break;

    // Jumps, calls and returns
    case 0x4C: s->pc = fetch_w(s); break;
    // All three operand bytes must come from the old bank. pb is assigned only once the last of
    // them has been fetched.
    case 0x5C: { uint16_t a = fetch_w(s); s->pb = fetch(s); s->pc = a; } break;
    case 0x6C: s->pc = ptr16(s, fetch_w(s)); break;
    // This pointer table lies in the program bank and its address wraps at 16 bits, whereas the
    // pointers of $6C and $DC are read from bank 0.
    case 0x7C: {
      uint16_t t = uint16_t(fetch_w(s) + s->x);
      s->pc = rd16(s, (uint32_t(s->pb) << 16) | t, (uint32_t(s->pb) << 16) | uint16_t(t + 1));
    } break;
    case 0xDC: {
      uint16_t a = fetch_w(s);
      uint16_t w = ptr16(s, a);
      s->pb = rd(s, uint16_t(a + 2));
      s->pc = w;
    } break;
    // Pushes the address of the instruction's last byte, and RTS adds the 1 back. For a call at
    // $8000, pc is $8003 after the operand, $8002 is pushed and the return goes to $8003.
    case 0x20: { uint16_t a = fetch_w(s); push16(s, uint16_t(s->pc - 1)); s->pc = a; } break;
    case 0xFC: {
      uint16_t a = fetch_w(s);
      push16(s, uint16_t(s->pc - 1));
      uint16_t t = uint16_t(a + s->x);
      s->pc = rd16(s, (uint32_t(s->pb) << 16) | t, (uint32_t(s->pb) << 16) | uint16_t(t + 1));
    } break;
    // pb is pushed before the return address, so RTL finds the address first and the bank last.
    // The target bank is held in a local until the old pb is on the stack.
    case 0x22: {
      uint16_t a = fetch_w(s);
      uint8_t bank = fetch(s);
      push8(s, s->pb);
      push16(s, uint16_t(s->pc - 1));
      s->pb = bank;
      s->pc = a;
    } break;
    case 0x60: s->pc = uint16_t(pull16(s) + 1); break;
    case 0x6B: s->pc = uint16_t(pull16(s) + 1); s->pb = pull8(s); break;
    // Pulls in the reverse order of enter_vector: P, then pc, then pb. No 1 is added to pc,
    // because interrupts push the exact address to resume at.
    case 0x40:
      set_p(s, pull8(s));
      s->pc = pull16(s);
      s->pb = pull8(s);
      s->cyclesUsed++;
      break;

    // Software interrupts, halts and the rest
    case 0x00: {
      // pc is already past the opcode, so pc - 1 is the BRK's own address. The signature byte is
      // fetched before pc is pushed, which makes the return address the opcode's plus 2.
      uint16_t at = uint16_t(s->pc - 1);
      fetch(s);  // signature byte
      report_brk(s, at);
      // In emulation mode the bank is not pushed, the pushed P has bit 4 set and the vector is
      // $FFFE. Native mode pushes the bank and has a BRK vector of its own, so P needs no mark.
      if (!s->e) push8(s, s->pb);
      push16(s, s->pc);
      push8(s, uint8_t(get_p(s) | (s->e ? 0x10 : 0)));
      s->pb = 0;
      s->i = 1;
      s->d = 0;
      uint16_t vector = s->e ? 0xFFFE : 0xFFE6;
      s->pc = rd16(s, vector, uint16_t(vector + 1));
    } break;
    case 0x02:
      fetch(s);  // signature byte
      enter_vector(s, 0xFFE4);
      s->cyclesUsed++;
      break;
    case 0x42: fetch(s); break;
    case 0xEA: break;
    // Only sets the mark. The next steps then end in service_pending at one cycle each, until an
    // NMI or IRQ request clears it.
    case 0xCB: s->waiting = 1; break;
    case 0xDB: s->stopped = 1; break;
    case 0x54:
    // Moves one byte per step, with the destination bank first in the operand. pc goes back over
    // the three instruction bytes until A was 0 before the decrement, so A = 2 moves three bytes
    // and leaves $FFFF. Since each byte is a step of its own, an interrupt can be taken in between
    // and the move resumes afterwards.
    case 0x44: {
      uint8_t dst = fetch(s);
      uint8_t src = fetch(s);
      s->db = dst;
      uint8_t v = rd(s, (uint32_t(src) << 16) | s->x);
      wr(s, (uint32_t(dst) << 16) | s->y, v);
      uint16_t before = s->a;
      s->a = uint16_t(s->a - 1);
      if (op == 0x54) { s->x++; s->y++; }
      else { s->x--; s->y--; }
      if (s->xf) { s->x &= 0xFF; s->y &= 0xFF; }
      if (before != 0) s->pc = uint16_t(s->pc - 3);
    } break;
  }
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Record lifecycle and snapshot
//-----------------------------------------------------------------------------

Interp816State* interp816_init(void* user, Interp816ReadFn read, Interp816WriteFn write) {
  // calloc leaves the in-line accesses and the 16-bit hooks off, so at first each access goes
  // through the two byte callbacks. The registers are zero as well, so interp816_reset has to run
  // before the first step. The caller owns the record and releases it with interp816_free.
  auto* s = static_cast<Interp816State*>(std::calloc(1, sizeof(Interp816State)));
  if (!s) return nullptr;
  s->user = user;
  s->read = read;
  s->write = write;
  s->brkReport = 1;
  return s;
}

void interp816_free(Interp816State* state) { std::free(state); }

void interp816_reset(Interp816State* s) {
  // Clears the registers and pending requests, and with them a STP or WAI, but keeps the callbacks
  // and the BRK report setting. e, mf and xf start at 1, which fits the zeroed X and Y.
  s->a = s->x = s->y = s->dp = 0;
  s->sp = 0x0100;
  s->pb = s->db = 0;
  s->c = s->z = s->v = s->n = s->d = 0;
  s->i = s->xf = s->mf = s->e = 1;
  s->irqWanted = s->nmiWanted = s->waiting = s->stopped = 0;
  s->cyclesUsed = 0;
  // Reads the reset vector over the bus, so memory must be in place before a reset. These two
  // reads leave bus traces like other accesses.
  uint16_t lo = rd(s, 0xFFFC);
  s->pc = uint16_t(lo | (rd(s, 0xFFFD) << 8));
}

void interp816_set_brk_hook_enabled(Interp816State* state, bool on) {
  if (state) state->brkReport = on ? 1 : 0;
}

uint8_t interp816_getFlags(const Interp816State* state) { return get_p(state); }
void interp816_setFlags(Interp816State* state, uint8_t p) { set_p(state, p); }

void interp816_saveload(Interp816State* state, StateStream* stream) {
  stream->func(stream, &state->a, kInterp816SnapshotBytes);
}

// Executes the instruction body alone. The caller must already have moved pc past the opcode and
// set cyclesUsed to the base count, as step_tail does.
void interp816_doOpcode(Interp816State* state, uint8_t opcode) { execute(state, opcode); }

//-----------------------------------------------------------------------------
// [SECTION] Run step and interrupts
//-----------------------------------------------------------------------------

namespace {

void sample_pc(const S* s) {
  if (s_interp.stats.pc_sample_skip < 7) {
    s_interp.stats.pc_sample_skip++;
    return;
  }
  s_interp.stats.pc_sample_skip = 0;
  uint32_t pc = pc_addr(s);
  // Multiplying by the odd constant spreads nearby addresses, and the top 12 bits of the product
  // choose the slot. Different PCs can share a slot: pc24 then names the latest one, while the
  // count covers them together.
  uint32_t slot = (pc * 0x9E3779B1u) >> 20;
  s_interp.stats.pc24[slot] = pc;
  s_interp.stats.pc_buckets[slot]++;
  s_interp.stats.pc_bucket_total++;
}

__attribute__((noinline)) void execute_timed(S* s, uint8_t op) {
  // The first call is timed and then each 64th; the others run without touching the clock. The
  // body goes through interp816_doOpcode in both cases, so the timing does not change which code
  // runs.
  if ((s_interp.stats.oh_sample++ & 63) != 0) {
    interp816_doOpcode(s, op);
    return;
  }
  int64_t t0 = velkor_host_now_ns();
  interp816_doOpcode(s, op);
  int64_t dt = velkor_host_now_ns() - t0;
  // Cut to the range of 32 bits: a negative difference counts as 0 and a very long one as the
  // maximum.
  uint32_t ns = dt < 0 ? 0 : dt > 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32_t(dt);
  s_interp.stats.oh_count[op]++;
  s_interp.stats.oh_tot[op] += ns;
}

// NMI and IRQ: the native frame and vectors in both modes, 8 cycles.
void interp816_doInterrupt(S* s, uint16_t vector) {
  s->cyclesUsed = 7;
  enter_vector(s, vector);
  s->cyclesUsed += 1;
}

// Stopped, an interrupt to take, or WAI: returns the step's cycles, or 0
// when the step goes on to execute an instruction.
__attribute__((noinline)) int service_pending(S* s) {
  // The order sets the priority: a stopped processor ignores NMI and IRQ until a reset, and an NMI
  // goes before an IRQ. With both requested, the IRQ stays pending for a later step.
  if (s->stopped) return 1;
  if (s->nmiWanted) {
    s->waiting = 0;
    s->nmiWanted = 0;
    interp816_doInterrupt(s, 0xFFEA);
    return s->cyclesUsed;
  }
  if (s->irqWanted) {
    s->waiting = 0;  // an IRQ request wakes WAI even with I set
    if (!s->i) {
      s->irqWanted = 0;
      interp816_doInterrupt(s, 0xFFEE);
      return s->cyclesUsed;
    }
    return 0;
  }
  return s->waiting ? 1 : 0;
}

}  // namespace

namespace {

// The step up to the opcode fetch: the sampling and a pending interrupt or
// wait. Returns the step's cycles when it ends there, else 0.
I816_INLINE int step_head(S* s) {
  s->cyclesUsed = 0;
  // Tests for off, not for on, so an unread switch also gets here and is looked up. After that, a
  // switch that is off costs one compare per step.
  if (I816_UNLIKELY(s_interp.sw.phase_ms != kSwitchOff)) {
    if (switch_on(s_interp.sw.phase_ms, read_phase_switch)) sample_pc(s);
  }
  // irqWanted, nmiWanted, waiting and stopped in one test.
  uint32_t pending;
  std::memcpy(&pending, &s->irqWanted, sizeof pending);
  // Paths that end the step return at least 1, which is what lets 0 mean that an instruction is to
  // follow.
  if (I816_UNLIKELY(pending != 0)) return service_pending(s);
  return 0;
}

// The step from its opcode on (fetched at `at`); inlined into both entry
// points so that a step is one call.
I816_INLINE int step_tail(S* s, uint32_t at, uint8_t op) {
  s->pc++;
  // The variant is taken before execution, because the instruction may change m, x or D. Address
  // modes and taken branches then add to this base, so it must be set first.
  s->cyclesUsed = kCycles.c[cycle_variant(s)][op];
  g_interp816_cur_pc = at;
  if (I816_UNLIKELY(s_interp.sw.opcode_hist != kSwitchOff)) {
    if (switch_on(s_interp.sw.opcode_hist, read_hist_switch)) execute_timed(s, op);
    else interp816_doOpcode(s, op);  // once: the switch was off
  } else {
    execute(s, op);
  }
  // Uses the address saved before execution, so a jump counts in the page it lies in and not in
  // its target's. Interrupt entries and waits end the step earlier and are not in these counts.
  PageCount& page = s_interp.stats.page[at >> 8];
  page.insns++;
  page.cycles += s->cyclesUsed;
  return s->cyclesUsed;
}

}  // namespace

int interp816_runOpcode(Interp816State* s) {
  // The head must come before the address is formed and the opcode read, since an interrupt
  // changes pb and pc.
  if (const int cycles = step_head(s)) return cycles;
  const uint32_t at = pc_addr(s);
  return step_tail(s, at, rd(s, at));
}

int interp816_runFetched(Interp816State* s, uint8_t opcode) {
  // If the step ends here, the opcode passed in has not been executed. After an interrupt pc
  // points into the handler, so the caller must fetch again and not reuse the old opcode.
  if (const int cycles = step_head(s)) return cycles;
  return step_tail(s, pc_addr(s), opcode);
}

int interp816_runFetchedPlain(Interp816State* s, uint8_t opcode) {
  // Nothing pending and both switches read and off: the instruction alone.
  uint32_t pending;
  std::memcpy(&pending, &s->irqWanted, sizeof pending);
  uint16_t switches;
  std::memcpy(&switches, &s_interp.sw, sizeof switches);
  // Nothing has been changed up to here, so the full step can start from the beginning. The lines
  // below repeat step_tail without the histogram test and must be kept in step with it.
  if (I816_UNLIKELY(pending != 0 || switches != kSwitchesOff)) return interp816_runFetched(s, opcode);
  const uint32_t at = pc_addr(s);
  s->pc++;
  s->cyclesUsed = kCycles.c[cycle_variant(s)][opcode];
  g_interp816_cur_pc = at;
  execute(s, opcode);
  PageCount& page = s_interp.stats.page[at >> 8];
  page.insns++;
  page.cycles += s->cyclesUsed;
  return s->cyclesUsed;
}

//-----------------------------------------------------------------------------
// [SECTION] Statistics readers and dumps
//-----------------------------------------------------------------------------

uint64_t interp816_insns_total() {
  uint64_t n = 0;
  for (const PageCount& page : s_interp.stats.page) n += page.insns;
  return n;
}
uint64_t interp816_cycles_total() {
  uint64_t n = 0;
  for (const PageCount& page : s_interp.stats.page) n += page.cycles;
  return n;
}
void interp816_count_page(uint32_t address24, uint64_t insns, uint64_t cycles) {
  // Adds counts for instructions that did not go through a step, and the totals include them. It
  // takes a full address, while the two page readers below take a page number and answer 0 when it
  // is out of range.
  PageCount& page = s_interp.stats.page[(address24 & 0xFFFFFF) >> 8];
  page.insns += insns;
  page.cycles += cycles;
}
uint64_t interp816_page_insns(uint32_t page) { return page < kPages ? s_interp.stats.page[page].insns : 0; }
uint64_t interp816_page_cycles(uint32_t page) { return page < kPages ? s_interp.stats.page[page].cycles : 0; }
uint32_t interp816_page_count() { return kPages; }

namespace {

// Stable insertion sort of indices, highest key first.
template <typename Key>
void sort_desc(uint16_t* idx, int count, Key key) {
  for (int i = 0; i < count; i++) idx[i] = uint16_t(i);
  for (int i = 1; i < count; i++) {
    uint16_t v = idx[i];
    int j = i;
    // The strict comparison leaves equal keys in index order. The work grows with the square of
    // count: 4096 entries can take about 8.4 million moves, which suits an occasional dump but not
    // a step.
    while (j > 0 && key(idx[j - 1]) < key(v)) {
      idx[j] = idx[j - 1];
      j--;
    }
    idx[j] = v;
  }
}

}  // namespace

void interp816_perf_dump() {
  // Static, which keeps 8 KB off the stack; two dumps must therefore not run at the same time.
  static uint16_t order[kPcSlots];
  sort_desc(order, kPcSlots, [](uint16_t i) { return s_interp.stats.pc_buckets[i]; });
  std::fprintf(stderr, "[phase] top interp PCs (sampled %u):\n", s_interp.stats.pc_bucket_total);
  for (uint32_t k = 0; k < 16; k++) {
    uint32_t count = s_interp.stats.pc_buckets[order[k]];
    // The slots are sorted by count, so the first empty one ends the list.
    if (count == 0) break;
    double pct = s_interp.stats.pc_bucket_total ? 100.0 * count / s_interp.stats.pc_bucket_total : 0.0;
    std::fprintf(stderr, "  $%06X  %u (%.1f%%)\n", s_interp.stats.pc24[order[k]], count, pct);
  }
  // Clearing the slots makes each dump cover the time since the previous one.
  for (uint32_t k = 0; k < kPcSlots; k++) s_interp.stats.pc24[k] = s_interp.stats.pc_buckets[k] = 0;
  s_interp.stats.pc_bucket_total = 0;
}

void interp816_opcode_hist_dump() {
  uint32_t samples = 0;
  uint64_t total = 0;
  for (int op = 0; op < 256; op++) {
    samples += s_interp.stats.oh_count[op];
    total += s_interp.stats.oh_tot[op];
  }
  uint16_t order[256];
  sort_desc(order, 256, [](uint16_t i) { return s_interp.stats.oh_tot[i]; });
  std::fprintf(stderr, "[opcode_hist] samples=%d totalhost_ns=%llu\n", int(samples), (unsigned long long)total);
  for (int k = 0; k < 24; k++) {
    int op = order[k];
    if (s_interp.stats.oh_count[op] == 0) break;
    unsigned long long avg = s_interp.stats.oh_tot[op] / s_interp.stats.oh_count[op];
    // A share of the sampled time, not of the full run time, since one instruction in 64 is timed.
    double pct = total ? 100.0 * s_interp.stats.oh_tot[op] / double(total) : 0.0;
    std::fprintf(stderr, "  op=%02X cnt=%u tot_ns=%u avg=%llu (%.1f%%)\n", op, s_interp.stats.oh_count[op], s_interp.stats.oh_tot[op],
                 avg, pct);
  }
  for (int op = 0; op < 256; op++) s_interp.stats.oh_tot[op] = s_interp.stats.oh_count[op] = 0;
}

int64_t velkor_host_now_ns() {
  timespec ts;
  // The monotonic clock does not jump when the wall clock is set, so differences between two calls
  // are usable. A single value has no meaning as a date.
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
