// The tour picker's unlock tiers: the lowest tier reached at which each of
// its slots opens (a byte a slot, twelve; the post-race menu's next-track
// search reads the same bytes). Slot 7 and the index 11 that a Down from
// slot 9 tests are locked (no tier reaches $FF); every other slot opens at
// tier 0, so the tours the season rides stay open.
#include <cstdint>

#include "game/rom_tables.h"
#include "tools/game_image/game_data.h"

namespace game_image {

void lay_tour_unlocks(DataContext& d) {
  for (uint32_t slot = 0; slot < 12; slot++)
    d.image.put8(TourUnlockTierTable + slot, slot == 7 || slot == 11 ? 0xFF : 0x00, "the tours' unlock tiers");
}

}  // namespace game_image
