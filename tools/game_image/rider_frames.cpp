// The riders' pose frames: every frame number below the look overlays'
// that no course's script frames name - the pedalling poses (0-$05FF), the
// fast poses ($0820-$099F) and what lies between - gets a frame of its own
// in RiderFrameTable, so that the tile queue reads a header from the image
// and not from whatever the table's empty entry points at.
//
// Frame N holds the first N mod 7 of its 30 cells (five rows of six, the
// header's bits from the top), each the blank tile; the frames share seven
// bodies, one a cell count. A pose keeps to a few cells: with as many as the
// second tour's script frames hold (up to 30), the tile queue's longer runs
// shift a league stunt race's turn over the cliff off its landing.
#include <array>
#include <cstdint>
#include <vector>

#include "game/rom_tables.h"
#include "tools/game_image/game_data.h"

namespace game_image {

void lay_rider_frames(DataContext& d) {
  Image& im = d.image;
  constexpr uint32_t kBodies = 7;
  std::array<uint32_t, kBodies> body{};
  {
    std::vector<uint8_t> bytes;
    std::array<uint32_t, kBodies> offset{};
    for (uint32_t cells = 0; cells < kBodies; cells++) {
      offset[cells] = uint32_t(bytes.size());
      const uint32_t header = cells ? uint32_t(0xFFFFFFFFu << (32 - cells)) : 0;
      for (uint32_t k = 0; k < 4; k++) bytes.push_back(uint8_t(header >> (24 - 8 * k)));
      bytes.resize(bytes.size() + 2 * cells, 0x00);  // the blank tile
    }
    const uint32_t at = d.place(bytes, "the pose frames");
    for (uint32_t cells = 0; cells < kBodies; cells++) body[cells] = at + offset[cells];
  }
  for (uint32_t n = 0; n < kLookOverlayFirst; n++) {
    const uint32_t entry = RiderFrameTable + 3 * n;
    if (im.laid(entry)) continue;  // a course's script frame
    const uint32_t at = body[n % kBodies];
    im.put16(entry, uint16_t(at), "the pose frames");
    im.put8(entry + 2, uint8_t((at >> 16) - 0x23), "the pose frames");
  }
}

}  // namespace game_image
