// Track graphics and track data loading on a synthetic track cartridge: the
// graphics loads recorded by stand-ins for the two loaders over tracks,
// race modes and profiles; the track data over a table of tile-set lists
// (VRAM, collision data, property bytes, the loader's cells); every row
// entered with its state; native against the interpreter in both banks; a
// deadline at each block resumed to the unbroken end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/game_rtl.h"
#include "game/memory_map.h"
#include "game/race/track_loading.h"
#include "game/race/track_loading_listing.h"
#include "game/resources/directory_listing.h"
#include "game/resources/loaders_listing.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "runtime/interp_bridge.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint8_t kFlagC = 0x01, kFlagZ = 0x02, kFlagN = 0x80;
constexpr uint8_t kM8 = 0x20;

// Where the loader stand-ins note their calls (low work RAM): a byte count,
// then six bytes a call - A, X, P and 1 (VRAM) or 2 (CGRAM).
constexpr uint32_t kLoadCount = 0x1CFE;
constexpr uint32_t kLoadLog = 0x1D00;
// The largest shadow depth seen at a set's lookup.
int g_lookup_depth = 0;

// A recording loader: A, X and P noted, P and every register kept.
std::string recording_loader(uint8_t kind) {
  const std::string k = std::to_string(kind);
  return "php\n rep #$30\n .a16\n .i16\n pha\n phx\n lda $7E1CFE\n tax\n lda 3,s\n sta $7E1D00,x\n lda 1,s\n"
         " sta $7E1D02,x\n lda 5,s\n and #$00FF\n ora #$0" + k + "00\n sta $7E1D04,x\n txa\n clc\n adc #$0006\n"
         " sta $7E1CFE\n plx\n pla\n plp\n rtl\n";
}

// The ROM's bytes in the banks that hold tile sets and collision data.
uint8_t rom_pattern(uint32_t a24) {
  const uint32_t h = (a24 ^ (a24 >> 11)) * 0x9E3779B1u;
  return uint8_t(h >> 24);
}

struct Load {
  uint8_t kind;  // 1 VRAM, 2 CGRAM
  uint8_t resource;
  uint16_t dest;
  bool a8;
  bool operator==(const Load&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Load& l) {
  return o << (l.kind == 1 ? "vram " : "cgram ") << std::hex << int(l.resource) << "@" << l.dest << (l.a8 ? " a8" : " a16");
}
Load vram_load(uint8_t r, uint16_t d) { return {1, r, d, false}; }
Load cgram16(uint8_t r, uint16_t d) { return {2, r, d, false}; }
Load cgram8(uint8_t r, uint16_t d) { return {2, r, d, true}; }

// The master clock at the first visit of each block, from an interpreted run.
std::map<uint32_t, uint64_t> g_first_visit;
void note_visit(CpuState* cpu, uint32_t pc24) { g_first_visit.emplace(pc24 & 0xFFFFFF, cpu->master_cycles); }

// ---------------------------------------------------------------- [SECTION] the cartridge

// Tile sets of the synthetic track cartridge: entry n of TrackBlockDirectory.
struct TileSet {
  uint32_t at;
  uint16_t size;
  uint16_t tiles() const { return size >> 7; }
};
constexpr TileSet kSets[] = {
    {0x108000, 0x0400},  // 0: one full ROM row
    {0x109000, 0x0280},  // 1: five tiles, a partial row
    {0x10A000, 0x0600},  // 2: twelve
    {0x10B000, 0x0680},  // 3: thirteen
    {0x10C000, 0x0200},  // 4: four
    {0x10FF80, 0x0400},  // 5: eight tiles across the end of bank $10
    {0x12FD00, 0x0480},  // 6: nine, the row end past $FFFF
    {0x138000, 0x4000},  // 7: 128
    {0x13C000, 0x4000},  // 8: 128
    {0x148000, 0x0080},  // 9: one
    {0x149000, 0x0174},  // 10: a size that is no multiple of 128 (two tiles, 93 collision bytes)
    {0x14A000, 0x0040},  // 11: under 128 bytes: a tile count of 0
};
constexpr uint32_t kSetCount = sizeof(kSets) / sizeof(kSets[0]);
// Set n's collision data: bank $17 from $A0A4, 32 bytes for each tile of
// the sets before it.
uint32_t collision_of(uint32_t n) {
  uint32_t base = 0;
  for (uint32_t i = 0; i < n; i++) base += (kSets[i].size >> 2) / 32u + 1;
  return 0x170000 | uint16_t(TrackBlockCollisionOrigin + 32 * base);
}

// The tracks' maps: resource $C2 + track, 16 header bytes, the list at $10.
constexpr uint32_t kMapBase = 0x0F8000;
constexpr uint16_t kListOffset = 0x0010;
struct Track {
  uint8_t number;
  std::vector<uint8_t> list;
};

class TrackTest : public GameTest {
 public:
  using GameTest::vram;
  using GameTest::wram;
  using GameTest::wram16;

 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_track_loading::kListing);
    code(listing::resources_directory::kListing);
    code(listing::resources_loaders::kListing);
    code(0x82B180, recording_loader(2));
    code(0x82B1D8, recording_loader(1));
    for (uint32_t bank : {0x10u, 0x11u, 0x12u, 0x13u, 0x14u, 0x17u})
      for (uint32_t a = 0x8000; a < 0x10000; a++) rom().put8(bank << 16 | a, rom_pattern(bank << 16 | a));
    for (uint32_t n = 0; n < kSetCount; n++) {
      const TileSet& s = kSets[n];
      rom().put(TrackBlockDirectory + ResDirEntrySize * n,
                {uint8_t(s.at >> 16), uint8_t(s.at), uint8_t(s.at >> 8), uint8_t(s.size), uint8_t(s.size >> 8)});
      rom().put24(TrackBlockCollisionPtrs + TrackBlockCollisionEntrySize * n, collision_of(n));
    }
  }
  // A track's map resource with its tile-set list.
  void map(const Track& t) {
    const uint32_t at = kMapBase + 0x100 * t.number;
    std::vector<uint8_t> bytes(kListOffset);
    for (uint32_t i = 0; i < kListOffset; i++) bytes[i] = uint8_t(0x30 + 5 * i + t.number);
    bytes[0x0B] = uint8_t(kListOffset);
    bytes[0x0C] = uint8_t(kListOffset >> 8);
    bytes.insert(bytes.end(), t.list.begin(), t.list.end());
    if (t.list.empty()) bytes[0x0B] = bytes[0x0C] = 0;  // no list: the header word is zero
    rom().put(at, bytes);
    const uint16_t size = uint16_t(bytes.size());
    rom().put(ResDirTable + ResDirEntrySize * (0xC2 + t.number),
              {uint8_t(at >> 16), uint8_t(at), uint8_t(at >> 8), uint8_t(size), uint8_t(size >> 8)});
  }
  // The race driver's state: m = 1, x = 0, D = 0, DB = $82, the race
  // directory, the race work RAM as the first clearing leaves it, the rest
  // of bank $7E and bank $7F holding older bytes.
  void race_state(uint8_t track, uint8_t kind = 0) {
    menu_state();
    cpu().DB = 0x82;
    set_p(uint8_t(kM8 | kFlagC));
    cpu().A = 0x3344;
    cpu().X = 0x5566;
    cpu().Y = 0x7788;
    for (uint32_t o = 0x0200; o < 0x178D; o++) wram(o) = 0;
    for (uint32_t o = 0x20A8; o < 0x20000; o++) wram(o) = uint8_t(0x5A ^ o);
    for (uint32_t o = 0x0100; o < 0x0140; o++) wram(o) = uint8_t(0xC0 + o);  // read by a source below $8000
    poke(ResDirectory, {uint8_t(ResDirTable), uint8_t(ResDirTable >> 8), uint8_t(ResDirTable >> 16)});
    poke(TileDmaQueue, {0xAB, 0x00});
    poke(TileDmaSources, {0x34, 0x12});
    sram16(SaveTrackNumber, uint16_t(kind << 8 | track));
    wram(kLoadCount) = wram(kLoadCount + 1) = 0;
  }
  std::vector<Load> loads() {
    std::vector<Load> v;
    for (uint32_t i = 0; i < wram16(kLoadCount); i += 6) {
      const uint32_t e = kLoadLog + i;
      v.push_back({wram(e + 5), wram(e), wram16(e + 2), (wram(e + 4) & kM8) != 0});
    }
    return v;
  }
  // A VRAM word as DMA takes it from a source byte pair.
  uint16_t source_word(uint32_t a24) {
    const auto byte = [&](uint32_t a) { return uint16_t(a) < 0x8000 ? wram(uint16_t(a) & 0x1FFF) : rom_pattern(a); };
    return uint16_t(byte(a24) | byte(a24 + 1) << 8);
  }
};

// ---------------------------------------------------------------- [SECTION] Race_LoadTrackGraphics

class TrackGraphicsTest : public TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    code(0x82B2DA, "rtl\n");  // the map: laid by the test in bank $7F
    const uint8_t groups[GfxSetPaletteGroupCount] = {0, 0xFF, 2, 1, 0, 1, 2, 2, 0xFF, 0, 0, 1, 2, 1};
    for (uint32_t s = 0; s < GfxSetPaletteGroupCount; s++) rom().put8(GfxSetPaletteGroup + s, groups[s]);
    boot();
  }
  void prepare(uint8_t track, uint16_t mode, uint8_t kind, uint8_t p1, uint8_t p2) {
    race_state(track, kind);
    sram16(SaveRaceMode, mode);
    g_sram[SaveP1Profile & 0xFFFF] = p1;
    g_sram[SaveP2Profile & 0xFFFF] = p2;
    poke(0x1000B, {0x20, 0x00});  // TrackBlockListPtr: an empty list
    wram(0x10020) = 0xFF;
  }
  static std::vector<Load> group(uint8_t first, bool fixed = false) {
    std::vector<Load> v;
    for (uint8_t i = 0; i < 6; i++) v.push_back(cgram16(fixed ? 0xA6 : uint8_t(first + i), uint16_t(0x10 * i)));
    return v;
  }
  // Every load of a run for graphics set `set` and its palette group.
  static std::vector<Load> expected(uint16_t set, const std::vector<Load>& palettes, uint8_t p1, uint8_t p2) {
    std::vector<Load> v = {vram_load(uint8_t(0x70 + set), 0x1000), vram_load(uint8_t(0x82 + set), 0x7000),
                           cgram16(uint8_t(0x93 + set), 0x0070)};
    v.insert(v.end(), palettes.begin(), palettes.end());
    v.push_back(vram_load(0x81, 0x0000));
    v.push_back(cgram8(uint8_t(6 + p1), 0x00B0));
    v.push_back(cgram8(0x16, 0x00F0));
    if (!(p2 & 0x80)) v.push_back(cgram8(uint8_t(6 + p2), 0x00C0));
    v.push_back(cgram8(0xB6, 0x0080));
    return v;
  }
};

TEST_F(TrackGraphicsTest, LoadsTheSetsResourcesInOrderOverTracksModesAndProfiles) {
  struct Case {
    const char* what;
    uint8_t track;
    uint16_t mode;
    uint8_t kind, p1, p2;
    uint16_t set;
    std::vector<Load> palettes;
    bool fixed;  // $12C7 = 1
  };
  const Case cases[] = {
      {"track 0: set 0, group byte 0", 0, 0, 0, 2, 3, 0, group(0xA4), false},
      {"track 13: set 13, group byte 1", 13, 0, 0, 2, 3, 13, group(0xB0), false},
      {"track 14: set 0", 14, 0, 0, 2, 3, 0, group(0xA4), false},
      {"track 27: set 13", 27, 0, 0, 2, 3, 13, group(0xB0), false},
      {"track 28: set 0", 28, 0, 0, 2, 3, 0, group(0xA4), false},
      {"track 49: set 7, group byte 2", 49, 0, 0, 2, 3, 7, group(0xAA), false},
      {"track 42, one player: set 14, $A6 six times", 42, 0x0000, 0, 2, 3, 14, group(0, true), true},
      {"track 42, one player, mode bits but bit 3", 42, 0xFFF7, 0, 2, 3, 14, group(0, true), true},
      {"track 42, mode $0008: set 8, group byte $FF", 42, 0x0008, 0, 2, 3, 8, group(0xAA), false},
      {"track 42, mode $000A: set 10", 42, 0x000A, 0, 2, 3, 10, group(0xA4), false},
      {"track 42, mode $000E: set 0", 42, 0x000E, 0, 2, 3, 0, group(0xA4), false},
      {"SaveRaceKind $FF does not change the set", 7, 0, 0xFF, 2, 3, 7, group(0xAA), false},
      {"SaveRaceKind $2A with track 7", 7, 0x0008, 0x2A, 2, 3, 7, group(0xAA), false},
      {"P1 profile $FF: resource 5", 0, 0, 0, 0xFF, 3, 0, group(0xA4), false},
      {"P2 profile $FF: no load at $C0", 0, 0, 0, 2, 0xFF, 0, group(0xA4), false},
      {"P2 profile $10: resource $16 at $C0", 0, 0, 0, 2, 0x10, 0, group(0xA4), false},
      {"P2 profile $7F: resource $85", 0, 0, 0, 2, 0x7F, 0, group(0xA4), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto prep = [&] { prepare(c.track, c.mode, c.kind, c.p1, c.p2); };
    boot();
    prep();
    ASSERT_EQ(run(row_call(kRace_LoadTrackGraphics_Long_FastRom, 3)).result, 0u);
    EXPECT_EQ(loads(), expected(c.set, c.palettes, c.p1, c.p2));
    EXPECT_EQ(wram16(TrackGfxSet), c.set);
    EXPECT_EQ(wram16(BackdropFadeOn), c.fixed ? 1 : 0);
    // Race_LoadTrackData ran last: the work RAM cleared, the race directory back.
    EXPECT_EQ(wram(RaceFrameCounter), 0);
    EXPECT_EQ(wram(ResDirectory) | wram(ResDirectory + 1) << 8 | wram(ResDirectory + 2) << 16, 0x82B32F);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
    EXPECT_TRUE(alike(row_call(kRace_LoadTrackGraphics_Long_FastRom, 3), prep));
    EXPECT_TRUE(alike(row_call(kRace_LoadTrackGraphics_Long, 3), prep));
    EXPECT_TRUE(alike(row_call(kRace_LoadTrackGraphics), prep));
  }
}

TEST_F(TrackGraphicsTest, AModeWordOf800EPassesTheReductionAndIsTheSet) {
  const auto prep = [&] { prepare(42, 0x800E, 0, 2, 3); };
  boot();
  prep();
  ASSERT_EQ(run(row_call(kRace_LoadTrackGraphics_Long_FastRom, 3)).result, 0u);
  EXPECT_EQ(wram16(TrackGfxSet), 0x800E);
  EXPECT_EQ(wram16(BackdropFadeOn), 0);
  const std::vector<Load> l = loads();
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[0], vram_load(0x7E, 0x1000));  // the low bytes of the sums
  EXPECT_EQ(l[1], vram_load(0x90, 0x7000));
  EXPECT_EQ(l[2], cgram16(0xA1, 0x0070));
  EXPECT_TRUE(alike(row_call(kRace_LoadTrackGraphics_Long_FastRom, 3), prep));
}

TEST_F(TrackGraphicsTest, ANonzeroFixedPaletteWordOnEntryTakesTheFixedPalettes) {
  const auto prep = [&] {
    prepare(3, 0, 0, 2, 3);
    poke(BackdropFadeOn, {0x00, 0x01});
  };
  boot();
  prep();
  ASSERT_EQ(run(row_call(kRace_LoadTrackGraphics_FastRom)).result, 0u);
  EXPECT_EQ(loads(), expected(3, group(0, true), 2, 3));
}

TEST_F(TrackGraphicsTest, ReturnRowsEndAsTheInterpreterFromTheirState) {
  // Each return row with the state its call leaves: the routine's return
  // address on the stack, the loads before it done.
  struct Row {
    const RoutineVariants* row;
    uint8_t frame, p;
    size_t done;  // loads of the full run before the row
  };
  const Row rows[] = {
      {&kRace_LoadTrackGraphics_DCA3, 2, 0, 1},       {&kRace_LoadTrackGraphics_DCB1, 2, 0, 2},
      {&kRace_LoadTrackGraphics_DD9A, 2, 0, 4},       {&kRace_LoadTrackGraphics_DDD6, 2, 0, 10},
      {&kRace_LoadTrackGraphics_DDE6, 2, kM8, 11},    {&kRace_LoadTrackGraphics_DE12, 2, kM8, 14},
      {&kRace_LoadTrackGraphics_Long_DC59, 3, kM8, 14},
  };
  // Track 3: set 3, group byte 1; the $DD9A row takes group 0 (track 0).
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.row->addr24);
    const uint8_t track = r.row == &kRace_LoadTrackGraphics_DD9A ? 0 : 3;
    const auto prep = [&] {
      prepare(track, 0, 0, 2, 3);
      poke(TrackGfxSet, {track, 0});
      set_p(uint8_t(r.p | kFlagC));
      cpu().A = 0xEEEE;
      cpu().X = 0xDDDD;
    };
    boot();
    prep();
    const std::vector<Load> full = expected(track, track ? group(0xB0) : group(0xA4), 2, 3);
    ASSERT_EQ(run(row_call(*r.row, r.frame)).result, 0u);
    EXPECT_EQ(loads(), std::vector<Load>(full.begin() + long(r.done), full.end()));
    EXPECT_TRUE(alike(row_call(*r.row, r.frame), prep));
  }
}

TEST_F(TrackGraphicsTest, ADeadlineAtEachBlockResumesToTheUnbrokenEnd) {
  // A deadline at the first visit of each block of the graphics loading
  // (after its first): group 0, both riders' palettes.
  const Call call = row_call(kRace_LoadTrackGraphics_Long, 3);
  const auto prep = [&] { prepare(0, 0, 0, 2, 3); };
  const KitListing& l = listing::race_track_loading::kListing;
  std::vector<uint32_t> blocks;
  for (uint32_t i = 0; i < l.label_count; i++)
    if (l.labels[i].addr24 > 0x02DC56 && l.labels[i].addr24 <= 0x02DE12) blocks.push_back(l.labels[i].addr24);
  for (uint32_t b : blocks) on_instruction(b, note_visit);
  g_first_visit.clear();
  boot();
  prep();
  ASSERT_EQ(run({call.entry24, nullptr, 3}).result, 0u);
  std::vector<uint64_t> deadlines;
  std::vector<uint32_t> visited;
  for (uint32_t b : blocks)
    if (g_first_visit.count(b)) {
      visited.push_back(b);
      deadlines.push_back(g_first_visit[b] - 1);
    }
  EXPECT_GE(visited.size(), 20u);
  const std::set<uint32_t> at = yields_end_alike(call, prep, deadlines);
  for (uint32_t b : visited) EXPECT_TRUE(at.count(b)) << std::hex << b;
}

// ---------------------------------------------------------------- [SECTION] Race_LoadTrackData

class TrackDataTest : public TrackTest {
 protected:
  // The tracks of the cases below (map resource $C2 + number).
  static inline const Track kTracks[] = {
      {0, {0xFF}},                  // the list ends at once
      {1, {0, 0xFF}},               // 8 tiles
      {2, {1, 0xFF}},               // 5
      {3, {2, 0xFF}},               // 12
      {4, {3, 0xFF}},               // 13
      {5, {1, 4, 0xFF}},            // 5 then 4
      {6, {5, 0xFF}},               // across the end of bank $10
      {7, {6, 0xFF}},               // the row end past $FFFF
      {8, {7, 8, 0xFF}},            // exactly 256 tiles
      {9, {7, 8, 9, 1, 0xFF}},      // one more, then a list byte never read
      {10, {10, 0xFF}},             // a size that is no multiple of 128
      {11, {3, 5, 0xFF}},           // the rows' track: partial rows, carries
      {12, {}},                     // a zero header word
      {13, {5, 1, 0xFF}},           // the yield sweep's two sets
      {14, {0, 2, 3, 1, 4, 0, 2, 3, 1, 4, 0xFF}},  // many sets
      {15, {11, 0xFF}},             // a set under 128 bytes
  };
  void SetUp() override {
    TrackTest::SetUp();
    for (const Track& t : kTracks) map(t);
    boot();
  }
};

// Where tile k of a track lies in VRAM.
uint16_t vram_of(uint32_t k) { return uint16_t(0x2000 + 0x200 * (k / 8) + 0x20 * (k % 8)); }

// A source address plus an offset, going on at $8000 of the next bank past
// $FFFF, as the sets are laid in the ROM.
uint32_t rom_add(uint32_t a24, uint32_t offset) {
  const uint32_t sum = (a24 & 0xFFFF) + offset;
  return sum > 0xFFFF ? ((a24 & 0xFF0000) + 0x10000) | (0x8000 + (sum - 0x10000)) : (a24 & 0xFF0000) | sum;
}

// The upper and lower half of tile c of a set, by the layout of its ROM
// rows: full rows of eight ($400 bytes, the lower halves $200 after the
// upper ones), then a last row of r tiles with its lower halves r x $40
// after.
std::pair<uint32_t, uint32_t> halves(const TileSet& s, uint32_t c) {
  const uint32_t n = s.tiles(), row = c / 8, col = c % 8, r = n % 8;
  const uint32_t start = rom_add(s.at, 0x400 * row);
  const uint32_t lower = row < n / 8 ? 0x200 + 0x40 * col : 0x40 * r + 0x40 * col;
  return {rom_add(start, 0x40 * col), rom_add(start, lower)};
}

TEST_F(TrackDataTest, LoadsTheTilesCollisionDataAndPropertyBytesOfEveryListedSet) {
  struct Case {
    const char* what;
    uint8_t track;
    uint32_t copied_sets;  // sets whose collision data is copied (the first ones of the list)
    uint16_t source_bank;  // the word at $15A1 afterwards
    uint16_t source;       // $1645 afterwards
    uint16_t cursor;       // the header word afterwards
    // Halves whose source the ROM layout does not give: tile k, upper, lower.
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> exceptions = {};
  };
  const Case cases[] = {
      {"first byte $FF", 0, 0, 0x00AB, 0x1234, 0x0011},
      {"8 tiles", 1, 1, 0x0010, 0x8400, 0x0012},
      {"5 tiles", 2, 1, 0x0010, 0x9140, 0x0012},
      {"12 tiles", 3, 1, 0x0010, 0xA500, 0x0012},
      {"13 tiles", 4, 1, 0x0010, 0xB540, 0x0012},
      {"5 then 4: the second set from column 5", 5, 2, 0x0010, 0xC100, 0x0013},
      {"an upper half at $FFC0, lower halves past $FFFF", 6, 1, 0x0011, 0x8380, 0x0012},
      {"a row end past $FFFF stays in its bank", 7, 1, 0x0013, 0x8140, 0x0012, {{8, 0x120100, 0x138140}}},
      {"exactly 256 tiles", 8, 2, 0x0013, 0x0000, 0x0013},
      {"tile 257 ends the list", 9, 2, 0x0014, 0x8040, 0x0013},
      {"a size no multiple of 128", 10, 1, 0x0014, 0x9080, 0x0012},
      {"ten sets", 14, 10, 0x0010, 0xC100, 0x001B},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Track& t = kTracks[c.track];
    const auto prep = [&] { race_state(t.number, 0x05); };
    boot();
    prep();
    ASSERT_EQ(run(row_call(kRace_LoadTrackData_FastRom)).result, 0u);

    // The map, the cursor past the last byte read.
    for (uint32_t i = 0; i < kListOffset; i++)
      if (i != 0x0B && i != 0x0C) { EXPECT_EQ(wram(0x10000 + i), uint8_t(0x30 + 5 * i + t.number)) << i; }
    EXPECT_EQ(wram16(0x1000B), c.cursor);
    // Every uploaded tile at V(k) and V(k) + $100, nothing else in VRAM.
    std::vector<bool> covered(0x8000);
    uint32_t k = 0, fill = 0, props = 0, copied = 0;
    int last = -1;
    std::vector<uint8_t> block_a(0x6000), block_b(0x4000);
    for (size_t li = 0; li < t.list.size() && t.list[li] != 0xFF; li++) {
      const TileSet& s = kSets[t.list[li]];
      last = t.list[li];
      for (uint32_t ci = 0; ci < s.tiles(); ci++, k++) {
        auto [upper, lower] = halves(s, ci);
        for (const auto& [ek, eu, el] : c.exceptions)
          if (ek == k) upper = eu, lower = el;
        for (uint32_t i = 0; i < 32; i++) {
          ASSERT_EQ(vram(uint16_t(vram_of(k) + i)), source_word(upper + 2 * i)) << "tile " << k << " upper";
          ASSERT_EQ(vram(uint16_t(vram_of(k) + 0x100 + i)), source_word(lower + 2 * i)) << "tile " << k << " lower";
          covered[vram_of(k) + i] = covered[vram_of(k) + 0x100 + i] = true;
        }
      }
      if (int16_t(vram_of(k) - 0x6001) >= 0) break;  // past 256 tiles: the list ends here
      // The collision bytes appended from the end down in words (an odd
      // count leaves its first byte), one property byte a tile.
      const uint32_t col = collision_of(t.list[li]), count = s.size >> 2;
      for (uint32_t i = count & 1; i < count; i++) block_a[fill + i] = rom_pattern(col + i);
      const uint32_t tiles = count >> 5, at = ((fill + count) >> 5) - tiles;
      const uint32_t prop = 0x170000 | uint16_t(TrackBlockAttrTable + ((uint16_t(col) - TrackBlockCollisionOrigin) >> 5));
      for (uint32_t i = 0; i < tiles; i++) block_b[at + i] = rom_pattern(prop + i);
      fill += count;
      props += tiles;
      copied++;
    }
    EXPECT_EQ(copied, c.copied_sets);
    for (uint32_t w = 0; w < 0x8000; w++)
      if (!covered[w]) { ASSERT_EQ(vram(uint16_t(w)), 0) << std::hex << w; }
    for (uint32_t o = 0x20A8; o < 0x10000; o++) {
      const uint8_t want = o >= 0xA000 && o < 0xC000 ? block_a[o - 0xA000]
                           : o >= 0xC000          ? block_b[o - 0xC000]
                                                  : 0;
      ASSERT_EQ(wram(o), want) << std::hex << o;
    }
    // The loader's cells.
    EXPECT_EQ(wram16(TrackBlockAFill), fill);
    EXPECT_EQ(wram16(TrackBlockTotal), props);
    EXPECT_EQ(wram16(TrackBlockColumn), k % 8);
    EXPECT_EQ(wram16(TileDmaVram), vram_of(k));
    EXPECT_EQ(wram16(TileDmaQueue), c.source_bank);
    EXPECT_EQ(wram16(TileDmaSources), c.source);
    if (last >= 0) {
      EXPECT_EQ(wram16(TrackBlockRes), last);
      EXPECT_EQ(wram16(TrackBlocksLeft), 0);
      EXPECT_EQ(wram16(TrackLastStripBlocks), kSets[last].tiles() & 7);
    }
    EXPECT_EQ(wram(ResDirectory) | wram(ResDirectory + 1) << 8 | wram(ResDirectory + 2) << 16, 0x82B32F);
    const GuestState s = capture();
    EXPECT_EQ(s.a & 0xFF, 0x82);
    EXPECT_EQ(s.x, 0xB32F);
    EXPECT_EQ(s.m, 1);
    EXPECT_EQ(s.xf, 0);
    EXPECT_EQ(s.flag_i, 1);
    EXPECT_EQ(s.db, c.copied_sets ? 0x00 : 0x82);
    EXPECT_EQ(written(INIDISP), std::vector<uint8_t>{0x80});
    EXPECT_TRUE(alike(row_call(kRace_LoadTrackData_FastRom), prep));
    EXPECT_TRUE(alike(row_call(kRace_LoadTrackData), prep));
  }
}

TEST_F(TrackDataTest, AZeroHeaderWordHandsOverToTheInterpreterAtE1D7) {
  for (const Call& call : {row_call(kRace_LoadTrackData_FastRom), row_call(kRace_LoadTrackData)}) {
    SCOPED_TRACE(testing::Message() << std::hex << call.entry24);
    const auto prep = [&] { race_state(12); };
    boot();
    prep();
    ASSERT_EQ(run(call).result, 0u);
    // A tail hand-over in the entry's bank, with the routine's return
    // context; no tile set is looked up or uploaded.
    ASSERT_EQ(fallbacks().size(), 1u);
    EXPECT_EQ(std::string(fallbacks()[0].tier), "tail");
    EXPECT_EQ(fallbacks()[0].target, (call.entry24 & 0xFF0000) | 0xE1D7);
    EXPECT_EQ(written(0x420B), std::vector<uint8_t>{0x00});
    EXPECT_TRUE(alike(call, prep));
  }
}

TEST_F(TrackDataTest, ASetUnder128BytesCountsRoundFromZeroAndYieldsAtItsDeadlines) {
  // The count is tested after a pass: 65,536 passes, each polling the
  // deadline, so the host gets control back at every frame's deadline.
  boot();
  race_state(15);
  const uint64_t m0 = cpu().master_cycles;
  GuestResult r = run(row_call(kRace_LoadTrackData_FastRom, 2, m0 + 12'000'000));
  ASSERT_TRUE(r.yielded);
  EXPECT_GE(r.resume_pc & 0xFFFF, 0xE216u);
  EXPECT_LT(r.resume_pc & 0xFFFF, 0xE2FAu);
  const uint16_t left = wram16(TrackBlocksLeft);
  EXPECT_GT(left, 0x8000);  // counted down from 0
  r = resume(cpu().master_cycles + 2'000'000);
  ASSERT_TRUE(r.yielded);
  EXPECT_LT(wram16(TrackBlocksLeft), left);
  EXPECT_GT(wram16(TrackBlocksLeft), 0);
}

// ---------------------------------------------------------------- [SECTION] the rows

TEST_F(TrackDataTest, EveryRowEnteredWithItsStateEndsAsTheInterpreterFromThere) {
  // The state at a row is the routine's own there: the interpreter runs the
  // bank-$02 copy of track 11 (sets 3 and 5) up to the row's first visit,
  // then the row's own changes apply.
  struct Row {
    uint32_t at;
    RecompFunc dispatcher;
    const char* what;
    std::function<void()> change = {};
  };
  const auto flags = [this](uint8_t set, uint8_t clear) {
    return [=, this] { set_p(uint8_t((cpu().P | set) & ~clear)); };
  };
#define ROW(a) 0x02##a, Race_LoadTrackData_##a
  const Row rows[] = {
      {ROW(E16D), "clearing: the store"},
      {ROW(E171), "clearing: the decrement"},
      {ROW(E172), "clearing: the test, Z clear", flags(0, kFlagZ)},
      {ROW(E172), "clearing: the test at X = 0, Z set",
       [this] {
         cpu().X = 0;
         set_p(uint8_t(cpu().P | kFlagZ));
       }},
      {ROW(E190), "after the map"},
      {ROW(E190), "after the map, registers garbage",
       [this] {
         cpu().A = 0xBEEF;
         cpu().X = 0x1357;
         cpu().Y = 0x2468;
         set_p(uint8_t(cpu().P | kFlagN | kFlagC));
       }},
      {ROW(E1FF), "before the tile count"},
      {ROW(E220), "the upper half's bank"},
      {ROW(E238), "after the upper half"},
      {ROW(E248), "tiles left against 8"},
      {ROW(E24B), "the branch, N clear", flags(0, kFlagN)},
      {ROW(E24B), "the branch, N set", flags(kFlagN, 0)},
      {ROW(E24D), "fewer than 8 left"},
      {ROW(E26D), "a full row"},
      {ROW(E270), "its carry clear"},
      {ROW(E271), "its addition, carry set", flags(kFlagC, 0)},
      {ROW(E271), "its addition, carry clear", flags(0, kFlagC)},
      {ROW(E28C), "the lower half's source"},
      {ROW(E292), "the VRAM address's carry clear"},
      {ROW(E293), "its addition, carry set", flags(kFlagC, 0)},
      {ROW(E2A0), "after the lower half"},
      {ROW(E2A5), "the column branch, Z set: the row end", flags(kFlagZ, 0)},
      {ROW(E2A5), "the column branch, Z clear", flags(0, kFlagZ)},
      {ROW(E2A7), "the row end"},
      {ROW(E2B6), "the next column"},
      {ROW(E2CD), "the VRAM column"},
      {ROW(E2D0), "its compare"},
      {ROW(E2D3), "its branch, Z set", flags(kFlagZ, 0)},
      {ROW(E2D3), "its branch, Z clear", flags(0, kFlagZ)},
      {ROW(E2E1), "the next VRAM column"},
      {ROW(E2E7), "its carry clear"},
      {ROW(E2EB), "the VRAM address stored, the count"},
      {ROW(E2FA), "the limit at $6000: the collision copy",
       [this] { poke(TileDmaVram, {0x00, 0x60}); }},
      {ROW(E2FA), "the limit at $6001: the end",
       [this] { poke(TileDmaVram, {0x01, 0x60}); }},
      {ROW(E307), "the collision copy"},
      {ROW(E33A), "its loop"},
      {ROW(E33E), "its end test, N set: no more words", flags(kFlagN, 0)},
      {ROW(E33E), "its end test, N clear", flags(0, kFlagN)},
      {ROW(E340), "the load"},
      {ROW(E342), "the store first"},
      {ROW(E342), "the store above $5FFF: bank $7F",
       [this] { cpu().X = 0x6002; }},
      {ROW(E376), "the property loop"},
      {ROW(E376), "the property loop with Y = 0", [this] { cpu().Y = 0; }},
      {ROW(E376), "the property loop above $3FFF: bank $7F",
       [this] { cpu().X = 0x4002; }},
  };
  const std::set<uint32_t> other_width = {0x02E190, 0x02E1FF, 0x02E2A0, 0x02E2FA, 0x02E307, 0x02E376};
  std::set<uint32_t> seen;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.at << " " << r.what);
    seen.insert(r.at);
    const auto prep = [&] {
      race_state(11);
      set_p(kM8);
      cpu().PB = 0x02;
      game_interp::run(&cpu(), 0x02E165, {r.at, false, false});
      if (r.change) r.change();
    };
    boot();
    prep();
    ASSERT_EQ(cpu().PB, 0x02);
    const uint16_t x = cpu().X, y = cpu().Y, a = cpu().A, vram_at = wram16(TileDmaVram);
    const uint32_t source = wram(0x76) | wram(0x77) << 8 | wram(0x78) << 16;
    const uint8_t m = cpu().m;
    ASSERT_EQ(run(native_call(r.at)).result, 0u);
    // A store past the end of bank $7E lands in bank $7F.
    if (r.at == 0x02E342 && x >= 0x6000) { EXPECT_EQ(wram16(0x10000 + x - 0x6000), a); }
    if (r.at == 0x02E376 && x >= 0x4000) { EXPECT_EQ(wram(0x10000 + x - 1 - 0x4000), rom_pattern(source + y - 1)); }
    // The VRAM limit: $6000 still copies the set's collision data, $6001 ends.
    if (r.at == 0x02E2FA) { EXPECT_EQ(wram16(TrackBlockAFill), vram_at == 0x6000 ? 0x1A0 : 0); }
    EXPECT_TRUE(alike(native_call(r.at), prep));
    // Another width runs the row in the interpreter (where the bytes set
    // their widths before they depend on them).
    if (!other_width.count(r.at)) continue;
    const auto other = [&] {
      prep();
      widths(m == 0, false);
    };
    boot();
    other();
    run({r.at, nullptr});
    const GuestState interpreted = capture();
    boot();
    other();
    ASSERT_EQ(run({r.at, r.dispatcher}).result, 0u);
    EXPECT_EQ(differs(capture(), interpreted), "");
    bool fell_back = false;
    for (const auto& f : fallbacks()) fell_back |= f.target == r.at;
    EXPECT_TRUE(fell_back);
  }
  EXPECT_EQ(seen.size(), 33u);
#undef ROW
}

// ---------------------------------------------------------------- [SECTION] deadlines

TEST_F(TrackDataTest, ADeadlineAtEachBlockResumesToTheUnbrokenEnd) {
  // Entered after the map (the clearing done, the map in bank $7F, any
  // registers), a deadline at the first visit of each block after the
  // first: two sets, eight tiles across a bank end and five in a
  // partial row, so that every block of the upload and the copies runs.
  const Call call = row_call(kRace_LoadTrackData_E190);
  const auto prep = [&] {
    race_state(13);
    for (uint32_t o = 0x20A8; o < 0x10000; o++) wram(o) = 0;
    poke(0x1000B, {uint8_t(kListOffset), 0});
    poke(0x10000 + kListOffset, {5, 1, 0xFF});
  };
  const uint32_t blocks[] = {
      0x02E1D9, 0x02E1EF, 0x02E1F2, 0x02E1F9, 0x02E1FF, 0x02E216, 0x02E220, 0x02E238, 0x02E248,
      0x02E24B, 0x02E24D, 0x02E253, 0x02E255, 0x02E26D, 0x02E270, 0x02E271, 0x02E274, 0x02E276, 0x02E27B,
      0x02E28C, 0x02E292, 0x02E293, 0x02E2A0, 0x02E2A5, 0x02E2A7, 0x02E2B6, 0x02E2C3, 0x02E2CA, 0x02E2CD,
      0x02E2D0, 0x02E2D3, 0x02E2D5, 0x02E2E1, 0x02E2E7, 0x02E2EB, 0x02E2F7, 0x02E2FA, 0x02E307, 0x02E33A,
      0x02E33E, 0x02E340, 0x02E342, 0x02E348, 0x02E376, 0x02E37A, 0x02E382, 0x02E388};
  for (uint32_t b : blocks) on_instruction(b, note_visit);
  g_first_visit.clear();
  boot();
  prep();
  ASSERT_EQ(run({call.entry24, nullptr}).result, 0u);
  std::vector<uint64_t> deadlines;
  for (uint32_t b : blocks) {
    ASSERT_TRUE(g_first_visit.count(b)) << std::hex << b << " is not run";
    deadlines.push_back(g_first_visit[b] - 1);  // after the block before it has begun
  }
  const std::set<uint32_t> at = yields_end_alike(call, prep, deadlines);
  // The headers right after a DMA's start never stop for the deadline there
  // (the DMA's hold): a deadline before them falls inside the DMA.
  for (uint32_t b : blocks) {
    if (b == 0x02E238 || b == 0x02E2A0) continue;
    EXPECT_TRUE(at.count(b)) << std::hex << b;
  }
  EXPECT_FALSE(at.count(0x02E238) || at.count(0x02E2A0));
}

// Every arrival of the interpreter at a noted address, with its clock.
std::vector<std::pair<uint32_t, uint64_t>> g_arrivals;
void note_arrival(CpuState* cpu, uint32_t pc24) { g_arrivals.emplace_back(pc24 & 0xFFFFFF, cpu->master_cycles); }

TEST_F(TrackDataTest, ADeadlineInsideATilesDmaStopsWhereTheInterpreterStops) {
  // Each tile is two general DMAs, each started by an 8-bit STA $420B that
  // ends a block: the header after it ($E238, whose LDA #$40 takes 2 cycles,
  // so the hold goes on over the next instruction too; $E2A0, a 3-cycle
  // REP) lies under the DMA's hold, so a deadline that falls inside the DMA
  // stops the run at the next block start the game's stops allow ($E248,
  // $E2A5), natively as in the interpreter, at the same clock.
  struct Stops {
    Stops() { GameLayDeadlineStops(); }
    ~Stops() { interp_bridge_set_deadline_stop(nullptr); }
  } stops;
  const Call call = row_call(kRace_LoadTrackData_E190);
  const auto prep = [&] {
    race_state(13);
    for (uint32_t o = 0x20A8; o < 0x10000; o++) wram(o) = 0;
    poke(0x1000B, {uint8_t(kListOffset), 0});
    poke(0x10000 + kListOffset, {5, 1, 0xFF});
  };
  for (uint32_t pc : {0x02E238u, 0x02E2A0u}) on_instruction(pc, note_arrival);
  boot();
  prep();
  const uint64_t m0 = g_cpu.master_cycles;
  g_arrivals.clear();
  ASSERT_EQ(run({call.entry24, nullptr}).result, 0u);
  const std::vector<std::pair<uint32_t, uint64_t>> arrivals = g_arrivals;
  ASSERT_GE(arrivals.size(), 6u);
  std::map<uint32_t, int> met;
  for (size_t k = 0; k < 6; k++) {
    const auto [pc, clock] = arrivals[k];
    // Just inside the DMA's end, and well inside it (64 bytes).
    for (uint64_t before : {1u, 200u}) {
      SCOPED_TRACE(testing::Message() << std::hex << "after $" << pc << ", " << std::dec << before
                                      << " clocks before its end");
      const uint64_t after = clock - m0 - before;
      boot();
      prep();
      Call native = call;
      native.deadline = g_cpu.master_cycles + after;
      const GuestResult n = run(native);
      boot();
      prep();
      Call interpreted = call;
      interpreted.native = nullptr;
      interpreted.deadline = g_cpu.master_cycles + after;
      const GuestResult i = run(interpreted);
      ASSERT_TRUE(n.yielded);
      ASSERT_TRUE(i.yielded);
      EXPECT_EQ(n.resume_pc & 0x7FFFFF, i.resume_pc & 0x7FFFFF);
      EXPECT_EQ(n.master, i.master);
      EXPECT_NE(n.resume_pc & 0x7FFFFF, pc) << "stopped under the hold";
      met[n.resume_pc & 0x7FFFFF]++;
    }
  }
  EXPECT_TRUE(met.count(0x02E248) && met.count(0x02E2A5));
}

TEST_F(TrackDataTest, TheShadowDepthAtEachLookupStaysTheSameWhateverTheTileCount) {
  // Res_Lookup_Long as its own bytes in the interpreter, noting the depth.
  code(0x82B2A9, "jsr $B2AD\n rtl\n", Asm816Options{false, true});
  on_instruction(0x82B2A9, [](CpuState*, uint32_t) { g_lookup_depth = std::max(g_lookup_depth, int(g_recomp_stack_top)); });
  boot();
  std::vector<int> depths;
  for (uint8_t track : {1, 14, 8}) {
    boot();
    race_state(track);
    g_lookup_depth = 0;
    const int base = g_recomp_stack_top;
    ASSERT_EQ(run(row_call(kRace_LoadTrackData_FastRom)).result, 0u);
    depths.push_back(g_lookup_depth - base);
  }
  EXPECT_EQ(depths[0], depths[1]);
  EXPECT_EQ(depths[0], depths[2]);
  EXPECT_GE(depths[0], 1);  // the loader's own frame
  EXPECT_LE(depths[0], 3);
  EXPECT_EQ(g_hot_path.recomp_stack_overflow, 0u);
}

}  // namespace
