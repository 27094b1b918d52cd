// The synthetic game image (see game_image.h).
#include "tools/game_image/game_image.h"

#include "game/families.h"
#include "tools/game_image/game_data.h"
#include "tools/game_image/image_listings.h"

namespace game_image {

const Listings& image_listings() {
  static const Listings listings{std::span<const KitListing* const>(kImageListings)};
  return listings;
}

Image lay_game_image() {
  Image image;
  for (const KitListing* l : kImageListings) image.put(*l);
  DataContext data{image, image_listings()};
  lay_vectors(data);
  lay_sound(data);
  return image;
}

std::vector<uint8_t> build_game_image() { return lay_game_image().finish(); }

}  // namespace game_image
