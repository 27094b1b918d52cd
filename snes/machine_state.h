// The machine's process-wide state: what belongs to no one Snes record but
// to the machine as the process runs it (its switches and hooks, kept
// across loads, the reason the last ROM was refused, what the chips have
// already reported, the Super FX job log). One plain record, defined
// constinit in snes.cpp, so a field is reached as a loose variable was (the
// symbol's address plus an offset) and is set before any code runs; every
// field starts at zero, so the record, job log and all, stays in zeroed
// memory and out of the program file. Only the
// machine core's own files include it; others go through their functions.
#pragma once
#include <cstdint>

#include "snes/superfx.h"

struct Snes;
struct SnesApuPortLayer;

struct MachineState {
  // The machine core's switches, hooks and counts (snes.cpp), set by whoever
  // drives it.
  uint8_t raster_irq_beam_off = 0;
  uint8_t beam_clock_driven = 0;
  uint32_t beam_hold = 0;
  void (*master_clock_charge_hook)(Snes*, uint64_t) = nullptr;
  void (*wram_write_log_hook)(uint32_t, uint8_t, const char*) = nullptr;
  uint32_t saveload_version = 0;  // snapshots' version; 0: the current one
  // HDMA time the CPU has not yet paid: the CPU stands still while HDMA
  // holds the bus, so a sync that passes a line's HDMA point hands its clocks
  // to the owner of the CPU's clock (the charge hook) before it returns.
  uint64_t hdma_owed = 0;
  uint64_t catchup_calls = 0;
  uint64_t catchup_cycles_total = 0;
  const SnesApuPortLayer* apu_port_layer = nullptr;

  // Why the last ROM was refused (snes_other.cpp, snes_load_refusal).
  char refusal[160] = {};

  // Whether the Cx4's sync guard has tripped and been reported (cx4.cpp).
  bool cx4_guard_reported = false;

  // The Super FX job log (superfx_enhance.cpp): one Super FX at a time.
  SuperFxJob jobs[kSuperFxJobLog] = {};
  uint64_t job_head = 0;
};

extern MachineState g_machine;
