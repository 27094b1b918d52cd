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

}  // namespace

RoutineResult HleRamBlockMove(CpuState* s) {
  const uint8_t* stub = s->ram + RamMvnStub;
  if (stub[0] != kMvnOpcode || stub[3] != kRtlOpcode) return run_foreign_stub(s);

  const uint8_t dst_bank = stub[1];
  const uint8_t src_bank = stub[2];
  const uint16_t mask = s->x ? 0x00FF : 0xFFFF;
  const uint32_t fetch = cpu_region_speed(kStub24);  // the MVN's code fetches
  uint16_t x = s->X, y = s->Y, a = s->A;
  do {
    const uint8_t v = cpu_read8(s, src_bank, x);
    cpu_write8(s, dst_bank, y, v);
    s->master_cycles += cpu_region_speed(uint32_t(src_bank) << 16 | x) +
                        cpu_region_speed(uint32_t(dst_bank) << 16 | y) + 3 * fetch + 12;
    s->cycles += 7;
    x = uint16_t((x + 1) & mask);
    y = uint16_t((y + 1) & mask);
  } while (a-- != 0);
  // The RTL: the return address is dropped, not read.
  s->cycles += 6;
  s->master_cycles += 4 * fetch + 12;
  s->A = 0xFFFF;
  s->X = x;
  s->Y = y;
  s->DB = dst_bank;
  s->S = uint16_t(s->S + 3);
  return 0;
}

// The entry, for every m/x: no deadline poll, the move is one instruction.
RoutineResult Ram_MvnTrampoline_Native(CpuState* s) { return kit_enter_step(s, "Ram_MvnTrampoline", HleRamBlockMove); }
