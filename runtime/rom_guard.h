// The ROM guard: native routines checked against the loaded ROM's bytes.
//
// A native routine is made from the bytes of its listing. On the player's
// ROM those bytes may differ (a listing rebuilt from a routine's description
// can pick other bytes than the game's), and then the native body would run
// something the ROM does not say. So when a ROM is loaded and a program
// module is selected, every guarded routine's bytes -- the instructions its
// body executes, at the addresses of each copy it is entered at -- are
// compared with the ROM as the cartridge maps it. A routine copy whose bytes
// differ anywhere is withdrawn:
//
//   - its dispatch rows lose their entries, so the runtime runs the
//     interpreter there (as for a row without variants);
//   - a native caller that reaches one of its rows directly goes to the
//     interpreter at that address instead (the row's entry asks
//     `kit_row_withdrawn` before it runs the body);
//   - nothing else changes. Tables the routines read are not guarded.
//
// The guard's data is written by the build from the listings (each routine
// family's generated source holds its `RomGuardFamily`), so it cannot drift
// from the bodies. The check reads bytes only; it costs well under a
// millisecond for the whole game (bench: BM_RomGuardCheck).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/cpu_state.h"

struct KitListing;

// A stretch of a listing's bytes that a routine's body executes.
struct RomGuardSpan {
  uint32_t addr24;  // in the listing
  uint32_t length;
};
// One dispatch row of a routine: where it is entered and how its copy's
// bytes lie against the listing's (the bank XOR; a FastROM copy at bank
// $82 of a listing at $02 is $80).
struct RomGuardRow {
  const char* name;
  uint32_t addr24;
  uint8_t bank_xor;
};
struct RomGuardRoutine {
  const char* name;
  const RomGuardRow* rows;
  uint32_t row_count;
  const RomGuardSpan* spans;
  uint32_t span_count;
};
struct RomGuardFamily {
  const char* title;
  const KitListing* listing;  // the bytes the spans point into
  const RomGuardRoutine* routines;
  uint32_t routine_count;
};

// The byte the cartridge maps at a 24-bit address, or null where no ROM
// byte is mapped.
using RomGuardByteAt = const uint8_t* (*)(void* context, uint32_t addr24);

// What a check found. One withdrawal per routine copy (the bank XOR of its
// rows) whose bytes differ.
struct RomGuardWithdrawal {
  const char* routine;
  uint32_t addr24;       // the copy's first row
  uint32_t differing;    // bytes that differ (an unmapped byte counts as differing)
  uint32_t first_at24;   // the first of them, at the copy's address
  std::vector<uint32_t> rows;  // every row of the copy
};
struct RomGuardReport {
  uint32_t routines = 0;  // routine copies checked
  uint64_t bytes = 0;     // bytes compared
  double milliseconds = 0;
  std::vector<RomGuardWithdrawal> withdrawn;
  std::vector<std::string> details;  // with `details`: a line per copy checked ("matches" or what differs)
};

// Compares every routine of `families` with the bytes `byte_at` gives;
// `details` also keeps a line for every copy checked.
RomGuardReport rom_guard_check(const RomGuardFamily* const* families, size_t family_count, RomGuardByteAt byte_at,
                               void* context, bool details = false);

// The line said for a withdrawn routine copy:
// "[guard] Race_InitState $82:D80C differs from the ROM in 3 bytes (first at
// $82:D8A1); it runs in the interpreter".
std::string rom_guard_line(const RomGuardWithdrawal& w);
// The summary line: "[guard] 412 routines checked, 1 withdrawn, 23,118
// bytes compared in 0.21 ms".
std::string rom_guard_summary(const RomGuardReport& report);

// ---- rows withdrawn from the running program

// Sorted 24-bit addresses of the rows withdrawn from the active program
// (empty when none): the rows' native entries consult it while
// g_hot_path.kit_withdrawn_count, their number, is not 0.
bool kit_row_withdrawn(uint32_t addr24);
// Replaces the withdrawn set (sorted and de-duplicated here); an empty one
// clears it.
void kit_set_withdrawn_rows(std::vector<uint32_t> rows);
const std::vector<uint32_t>& kit_withdrawn_rows();
