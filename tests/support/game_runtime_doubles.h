// Stand-ins for the runtime pieces that the game's tests need and that are
// still being built elsewhere: the register layer and ROM access of native
// code, the frame watchdog (without the refresh charge, so that a routine's
// clocks are exactly its blocks' and its accesses'), and the beam frame
// driver behind the game's GameInfo hooks. The APU port layer and the frame
// variables are the runtime's own (cyc_runtime_rtl).
//
// The register layer wires the native-code bus to the real emulated machine
// (g_snes): PPU, DMA, the APU ports, the CPU's I/O registers and the
// work-RAM port answer as they will in the program, and every register
// access is logged with the guest master clock at which it reached the
// machine. Drop this library when the real pieces are in; the fixture
// (game_fixture.h) uses only what is declared here.
#pragma once
#include <cstdint>
#include <vector>

namespace game_doubles {

// One register access through the register layer. `master` is the guest
// master clock at the access (the machine has been brought up to it).
struct RegAccess {
  char kind;  // 'r' byte read, 'w' byte write
  uint16_t address;
  uint8_t value;
  uint64_t master;
};
std::vector<RegAccess>& reg_log();

// Calls of the frame driver's entry points (the GameInfo hooks).
struct FrameDriverCalls {
  int run_frame = 0;
  int draw_ppu_frame = 0;
  int reset = 0;
};
FrameDriverCalls& frame_driver_calls();

extern uint64_t watchdog_calls;

// Empties the logs and counters.
void reset();

}  // namespace game_doubles
