// The instruction forms and the bench that runs them natively and in the
// interpreter.
//
// The forms (tools/recomp_forms_gen.cpp writes their listings; the build's
// recompiler turns them into bodies like every game family's) are one
// routine per 65816 instruction, width, routine kind and flow. The bench
// runs a form from a state the way the program runs guest code, on the
// real runtime (the routine kit, the interpreter bridge and its fallbacks,
// the 65816 interpreter) over a bus without a machine:
//   - work RAM is the register record's own (g_ram);
//   - the registers ($2000-$5FFF of banks $00-$3F and $80-$BF) are 16 KB
//     of bytes, $2000-$20FF answering open bus;
//   - everything else is 16 MB of bytes that a cartridge answering every
//     address holds: the forms' code (at its banks and their FastROM
//     mirrors), else a fixed pattern; it takes stores.
// Every access outside work RAM is logged in order (reads of the forms'
// code, which only the interpreter fetches, left out). Native code fetches
// no instruction bytes: the open bus a read of nothing answers is in the
// log, not compared where the run ends. A run ends where the
// form's flow reaches one of its stops (a stretch left to the interpreter,
// or the sentinel a return goes back to): natively where the body hands
// over there, interpreted before the instruction there.
//
//   recomp_bench::start();
//   recomp_bench::State s = ...;
//   const recomp_bench::Outcome n = recomp_bench::run(form, s, true);
//   const recomp_bench::Outcome i = recomp_bench::run(form, s, false);
//   const std::string why = recomp_bench::differs(n, i);   // empty: alike
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/cpu_state.h"
#include "runtime/routine_kit.h"
#include "tools/cpu_vector_cases.h"

// How a form's flow goes after its instruction.
enum class RecompShape : uint8_t {
  kPlain,        // on to the next instruction: a stretch
  kOut,          // a branch or jump to a stretch out of the body
  kOutCross,     // the same, the target in the next page
  kIn,           // ... to a block of the body
  kRow,          // ... to a row of another family (a tail jump)
  kTail,         // ... to bytes no routine holds (through the dispatch table)
  kPointer,      // a jump through a pointer the state lays (targets: the body's row, another family's, a stretch)
  kCallOwn,      // a call of a routine of the same family
  kCallRow,      // a call of another family's row
  kCallNone,     // a call of bytes no routine holds (the interpreter)
  kCallPointer,  // a call through a pointer the state lays
  kReturn,       // a return to the sentinel
  kSequence,     // instructions whose flags a later one reads (or sets again): the flags the body computes
};

// A stop at the sentinel: $FF00 of the bank a return goes back to.
constexpr uint32_t kRecompSentinel = 0xFF00;

struct RecompForm {
  const char* name;
  const RoutineVariants* slow;  // the row at its address
  const RoutineVariants* fast;  // its FastROM copy (bank | $80); null for an interrupt routine
  uint32_t entry24;
  uint8_t opcode;
  uint8_t bytes[4];  // the instruction's
  uint8_t size;
  bool m8, x8;          // the listing's widths
  bool uses_m, uses_x;  // whether the instruction's work depends on them
  bool interrupt;       // an interrupt routine: run in the modes it is entered in
  bool own;             // its body keeps its own record (it has a loop)
  bool live;            // entered at every width: the listing's widths are 8 bits, the state's run
  RecompShape shape;
  const uint32_t* stops;  // where its flow may end (kRecompSentinel: the sentinel)
  size_t stop_count;
  const uint32_t* targets;  // where a pointer the state lays may lead
  size_t target_count;
};

// An opcode the recompiler gives no native form, with its message.
struct RecompRefusal {
  uint8_t opcode;
  const char* why;
};

extern const RecompForm kRecompForms[];
extern const size_t kRecompFormCount;
extern const RecompRefusal kRecompRefusals[];
extern const size_t kRecompRefusalCount;
// The forms' listings (their bytes, laid into the bus).
extern const KitListing* const kRecompListings[];
extern const size_t kRecompListingCount;
// Their families (their rows make the dispatch table of native runs).
extern const GameFamily* const kRecompFamilies[];
extern const size_t kRecompFamilyCount;

namespace recomp_bench {

// The runtime without a machine, the bus above and the forms' rows in the
// dispatch table. Once per process (again is harmless).
void start();

// Where a run starts.
struct State {
  uint16_t a = 0, x = 0, y = 0, s = 0x1F00, d = 0;
  uint8_t db = 0, p = 0;  // P: the form's widths are written over it in native mode
  bool e = false;
  bool fast = false;    // the FastROM copy, with MEMSEL set
  bool memsel = false;  // MEMSEL (FastROM fetches in banks $80 and up)
  uint64_t master = 0;  // the clock at the start
  // The block headers' next event at the start of a native run (0: none
  // armed, every header takes the event step, which does nothing here).
  uint64_t next_event = 0;
  // Entered as a call's callee: with the JSR's return kind, the state
  // having laid its frame (to the sentinel), which is then a stop too.
  bool called = false;
  struct Byte {
    uint32_t addr24;
    uint8_t value;
  };
  std::vector<Byte> bytes;  // laid before the run (over the pattern)
  // The bytes of save RAM on a LoROM board, banks $70-$7D below $8000
  // (mirrored by the size), the rest of the bus ROM as the forms lie; 0:
  // the usual board, whose cartridge answers every address.
  uint32_t save_ram = 0;
  // On that board, the ROM's pages as the paced reads learn them (kept
  // over the runs that ask for them): native reads from a learnt page go
  // unlogged, as they reach no cartridge handler.
  bool rom_pages = false;
};

// One access outside work RAM.
struct Access {
  char kind;  // 'r' or 'w'
  uint32_t addr24;
  uint8_t value;
  bool operator==(const Access&) const = default;
};

struct Outcome {
  RoutineResult result = 0;  // native: the entry's
  uint32_t end24 = 0;        // the stop the run reached (kNoEnd: none)
  bool refused_at_entry = false;  // native: the body handed its entry to the interpreter
  bool clean = true;              // no shadow frame or tail-call context left behind
  uint16_t a, x, y, s, d;
  uint8_t db, pb, p, e, m, xf;
  uint8_t flag_n, flag_v, flag_z, flag_c, flag_i, flag_d;
  uint8_t open_bus, memsel;
  uint64_t cycles, master;  // taken by the run
  std::vector<uint8_t> wram;
  std::vector<uint8_t> written;  // work RAM's written marks the run left, a byte a page
  std::vector<Access> accesses;
  std::vector<uint8_t> sram;  // save RAM as the run left it (State::save_ram)
};
constexpr uint32_t kNoEnd = 0xFFFFFFFF;

// Runs the form from the state, natively or in the interpreter alone.
Outcome run(const RecompForm& form, const State& state, bool native);
// Empty when the two runs agree; else one line per difference.
std::string differs(const Outcome& native, const Outcome& interpreted);

// The bus's bytes as a run left them (and as a state lays them): work RAM,
// the registers or the rest by the address.
uint8_t peek(uint32_t addr24);
// Whether the address lies in the forms' code.
bool code_byte(uint32_t addr24);
// Where in memory an address lands: two addresses of one byte (work RAM's
// mirrors, the registers in every bank) give one key.
uint32_t memory_key(uint32_t addr24);

// The sentinel of a form run from a state: $FF00 of the bank its return
// goes back to.
uint32_t sentinel24(const RecompForm& form, const State& state);
// The entry a state runs: the form's address in the bank of its copy.
uint32_t entry24(const RecompForm& form, const State& state);

// A vector case's start as a state of the form: its registers, its memory
// bytes but the instruction's own (the form's code runs instead). The case
// must be the form's opcode at the form's widths.
State state_of_case(const RecompForm& form, const cpu_vector_cases::Case& c);
// The form whose instruction and widths a case runs, or null: the same
// bytes, in emulation mode an interrupt routine, in native mode a call
// routine where the case starts in the usual modes (D = 0, binary), else an
// interrupt routine.
const RecompForm* form_of_case(const cpu_vector_cases::Case& c);

}  // namespace recomp_bench
