// The game data of the synthetic image, laid by area. Each `lay_*` puts its
// tables at the addresses the game's code reads them from.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>
#include <span>
#include <string_view>

#include "tools/game_image/image.h"

namespace game_image {

struct DataContext {
  Image& image;
  const Listings& listings;
  // Room for `size` bytes in one bank from `first_bank` on ($8000-$FFFF of
  // banks no table names): the address of the first free run, laid by the
  // caller. Throws LayError when none is left.
  uint32_t room(uint32_t size, uint8_t first_bank = 0x30);
  // Lays `bytes` in room of their own; returns the address.
  uint32_t place(std::span<const uint8_t> bytes, std::string_view owner, uint8_t first_bank = 0x30);
};

// The interrupt and reset vectors (the rows of the reset, NMI and IRQ
// entries) and the IRQ vector's code.
void lay_vectors(DataContext& d);
// The sound data chain (the sound program in every block) and the sound
// block lists.
void lay_sound(DataContext& d);

}  // namespace game_image

namespace game_image {
class Text;
// The text engine's command table and character classes.
void lay_text_engine(DataContext& d);
// A text at `at`, its end byte included.
void lay_text(DataContext& d, uint32_t at, const Text& text, std::string_view owner);
// An option list at `list`: a text address per item, the texts right behind
// it, item i at tile row first_row + 3 i (the list menus' rows).
void lay_option_list(DataContext& d, uint32_t list, const std::vector<std::string>& items, uint8_t column,
                     uint8_t first_row, std::string_view owner);
// An item table: a cursor column per item.
void lay_columns(DataContext& d, uint32_t table, std::initializer_list<uint8_t> columns, std::string_view owner);
// The save-RAM defaults and the signature (bank $83).
void lay_save_defaults(DataContext& d);
// The mode table and the main, hidden and options menus' tables.
void lay_menus(DataContext& d);
// The pre-race card's entry table, titles, record labels and the texts with
// numbers in them.
void lay_pre_race_card(DataContext& d);
// The texts a formatted race time takes for its two marks: the race given
// up (60001) and no time (60000).
void lay_time_marks(DataContext& d);
// The texts of the screens that hold nothing but words, laid last (each as
// long as the room before the next laid byte).
void lay_plain_texts(DataContext& d);
// The tracks' and tours' names and their tables in bank $83.
void lay_names(DataContext& d);
// The resource directory ($82:B32F, 280 entries: the main window and the
// race window's tile sets) and every resource it names.
void lay_resources(DataContext& d);
// What directory entry e holds, unpacked (empty: the blank resource), and
// whether the image packs it.
struct ResourceContents {
  std::vector<uint8_t> bytes;
  bool packed = false;
};
ResourceContents resource_contents(uint32_t entry);

// The tracks (tools/game_image/tracks.cpp): every track's map is one plain
// course; the race window's tile set kTrackTileSet holds its tiles.
inline constexpr uint32_t kTrackCount = 50;
inline constexpr uint8_t kTrackTileSet = 30;
// A track's map as the race set-up unpacks it to $7F:0000: the header, the
// cell grid, the metatiles and the tile-set list.
std::vector<uint8_t> track_map(uint32_t track);
// The tile set's 16x16 tiles, raw, as the track loader copies them to VRAM.
std::vector<uint8_t> track_tile_set();
// The tile set's collision data and attribute bytes in bank $17 and the
// tracks' parameter bytes.
void lay_tracks(DataContext& d);

// The third tour's courses (tools/game_image/tracks_contact.cpp): shaped
// ground between the lines, in the race window's tile set kContactTileSet,
// whose tiles' collision data and attributes start kContactFirstTile tiles
// past the table's origin.
inline constexpr uint32_t kContactFirstTrack = 10, kContactTrackCount = 5;
inline constexpr uint8_t kContactTileSet = 33;
inline constexpr uint32_t kContactFirstTile = 96;
std::vector<uint8_t> contact_track_map(uint32_t track);
// The first effect track's course (track kEffectTrack): markers of three
// checkpoints and flat ground, a clock of nine minutes.
inline constexpr uint32_t kEffectTrack = 40;
std::vector<uint8_t> effect_track_map(uint32_t track);
std::vector<uint8_t> contact_tile_set();
void lay_contact_tracks(DataContext& d);
// The tour picker's unlock tiers (tools/game_image/tour_unlocks.cpp): slot
// 7 and the index 11 locked, the others open from tier 0.
void lay_tour_unlocks(DataContext& d);
// The second tour's courses (tools/game_image/tracks_tour2.cpp): tracks 5-9
// have maps of their own, on the shared tile set.
bool tour2_track(uint32_t track);
std::vector<uint8_t> tour2_track_map(uint32_t track);
// The passage's rise, the carry-back's steps, the loop move's tables and
// the rider frames those tracks' script frames name.
void lay_tour2_tracks(DataContext& d);
// The sections courses (tools/game_image/tracks_sections.cpp): tracks 20,
// 23 and 24 ride a stair of markers, on the shared tile set, with the
// checkpoints' neighbour lists the effect track lays.
// Track 24, their lap race, runs kSectionsLapCount laps.
inline constexpr uint32_t kSectionsLapTrack = 24;
inline constexpr uint8_t kSectionsLapCount = 11;
bool sections_track(uint32_t track);
std::vector<uint8_t> sections_track_map(uint32_t track);
// The fourth tour's courses of their own (tools/game_image/tracks_tour4.cpp):
// tracks 15, 18 and 19, with markers that steer the computer rider, on the
// shared tile set and the race window's set kTour4TileSet (two steep slope
// tiles, their collision data and attributes kTour4FirstTile tiles past
// the table's origin).
inline constexpr uint8_t kTour4TileSet = 38;
inline constexpr uint32_t kTour4FirstTile = 224, kTour4TileCount = 2;
bool tour4_track(uint32_t track);
std::vector<uint8_t> tour4_track_map(uint32_t track);
std::vector<uint8_t> tour4_tile_set();
void lay_tour4_tracks(DataContext& d);
// The sixth tour's last four courses (tools/game_image/tracks_shapes.cpp):
// maps of the size codes 128, 16, 4 and 32, on the race window's tile set
// kShapeTileSet, whose collision data and attributes start kShapeFirstTile
// tiles past the table's origin.
inline constexpr uint8_t kShapeTileSet = 34;
inline constexpr uint32_t kShapeFirstTile = 128;
bool shape_track(uint32_t track);
uint8_t shape_track_size_code(uint32_t track);
std::vector<uint8_t> shape_track_map(uint32_t track);
std::vector<uint8_t> shape_tile_set();
void lay_shape_tracks(DataContext& d);
// The riders' look-around (tools/game_image/rider_looks.cpp): the aim and
// glance steps, the idle look sequences and the look overlays' frames, 32 a
// look frame L from kLookOverlayFirst + 32 (L - 1) and the table set's from
// kLookTableSetFirst + look_overlay_base(L), every one the same empty frame.
inline constexpr uint16_t kLookOverlayFirst = 0x0AEC, kLookTableSetFirst = 0x100C;
inline constexpr uint32_t kLookTableSetFrames = 18;
uint16_t look_overlay_base(uint32_t look);
void lay_rider_looks(DataContext& d);
// The riders' pose frames (tools/game_image/rider_frames.cpp): every frame
// number below kLookOverlayFirst that no course names, N mod 7 blank cells.
void lay_rider_frames(DataContext& d);
}  // namespace game_image
