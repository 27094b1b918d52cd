// The resource directory and the resources of the synthetic image.
//
// Entry k of the main window is resource k; the race window (the track
// loader's tile sets) starts at entry 239, so its numbers 0-16 share
// entries with main numbers 239-255. What a number holds follows from the
// loader the game's code hands it to:
// - palettes (the CGRAM loader, raw only): sixteen colours, a full 256
//   for the screens in the 256-colour mode;
// - graphics and tilemaps (the VRAM loader): packed, 4 KB unpacked (the race's 2 KB), tiles
//   of stripes and frames that read as a map of tiles in bands as well;
// - the two screens' raw VRAM loads that add an attribute byte: raw words;
// - track maps ($C2 + track, the work-RAM loader): the course of
//   tracks.cpp, packed (the work-RAM decompressor's one caller in a race);
//   the race window's tile sets share their entries with the last tracks'
//   maps, so the course's tile set is one far past them (kTrackTileSet),
//   raw (the track loader copies it to VRAM by DMA).
// Every other entry names one blank raw resource of 32 bytes, which every
// loader takes.
#include <algorithm>
#include <string>
#include <vector>

#include "game/rom_tables.h"
#include "tools/game_image/game_data.h"
#include "tools/game_image/pack_encoder.h"

namespace game_image {

namespace {

enum class Kind { kBlank, kPalette, kFullPalette, kGraphics, kRawWords, kTrackMap, kTileSet };

// The race's graphics ($70-$92: the track's sets, the riders, the HUD)
// unpack to 2 KB: the VRAM decompressor's ring starts at $00:03A0 in low
// work RAM, and the track loader, which runs after them, relies on $0E8C
// and $0E8E (ring positions $0AEC and $0AEE) still holding the zeros the
// race's clearing left there.
constexpr uint32_t kRaceGraphicsFirst = 0x70, kRaceGraphicsBytes = 0x800;

Kind kind_of(uint32_t entry) {
  const uint32_t k = entry;
  if (k == 0x1B || k == 0x1C || k == 0x1F) return Kind::kFullPalette;
  if ((k >= 0x01 && k <= 0x25) || (k >= 0x93 && k <= 0xB6)) return Kind::kPalette;
  if (k == 0x52 || k == 0x53 || k == 0x66) return Kind::kRawWords;
  if (k == 239 + kTrackTileSet || k == 239 + kContactTileSet || k == 239 + kTour4TileSet || k == 239 + kShapeTileSet)
    return Kind::kTileSet;
  if (k >= 0xC2) return Kind::kTrackMap;
  if (k >= 0x44 && k <= 0x92) return Kind::kGraphics;
  return Kind::kBlank;
}

// Sixteen colours of one hue from dark to light (BGR555), colour 0 black.
std::vector<uint8_t> palette(uint32_t k, int colours) {
  std::vector<uint8_t> v;
  for (int c = 0; c < colours; c++) {
    const int shade = c % 16;
    const int hue = int(k + uint32_t(c / 16)) % 6;
    const int hi = 8 + shade + (shade ? 8 : 0) > 31 ? 31 : 8 + shade + (shade ? 8 : 0);
    const int lo = shade * 2 > 31 ? 31 : shade * 2;
    int r = lo, g = lo, b = lo;
    if (hue == 0 || hue == 3 || hue == 5) r = hi;
    if (hue == 1 || hue == 3 || hue == 4) g = hi;
    if (hue == 2 || hue == 4 || hue == 5) b = hi;
    const uint16_t bgr = shade ? uint16_t(r | g << 5 | b << 10) : 0;
    v.push_back(uint8_t(bgr));
    v.push_back(uint8_t(bgr >> 8));
  }
  return v;
}

// Tile data and map words in one (4 KB, or `bytes`): word i is tile (i * 5 + k) & $3F
// in palette band (i / 128) & 7, its 8x8 pixels frames and stripes; then 64
// blank bytes. A packed resource thus ends with a match of distance 1, so
// that the VRAM decompressor leaves 0 in DP $9C (its last distance - 1),
// the high byte of MenuChoice, which the main loop reads as a word after
// the menu screen's last load.
std::vector<uint8_t> graphics(uint32_t k, uint32_t bytes = 0x1000) {
  std::vector<uint8_t> v(bytes + 64);
  for (uint32_t i = 0; i < bytes / 2; i++) {
    const uint32_t tile = (i * 5 + k) & 0x3F;
    const uint32_t band = (i / 128) & 7;
    uint16_t w = uint16_t(tile | band << 10);
    // Rows of tile bit planes: the first and last rows full (a frame), the
    // others a stripe that moves with the tile.
    const uint32_t row = (i % 16) % 8;
    if (i % 32 < 16) {
      const uint8_t plane = row == 0 || row == 7 ? 0xFF : uint8_t(0x81 | (0x80 >> ((row + k) % 8)));
      w = uint16_t(plane | (i % 3 ? plane : 0) << 8);
    }
    v[2 * i] = uint8_t(w);
    v[2 * i + 1] = uint8_t(w >> 8);
  }
  return v;
}

}  // namespace

ResourceContents resource_contents(uint32_t e) {
  switch (kind_of(e)) {
    case Kind::kPalette:
      return {palette(e, 16), false};
    case Kind::kFullPalette:
      return {palette(e, 256), false};
    case Kind::kGraphics:
      return {graphics(e, e >= kRaceGraphicsFirst ? kRaceGraphicsBytes : 0x1000), true};
    case Kind::kRawWords:
      return {graphics(e), false};
    case Kind::kTrackMap:
      return {track_map(e - 0xC2), true};
    case Kind::kTileSet:
      if (e == 239 + kShapeTileSet) return {shape_tile_set(), false};
      return {e == 239 + kContactTileSet ? contact_tile_set()
              : e == 239 + kTour4TileSet ? tour4_tile_set()
                                         : track_tile_set(),
              false};
    default:
      return {};
  }
}

void lay_resources(DataContext& d) {
  Image& im = d.image;
  // The decoder tables of both decompressors, the values the encoder codes
  // against.
  const auto masks = pack_masks();
  const auto bases = pack_value_bases();
  for (uint32_t n = 0; n < masks.size(); n++) {
    im.put16(DecompMasks + 2 * n, masks[n], "the decompressor's masks");
    im.put16(DecompVramMasks + 2 * n, masks[n], "the VRAM decompressor's masks");
  }
  for (uint32_t k = 0; k < bases.size(); k++) {
    im.put16(DecompValueBases + 2 * k, bases[k], "the decompressor's value bases");
    im.put16(DecompVramValueBases + 2 * k, bases[k], "the VRAM decompressor's value bases");
  }
  struct Entry {
    uint8_t bank;  // with the packed bit
    uint16_t address, length;
  };
  std::vector<Entry> dir(ResDirEntryCount);
  const std::vector<uint8_t> blank(32, 0x00);
  const uint32_t blank_at = d.place(blank, "the blank resource");
  for (uint32_t e = 0; e < ResDirEntryCount; e++) {
    Entry& en = dir[e];
    const ResourceContents contents = resource_contents(e);
    const bool packed = contents.packed;
    const std::vector<uint8_t> bytes = packed ? pack(contents.bytes) : contents.bytes;
    if (bytes.empty()) {
      en = {uint8_t(blank_at >> 16), uint16_t(blank_at), uint16_t(blank.size())};
      continue;
    }
    const uint32_t at = d.place(bytes, "resource " + std::to_string(e));
    en = {uint8_t(at >> 16 | (packed ? 0x80 : 0)), uint16_t(at), uint16_t(bytes.size())};
  }
  for (uint32_t e = 0; e < ResDirEntryCount; e++) {
    const uint32_t at = ResDirTable + ResDirEntrySize * e;
    im.put8(at, dir[e].bank, "the resource directory");
    im.put16(at + 1, dir[e].address, "the resource directory");
    im.put16(at + 3, dir[e].length, "the resource directory");
  }
}

}  // namespace game_image
