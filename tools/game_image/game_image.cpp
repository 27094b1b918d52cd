// The synthetic game image (see game_image.h).
#include "tools/game_image/game_image.h"

#include <string>

#include "game/families.h"
#include "tools/game_image/game_data.h"
#include "tools/game_image/image_listings.h"

namespace game_image {

// Scans banks from first_bank to $3F for the first unclaimed run of at least size bytes. A run
// never crosses a bank end, so no request above 32 KB can be met. Nothing is reserved until bytes
// are put there.
uint32_t DataContext::room(uint32_t size, uint8_t first_bank) {
  for (uint32_t bank = first_bank; bank < 0x40; bank++) {
    uint32_t a = bank << 16 | 0x8000;
    while ((a >> 16) == bank && (a & 0xFFFF) >= 0x8000) {
      if (image.laid(a)) {
        a++;
        continue;
      }
      const uint32_t run = image.free_run(a);
      if (run >= size) return a;
      // The run was too short, so this lands on the laid byte that ended it, or in the next bank,
      // which ends the inner loop.
      a += run;
    }
  }
  throw LayError("no room left for " + std::to_string(size) + " bytes");
}

uint32_t DataContext::place(std::span<const uint8_t> bytes, std::string_view owner, uint8_t first_bank) {
  const uint32_t at = room(uint32_t(bytes.size()), first_bank);
  image.put(at, bytes, owner);
  return at;
}

const Listings& image_listings() {
  static const Listings listings{std::span<const KitListing* const>(kImageListings)};
  return listings;
}

Image lay_game_image() {
  Image image;
  // Code goes down before the data because room() sees just the bytes already laid; a gap chosen
  // earlier could lie under a listing.
  for (const KitListing* l : kImageListings) image.put(*l);
  DataContext data{image, image_listings()};
  lay_vectors(data);
  lay_sound(data);
  lay_resources(data);
  lay_tracks(data);
  lay_rider_looks(data);
  lay_rider_frames(data);
  lay_text_engine(data);
  lay_menus(data);
  lay_save_defaults(data);
  lay_names(data);
  lay_pre_race_card(data);
  lay_time_marks(data);
  lay_plain_texts(data);
  return image;
}

std::vector<uint8_t> build_game_image() { return lay_game_image().finish(); }

}  // namespace game_image
