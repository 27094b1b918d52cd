// The dispatch table, program modules and RAM-routine guards.
//
// A dispatch table maps every 24-bit guest address at which native code can
// be entered to its entries for the four m/x combinations. The runtime
// consults it whenever control reaches an address by any way other than a
// direct native call: the interpreter meeting a compiled entry, a return to
// an address the returning routine did not expect, a vector, a resume
// address. Rows are sorted by address; lookups are binary searches. An
// address in a ROM bank may also use the row of its FastROM mirror (bank
// XOR $80) when the cartridge maps both to the same ROM byte.
//
// A program module is one registered body of native code with its own table
// and ROM identity (at most 16); selecting one makes its tables the active
// ones, selecting none returns to the tables of the module registered as
// "main" (the game registers its own so before `main` runs), or to an empty
// table, everything in the interpreter, while there is none. The runtime
// knows native code only through this registration. Routines that the game
// copies into work RAM are guarded: unless the bytes in RAM still hash to
// the value the code was made from, the entry is refused and the
// interpreter runs the routine.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/cpu_state.h"

// ---------------------------------------------------------------- [SECTION] records

struct RoutineVariants;  // runtime/routine_kit.h
struct DispatchEntry {
  uint32_t pc24;
  RecompFunc variant[4];     // by (m << 1) | x: M0X0, M0X1, M1X0, M1X1; null = none
  uint8_t inline_arg_bytes;  // argument bytes the game places right after a call
  // The family row the variants were taken from, where the table was made
  // from one (its entry for a native call that pushed the return address in
  // line, RoutineVariants::called); null for rows made otherwise.
  const RoutineVariants* row = nullptr;
};

struct RamRoutineGuard {
  uint32_t address;  // 24-bit work-RAM address ($7E/$7F)
  uint32_t length;
  uint32_t hash;     // FNV-1a of the bytes the routine was made from
};

struct ProgramModule {
  const char* id;
  const char* note;  // a second text that nothing reads
  const DispatchEntry* dispatch_table;
  uint32_t dispatch_count;
  const RamRoutineGuard* guards;
  uint32_t guard_count;
  uint32_t rom_size;  // 0 accepts any size
  uint8_t rom_sha256[32];
  const char* program_digest;  // 64 hexadecimal digits
  const char* build_digest;
  // The ROM guard's data of the module's routine families (runtime/rom_guard.h).
  const struct RomGuardFamily* const* rom_guards = nullptr;
  uint32_t rom_guard_count = 0;
};

// kProgramModuleMax, the most modules registered at once, is with the
// module table (kit_state.h).

// FNV-1a (basis $811C9DC5, prime 16777619).
inline uint32_t recomp_fnv1a(const uint8_t* data, size_t size) {
  uint32_t h = 0x811C9DC5u;
  for (size_t i = 0; i < size; i++) h = (h ^ data[i]) * 16777619u;
  return h;
}

// ---------------------------------------------------------------- [SECTION] program modules

int snes_program_module_register(const ProgramModule* module);
uint32_t snes_program_module_count();
const ProgramModule* snes_program_module_at(uint32_t index);
const ProgramModule* snes_program_module_find(const char* id);
int snes_program_module_rom_matches(const ProgramModule* module, const uint8_t* data, size_t size);
void snes_program_module_select(const ProgramModule* module);
const ProgramModule* snes_program_module_active();
// Empties the registry and the selection (tests).
void snes_program_module_reset_registry();

// Checks the routines of `module` (the active one when null, else "main")
// against the ROM the native bus is connected to (runtime/rom_guard.h):
// rows of routines whose bytes differ are withdrawn from the active table
// and from native calls; each withdrawal and then a summary go to standard
// error (with `every`, every routine's result and the summary, withdrawn or
// not). Without a ROM, a module
// or guard data, nothing is withdrawn. Returns the number withdrawn.
uint32_t snes_program_module_guard_rom(const ProgramModule* module, bool every);
// The last check's lines (withdrawals, then the summary), for the run report.
const std::vector<std::string>& snes_program_module_guard_lines();

void cpu_select_program(const DispatchEntry* table, uint32_t count, const RamRoutineGuard* guards,
                        uint32_t guard_count);
void cpu_select_interpreted_program();

// ---------------------------------------------------------------- [SECTION] dispatch

// 1 when a usable entry exists for the live m and x, directly or through the
// FastROM mirror.
int cpu_dispatch_has_entry(CpuState* state, uint32_t pc24);
// Continues the guest at pc24: natively when it is an entry, in the
// interpreter when the table knows the address without a usable variant, as
// a plain return (S = s_restore) when it does not know it at all.
RoutineResult cpu_dispatch_pc_from(CpuState* state, uint32_t pc24, uint16_t s_restore, uint32_t site24);
RoutineResult cpu_dispatch_pc(CpuState* state, uint32_t pc24, uint16_t s_restore);
RoutineResult cpu_dispatch_call_pc(CpuState* state, uint32_t pc24, uint32_t call_site);
RoutineResult cpu_dispatch_call_pc_pushed(CpuState* state, uint32_t pc24, uint32_t call_site, uint8_t kind,
                                          uint32_t* out);
RoutineResult cpu_dispatch_pc_paired(CpuState* state, uint32_t pc24, uint8_t kind);
uint8_t cpu_dispatch_inline_arg_bytes(uint32_t pc24);
// The entry a call at pc24 takes when the active table's own row there has
// one for the live m/x, outside the work-RAM banks (where the guard has a
// say): that entry, else null (the mirror, the guard or the interpreter
// decide, cpu_dispatch_call_pc_pushed). What it answers changes only with
// the selection (g_hot_path.dispatch_generation, which every selection
// changes: the tables themselves are constant), so a call site may keep it
// while that stands. Calls that find an entry kept count it in
// g_hot_path.dispatch_kept_hits (cpu_dispatch_found_totals adds them to the
// table's own hits).
RecompFunc cpu_dispatch_plain_entry(const CpuState* state, uint32_t pc24);
// The row that answer comes from (null where none would be found).
const DispatchEntry* cpu_dispatch_plain_row(uint32_t pc24);
// Why an address has or lacks a usable entry (coverage reports).
const char* cpu_dispatch_entry_reason(uint32_t pc24, int variant_index);
void cpu_dispatch_found_totals(uint64_t* out_hits, uint64_t* out_misses);
int cpu_dispatch_log_count();
const void* cpu_dispatch_log_at(int index);
void CpuDispatchLogDumpJson(FILE* stream);
int cpu_aot_rom_mapping_matches(uint32_t pc24, uint32_t rom_offset, uint32_t n);

// Rows the interpreter's hand-off to native code must not enter (true at
// their addresses): the program's test, null (the default) for none. The
// interpreter runs on there as if no row stood at the address.
void cpu_dispatch_set_handoff_refusal(bool (*refused)(uint32_t pc24));
bool cpu_dispatch_handoff_refused(uint32_t pc24);

// The row for an address in the active table (no mirror, no variant test);
// null when there is none.
const DispatchEntry* cpu_dispatch_find_row(uint32_t pc24);

// ---------------------------------------------------------------- [SECTION] the entry map

// A bit per 24-bit address for the active table: set where a row with at
// least one entry stands, and at the FastROM mirror of every such row in a
// ROM bank. Every address at which `cpu_dispatch_has_entry` can answer 1
// (for any flags, guard or cartridge mapping) has its bit set, so a clear
// bit means no entry there; a set bit only means the full lookup must
// answer. The map follows the selection (rebuilt on the first call after a
// table is selected; g_hot_path.dispatch_entry_map, null until then);
// null when its 2 MiB cannot be had.
const uint64_t* cpu_dispatch_entry_map_build();
inline const uint64_t* cpu_dispatch_entry_map() {
  return g_hot_path.dispatch_entry_map ? g_hot_path.dispatch_entry_map : cpu_dispatch_entry_map_build();
}
inline bool cpu_dispatch_map_marks(const uint64_t* map, uint32_t pc24) {
  pc24 &= 0xFFFFFF;
  return (map[pc24 >> 6] >> (pc24 & 63)) & 1;
}
// Resets the hit and miss counters and the guard refusal counts (tests).
void cpu_dispatch_reset_stats();
