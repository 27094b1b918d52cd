// The tracks of the synthetic image: one plain course that every track
// shares, laid so that a rider holding right rides it to the finish.
//
// The map (size code 0: 1024 cells wide, 16 high, a cell 64 x 64 units):
// rows 0-2 air, rows 3-15 ground, whose top is at Y = 192. Every 16 cells
// the top row of a ground cell carries a line: the lap line at column
// 4 + 16 n, checkpoints 1, 2 and 3 at columns 7, 10 and 13 + 16 n (the
// class in the surface word's palette field). Both riders start in the air
// over column 2 and fall onto the ground; the first lap line they pass
// starts the race, every further one ends a lap.
//
// The tile set (set kTrackTileSet of the race window, raw 16x16 tiles):
// tile 0 blank, tile 1 plain ground, tile 2 ground that is a line (effect
// code 20), then a tile for each of the effect cells (kEffects). Their collision data: a flat profile at the sub-block's top
// (height 1, slope 0 in every column); the blank tile has no surface.
#include <array>
#include <cstdint>
#include <vector>

#include "game/rom_tables.h"
#include "tools/game_image/game_data.h"

namespace game_image {

namespace {

constexpr uint32_t kMapWidth = 1024, kMapHeight = 16;
constexpr uint32_t kGridAt = 0x000F, kMetatilesAt = 0x800F;
constexpr uint32_t kGroundRow = 3;  // the first row of ground cells
// From column kCliffColumn on the ground lies at row kLowGroundRow: riding
// off the edge falls 704 units, long enough to turn over in the air.
constexpr uint32_t kCliffColumn = 48, kLowGroundRow = 14;
constexpr uint32_t kLinePeriod = 16;
constexpr uint8_t kStartX = 8, kStartY = 8;  // in 16s: column 2, row 2 of cells

// The cells' effects on the low ground behind the cliff, one every 8
// columns from kEffectColumn on, in this order (the ones that hold or carry
// a rider last): nothing, the speed cap, the slope push, the push
// direction, the braking, the steering, the side push, the boost, the lift,
// the carry-back, the one-way passage, the claim.
constexpr uint8_t kEffects[] = {18, 22, 8, 6, 12, 14, 16, 28, 2, 24, 26, 10, 4};
constexpr uint32_t kEffectCount = sizeof kEffects, kEffectColumn = 72, kEffectSpacing = 8;

enum Metatile : uint16_t { kAir, kGround, kLapLine, kCheckpoint1, kCheckpoint2, kCheckpoint3, kFirstEffectCell };
constexpr uint16_t kMetatileCount = kFirstEffectCell + kEffectCount;

enum Tile : uint8_t { kBlankTile, kGroundTile, kLineTile, kFirstEffectTile };
constexpr uint32_t kTileCount = kFirstEffectTile + kEffectCount;
// The surface word of a tile (its shape index, 4 x bits 4-9 + bits 1-3, the
// tile number) with a class in bits 10-12.
constexpr uint16_t surface(uint32_t t, uint16_t line_class = 0) {
  return uint16_t((t / 4) << 4 | (t % 4) << 1 | line_class << 10);
}

// The effect code of a shape is its attribute byte with bit 0 (the wall
// bit) clear.
constexpr uint8_t kLapLineEffect = 20;

// The cell's metatile at (column, row).
uint16_t cell(uint32_t column, uint32_t row) {
  if (row < kGroundRow) return kAir;
  if (column >= kCliffColumn) {
    if (row < kLowGroundRow) return kAir;
    const uint32_t n = (column - kEffectColumn) / kEffectSpacing;
    if (row == kLowGroundRow && column >= kEffectColumn && (column - kEffectColumn) % kEffectSpacing == 0 &&
        n < kEffectCount)
      return uint16_t(kFirstEffectCell + n);
    return kGround;
  }
  if (row > kGroundRow) return kGround;
  switch (column % kLinePeriod) {
    case 4: return kLapLine;
    case 7: return kCheckpoint1;
    case 10: return kCheckpoint2;
    case 13: return kCheckpoint3;
    default: return kGround;
  }
}

// The metatile's 16 surface words: ground in every sub-block, a line's
// metatile the line's surface in all of them (a rider rides sunk into the
// ground's top sub-blocks, its contact the deepest point's surface).
std::array<uint16_t, 16> metatile(uint16_t m) {
  std::array<uint16_t, 16> w{};
  if (m == kAir) return w;
  if (m == kGround) {
    w.fill(surface(kGroundTile));
    return w;
  }
  if (m >= kFirstEffectCell) {
    w.fill(surface(kFirstEffectTile + (m - kFirstEffectCell)));
    return w;
  }
  w.fill(surface(kLineTile, uint16_t(m - kLapLine)));  // class 0 the lap line, 1-3 the checkpoints
  return w;
}

void put_word(std::vector<uint8_t>& v, uint32_t at, uint16_t w) {
  v[at] = uint8_t(w);
  v[at + 1] = uint8_t(w >> 8);
}

}  // namespace

std::vector<uint8_t> track_map(uint32_t track) {
  if (track >= kContactFirstTrack && track < kContactFirstTrack + kContactTrackCount) return contact_track_map(track);
  if (track == kEffectTrack) return effect_track_map(track);
  if (tour2_track(track)) return tour2_track_map(track);
  if (sections_track(track)) return sections_track_map(track);
  if (tour4_track(track)) return tour4_track_map(track);
  if (shape_track(track)) return shape_track_map(track);
  const uint32_t list_at = kMetatilesAt + 32 * kMetatileCount;
  std::vector<uint8_t> v(list_at + 2, 0x00);
  // The clock counts down from one minute; a tour's stunt race (its third
  // track), which ends with the clock, from 25 seconds.
  const bool stunt_track = track % 5 == 2;
  v[0x01] = stunt_track ? 0 : 1;
  v[0x02] = stunt_track ? 25 : 0;
  v[0x03] = uint8_t(kStartX + track % 4);  // rider 1: X, Y in 16s
  v[0x05] = kStartY;
  v[0x07] = uint8_t(kStartX + track % 4);  // rider 2
  v[0x09] = kStartY;
  put_word(v, 0x0B, uint16_t(list_at));  // the tile-set list
  v[0x0D] = 0;                            // 1024 x 16 cells
  for (uint32_t row = 0; row < kMapHeight; row++)
    for (uint32_t column = 0; column < kMapWidth; column++)
      put_word(v, kGridAt + 2 * (row * kMapWidth + column), cell(column, row));
  for (uint16_t m = 0; m < kMetatileCount; m++) {
    const auto words = metatile(m);
    for (uint32_t i = 0; i < 16; i++) put_word(v, kMetatilesAt + 32 * m + 2 * i, words[i]);
  }
  v[list_at] = kTrackTileSet;
  v[list_at + 1] = 0xFF;
  return v;
}

std::vector<uint8_t> track_tile_set() {
  // 128 bytes a 16x16 tile; ground a checkerboard of colour 1 and 2, a
  // line solid colour 3, the blank tile colour 0.
  std::vector<uint8_t> v(128 * kTileCount, 0x00);
  for (uint32_t t = 1; t < kTileCount; t++)
    for (uint32_t i = 0; i < 128; i += 2) {
      const uint8_t plane0 = t == kLineTile ? 0xFF : 0xAA;
      const uint8_t plane1 = t == kLineTile ? 0xFF : 0x55;
      v[128 * t + i] = plane0;
      v[128 * t + i + 1] = (i & 16) ? plane1 : 0x00;
    }
  return v;
}

void lay_tracks(DataContext& d) {
  Image& im = d.image;
  lay_contact_tracks(d);
  lay_tour2_tracks(d);
  lay_tour4_tracks(d);
  lay_shape_tracks(d);
  const char* owner = "the track tile set's collision data";
  const uint32_t ptr = TrackBlockCollisionPtrs + TrackBlockCollisionEntrySize * kTrackTileSet;
  const uint32_t data = (TrackBlockCollisionPtrs & 0xFF0000) | TrackBlockCollisionOrigin;
  im.put16(ptr, uint16_t(data), owner);
  im.put8(ptr + 2, uint8_t(data >> 16), owner);
  for (uint32_t t = 0; t < kTileCount; t++)
    for (uint32_t column = 0; column < 16; column++) {
      const uint32_t at = data + 32 * t + 2 * column;
      im.put8(at, t == kBlankTile ? 0xA0 : 0x01, owner);  // height: none, or the top
      im.put8(at + 1, 0x00, owner);                        // slope: flat
    }
  for (uint32_t t = 0; t < kTileCount; t++)
    im.put8(TrackBlockAttrTable + t,
            t == kLineTile ? kLapLineEffect : t >= kFirstEffectTile ? kEffects[t - kFirstEffectTile] : 0x00,
            "the track tile set's attributes");
  // The lap line's hundredths per clock digit: minutes, tens of seconds,
  // seconds and tenths, ten words each.
  const struct {
    uint32_t table;
    uint16_t unit;
  } digits[] = {{LapMinuteTimes, 6000}, {LapTensTimes, 1000}, {LapSecondTimes, 100}, {LapTenthTimes, 10}};
  for (const auto& t : digits)
    for (uint16_t v = 0; v < 10; v++) im.put16(t.table + 2 * v, uint16_t(v * t.unit), "the lap line's digit times");
  // The stunt comments: the four stunt digits (0-4 each) of a landed phase
  // make the combination index 125 d0 + 25 d1 + 5 d2 + d3, one byte each of
  // the 625 behind the weights; a phase without a stunt (index 0) earns no
  // comment ($FE), every other one does.
  const uint16_t weights[] = {125, 25, 5};
  for (uint32_t t = 0; t < 3; t++)
    for (uint16_t d = 0; d < 5; d++)
      im.put16(StuntComboWeights + 10 * t + 2 * d, uint16_t(d * weights[t]), "the stunt combinations' weights");
  for (uint32_t i = 0; i < 625; i++) im.put8(StuntComboTable + i, i == 0 ? 0xFE : 0x00, "the stunt combinations");
  // The stunts (event codes 1-26): each worth $20 at the start of a race
  // (halved every time it scores), a boost of 16, a sound cue, a tally slot
  // of its own (code - 1); the comments ($48 on) a cue of their own and no
  // slot; the race's other messages neither. A stunt race is won with 16 points.
  constexpr uint32_t kStuntCodes = 26, kEventCodes = 0x51, kFirstComment = 0x48;
  // Five-command cues: a stunt's with bits 0 and 2 set, a comment's with
  // bit 1 (each bit picks one of a command's two forms).
  constexpr uint8_t kStuntCue = 0x05, kCommentCue = 0x02;
  // The full turns of the second take-off direction (codes 1-4) take the
  // other form of the third command too; the direction run's event (code
  // $16) plays an effect instead of a cue.
  constexpr uint8_t kTurnBackCue = 0x07, kWrongWayEffect = 0x81;
  for (uint32_t n = 0; n <= kEventCodes; n++) {
    const bool stunt = n >= 1 && n <= kStuntCodes;
    const uint8_t cue = n == 0x16 ? kWrongWayEffect : n <= 4 && stunt ? kTurnBackCue : kStuntCue;
    im.put8(StuntSoundTable + n, stunt ? cue : n >= kFirstComment ? kCommentCue : 0xFF, "the race events' sounds");
    if (n >= 1) im.put8(StuntTallySlots + n - 1, stunt ? uint8_t(n - 1) : 0xFF, "the race events' tally slots");
    if (stunt) {
      im.put16(StuntBoostTable + 2 * (n - 1), 16, "the stunts' boosts");
      im.put8(StuntTableDefaults + n - 1, 0x20, "the stunts' values");
    }
  }
  for (uint32_t i = 0; i < 30; i++) im.put16(StuntTargetTable + 2 * i, 16, "the stunt races' targets");
  // Two laps for the lap races, one byte a track (more on the sections
  // courses' lap race).
  for (uint32_t track = 0; track < kTrackCount; track++)
    im.put8(TrackParamTable + track, track == kSectionsLapTrack ? kSectionsLapCount : 2, "the track parameters");
  lay_tour_unlocks(d);
}

}  // namespace game_image
