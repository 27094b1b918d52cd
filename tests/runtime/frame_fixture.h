// Fixture of the frame API and snapshot tests: the real machine set up by
// SnesInit from a synthetic LoROM that carries a small guest program, the
// real runtime around it, and a frame driver double that runs the guest in
// the 65816 interpreter on the native-code bus.
//
// The guest program: after reset it switches to native mode, uploads a
// sound program through the APU's boot loader (which then counts in APU RAM
// and shows the count on port 0), turns NMI and the automatic joypad read on
// and waits (WAI) in its main loop, which counts the loop's wake-ups and
// copies APU port 0 (so it sees exactly where the APU stands). Its NMI handler steps a 16-bit
// LFSR a data-dependent number of times, stores the pad word it sees in
// WRAM, writes the LFSR to APU ports 1-3 and to VRAM, and counts NMIs. Each
// frame's outcome depends on the whole state before it, so two runs only
// stay equal when the whole continuation was restored.
//
// The driver double keeps what a frame driver keeps between frames (resume
// address, WAI halt); its state block is handed to the snapshot code through
// RtlSetFrameDriverStateHook.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/game_info.h"

namespace frame_driver_double {
// Back to "not started": the next frame starts at the reset vector.
void reset();
// One frame: from the resume address (or the reset vector) to the next start
// of vertical blank; a frame after the first starts with an NMI when the
// guest has turned NMI on. The machine's clock is brought to the deadline.
void run_frame();
// The driver's state block (resume address, WAI halt) in either direction.
void saveload(StateStream* ss);
uint32_t resume_pc();
bool halted();
// Frames run since the last reset().
int frames();
}  // namespace frame_driver_double

// Guest addresses (work RAM) the program keeps its counters in.
constexpr uint16_t kGuestLoops = 0x0010;    // main-loop wake-ups (8-bit)
constexpr uint16_t kGuestPort0 = 0x0011;    // last APU port 0 value read
constexpr uint16_t kGuestNmis = 0x0020;     // NMIs taken (16-bit)
constexpr uint16_t kGuestLfsr = 0x0022;     // LFSR (16-bit)
constexpr uint16_t kGuestPad = 0x0024;      // pad 1 word from $4218 (16-bit)

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh machine from the fixture's ROM (as a new process would have).
  void boot_machine();
  // The game as registered: the driver double, and optionally the
  // execution-state extension hooks.
  void register_game(bool with_execution_extension);
  // Runs n frames with a varying input sequence starting at index `first`;
  // answers one hash per frame over WRAM, APU RAM, VRAM, the S-DSP output,
  // the register record and the driver's state (`with_ring`: also the
  // S-DSP ring's position and its last frame of samples). The ring is
  // drained after every frame, as the audio device would.
  std::vector<uint32_t> run_frames(int n, int first = 0, bool with_ring = true);
  static uint32_t input_for(int index);
  static uint32_t state_hash(bool with_ring = true);

  // The current snapshot image (without any envelope or game hook changes).
  static std::vector<uint8_t> snapshot();
  // A file in a directory of the test's own (made on first use, removed
  // afterwards).
  std::string temp_path(const char* name);
  const std::string& temp_dir();

  GameInfo game_{};
  std::vector<uint8_t> rom_;
  std::string dir_;
};
