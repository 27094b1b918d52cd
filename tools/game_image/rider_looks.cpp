// The riders' look-around: the step tables that turn the other rider's
// distance into an aim or a glance, the six idle look sequences, and the
// overlay frames a look shows.
//
// Every look overlay frame is one empty frame (no cells), so a look changes
// where the look frame goes and which overlay frame the tile queue reads,
// never a tile that reaches VRAM: the riders look the same as without it.
#include <cstdint>
#include <vector>

#include "game/rom_tables.h"
#include "tools/game_image/game_data.h"

namespace game_image {

namespace {

// Look frames run 1-41 (the hub 1-17, the branches from 18, 26 and 34 on).
constexpr uint32_t kLookFrames = 41;

}  // namespace

uint16_t look_overlay_base(uint32_t look) { return uint16_t(kLookTableSetFrames * (look - 1)); }

void lay_rider_looks(DataContext& d) {
  Image& im = d.image;
  // The aim's and the glance's distance buckets: 24 units each, so that the
  // other rider is looked at from up to 192 units away; the aim's sweep
  // steepens with the bucket.
  for (uint32_t k = 0; k < 8; k++) {
    im.put16(LookAimSteps + 2 * k, 24, "the look-around's aim steps");
    im.put16(LookAimRates + 2 * k, uint16_t(k + 1), "the look-around's aim rates");
    im.put16(LookGlanceSteps + 2 * k, 24, "the look-around's glance steps");
  }
  // Six idle sequences of (goal frame, hold) entries, between them every
  // group of the look-frame graph: the hub's ends, the branches from 18, 26
  // and 34.
  const std::vector<std::vector<uint8_t>> sequences = {
      {5, 6, 13, 6, 9, 2}, {20, 5, 25, 4}, {30, 6, 26, 3, 33, 4}, {38, 5, 41, 3}, {1, 4, 17, 4}, {22, 3, 36, 3},
  };
  uint16_t offset = 0;
  for (uint32_t n = 0; n < sequences.size(); n++) {
    im.put16(IdleLookSeqBounds + 2 * n, offset, "the idle look sequences' bounds");
    for (uint8_t b : sequences[n]) im.put8(IdleLookSeqData + offset++, b, "the idle look sequences");
  }
  im.put16(IdleLookSeqBounds + 2 * sequences.size(), offset, "the idle look sequences' bounds");
  // The overlay frames: 32 a look frame from kLookOverlayFirst, and the
  // table set's 18 a look frame from kLookTableSetFirst + its base.
  for (uint32_t look = 1; look <= kLookFrames; look++)
    im.put16(LookOverlayBaseTable + 2 * (look - 1), look_overlay_base(look), "the look overlays' bases");
  const uint8_t empty[4] = {0, 0, 0, 0};
  const uint32_t frame = d.place(empty, "the look overlays' empty frame");
  auto entry = [&](uint32_t n) {
    im.put16(RiderFrameTable + 3 * n, uint16_t(frame), "the look overlays' frames");
    im.put8(RiderFrameTable + 3 * n + 2, uint8_t((frame >> 16) - 0x23), "the look overlays' frames");
  };
  for (uint32_t n = kLookOverlayFirst; n < kLookOverlayFirst + 32 * kLookFrames; n++) entry(n);
  for (uint32_t look = 1; look <= kLookFrames; look++)
    for (uint32_t k = 0; k < kLookTableSetFrames; k++) entry(kLookTableSetFirst + look_overlay_base(look) + k);
}

}  // namespace game_image
