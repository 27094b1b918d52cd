// The work-RAM block-move stub, run natively (see gen_stubs.h).
#include "game/gen_stubs.h"

#include <cstdio>

#include "game/memory_map.h"

namespace {

constexpr uint8_t kMvnOpcode = 0x54;
constexpr uint8_t kRtlOpcode = 0x6B;
constexpr uint32_t kStub24 = RamMvnStub;  // $00:0199

// The last foreign bytes reported: each new content is reported once.
bool s_reported;
uint32_t s_reported_bytes;

// The bytes at the stub are not MVN/RTL: say so (once for each content
// found there) and let the interpreter run whatever is there. Called with
// the caller's return address still on the stack, as for the stub.
RoutineResult run_foreign_stub(CpuState* s) {
  const uint8_t* b = s->ram + RamMvnStub;
  const uint32_t bytes = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  if (!s_reported || bytes != s_reported_bytes) {
    std::fprintf(stderr, "HleRamBlockMove: $0199 holds %02X %02X %02X %02X, not MVN/RTL\n", b[0], b[1], b[2], b[3]);
    s_reported = true;
    s_reported_bytes = bytes;
  }
  return kit_dispatch_interp(s, kStub24);
}

// The move, then the RTL: called natively by a JSL the frame is the caller's
// and the return books its pulls; entered any other way (a hand-off at the
// stub, where a yield inside the move goes on) the return ladder takes it.
RoutineResult HleRamBlockMove(Routine& k) {
  CpuState* s = k.s;
  const uint8_t* stub = s->ram + RamMvnStub;
  if (stub[0] != kMvnOpcode || stub[3] != kRtlOpcode) return k.leave(run_foreign_stub(s));

  // A deadline between two bytes stops the move at the stub, as the
  // interpreter stops there; the rest runs when the guest goes on.
  if (!kit_block_move(s, stub[1], stub[2], true, uint16_t(kStub24))) return kit_yield_at(s, kStub24);
  // The RTL's fetch and internal cycles; its pulls are the return's.
  s->cycles += 6;
  s->master_cycles += cpu_region_speed(kStub24 + 3) + 12;
  return k.rtl(uint16_t(kStub24 + 3));
}

}  // namespace

// The entry, for every m/x: no deadline poll, the move is one instruction.
RoutineResult Ram_MvnTrampoline_Native(CpuState* s) { return kit_enter_step(s, "Ram_MvnTrampoline", HleRamBlockMove); }
