// A small synthetic game for the bridge's runs and the frame drivers: a
// LoROM cartridge whose program boots from its reset vector, and native
// routines for some of its code written with the routine kit, in the
// program's built-in dispatch table.
//
// The guest: reset sets up the machine and enables NMI; the main loop waits
// (WAI), then fills a buffer from a pseudo-random sequence (Update), sums it
// (Checksum, which calls Mix in bank $01 with JSL), and between frames 100
// and 300 runs with a V-IRQ at line 150 (IrqControl); the NMI handler counts
// frames and uploads part of the buffer to VRAM (Upload). LongWork is a
// loop of several frames, entered from a stub, for the deadline tests.
//
//   $00:8000 Reset      $00:8031 main (WAI)   $00:8032 MainLoop (native)
//   $00:8100 Nmi (native)   $00:8180 Irq
//   $00:8200 Update (native)   $00:8280 Checksum (native)   $01:8000 Mix
//   $00:8300 Upload (native)   $00:8380 IrqControl
//   $00:8400 LongWork (native, loop head $8403 an entry too)
//   $00:8480 LongWorkStub: REP #$30 : JSR LongWork : SEP #$20 : WAI : BRA back
//
// Direct page: $00 frame counter (word), $02 IRQ counter, $04 the sequence,
// $06 main-loop passes, $08 the buffer's size in bytes, $10 the sum, $12 the
// mix. The buffer is $7E:2000; LongWork writes $7F:0000-$3FFF.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/cpu_state.h"
#include "runtime/program_module.h"

namespace run_program {

constexpr uint32_t kReset = 0x008000;
constexpr uint32_t kMainWai = 0x008031;
constexpr uint32_t kMainLoop = 0x008032;
constexpr uint32_t kNmi = 0x008100;
constexpr uint32_t kIrq = 0x008180;
constexpr uint32_t kUpdate = 0x008200;
constexpr uint32_t kChecksum = 0x008280;
constexpr uint32_t kUpload = 0x008300;
constexpr uint32_t kIrqControl = 0x008380;
constexpr uint32_t kLongWork = 0x008400;
constexpr uint32_t kLongWorkLoop = 0x008403;
constexpr uint32_t kLongWorkStub = 0x008480;
constexpr uint32_t kMix = 0x018000;

// The cartridge; `buffer_words` sets the work per main-loop pass (64 for
// the tests; the benchmark's busy frame uses more).
std::vector<uint8_t> build_rom(uint16_t buffer_words = 64);

// The native routines' entries (the built-in table holds them).
RoutineResult MainLoop_M1X0(CpuState* state);
RoutineResult Nmi_M1X0(CpuState* state);
RoutineResult Update_M0X0(CpuState* state);
RoutineResult Checksum_M0X0(CpuState* state);
RoutineResult Upload_M0X0(CpuState* state);
RoutineResult LongWork_M0X0(CpuState* state);
RoutineResult LongWork_8403_M0X0(CpuState* state);

// One native block: where it starts, its length in bytes, the m/x it is
// entered with and the figures the native code books for it; the tests
// check them against kit_block_cost on the cartridge's bytes.
struct Block {
  uint32_t address;
  uint32_t bytes;
  bool m8, x8;
  uint32_t cycles, slow, fast;
};
const std::vector<Block>& native_blocks();

// The synthetic game's program "main", all of the entries above (the run
// fixture registers it after it empties the registry).
extern const ProgramModule builtin_module;

// The built-in table without the LongWork loop-head entry: a yield inside
// LongWork then resumes in the interpreter.
const DispatchEntry* table_without_loop_entry(uint32_t* count);

}  // namespace run_program
