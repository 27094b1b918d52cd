// The runtime's hot-path state: the few switches, counts and pointers that
// the bus's inline paths, the routine kit, the generated bodies and the run
// core test in line on every access, call or block.
//
// One plain record, so a field is reached as a loose variable was (the
// symbol's address plus an offset, no pointer to load). Each field belongs
// to one part of the runtime, which alone sets it; the others only read it.
// Defined in cpu_state.cpp, constinit: the starting values below are in
// place before any code runs.
#pragma once

#include <cstdint>

// HotPath::kit_calls_usual_way's reasons, one bit each.
enum : uint8_t { kCallsRowsWithdrawn = 1, kCallsTailArmed = 2 };
// HotPath::dispatch_generation's step.
inline constexpr uint32_t kDispatchGenerationStep = 0x100;

struct HotPath {
  // The refresh charge's phase: master clocks since the last whole line was
  // charged (snes_setup.cpp; the charge itself is g_refresh_charged_upto).
  uint64_t refresh_phase = 0;
  // The dispatch's entry map for the active table, or null until built
  // (program_module.h).
  const uint64_t* dispatch_entry_map = nullptr;
  // Changes with every selection of a dispatch table; never 0: an entry a
  // call through the table keeps stands while it does (program_module.h).
  // In steps of kDispatchGenerationStep: the low byte is left for the bank
  // in the key of a kept entry (routine_kit.h), which then takes no shift.
  uint32_t dispatch_generation = kDispatchGenerationStep;
  // Native entries those calls found kept (counted with the table's hits).
  uint64_t dispatch_kept_hits = 0;
  // Native frames entered while all of the shadow stack's slots were taken:
  // they are counted, not recorded, and their pops consume the count instead
  // of a recorded frame (common_cpu_infra.cpp).
  uint32_t recomp_stack_overflow = 0;
  // The number of rows withdrawn from the running program; their native
  // entries consult the set while it is not 0 (rom_guard.h).
  uint32_t kit_withdrawn_count = 0;
  // Set while native calls between rows must go the usual way, through the
  // callee's entry wrapper (routine_kit.h tests it once for every reason):
  // kCallsRowsWithdrawn while kit_withdrawn_count is not 0 (rom_guard.cpp),
  // kCallsTailArmed while a tail-call context is armed (common_cpu_infra.h:
  // whoever arms, takes or restores the context sets it with the context).
  uint8_t kit_calls_usual_way = 0;
  // Set while any bus access must take the full path: kBus* flags
  // (recomp_hw.h), starting at kBusDiagUnread (the diagnostics not yet
  // looked up).
  uint8_t bus_flags = 1;
  // Set while VELKOR_DEADLINE_DIAG is unread or on: the deadline test then
  // takes its reporting path (interp_bridge.h). Starts unread.
  uint8_t deadline_diag = 1;
};

// The bounds of native code's short ways into low work RAM (the mirror in
// banks $00-$3F and $80-$BF, where the direct page and the stack lie), kept
// with HotPath::bus_flags (recomp_hw.cpp): an offset takes the short way
// only below them, and they are 0 while the flags send reads (read_*) or
// writes (write_*) the full way, so that one compare tests both. *_low8: a
// byte; *_low16: a word (whose high byte is not the register at $2000).
// All 0 until the diagnostics are
// looked up.
struct BusBounds {
  uint32_t read_low8 = 0, read_low16 = 0;
  uint32_t write_low8 = 0, write_low16 = 0;
};

// The instances are g_hot_path and g_bus_bounds, fields of the kit's record
// (cpu_state.h).
