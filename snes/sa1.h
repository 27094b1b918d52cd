// The SA-1: a second 65816 on the cartridge, with its own memories and units.
//
// Everything revolves around catch-up: the SA-1 runs only when the
// cartridge synchronises it (`sa1_sync`, before every main-CPU access to
// cartridge space), one step of its CPU at a time, at 2 master clocks per
// CPU cycle plus its wait cycles, until its clock reaches the machine's.
// Between syncs it is frozen, so both CPUs see each other's memory in a
// consistent order.
//
// Around the CPU sit 2 KB of I-RAM, the cartridge's save RAM as BW-RAM (also
// as a packed-pixel bitmap), the Super MMC ROM mapping in 1 MB blocks, the
// register file at $2200-$23FF that both CPUs share (messages, interrupts
// both ways, vector overrides, write protection), an H/V timer, a DMA unit
// with two character conversions, a multiply/divide/accumulate unit and a
// variable-length bit reader. Every unit runs to completion inside the
// register access that starts it.
//
// The CPU is the runtime's 65816 interpreter, handed to the machine once at
// set-up (`sa1_set_cpu_core`, the way the APU port layer is): the machine
// does not link the runtime. Without a core an SA-1 still answers its
// registers and memories, but its CPU never runs.
//
// The cartridge calls the entry points declared in snes/cart.h; this header
// adds the CPU hand-over, the SA-1's own bus (its CPU's callbacks), the
// instruction observer and the counters.
#pragma once
#include <cstddef>
#include <cstdint>

struct Sa1;
struct StateStream;

// ---------------------------------------------------------------- the CPU core

// What the SA-1 reads and sets of its CPU between steps.
struct Sa1CpuRegs {
  uint16_t pc, x;
  uint8_t pb, db;
  uint8_t i, mf, xf, e;       // flags, 0 or 1
  uint8_t irq_wanted, nmi_wanted, waiting, stopped;
  uint8_t d;                  // read only: `set` leaves it
};

typedef uint8_t (*Sa1BusReadFn)(void* user, uint32_t address24);
typedef void (*Sa1BusWriteFn)(void* user, uint32_t address24, uint8_t value);
// A word the CPU reads at lo and hi (its two byte addresses) as the two
// byte reads would, answered in *out; false: the CPU reads the two bytes.
typedef bool (*Sa1BusRead16Fn)(void* user, uint32_t lo, uint32_t hi, uint16_t* out);

// Where the CPU record keeps what the SA-1 reads and sets between steps
// (the same fields as in Sa1CpuRegs), so that a pass touches them in place.
struct Sa1CpuFields {
  uint16_t* pc;
  uint8_t* pb;
  uint8_t* i;
  uint8_t* irq_wanted;
  uint8_t* nmi_wanted;
  uint8_t* waiting;
  uint8_t* stopped;
};

// Reads the CPU makes in line, without a callback: plain ROM and BW-RAM by
// 8 KiB pages. `base[p]` is the first byte of page p (null: its reads take
// the callback) and `bwram[p]` marks the BW-RAM pages. Each byte read in
// line adds 1 to *reads, and 8 to *bwram_clocks on a BW-RAM page, and
// leaves its byte in *bus (a word inside a page: its two bytes in order);
// stores always take the callback.
constexpr int kSa1ReadPageShift = 13;
constexpr uint32_t kSa1ReadPages = 1u << (24 - kSa1ReadPageShift);
struct Sa1ReadPages {
  const uint8_t* base[kSa1ReadPages];
  uint8_t bwram[kSa1ReadPages];
  uint32_t* reads;
  uint64_t* bwram_clocks;
  uint8_t* bus;
};

// One instruction of a loop the core runs at once (`run_loop`): where it
// stands in the program bank, its opcode, its operand (as wide as the
// instruction's, little-endian), its CPU cycles and the master clocks it
// takes in all (2 at least).
struct Sa1LoopStep {
  uint16_t pc;
  uint8_t op;
  uint8_t cycles;
  uint16_t operand;
  uint16_t clocks;
};
// A run of a loop's steps: from step `first` while `clock`, moved on by
// each step's clocks, stands short of `target`, at most `most` steps;
// answered: the clock after, the steps run and the step next.
struct Sa1LoopRun {
  uint64_t clock;
  uint64_t target;
  uint64_t most;
  uint32_t first;
  uint64_t steps;
  uint32_t next;
};

// A 65816 driven through bus callbacks. `create` answers an opaque CPU with
// the BRK report off (null when out of memory); `reset` is the power-on
// reset (PC from $00:FFFC through the bus); `step` runs one instruction,
// interrupt entry or idle cycle and answers its CPU cycles; `saveload`
// moves the CPU's 28 snapshot bytes through the stream; `fields` answers
// where the record keeps the fields above (they stay put for its life);
// `count` adds `steps` instructions of `cycles` cycles in all at `pc24` to
// the core's statistics (steps the SA-1 repeated without running them);
// `read_pages` hands the CPU the pages it reads in line from now on (a copy
// is taken; null: every read through the callback); `step_fetched` is `step`
// with the opcode already read by the caller at PB:PC (no bus access for it),
// for a step that takes no interrupt and does not idle; `word_reads` hands
// the CPU the hook it asks first for its word reads and operand fetches
// that are not in line (null: none); `run_loop` runs a loop of `length`
// steps in order (the last the jump back to the first, PB as it stands) as
// `run` asks, with no bus access, and leaves PC at the step next; it
// answers false, doing nothing, where the CPU's flags are not `flags`
// (M << 3 | X << 2 | E << 1 | D); with `most` 0 (or the clock at the
// target) it runs nothing and answers whether every step only moves the
// CPU's registers and flags under them, which the caller asks once per
// loop (null: no such runs).
struct Sa1CpuCore {
  void* (*create)(void* user, Sa1BusReadFn read, Sa1BusWriteFn write);
  void (*destroy)(void* cpu);
  void (*reset)(void* cpu);
  int (*step)(void* cpu);
  void (*get)(const void* cpu, Sa1CpuRegs* out);
  void (*set)(void* cpu, const Sa1CpuRegs* in);
  void (*saveload)(void* cpu, StateStream* ss);
  void (*fields)(void* cpu, Sa1CpuFields* out);
  void (*count)(void* cpu, uint32_t pc24, uint64_t steps, uint64_t cycles);
  void (*read_pages)(void* cpu, const Sa1ReadPages* pages);
  int (*step_fetched)(void* cpu, uint8_t opcode);
  void (*word_reads)(void* cpu, Sa1BusRead16Fn read16);
  bool (*run_loop)(void* cpu, const Sa1LoopStep* steps, uint32_t length, Sa1LoopRun* run, uint8_t flags);
};

// The core every SA-1 created from now on uses (null: none).
void sa1_set_cpu_core(const Sa1CpuCore* core);

// ---------------------------------------------------------------- the SA-1's own bus

// The SA-1 CPU's reads and writes at a 24-bit address, with their wait
// cycles and bus latch (what its CPU runs on; tests drive it directly).
uint8_t sa1_bus_read(Sa1* sa1, uint32_t address24);
void sa1_bus_write(Sa1* sa1, uint32_t address24, uint8_t value);

// ---------------------------------------------------------------- observer and counters

struct Sa1ObserverEvent {
  uint32_t pc24;
  uint64_t clock;
  const uint8_t* iram;
  const uint8_t* bwram;
  uint32_t iram_size;  // 2048
  uint32_t bwram_size;
  uint16_t x;
};
typedef void (*Sa1Observer)(void* user, const Sa1ObserverEvent* event);

// Calls `observer` before the SA-1 executes an instruction at one of
// `count` (1-4) addresses. 0 (nothing changed) for a null record, a count
// above 4, or, with an observer, a null list, a zero count or an address
// above $FFFFFF; a null observer clears it.
int sa1_set_observer(Sa1* sa1, const uint32_t* addresses, int count, Sa1Observer observer, void* user);
uint64_t sa1_instructions_executed(Sa1* sa1);
uint64_t sa1_master_clock(Sa1* sa1);

// With `on`, every SA-1 runs each pass through its CPU and its bus
// callbacks, one step at a time: the plain way, which tests hold the
// shortcuts to (a pass that repeats itself run at once, reads in line).
// Process-wide.
void sa1_set_stepwise(bool on);

// The size of the SA-1's part of a snapshot.
constexpr size_t kSa1SnapshotBytes = 2238;
