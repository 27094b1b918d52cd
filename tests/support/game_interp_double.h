// A stand-in for the interpreter bridge's run core and fallbacks, for the
// game's tests until the real ones land (then drop this library).
//
// It runs runtime/interp816 on the native-code bus: every byte the
// interpreter reads or writes goes through the paced bus of g_cpu, so the
// guest clock, the register log and the machine see interpreted code exactly
// as they see native code, and each instruction adds 6 master clocks per
// internal cycle (its cycles less its bus accesses), the rule native blocks
// follow. At each instruction boundary a run may
//   - hand the guest to native code where the dispatch table has an entry
//     for the live m/x (as the bridge's native hand-off does; a return to an
//     address without an entry comes back as the hand-off's miss and the
//     run goes on there),
//   - yield when the frame scheduler's deadline has passed (the resume
//     address is armed as for native code),
//   - stop at a given address (the fixture's return sentinel), or when a
//     return leaves S above where the run started.
// The interp_tier_* fallbacks of runtime/interp_bridge.h are built on it.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/cpu_state.h"

namespace game_interp {

constexpr uint32_t kNoStop = 0xFFFFFFFF;

struct RunOptions {
  uint32_t stop_pc = kNoStop;      // end before executing this 24-bit address
  bool stop_on_return = true;      // end when a return leaves S above the run's start
  bool handoff = true;             // enter native code at dispatch entries
  uint64_t step_cap = 50'000'000;  // a run that goes on longer has run away
};

enum class RunEnd {
  Returned,   // a return left S above the start
  Stopped,    // reached stop_pc
  Yielded,    // a yield unwind is armed (the result is kRecompYieldUnwind)
  Passed,     // native code passed a nonzero result up (the result)
  Lost,       // native code returned without a continuation
  RanAway,    // step_cap reached
};

struct RunOutcome {
  RunEnd end;
  RoutineResult result;
};

// Runs the guest from pc24 with the registers of `cpu` until one of the ends
// above; the registers are back in `cpu` afterwards.
RunOutcome run(CpuState* cpu, uint32_t pc24, const RunOptions& options);

// Every call of an interp_tier_* fallback, in order.
struct FallbackCall {
  const char* tier;  // "dispatch", "run_call_frame", ...
  uint32_t target;
  uint32_t site;
};
std::vector<FallbackCall>& fallback_calls();
// Runs that ran away or lost their continuation.
int troubled_runs();

void reset();

}  // namespace game_interp
