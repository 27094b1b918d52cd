// The game data of the synthetic image, laid by area. Each `lay_*` puts its
// tables at the addresses the game's code reads them from.
#pragma once
#include <cstdint>

#include "tools/game_image/image.h"

namespace game_image {

struct DataContext {
  Image& image;
  const Listings& listings;
};

// The interrupt and reset vectors (the rows of the reset, NMI and IRQ
// entries) and the IRQ vector's code.
void lay_vectors(DataContext& d);
// The sound data chain (the sound program in every block) and the sound
// block lists.
void lay_sound(DataContext& d);

}  // namespace game_image
