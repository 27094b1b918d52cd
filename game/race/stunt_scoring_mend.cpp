// The stunt scorer's mend (stunt_scoring.asm): StuntTallySlots comes from the
// player's ROM and is indexed by the code alone, so a comment code of rider
// 2 ($C8-$F7, queued for the rival's profiles $11-$14) reads its slot from
// the code bytes behind the table. Twice such a slot can lie past the
// 80-byte StuntTally, and the count and points stores would then land in the
// race record and the saved bests behind it: the predicate leaves them out,
// natively and in the interpreter (game/mends.h).
#include <cstdio>

#include "game/race/stunt_scoring.h"

namespace game_mend {

// The highest tally index (twice the slot) whose count and points words lie
// inside the 80-byte StuntTally: slot 38, its points word ending at byte 79.
constexpr uint16_t kStuntTallyLastIndex = 76;

bool Stunt_TallySlotPastTable(const CpuState* s) {
  const uint16_t index = s->x ? uint16_t(s->X & 0xFF) : s->X;
  if (index <= kStuntTallyLastIndex) return false;
  static bool said = false;
  if (!said) {
    said = true;
    std::fprintf(stderr,
                 "stunt scoring: tally slot %u lies past the 80-byte stunt tally; its count and points are not "
                 "written (here and for every later such slot)\n",
                 unsigned(index / 2));
  }
  return true;
}

}  // namespace game_mend
