// The run library's process-wide record: where each frame driver's guest
// goes on (beam_frame_driver.cpp, generic_frame_driver.cpp), what the spin
// detectors keep (interp_spin.cpp) and the names handed out for interpreted
// scopes (interp_bridge_run.cpp). One plain record, defined constinit in
// run_state.cpp (a unit of its own, so that a program taking one of these
// files does not pull in another), so a field is reached as a loose variable
// was (the symbol's address plus an offset); every field starts at zero, so
// it stays in zeroed memory. Only the run library's own files include it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/generic_frame_driver.h"

namespace runtime_run {

// Where the guest's run stops within a frame and goes on in the next pass:
// `shift` master clocks before the frame's deadline (0: nowhere) and, with
// `every`, every `every` clocks before that.
struct DeadlineShift {
  uint32_t shift;
  uint32_t every;
};

// Where the guest goes on, whether a WAI halts it, and where its runs stop
// inside a frame (set by the caller; a reset keeps it).
struct BeamGuest {
  uint32_t resume_pc;  // 0: the guest has not started since the last reset
  uint8_t wai_halted;  // 1 while a WAI halts the guest
  DeadlineShift shift;
};

// Where the guest goes on, and the boot policy the game set.
struct GenericGuest {
  uint32_t resume_pc;  // 0: the guest has not started since the last reset
  BootPolicy policy;
};

struct SpinSwitches {
  bool read;
  bool d9;        // VELKOR_NO_D9FF
  bool vblank_ff; // VELKOR_NO_VBLANK_FF
  bool poll_gate; // VELKOR_NO_POLLGATE
  bool vff_log;   // VELKOR_VFF_LOG
};
// Everything the spin detectors keep: their switches once read, the byte
// check of the wait at $C0:84B2 (0 not made, 1 matches, 2 differs) and the
// yield lines printed so far.
struct SpinState {
  SpinSwitches sw;
  uint8_t d9_code;
  int yield_diag_lines;
};

constexpr uint32_t kScopeSlots = 4096;
constexpr size_t kScopeNameSize = 20;
// The names handed out for interpreted scopes, by PC (zero at start).
struct ScopeNames {
  uint8_t interp_scope_used[kScopeSlots];
  uint32_t interp_scope_pc[kScopeSlots];
  char interp_scope_names[kScopeSlots][kScopeNameSize];
};

}  // namespace runtime_run

struct RunRecord {
  runtime_run::BeamGuest beam_guest;
  runtime_run::GenericGuest generic_guest;
  runtime_run::SpinState spin;
  runtime_run::ScopeNames scopes;
};
extern RunRecord g_run;
