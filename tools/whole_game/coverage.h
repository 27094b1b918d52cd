// How much of the native code a script's run reaches from the reset vector:
// per family and in all, the share of its rows (the addresses native code
// is entered at) and of its listing's blocks (each label of the listing
// starts one) that the game's own flow reaches.
//
// Two runs make the count. The flow is taken from the interpreted side,
// instruction by instruction: the two sides agree frame by frame (the
// lockstep), so the addresses the interpreter executes are the ones the
// native side runs. A block counts when the flow executes its first
// instruction, in its bank or in that bank's FastROM mirror (the dispatch
// serves both copies from one row), and so does a row where a routine
// starts. A row inside a routine - a return point, a loop head - is
// entered natively only where a run goes on there after a yield (a native
// caller's body takes its callee's return itself): it counts when the
// native side's dispatch enters it. The native side runs once for every
// deadline shift asked for, so that yields fall where a frame's own end
// never does.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/whole_game/script.h"

namespace whole_game {

struct FamilyCoverage {
  std::string name;
  uint32_t rows = 0, rows_reached = 0;
  uint32_t rows_passed = 0;  // rows the flow executes, entered natively or not
  uint32_t blocks = 0, blocks_reached = 0;
  std::vector<std::string> rows_missed;  // "$AABBCC Name", and why where the flow passes it
};

struct Coverage {
  std::vector<FamilyCoverage> families;
  uint32_t rows = 0, rows_reached = 0, rows_passed = 0, blocks = 0, blocks_reached = 0;
};

// One native pass: its deadline shift and stops (RunOptions).
struct DeadlinePass {
  uint32_t shift = 0;
  uint32_t every = 0;
};
// The native passes when none are asked for: the frame's own end, then
// stops every 100 master clocks of every frame at two offsets.
std::vector<DeadlinePass> default_deadline_passes();

// Runs the script interpreted from power-on with every executed address
// noted, then natively once for each pass with every row the dispatch
// enters noted, and counts.
Coverage measure_coverage(const std::vector<uint8_t>& image, const Script& script,
                          const std::vector<DeadlinePass>& passes = default_deadline_passes());

// The table as text: a line a family, the totals, then the rows missed.
std::string describe_coverage(const Coverage& c, bool list_missed);

}  // namespace whole_game
