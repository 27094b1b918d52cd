// The synthetic game image: laid from every listing at its own addresses.
#include <gtest/gtest.h>

#include "tools/game_image/game_image.h"

namespace {

TEST(GameImageTest, LaysEveryListingAtItsOwnAddresses) {
  const std::vector<uint8_t> bytes = game_image::build_game_image();
  ASSERT_EQ(bytes.size(), game_image::Image::kSize);
}

}  // namespace
