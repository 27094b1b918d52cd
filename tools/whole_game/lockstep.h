// The whole game in step: one script run natively and interpreted, frame by
// frame, each frame's state hashed, and the first frame where the two sides
// part named by its address and routine.
//
// Each frame's hash covers work RAM, VRAM, CGRAM, OAM, the PPU's and the
// DMA channels' register state, save RAM and the CPU record as the frame
// leaves them. The sides run one after the other (the runtime's state is
// process-wide); at a difference both run again up to the frame before it
// and then through it with the memory that differs watched, so the report
// says which routine wrote the first differing byte on each side.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/whole_game/script.h"
#include "tools/whole_game/session.h"

namespace whole_game {

enum Part { kPartWram, kPartVram, kPartCgram, kPartOam, kPartPpu, kPartDma, kPartSram, kPartCpu, kPartCount };
const char* part_name(Part part);

struct FrameHash {
  std::array<uint32_t, kPartCount> part{};
  bool operator==(const FrameHash&) const = default;
};
FrameHash hash_frame();

struct SideRun {
  Side side = Side::kNative;
  std::vector<FrameHash> hashes;
  std::vector<std::string> failures;  // checkpoints that did not hold, the game off its rails
  double seconds = 0;                 // wall time of the frames
};

struct RunOptions {
  uint32_t frames = 0;                       // 0: the script's
  std::function<void(uint32_t frame)> after_frame;  // after each frame (1-based), its state in the machine
  bool checkpoints = true;
  // Master clocks before each frame's end at which the guest's run stops
  // once and goes on (yields fall where a frame's end never does); 0: none.
  uint32_t deadline_shift = 0;
  // With a shift: also stop every so many master clocks before it; 0: once.
  uint32_t stop_every = 0;
};

// Runs the script from power-on on one side.
SideRun run_side(const std::vector<uint8_t>& image, const Script& script, Side side, const RunOptions& options = {});

// The frame (1-based) and part of the first hash the two runs differ in;
// frame 0 when they agree throughout.
struct Parting {
  uint32_t frame = 0;
  Part part = kPartWram;
};
Parting first_parting(const SideRun& a, const SideRun& b);

// Runs both sides again to the parting and describes it: the first address
// that differs (values on each side) and where each side's guest was when it
// last wrote it in that frame, or at the frame's end. The native side runs
// with the deadline shift and stops of `native` (the interpreter plainly).
std::string describe_parting(const std::vector<uint8_t>& image, const Script& script, const Parting& parting,
                             const RunOptions& native = {});

// Checks a checkpoint against the machine as it stands; empty when it
// holds, else what did not.
std::string check(const Checkpoint& cp);

}  // namespace whole_game
