// The types of the routine kit's process-wide record beyond its hot path
// (cpu_state.h holds the record, `KitState g_kit`): the bus's backend and
// ROM pages (recomp_hw.h), the coverage rows (tier2_rows.h), and the kit
// files' own state - the skip resolution's trap and abandoned sites
// (common_cpu_infra.cpp), the scheduler's diagnostics
// (interp_bridge_sched.cpp), the program modules and their lookups
// (program_module.cpp), the bus side's sink and write logs and the ROM pages
// learnt (recomp_hw.cpp) and the ROM guard's withdrawn entries
// (rom_guard.cpp). Each file reaches its part through a reference to the
// field, so an access is the record's address plus an offset.
#pragma once
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

struct DispatchEntry;
struct RamRoutineGuard;
struct ProgramModule;

// ---------------------------------------------------------------- the bus

// Board kinds, numbered as the cartridge numbers them.
enum RecompBoard : uint8_t {
  kBoardNone = 0,
  kBoardLoRom = 1,
  kBoardHiRom = 2,
  kBoardSuperFx = 3,
  kBoardCx4 = 4,
  kBoardDsp1 = 5,
  kBoardDsp1HiRom = 6,
  kBoardSa1 = 7,
  kBoardSdd1 = 8,
};

struct RecompBusBackend {
  void* snes;  // the machine
  void* cart;  // its cartridge; null when there is no machine or no cartridge
  uint8_t board;
  // The cartridge's record of the CPU's current bus address: an access
  // stores bank << 16 | offset there (what cart_note_cpu_bus does); native
  // code's work-RAM accesses only on the SA-1 board, whose coprocessor reads
  // it.
  uint32_t* cpu_bus_addr;
  uint8_t (*cart_read)(void* cart, uint8_t bank, uint16_t offset);
  void (*cart_write)(void* cart, uint8_t bank, uint16_t offset, uint8_t value);
  // cart_getRomPtr: the ROM byte a CPU address maps to, or null.
  const uint8_t* (*cart_rom_ptr)(void* cart, uint8_t bank, uint16_t offset);
  const uint8_t* rom;  // the cartridge's ROM image
  uint32_t rom_size;
  // The machine's CPU registers ($4016/$4017, $4200-$421F): snes_readReg and
  // snes_writeReg.
  uint8_t (*read_internal_reg)(void* snes, uint16_t address);
  void (*write_internal_reg)(void* snes, uint16_t address, uint8_t value);
  const uint8_t* machine_cpu_db;  // DB of the machine's own CPU record
  // Brings the machine to a guest clock (snes_sync_master_clock): what its
  // HDMA takes of the CPU on the way is charged to the guest clock.
  void (*sync_machine)(void* snes, uint64_t master);
  // The cartridge's mapping generation (g_carts.mapping_generation), bumped
  // whenever its ROM, size, board or save RAM change: what the paced
  // reads' ROM pages were learnt under.
  const uint32_t* mapping_generation;
};

// What the bus answers while no cartridge listens: the backend's parts a
// connection leaves null, and the bus's record before any.
inline uint8_t kit_null_cart_read(void*, uint8_t, uint16_t) { return 0; }
inline void kit_null_cart_write(void*, uint8_t, uint16_t, uint8_t) {}
inline const uint8_t* kit_null_cart_rom_ptr(void*, uint8_t, uint16_t) { return nullptr; }
inline constexpr uint32_t kKitNoMappingGeneration = 0;

// The paced reads' ROM pages (LoROM and HiROM boards, $8000-$FFFF outside
// banks $7E/$7F): the host address of each 4 KiB page the cartridge maps
// to one run of ROM bytes, null while not learnt (or not such a page), for
// the mapping generation named here and the cartridge the bus is connected
// to (connecting it to another starts the table over). The full path
// learns them; the in-line reads below only look them up.
struct RecompRomPages {
  uint32_t generation;
  const uint8_t* page[1u << 12];
};

// The paced accesses' save-RAM pages: the host address of each 4 KiB page
// of $0000-$7FFF in a bank that the cartridge maps to one run of save-RAM
// bytes, null while not learnt (or not such a page), for the mapping
// generation, the save RAM's buffer and its size named here (another
// connection of the bus starts the table over). The full path learns them;
// the in-line accesses only look them up.
struct RecompSramPages {
  uint32_t generation;
  uint32_t size;
  const uint8_t* sram;
  uint8_t* page[256u << 3];
};

// ---------------------------------------------------------------- coverage rows

struct CoverageRow {
  uint32_t site;    // 24-bit address the transfer came from
  uint32_t target;  // 24-bit address it went to
  uint8_t mode;     // bit 0 X, bit 1 M, bit 2 emulation
  uint8_t kind;     // 0 indirect_dispatch .. 4 goto_gap
  uint64_t completed_hits;
  uint64_t observed_hits;
  uint64_t yielded_hits;
  uint64_t pending_hits;
  uint64_t sequence;     // capture sequence of the last change
  uint32_t journalled;   // bit 0 discovery, bit k + 1 outcome k
  char fallback_reason[64];
  uint64_t bail_hits;
  int32_t first_frame;
  int32_t last_frame;
};

struct RamRoutineNote {
  uint32_t entry;        // 24-bit
  uint32_t first_caller;  // site of the first call
  uint8_t mode;
  uint8_t nondeterministic;
  uint16_t likely_length;  // never worked out: 0
  uint32_t hash;           // FNV-1a of the code bytes
  uint64_t hits;
  int32_t first_frame;
  uint8_t bytes[512];
};

// Everything the rows keep between calls, in one record: the rows and their
// address lookup, the work-RAM routine notes, the failure counts, the title
// source and clock the journal and checkpoints follow, and the checkpoints.
struct Tier2Rows {
  CoverageRow* tier2_cov = nullptr;  // tier2_cov_count rows in room for tier2_cov_capacity
  int tier2_cov_count = 0;
  int tier2_cov_capacity = 0;
  uint64_t tier2_cov_overflow = 0;      // rows refused: table full or no memory
  uint64_t tier2_journal_failures = 0;  // journal lines that could not be written
  RamRoutineNote ram_routines[64] = {};
  int ram_routine_count = 0;
  uint64_t ram_routine_overflow = 0;
  uint32_t* tier2_lookup = nullptr;      // (site, target, mode, kind) -> row + 1
  const char* (*title)() = nullptr;      // null: "unknown"
  time_t (*clock)() = nullptr;           // null: the wall clock
  bool tick_started = false;
  time_t tick_checkpoint = 0;  // last five-second checkpoint
  time_t tick_flushed = 0;     // last second the journal was flushed
};

// ---------------------------------------------------------------- program modules

constexpr int kProgramModuleMax = 16;

// ---------------------------------------------------------------- the kit files' own state

namespace runtime_kit {

struct TrapAncestor {
  bool read;
  char parts[16][64];
  int count;
  bool ranged;
  long lo, hi;
};
struct AbandonSite {
  uint32_t site;
  uint64_t hits;
  int32_t first_frame;
  int32_t last_frame;
  uint8_t last_hrv;
};
constexpr int kAbandonSites = 256;
// The trap's ancestor filter and the abandoned sites seen.
struct CpuInfraState {
  TrapAncestor trap;
  AbandonSite abandon[kAbandonSites];
  int32_t abandon_count;
  uint64_t abandon_total;
  uint64_t abandon_overflowed;
  bool abandon_legacy_seen;
};

struct TrapYield {
  bool read, on;
  unsigned long lo, hi;
};

// The scheduler's own state, none of it the guest's: the program's deadline
// stop, the deadline report's switch and line counts, and the yield trap.
struct SchedDiag {
  bool (*deadline_stop)(uint32_t pc24);  // InterpDeadlineStop
  bool diag_on;
  int diag_suppressed_lines, diag_fired_lines;
  TrapYield trap_yield;
};

// What the lookups see. Without a selection (selected false) the tables are
// those of the module registered as "main", looked up again whenever the
// selection or that registration changes; with no such module the table is
// empty and everything runs in the interpreter.
struct Selection {
  bool selected;
  const DispatchEntry* table;
  uint32_t count;
  const RamRoutineGuard* guards;
  uint32_t guard_count;
};
constexpr uint32_t kMapWords = (1u << 24) / 64;

struct EntryMap {
  uint64_t* bits;                // kMapWords words, zero pages until marked
  std::vector<uint32_t> marked;  // words with a bit set, cleared on a rebuild
};

constexpr int kGuardTracked = 32;
struct GuardRefusal {
  uint32_t address;
  uint64_t count;
};

// The program modules and what the lookups see: the selection, its hit counts, the entry map,
// the refused RAM-routine guards, the registered modules and the ROM guard's rows (the active
// table less the withdrawn entries) and lines.
struct ModuleState {
  Selection sel;
  uint64_t hits;
  uint64_t misses;
  EntryMap map;
  GuardRefusal refusals[kGuardTracked];
  int refusal_count;
  const ProgramModule* modules[kProgramModuleMax];
  uint32_t module_count;
  const ProgramModule* active_module;
  std::vector<DispatchEntry> guarded_rows;
  std::vector<std::string> guard_lines;
  bool (*handoff_refused)(uint32_t pc24);  // cpu_dispatch_set_handoff_refusal
};

struct WriteLogScope {
  FILE* file;
  char prefix[80];
  int max_calls;
  int scopes_written;
  bool open;
  bool wrote;
  uint16_t a, x, y;
  uint8_t m, xf, db, pb;
  char name[80];
};
struct AddrLog {
  FILE* file;
  uint16_t lo, hi;
  bool state;
  uint64_t cap, lines;
  bool halt;
  uint32_t halt_offset;
  uint8_t halt_min;
};

// The bus side's own state: where accesses are noted while no cartridge
// listens, and the write log's scope and its address filter.
struct BusSide {
  uint32_t addr_sink;
  WriteLogScope wlog;
  AddrLog wlog_addr;
};

// Plain ROM by 4 KiB pages, for native code's reads on the LoROM and HiROM
// boards: the host address of a page ($8000-$FFFF outside banks $7E/$7F)
// that the cartridge maps to one run of ROM bytes, learnt on the first read
// there; null while not learnt, and kept for one cartridge (the bus's
// connection to another starts the table over) and mapping generation
// (RecompBusBackend::mapping_generation). A read there is what the full
// path makes of it - the region's time, the open bus - without asking the
// cartridge (the bus address as work RAM's short ways leave it, see
// kBusNoteAddr).
class RomPages {
 public:
  void start_over();
  const uint8_t* byte(uint8_t bank, uint16_t offset);

 private:
  static bool plain_rom(uint8_t bank, uint16_t offset);
  static const uint8_t* learn(uint8_t bank, uint16_t offset);
  bool learnt_[1u << 12] = {};
};

}  // namespace runtime_kit
