// The race HUD set-up: the BG3 tilemap words of the one-player and the
// split-screen layouts for each race kind, the stunt targets, the lap totals
// and the players' names, the work-RAM words it leaves for the clock, the
// lap splits and the redraws, every row native against the interpreter, and
// deadlines at every block of a set-up resumed to the unbroken end.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/race/hud_setup.h"
#include "game/race/hud_setup_listing.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "snes/snes.h"
#include "tests/support/family_rows.h"
#include "tests/game/hud_tilemap_fixture.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint16_t kStack = 0x1FF0;
constexpr uint64_t kStart = 1000;
constexpr uint16_t kMarker = 0x1234;  // what every HUD cell holds before the set-up
constexpr uint16_t kJunk = 0xA55A;    // what the work-RAM words hold before it
constexpr uint16_t kSpareWords[2] = {0x0E61, 0x0E63};

// The HUD's character tiles (distinct, below $F0) and the name symbols'
// tiles, where '#' ($23) is not drawn.
uint8_t tile(unsigned code) { return uint8_t(0x40 + code); }
uint8_t symbol_tile(unsigned c) { return c == 0x23 ? 0xFF : uint8_t(0xA0 + (c - 0x21)); }
uint16_t top(unsigned code) { return uint16_t(0x3800 | tile(code)); }
uint16_t cell(int row, int column) { return uint16_t(0x1800 + 32 * row + column); }
// The whole HudCharTiles word of a character: its tile and the next one's.
uint16_t char_word(unsigned code) { return uint16_t(tile(code) | tile(code + 1) << 8); }

constexpr uint8_t kKindRace = 0, kKindLap = 1, kKindStunt = 2;

struct HudRace {
  uint8_t kind = kKindRace;
  bool split = false;
  uint16_t target = 0;  // SaveStuntTarget
  uint16_t laps = 1;    // LapCount: the lap total + 1 in a lap race
  std::array<uint16_t, 3> start = {0, 0, 0};
  std::vector<uint8_t> name1 = {0x61, 0x62, 0xFF}, name2 = {0x63, 0xFF};
  uint8_t profile1 = 3, profile2 = 7;
  uint8_t other_mode_bits = 0;  // SaveRaceMode's bits but bit 3
  uint8_t tour_byte = 0;        // SaveTrackInTour
  uint16_t lap_number_off = 0;  // HudLapNumberOff before
};

class HudSetupTest : public HudTilemapTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_hud_setup::kListing);
    for (unsigned n = 0; n < 0x80; n++) rom().put8((HudCharTiles + n) & 0x7FFFFF, tile(n));
    for (unsigned c = 0x21; c <= 0x3D; c++) rom().put8((HudNameSymbolTiles + (c - 0x21)) & 0x7FFFFF, symbol_tile(c));
    boot();
  }

  static void sram8(uint32_t address, uint8_t v) {
    sram16(address, uint16_t((sram16(address) & 0xFF00) | v));
  }
  void w16(uint16_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1u) = uint8_t(v >> 8);
  }
  uint16_t word(uint16_t a) const { return GameTest::wram16(a); }

  // The race set-up's state at the call: NMI off in forced blank, VMAIN $80,
  // D = 0, DB $00, m = x = 1; the HUD's tilemap and the words the set-up
  // writes hold markers.
  void prepare(const HudRace& s) {
    fill_hud_tilemap(kMarker);
    cpu().D = 0;
    cpu().DB = 0x00;
    cpu().S = kStack;
    at_master(kStart);
    set_p(0x30 | 0x03);
    cpu().A = 0x7E55;
    cpu().X = 0x24;
    cpu().Y = 0x13;
    sram8(SaveRaceKind, s.kind);
    sram8(SaveTrackInTour, s.tour_byte);
    sram8(SaveRaceMode, uint8_t((s.split ? 0x08 : 0x00) | (s.other_mode_bits & ~0x08)));
    sram16(SaveStuntTarget, s.target);
    sram8(SaveP1Profile, s.profile1);
    sram8(SaveP2Profile, s.profile2);
    for (int p = 0; p < 2; p++) {
      const std::vector<uint8_t>& name = p ? s.name2 : s.name1;
      const uint32_t slot = SaveNames + 16u * (p ? s.profile2 : s.profile1);
      for (uint32_t i = 0; i < 24; i++) sram8(slot + i, i < name.size() ? name[i] : 0x64);  // 'd' behind the name
    }
    for (uint16_t a = 0x0E0F; a < 0x0E65; a += 2) w16(a, kJunk);
    for (uint16_t a = LapSplitDisplay; a < LapSplitDisplay + 80; a++) wram(a) = 0x11;
    for (uint16_t a = HudLapDigits; a < 0x11B5; a += 2) w16(a, kJunk);
    for (uint16_t a = StuntScoreDigits; a < 0x12BD; a += 2) w16(a, kJunk);
    w16(LapDisplay, kJunk);
    w16(HudLapNumberOff, s.lap_number_off);
    for (int i = 0; i < 3; i++) w16(uint16_t(RaceStartDigits + 2 * i), s.start[size_t(i)]);
    w16(LapCount, s.laps);
    w16(LapCount + 2u, 0x0909);
  }

  GuestResult set_up() { return run(row_call(kHud_InitRaceLong_FastRom, 3)); }

  void expect_tilemap(const std::map<uint16_t, uint16_t>& want) { expect_hud_tilemap(want, kMarker); }
};

using Cells = std::map<uint16_t, uint16_t>;
void put(Cells& c, int row, int column, unsigned code) {
  c[cell(row, column)] = top(code);
  c[cell(row + 1, column)] = uint16_t(top(code) + 0x10);
}
// Characters from column `first` on.
void put_run(Cells& c, int row, int first, std::initializer_list<unsigned> codes) {
  for (unsigned code : codes) put(c, row, first++, code);
}

// A view's panel as the layout tables give it, for a lap total's field the
// codes by hand.
constexpr unsigned kSep = 36, kSlash = 45, kFiller = 54;
constexpr unsigned R = 27, A = 10, C = 12, E = 14, S = 28, T = 29, U = 30, N = 23;
void panel(Cells& c, int row, uint8_t kind, std::initializer_list<unsigned> lap_field = {}) {
  put(c, row, 25, kSep);
  put(c, row, 28, kSep);
  put_run(c, row, 26, kind == kKindStunt ? std::initializer_list<unsigned>{4, 5} : std::initializer_list<unsigned>{0, 0});
  put(c, row, 24, 0);
  put(c, row, 29, 0);
  put_run(c, row, 2, {0, kSlash});
  if (kind == kKindRace) put_run(c, row, 2, {R, A, C, E});
  else if (kind == kKindLap) put_run(c, row, 2, lap_field);
  else put_run(c, row, 2, {S, T, U, N, T});
}

// ---------------------------------------------------------------- [SECTION] the panels

struct KindRow {
  const char* what;
  HudRace setup;
  std::initializer_list<unsigned> lap_field;  // a lap race's count and total
  uint16_t lap_number_off_after;
};

const KindRow kKindRows[] = {
    {"time race", {.kind = kKindRace}, {}, 1},
    {"lap race, 3 laps", {.kind = kKindLap, .laps = 4}, {0, kSlash, 3}, 0},
    {"lap race keeps the lap-number switch", {.kind = kKindLap, .laps = 4, .lap_number_off = 5}, {0, kSlash, 3}, 5},
    {"lap race of 0 laps", {.kind = kKindLap, .laps = 1}, {0, kSlash, 0}, 0},
    {"lap race, 10 laps", {.kind = kKindLap, .laps = 11}, {0, kSlash, 1, 0}, 0},
    {"lap race, 12 laps", {.kind = kKindLap, .laps = 13}, {0, kSlash, 1, 2}, 0},
    {"lap race, 20 laps: the letter a", {.kind = kKindLap, .laps = 21}, {0, kSlash, 1, A}, 0},
    {"kind 3 as the stunt race, without a target", {.kind = 3, .target = 305}, {}, 1},
    {"tour byte and the other mode bits change nothing",
     {.kind = kKindRace, .other_mode_bits = 0xF7, .tour_byte = 0x02}, {}, 1},
};

TEST_F(HudSetupTest, OnePlayerPanelForEachRaceKind) {
  for (const KindRow& r : kKindRows) {
    SCOPED_TRACE(r.what);
    boot();
    prepare(r.setup);
    ASSERT_EQ(set_up().result, 0u);
    Cells want;
    panel(want, 2, r.setup.kind == 3 ? kKindStunt : r.setup.kind, r.lap_field);
    if (r.setup.kind == 3) put_run(want, 2, 24, {0, kSep, 0, 0, kSep, 0});  // the 0:00.0 face
    expect_tilemap(want);
    EXPECT_EQ(word(HudLapNumberOff), r.lap_number_off_after);
    EXPECT_EQ(word(LapDisplay), r.setup.laps);
    for (uint16_t a = StuntScoreDigits; a < 0x12BD; a += 2) EXPECT_EQ(word(a), kJunk) << "no target";
    EXPECT_TRUE(alike(row_call(kHud_InitRaceLong_FastRom, 3), [&] { prepare(r.setup); }));
  }
}

struct TargetRow {
  uint16_t target;
  std::array<unsigned, 3> shown;       // the characters in columns 27-29
  std::array<uint16_t, 3> digits;      // StuntScoreDigits $12B3, $12B7, $12BB after
};

TEST_F(HudSetupTest, StuntTargetOfTheOnePlayerStuntRace) {
  const TargetRow rows[] = {
      {305, {3, 0, 5}, {tile(3), tile(0), tile(5)}},
      {40, {4, 0, kFiller}, {tile(4), tile(0), char_word(kFiller)}},
      {7, {0, 7, kFiller}, {tile(0), tile(7), char_word(kFiller)}},
      {0, {0, 0, kFiller}, {tile(0), tile(0), char_word(kFiller)}},
      {100, {1, 0, 0}, {tile(1), tile(0), tile(0)}},
      {1234, {12, 3, 4}, {tile(12), tile(3), tile(4)}},
  };
  for (const TargetRow& r : rows) {
    SCOPED_TRACE("target " + std::to_string(r.target));
    const HudRace s{.kind = kKindStunt, .target = r.target};
    boot();
    prepare(s);
    ASSERT_EQ(set_up().result, 0u);
    Cells want;
    panel(want, 2, kKindStunt);
    put_run(want, 24, 25, {0, kSlash});
    put_run(want, 24, 27, {r.shown[0], r.shown[1], r.shown[2]});
    expect_tilemap(want);
    EXPECT_EQ(word(0x12B3), r.digits[0]);
    EXPECT_EQ(word(0x12B7), r.digits[1]);
    EXPECT_EQ(word(0x12BB), r.digits[2]);
    EXPECT_TRUE(alike(row_call(kHud_InitRaceLong_FastRom, 3), [&] { prepare(s); }));
  }
}

// A target's tile of $F0 or more carries into the high byte of the
// characters drawn after it, as one running word draws them.
TEST_F(HudSetupTest, TargetTileOfF0OrMoreCarriesIntoTheFollowingCharacters) {
  rom().put8((HudCharTiles + 3) & 0x7FFFFF, 0xF5);
  boot();
  const HudRace s{.kind = kKindStunt, .target = 305};
  prepare(s);
  ASSERT_EQ(set_up().result, 0u);
  EXPECT_EQ(vram(cell(24, 27)), 0x38F5);
  EXPECT_EQ(vram(cell(25, 27)), 0x3905);
  EXPECT_EQ(vram(cell(24, 28)), 0x3900 | tile(0));
  EXPECT_EQ(vram(cell(25, 28)), (0x3900 | tile(0)) + 0x10);
  EXPECT_EQ(vram(cell(24, 29)), 0x3900 | tile(5));
}

TEST_F(HudSetupTest, SplitScreenPanelsForEachRaceKind) {
  const KindRow rows[] = {
      {"time race", {.kind = kKindRace, .split = true}, {}, 1},
      {"lap race, 12 laps, in both views", {.kind = kKindLap, .split = true, .laps = 13}, {0, kSlash, 1, 2}, 0},
      {"lap race, 5 laps", {.kind = kKindLap, .split = true, .laps = 6}, {0, kSlash, 5}, 0},
      {"stunt race without a target", {.kind = kKindStunt, .split = true, .target = 305}, {}, 1},
  };
  for (const KindRow& r : rows) {
    SCOPED_TRACE(r.what);
    boot();
    prepare(r.setup);
    ASSERT_EQ(set_up().result, 0u);
    Cells want;
    panel(want, 1, r.setup.kind, r.lap_field);
    panel(want, 15, r.setup.kind, r.lap_field);
    put_run(want, 11, 28, {A, A + 1});  // "ab"
    put(want, 25, 29, A + 2);           // "c"
    expect_tilemap(want);
    EXPECT_EQ(word(HudLapNumberOff), r.lap_number_off_after);
    EXPECT_EQ(word(LapDisplay), r.setup.laps) << "rider 1's count in both views";
    for (uint16_t a = StuntScoreDigits; a < 0x12BD; a += 2) EXPECT_EQ(word(a), kJunk);
    EXPECT_TRUE(alike(row_call(kHud_InitRaceLong_FastRom, 3), [&] { prepare(r.setup); }));
  }
}

// ---------------------------------------------------------------- [SECTION] the names

struct NameRow {
  const char* what;
  std::vector<uint8_t> name;
  std::vector<std::pair<int, uint16_t>> drawn;  // column, top word in row 11
};

TEST_F(HudSetupTest, PlayerNamesEndAtTheNameFieldsRightEdge) {
  const uint16_t sym = 0x3800 | symbol_tile(0x21);
  const NameRow rows[] = {
      {"a, b", {0x61, 0x62, 0xFF}, {{28, top(A)}, {29, top(A + 1)}}},
      {"eight letters",
       {0x7A, 0x79, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0xFF},
       {{22, top(35)}, {23, top(34)}, {24, top(A)}, {25, top(A + 1)}, {26, top(A + 2)}, {27, top(A + 3)},
        {28, top(A + 4)}, {29, top(A + 5)}}},
      {"$5F ends the length, not the walk; $41 is not drawn",
       {0x62, 0x5F, 0x41, 0x64, 0xFF},
       {{29, top(A + 1)}, {30, top(A + 3)}}},
      {"a symbol without a tile takes no column",
       {0x21, 0x23, 0x60, 0xFF},
       {{27, sym}, {28, 0x3878}}},
      {"the empty name", {0xFF, 0x61}, {}},
  };
  for (const NameRow& r : rows) {
    SCOPED_TRACE(r.what);
    HudRace s{.kind = kKindRace, .split = true, .name2 = {0xFF}};
    s.name1 = r.name;
    boot();
    prepare(s);
    ASSERT_EQ(set_up().result, 0u);
    Cells want;
    panel(want, 1, kKindRace);
    panel(want, 15, kKindRace);
    for (const auto& [column, word] : r.drawn) {
      want[cell(11, column)] = word;
      want[cell(12, column)] = uint16_t(word + 0x10);
    }
    expect_tilemap(want);
    EXPECT_TRUE(alike(row_call(kHud_InitRaceLong_FastRom, 3), [&] { prepare(s); }));
  }
}

// Player 2's name from its own profile in rows 25-26; the byte behind each
// profile number (player 2's profile behind player 1's) plays no part.
TEST_F(HudSetupTest, PlayerTwosNameFromItsProfile) {
  const HudRace s{.kind = kKindRace, .split = true, .name1 = {0x61, 0xFF}, .name2 = {0x7A, 0x21, 0xFF},
                .profile1 = 21, .profile2 = 5};
  boot();
  prepare(s);
  sram8(SaveP2Profile + 1, 0x44);  // the byte after player 2's profile
  ASSERT_EQ(set_up().result, 0u);
  Cells want;
  panel(want, 1, kKindRace);
  panel(want, 15, kKindRace);
  put(want, 11, 29, A);
  want[cell(25, 28)] = top(35);
  want[cell(26, 28)] = uint16_t(top(35) + 0x10);
  want[cell(25, 29)] = uint16_t(0x3800 | symbol_tile(0x21));
  want[cell(26, 29)] = uint16_t((0x3800 | symbol_tile(0x21)) + 0x10);
  expect_tilemap(want);
}

// ---------------------------------------------------------------- [SECTION] the work-RAM words

TEST_F(HudSetupTest, ClockSplitAndLapWordsForTheRedraws) {
  for (bool split : {false, true}) {
    SCOPED_TRACE(split ? "split screen" : "one player");
    boot();
    const HudRace s{.kind = kKindLap, .split = split, .laps = 4, .start = {2, 3, 4}};
    prepare(s);
    ASSERT_EQ(set_up().result, 0u);
    EXPECT_EQ(cpu().P & 0x30, 0x10) << "m = 0, x = 1";
    EXPECT_EQ(cpu().S, kStack);
    const uint16_t digits[5] = {2, 3, 4, 0, 0};
    for (int i = 0; i < 5; i++) {
      EXPECT_EQ(word(uint16_t(RaceClockDigits + 4 * i)), digits[i]) << "player 1, digit " << i;
      EXPECT_EQ(word(uint16_t(RaceClockDigits + 4 * i + 2)), digits[i]) << "player 2, digit " << i;
    }
    for (uint16_t a : kSpareWords) EXPECT_EQ(word(a), 0);
    EXPECT_EQ(word(ClockMode), kJunk);
    for (uint16_t a = LapSplitDisplay; a < LapSplitDisplay + 80; a++) ASSERT_EQ(wram(a), 0xFF);
    const uint16_t glyphs[4] = {char_word(2), char_word(3), char_word(4), char_word(0)};
    for (int i = 0; i < 4; i++) {
      const uint16_t o = uint16_t(4 * i);
      EXPECT_EQ(word(RaceClockGlyphs + o), glyphs[i]) << i;
      EXPECT_EQ(word(0x11A1 + o), glyphs[i]) << i;
      EXPECT_EQ(word(RaceClockGlyphs + o + 2), split ? glyphs[i] : kJunk) << i;
      EXPECT_EQ(word(0x11A3 + o), split ? glyphs[i] : kJunk) << i;
    }
    EXPECT_EQ(word(0x1199), 0);
    EXPECT_EQ(word(0x119D), 0);
    for (uint16_t a : {0x1195, 0x1197, 0x119B, 0x119F, 0x11B1, 0x11B3}) EXPECT_EQ(word(a), kJunk) << std::hex << a;
    EXPECT_EQ(word(LapDisplay), 4);
  }
}

// ---------------------------------------------------------------- [SECTION] every row

// Every row of both banks against the interpreter, entered with the state a
// split-screen set-up (or, at the one-player lap total, a lap race) has
// there, and a deadline at every block of the whole set-up.
TEST_F(HudSetupTest, EveryRowAlikeAndResumedFromEveryBlock) {
  const HudRace split{.kind = kKindLap, .split = true, .laps = 13, .start = {1, 2, 3},
                    .name1 = {0x21, 0x62, 0x23, 0x60, 0xFF}};
  const HudRace lap{.kind = kKindLap, .laps = 13};
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_HudSetup), {.prepare = [&](const RowRun& r) {
    const bool one_player = r.row.name == "Hud_InitRace_D6D8";
    prepare(one_player ? lap : split);
    if (r.row.name == "Hud_InitRace_CED1" || r.row.name == "Hud_InitRace_CF1D") {
      // Player 1's first character: the slot offset, the column counter.
      const uint16_t slot = uint16_t(16 * split.profile1);
      cpu().A = 0x0021;
      cpu().X = slot;
      w16(0x02, slot);
      w16(0x04, 8 - 4);
    } else if (one_player) {
      cpu().A = uint16_t(lap.laps - 1);
    }
  }});
  EXPECT_GT(at.at("Hud_InitRace").yields, 100u);
  EXPECT_TRUE(at.at("Hud_InitRace").count(0x01CED1)) << "the whole run yields at the letter test";
}

}  // namespace
