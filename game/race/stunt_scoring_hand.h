// What the stunt scorer's hand body shares (stunt_scoring_hand.cpp): the
// tally stores that a slot past the tally table leaves out, natively and in
// the interpreter.
#pragma once
#include <cstdint>

#include "runtime/cpu_state.h"

namespace game_hand {

// The highest tally index (twice the slot) whose count and points words lie
// inside the 80-byte StuntTally: slot 38, its points word ending at byte 79.
inline constexpr uint16_t kStuntTallyLastIndex = 76;

// The four stores into StuntTally (STA long,X in bank $81): each rider's
// count byte and points word.
struct StuntTallyStore {
  uint16_t pc;
  uint32_t target;
};
inline constexpr StuntTallyStore kStuntTallyStores[4] = {
    {0xC11F, 0x77076B}, {0xC18E, 0x77076D}, {0xC248, 0x7707D5}, {0xC2B6, 0x7707D7}};

// True (and said once on standard error) when a tally index lies past the
// table: its stores are left out.
bool stunt_tally_index_outside(uint16_t index);
// The interpreter's guard before each of the four stores: skips the store
// when X indexes past the table and the bytes there are the game's.
void stunt_tally_interp_guard(CpuState* cpu, uint32_t pc24);
// Puts the guard before each of the four stores whose bytes the loaded ROM
// holds (the game's start-up, once the ROM is loaded); returns how many.
int stunt_tally_guard_install();

}  // namespace game_hand
