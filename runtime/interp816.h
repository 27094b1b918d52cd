// The 65816 interpreter: one record per CPU, everything else through callbacks.
//
// An `Interp816State` is a whole W65C816S: registers, flags, the interrupt
// lines its owner raises and the WAI/STP states. The interpreter knows
// nothing of the machine around it. Every bus access is a call of the
// record's `read` and `write` callbacks (with optional 16-bit hooks in front
// of them), but for the pages the owner hands it for a while as plain memory
// (`direct`), and the owner drives it one step at a time:
//
//   Interp816State* cpu = interp816_init(bus, bus_read, bus_write);
//   interp816_reset(cpu);                    // pc from $00:FFFC
//   for (;;) {
//     if (vblank_edge) cpu->nmiWanted = 1;
//     cycles += interp816_runOpcode(cpu);    // CPU cycles; the owner converts
//   }                                        // them to its own clock
//
// A step executes one instruction, takes one pending interrupt, or idles in
// WAI/STP (1 cycle). Block moves (MVN/MVP) move one byte per step, so an
// interrupt can come between two bytes. Cycles are counted from the opcode
// table with the width, direct-page, index and branch adjustments; the bus
// sees only the real data accesses (no dummy or idle cycles).
//
// Where this CPU knowingly differs from the data sheet (the generated
// routines follow the same rules, so control can pass between them and the
// interpreter at any instruction):
//   - COP, NMI and IRQ push the native frame (with PB) and use the native
//     vectors also in emulation mode; RTI always pulls PB. BRK alone tells
//     the modes apart.
//   - TXS and TCS copy all 16 bits into SP, also in emulation mode.
//   - In emulation mode direct-page addressing does not wrap within the page
//     and taken branches that cross a page cost no extra cycle.
//   - In emulation mode every stack access stays in page 1, also for the
//     65816-only instructions (PEA, PEI, PER, PHD, PLD, JSL, RTL, JSR (a,X)).
//   - PEA with the operand $C2AE clears Y before the push.
//   - JSL reads its three operand bytes before pushing.
//   - BRK costs 7 cycles, COP 8 and RTI 7, in both modes.
//
// Statistics (instruction and cycle totals, per-256-byte-page counters) are
// process-wide. Two environment switches add diagnostics: VELKOR_PHASE_MS
// samples every eighth step's PC, VELKOR_INTERP_OPCODE_HIST times every 64th
// instruction per opcode; the dump functions print and clear them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/state_stream.h"

struct Sa1CpuCore;

// Byte read and write at a 24-bit address.
typedef uint8_t (*Interp816ReadFn)(void* user, uint32_t addr);
typedef void (*Interp816WriteFn)(void* user, uint32_t addr, uint8_t value);
// Optional 16-bit hooks, asked first for every 16-bit data access (reads:
// operands, pointers, vectors; writes: plain stores and read-modify-write).
// They get the addresses of both bytes and return true when they handled the
// access; false falls back to two byte calls.
typedef bool (*Interp816Read16Fn)(void* user, uint32_t addr_lo, uint32_t addr_hi, uint16_t* out);
typedef bool (*Interp816Write16Fn)(void* user, uint32_t addr_lo, uint32_t addr_hi, uint16_t value,
                                   bool read_modify_write);
// Optional hook for the two-byte operands of the instruction stream (the
// addresses of both bytes, the high one wrapping inside the program bank),
// asked before the two byte reads; false falls back to them.
typedef bool (*Interp816Fetch16Fn)(void* user, uint32_t addr_lo, uint32_t addr_hi, uint16_t* out);

// A page of the owner's memory that the record reads or stores without a
// callback (`Interp816State::direct`): its first byte and what the record
// may do there.
struct Interp816Page {
  uint8_t* base;  // the page's first byte (a read-only page is only read)
  uint8_t flags;
};
constexpr int kInterp816PageShift = 13;  // 8 KiB pages over the 24-bit space
enum : uint8_t {
  kInterp816PageFast = 2,    // an access takes `fast_clocks`, else 8
  kInterp816PageWatched = 4, // reads go through the value cache (`Interp816Watch`)
  kInterp816PageRead = 8,    // reads in line
  kInterp816PageWrite = 16,  // stores in line, while `stores` is set
};
// Accesses in line: where the owner keeps what each leaves behind. A byte
// read or store adds 1 to `*accesses` and its clocks to `*clocks`, leaves
// its address in `*address` and its byte in `*bus`; a store adds 1 to
// `*stores`. A word inside one page is its two bytes, low byte first (a
// read-modify-write store high byte first). `pages` null: every access
// through the callbacks.
// Reads of kInterp816PageWatched pages in line: each byte adds 1 to
// `*read_epoch` and goes through the owner's value cache, 64 slots of 8
// bytes picked by (address ^ address >> 8 ^ address >> 16) & 63, each the
// address (32 bits, this machine's order) at 0, the value at 4 and 1 at 5
// once used. A byte other than the one its slot holds for its address
// adds 1 to `*progress` and takes the slot; taking it from another address
// sets `*evicted`.
constexpr int kInterp816WatchSlots = 64;
constexpr int kInterp816WatchSlotBytes = 8;
struct Interp816Watch {
  uint64_t* read_epoch;
  uint8_t* slots;
  uint64_t* progress;
  bool* evicted;
};
struct Interp816Direct {
  const Interp816Page* pages;
  uint8_t fast_clocks;  // master clocks of an access to a kInterp816PageFast page
  uint32_t* accesses;
  uint64_t* clocks;
  uint32_t* address;
  uint8_t* bus;
  uint64_t* stores;     // null: every store through the callbacks
  Interp816Watch watch; // for kInterp816PageWatched pages
  // The owner's record of written pages over the memory at `written_base`
  // (pages of 1 << written_shift bytes): a store in line there marks its
  // first byte's page. Null: nothing marked.
  WrittenPages* written;
  const uint8_t* written_base;
  uint8_t written_shift;
};

struct Interp816State {
  void* user;                  // first argument of every callback
  Interp816ReadFn read;        // required
  Interp816WriteFn write;      // required
  Interp816Read16Fn read16;    // optional
  Interp816Write16Fn write16;  // optional
  Interp816Fetch16Fn fetch16;  // optional
  // Registers. From `a` to `brkReport` the fields are also the 28-byte
  // snapshot, in this order.
  uint16_t a, x, y, sp, pc, dp;
  uint8_t pb, db;
  // Flags, one byte each (0 or 1). xf/mf: 1 = 8-bit index/accumulator.
  uint8_t c, z, v, n, i, d, xf, mf, e;
  uint8_t irqWanted;  // raised by the owner while its IRQ source is active
  uint8_t nmiWanted;  // raised by the owner on an NMI edge
  uint8_t waiting;    // WAI
  uint8_t stopped;    // STP
  uint8_t brkReport;  // print the BRK report line
  uint8_t cyclesUsed; // CPU cycles of the current or last step
  Interp816Direct direct;  // all zero: every access through the callbacks
};

// A record with the callbacks set, everything else 0 and `brkReport` 1; null
// when memory runs out. Call interp816_reset next.
Interp816State* interp816_init(void* user, Interp816ReadFn read, Interp816WriteFn write);
void interp816_free(Interp816State* state);
// Power-on/reset state: emulation mode, SP $0100, P $34, pc from the reset
// vector ($00:FFFC, two byte reads). `brkReport` and the callbacks are kept.
void interp816_reset(Interp816State* state);
void interp816_set_brk_hook_enabled(Interp816State* state, bool on);

// P as the stack sees it: bit 0 C, 1 Z, 2 I, 3 D, 4 X, 5 M, 6 V, 7 N.
uint8_t interp816_getFlags(const Interp816State* state);
// Loads all eight flags from P and applies the width rule (emulation mode
// forces 8-bit widths and page 1; 8-bit index clears the high bytes of X, Y).
void interp816_setFlags(Interp816State* state, uint8_t p);

// One step: an interrupt entry, one instruction, or an idle cycle. Returns
// the CPU cycles it took (always at least 1).
int interp816_runOpcode(Interp816State* state);
// The same step with its opcode already read by the owner at pb:pc (the
// record makes no bus access for it). A step that ends before the opcode
// (an interrupt taken, WAI or STP) ignores it.
int interp816_runFetched(Interp816State* state, uint8_t opcode);
// Executes one already fetched opcode with its operands (the run step's
// second half; `cyclesUsed` must already hold the opcode's base count).
void interp816_doOpcode(Interp816State* state, uint8_t opcode);

// Saves or loads the 28 bytes from `a` to `brkReport` (the stream's
// direction decides). Callbacks, `user` and `cyclesUsed` are not included.
void interp816_saveload(Interp816State* state, StateStream* stream);
constexpr size_t kInterp816SnapshotBytes = 28;

// The 24-bit address of the opcode fetched last by any record.
extern uint32_t g_interp816_cur_pc;

// ---------------------------------------------------------------- statistics
uint64_t interp816_insns_total();
uint64_t interp816_cycles_total();
// Per 256-byte guest page (24-bit address >> 8); 0 past the last page.
uint64_t interp816_page_insns(uint32_t page);
// Adds instructions and cycles to the counts of the page of `address24`
// (steps the caller accounted for without running them one by one).
void interp816_count_page(uint32_t address24, uint64_t insns, uint64_t cycles);
uint64_t interp816_page_cycles(uint32_t page);
uint32_t interp816_page_count();
// Print the sampled PCs / the opcode timing to standard error and clear them.
void interp816_perf_dump();
void interp816_opcode_hist_dump();

// The interpreter as the cartridge SA-1's CPU (snes/sa1.h); the machine
// set-up hands it to the machine with sa1_set_cpu_core.
const Sa1CpuCore* interp816_sa1_cpu_core();

// Monotonic clock in nanoseconds.
int64_t velkor_host_now_ns();
