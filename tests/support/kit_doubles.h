// Test doubles for what the runtime kit calls but other libraries define:
// the register layer and ROM pointer of the machine wiring, the frame
// watchdog, a built-in program module and the interpreter fallbacks, handed
// to the kit as the test program starts (kit_link_machine,
// kit_link_interpreter). Every call is recorded so that a test can check
// what reached the machine or the interpreter, and with which arguments.
//
//   kit_doubles::reset();                      // empty logs, default answers
//   kit_doubles::set_rom(image);               // LoROM-mapped synthetic ROM
//   kit_doubles::tier_handler = [](const kit_doubles::TierCall& c) { ... };
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "runtime/cpu_state.h"
#include "runtime/program_module.h"

namespace kit_doubles {

// One register access through the bus, stamped with the master clock of
// g_cpu when it reached the register layer.
struct RegAccess {
  char kind;  // 'r' byte read, 'w' byte write, 'R' word read, 'W' word write
  uint16_t address;
  uint16_t value;
  uint64_t master;
};
std::vector<RegAccess>& reg_log();
// Answers of register reads by address; unset addresses answer open bus.
std::map<uint16_t, uint8_t>& reg_values();

// ROM image seen through RomPtr, LoROM-mapped ((bank & $7F) << 15 | offset &
// $7FFF, modulo the size). An empty image answers zeros.
void set_rom(std::vector<uint8_t> image);
const std::vector<uint8_t>& rom();

extern uint64_t watchdog_calls;
extern std::function<void()> watchdog_hook;
// Whether WatchdogCheck stands for a running refresh charge that finds no
// line to charge: it notes the clock (phase 0), so block headers call it only
// once a line's worth of clocks has run, as with the machine's charge. Off,
// the charge has not started and every block header calls it. On after
// reset().
extern bool refresh_running;

enum class Tier {
  Dispatch,
  RunCallFrame,
  RunCall,
  Tail,
  Balanced,
  RewrittenReturn,
  PoppedReturn,
};
struct TierCall {
  Tier tier;
  uint32_t target;    // pc24, target24 or start24
  uint32_t site;      // site24 (0 where the fallback has none)
  uint16_t s;         // guest S when the fallback was called
  uint16_t entry_s;   // entry_s or s_after
  uint8_t hrv;        // hrv, frame size or kind
  int kind;           // balanced: the kind argument
  const char* top;    // shadow-stack top name at the call
  int32_t depth;      // shadow-stack depth at the call
};
std::vector<TierCall>& tier_calls();
// What a fallback does and returns. Unset: run-call-frame pulls the return
// address as a normal interpreted return would (S += frame size) and every
// fallback returns 0.
extern std::function<RoutineResult(const TierCall&)> tier_handler;

// The built-in program "main" (registered by the kit fixture after it
// empties the registry): two rows, one native entry at $00:8000 (M1X1).
extern const ProgramModule builtin_module;
// Calls of the built-in table's one native entry.
extern int builtin_entry_calls;

// Empties the logs, restores the default answers and hands the doubles to
// the kit again.
void reset();
// Hands the doubles to the kit (done as the test program starts).
void link();

}  // namespace kit_doubles
