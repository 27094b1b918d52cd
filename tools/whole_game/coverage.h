// How much of the native code a script's run reaches from the reset vector:
// per family and in all, the share of its rows (the addresses native code
// is entered at) and of its listing's blocks (each label of the listing
// starts one) that the game's own flow reaches.
//
// The flow is taken from the interpreted side, instruction by instruction:
// the two sides agree frame by frame (the lockstep), so the addresses the
// interpreter executes are the ones the native side runs. A row counts as
// reached when the flow executes the instruction at its address, in its
// bank or in that bank's FastROM mirror (the dispatch serves both copies
// from one row; a return point counts when the callee comes back to it,
// whether or not a yield fell there); a block likewise at its first
// instruction.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/whole_game/script.h"

namespace whole_game {

struct FamilyCoverage {
  std::string name;
  uint32_t rows = 0, rows_reached = 0;
  uint32_t blocks = 0, blocks_reached = 0;
  std::vector<std::string> rows_missed;  // "$AABBCC Name"
};

struct Coverage {
  std::vector<FamilyCoverage> families;
  uint32_t rows = 0, rows_reached = 0, blocks = 0, blocks_reached = 0;
};

// Runs the script interpreted from power-on with every executed address
// noted, and counts.
Coverage measure_coverage(const std::vector<uint8_t>& image, const Script& script);

// The table as text: a line a family, the totals, then the rows missed.
std::string describe_coverage(const Coverage& c, bool list_missed);

}  // namespace whole_game
