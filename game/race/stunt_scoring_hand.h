// What the stunt scorer's hand body shares (stunt_scoring_hand.cpp): the
// tally stores that a slot past the tally table leaves out, natively and,
// through the guard game_rtl.cpp lays, in the interpreter.
#pragma once
#include <cstdint>


namespace game_hand {

// Stunt_DequeueAndScore's entry.
inline constexpr uint32_t kStuntScorerEntry = 0x81C0DD;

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
// Whether the loaded ROM holds the game's tally store (STA long,X to
// `target`) at pc24: the interpreter's guard (game_rtl.h) acts only there.
bool stunt_tally_store_at(uint32_t pc24, uint32_t target);

}  // namespace game_hand
