// The second tour's courses (tracks 5-9): the tile effects in strips a
// rider stays on for several frames, plain and mirrored, and drops that
// leave time in the air for the loop move.
//
// Every course keeps the shared course's frame: a map of size code 0
// (1024 x 16 cells of 64 x 64 units), air above row 3, one lap line at
// column 4 that starts the race (no further line, so a race there goes on
// until the script leaves it). Its tiles are the shared tile set's
// (kTrackTileSet: blank, ground, line and one tile for each effect code).
//
//   track 5  the strips in the plain form from column 8 on, a cliff behind
//            them
//   track 6  the strips mirrored (the horizontal flip, bit 14 of the
//            surface word): the pushes, the boost and the lift go left, the
//            passage and the carry-back take a rider facing right; a rider
//            holding right stays at the first strip that pushes it back
//   track 7  a stair of drops, three rows each, for the loop move
//   track 8  mirrored, the boost the first strip that holds the rider
//   track 9  mirrored, the side push the first that holds it
#include <array>
#include <cstdint>
#include <vector>

#include "game/rom_tables.h"
#include "tools/game_image/game_data.h"

namespace game_image {

namespace {

constexpr uint32_t kMapWidth = 1024, kMapHeight = 16;
constexpr uint32_t kGridAt = 0x000F, kMetatilesAt = 0x800F;
constexpr uint32_t kGroundRow = 3, kLowGroundRow = 14;
constexpr uint32_t kLapLineColumn = 4;

// The strips, from kStripColumn on, one plain ground cell between two: the
// counter's strip wide enough for its cap, the passage's for its 49 steps,
// the lift's for its floor; the ones that can hold a rider come last, in
// the order of the course.
constexpr uint32_t kStripColumn = 8;
constexpr uint32_t kStripCount = 11;
using StripOrder = std::array<uint8_t, kStripCount>;
constexpr StripOrder kPlainOrder = {8, 14, 16, 12, 6, 18, 10, 26, 24, 2, 28};
constexpr StripOrder kBoostFirstOrder = {8, 14, 16, 12, 6, 18, 10, 26, 2, 24, 28};
constexpr StripOrder kPushFirstOrder = {8, 14, 16, 12, 6, 18, 10, 26, 28, 2, 24};
constexpr uint32_t strip_width(uint8_t code) { return code == 8 ? 10 : code == 10 ? 12 : code == 24 ? 5 : 3; }
constexpr uint32_t strips_end() {
  uint32_t column = kStripColumn;
  for (uint8_t code : kPlainOrder) column += strip_width(code) + 1;
  return column;
}
constexpr uint32_t kStripsEnd = strips_end();  // the same for every order
constexpr uint32_t kCliffColumn = kStripsEnd + 2;

// The shared tile set's tiles (tracks.cpp): 0 blank, 1 ground, 2 the line,
// 3 on one per effect code in this order.
constexpr uint8_t kSharedEffects[] = {18, 22, 8, 6, 12, 14, 16, 28, 2, 24, 26, 10, 4};
constexpr uint32_t shared_tile_of(uint8_t code) {
  for (uint32_t i = 0; i < sizeof kSharedEffects; i++)
    if (kSharedEffects[i] == code) return 3 + i;
  return 1;
}
constexpr uint16_t kHorizontalFlip = 0x4000;
constexpr uint16_t surface(uint32_t t, uint16_t line_class = 0) {
  return uint16_t((t / 4) << 4 | (t % 4) << 1 | line_class << 10);
}

// The metatiles: 0 air, 1 ground, 2 the lap line, then an effect cell for
// each strip code (in the plain order) plain and mirrored.
enum Metatile : uint16_t { kAir, kGround, kLapLine, kFirstStrip };
constexpr uint16_t strip_metatile(uint8_t code, bool mirrored) {
  uint32_t strip = 0;
  while (kPlainOrder[strip] != code) strip++;
  return uint16_t(kFirstStrip + 2 * strip + mirrored);
}
constexpr uint16_t kMetatileCount = kFirstStrip + 2 * kStripCount;

// Far behind where a race takes the riders, a course may end in high
// ground from `far_end` on. It changes the map's packed stream and so how
// long the track loader takes to unpack it: where a frame's end falls just
// after one of the loader's tile DMAs start, the native loader ends the
// frame a block before the interpreter does (which holds off the deadline
// for an instruction after a DMA), and the whole-game lockstep parts; tracks
// 6 and 9 keep their loads off such a spot.
struct Course {
  bool drops;
  bool mirrored;
  const StripOrder* order;
  uint32_t far_end;
};
Course course_of(uint32_t track) {
  switch (track) {
    case 5: return {false, false, &kPlainOrder, 1024};
    case 6: return {false, true, &kPlainOrder, 968};
    case 7: return {true, false, &kPlainOrder, 1024};
    case 8: return {false, true, &kBoostFirstOrder, 1024};
    default: return {false, true, &kPushFirstOrder, 968};
  }
}

// The row of the ground's top at a column.
uint32_t ground_row(Course c, uint32_t column) {
  if (column >= c.far_end) return kGroundRow;
  if (c.drops) {
    // From column 24 on, three rows lower every 16 columns, down to row 15.
    const uint32_t step = column < 24 ? 0 : (column - 24) / 16 + 1;
    return step > 4 ? 15 : kGroundRow + 3 * step;
  }
  return column < kCliffColumn ? kGroundRow : kLowGroundRow;
}

// The metatile of the ground's top cell at a column (the rest of the ground
// is plain).
uint16_t top_cell(Course c, uint32_t column) {
  if (column == kLapLineColumn) return kLapLine;
  if (c.drops) return kGround;
  uint32_t first = kStripColumn;
  for (uint8_t code : *c.order) {
    if (column >= first && column < first + strip_width(code)) return strip_metatile(code, c.mirrored);
    first += strip_width(code) + 1;
  }
  return kGround;
}

uint16_t cell(Course c, uint32_t column, uint32_t row) {
  const uint32_t top = ground_row(c, column);
  if (row < top) return kAir;
  return row == top ? top_cell(c, column) : uint16_t(kGround);
}

std::array<uint16_t, 16> metatile(uint16_t m) {
  std::array<uint16_t, 16> w{};
  if (m == kAir) return w;
  if (m == kGround) w.fill(surface(1));
  else if (m == kLapLine) w.fill(surface(2, 0));
  else {
    const uint32_t strip = (m - kFirstStrip) / 2;
    const bool flip = (m - kFirstStrip) % 2;
    w.fill(uint16_t(surface(shared_tile_of(kPlainOrder[strip])) | (flip ? kHorizontalFlip : 0)));
  }
  return w;
}

void put_word(std::vector<uint8_t>& v, uint32_t at, uint16_t w) {
  v[at] = uint8_t(w);
  v[at + 1] = uint8_t(w >> 8);
}

// The rider frames first-last: RiderFrameTable's entries (the address
// word, the bank less $23) and their data from `end` on, in one bank.
// `end` is where the next frame's data goes.
uint32_t script_frame_bytes(uint16_t n) { return 4 + 2 * (n % 31u); }
void lay_script_frames(Image& im, uint16_t first, uint16_t last, uint32_t& end) {
  const char* owner = "the second tour's rider frames";
  for (uint32_t n = first; n <= last; n++) {
    const uint32_t cells = n % 31;
    const uint32_t header = cells ? uint32_t(0xFFFFFFFFu << (32 - cells)) : 0;
    const uint32_t at = end;
    for (uint32_t k = 0; k < 4; k++) im.put8(at + k, uint8_t(header >> (24 - 8 * k)), owner);
    for (uint32_t c = 0; c < cells; c++) im.put16(at + 4 + 2 * c, 0x0000, owner);
    im.put16(RiderFrameTable + 3 * n, uint16_t(at), owner);
    im.put8(RiderFrameTable + 3 * n + 2, uint8_t((at >> 16) - 0x23), owner);
    end = at + 4 + 2 * cells;
  }
}

}  // namespace

bool tour2_track(uint32_t track) { return track >= 5 && track <= 9; }

std::vector<uint8_t> tour2_track_map(uint32_t track) {
  const Course c = course_of(track);
  const uint32_t list_at = kMetatilesAt + 32 * kMetatileCount;
  std::vector<uint8_t> v(list_at + 2, 0x00);
  // A minute on the clock; the stunt race (track 7) runs 25 seconds.
  v[0x01] = track == 7 ? 0 : 1;
  v[0x02] = track == 7 ? 25 : 0;
  // The start, in 16s: both riders over column 2.
  v[0x03] = 8;
  v[0x05] = 8;
  v[0x07] = 8;
  v[0x09] = 8;
  put_word(v, 0x0B, uint16_t(list_at));
  v[0x0D] = 0;
  for (uint32_t row = 0; row < kMapHeight; row++)
    for (uint32_t column = 0; column < kMapWidth; column++)
      put_word(v, kGridAt + 2 * (row * kMapWidth + column), cell(c, column, row));
  for (uint16_t m = 0; m < kMetatileCount; m++) {
    const auto words = metatile(m);
    for (uint32_t i = 0; i < 16; i++) put_word(v, kMetatilesAt + 32 * m + 2 * i, words[i]);
  }
  v[list_at] = kTrackTileSet;
  v[list_at + 1] = 0xFF;
  return v;
}

void lay_tour2_tracks(DataContext& d) {
  Image& im = d.image;
  // The one-way passage's rise, a signed byte a step: up a unit a step for
  // half the passage, down again for the other half; the fast table twice
  // as far.
  for (uint32_t i = 0; i < 48; i++) {
    const int8_t slow = i < 24 ? -1 : 1;
    im.put8(PassageRiseSlow + i, uint8_t(slow), "the passage's rise");
    im.put8(PassageRiseFast + i, uint8_t(2 * slow), "the passage's rise");
  }
  // The carry-back's step distances (words 1-15): four units a step.
  for (uint32_t n = 1; n <= 15; n++) im.put16(CarryStepTable + 2 * n, 4, "the carry-back's steps");
  // The rider frames the script frames of these tracks name (the passage's
  // and the carry-back's overlays $0600-$061F, the loop move's $09A0-$09C8;
  // the pedalling and fast poses stay below $0600 and $09A0): frame N has
  // the first N mod 31 of its 30 cells (five rows of six, the header's bits
  // from the top), each a blank tile, so that the tile transfer list runs
  // to different lengths from frame to frame.
  uint32_t frames_size = 0;
  for (uint16_t n = 0x0600; n <= 0x061F; n++) frames_size += script_frame_bytes(n);
  for (uint16_t n = 0x09A0; n <= 0x09C8; n++) frames_size += script_frame_bytes(n);
  uint32_t frames_end = d.room(frames_size);
  lay_script_frames(im, 0x0600, 0x061F, frames_end);
  lay_script_frames(im, 0x09A0, 0x09C8, frames_end);
  // The loop move's frame words by spin angle (every odd angle flips the
  // facing and starts its frames $10 on, as every other four angles do, so
  // that the move ends elsewhere than on the charge's frame) and its direction bytes
  // (every other pair of angles counts up), in bank $00, the race's data
  // bank: a rider leaving the same ledge at slightly different angles meets
  // both ways of each.
  for (uint32_t a = 0; a < 64; a++) {
    const uint16_t word = uint16_t(a & 1 ? 0x8010 : a & 4 ? 0x0010 : 0x0000);
    im.put16(uint32_t(LoopFrameWords) + 2 * a, word, "the loop move's frames");
    im.put8(uint32_t(LoopDirBytes) + a, uint8_t(a & 2 ? 1 : 0), "the loop move's directions");
  }
}

}  // namespace game_image
