// The Cyks on the screen: one table over the vertical and horizontal
// limits of a placement (and the map's wrap) in both layouts, whole frames
// of scenarios written out byte for byte (rider 2 with and without
// RaceFrameFlags, flips, split-screen hiding, the split-line fix-ups, the
// tile choice and the mixed mode), and both rows against the interpreter
// with a yield at every block.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <cstdint>

#include "game/memory_map.h"
#include "game/race/cyk_screen_pos.h"
#include "game/race/cyk_screen_pos_listing.h"
#include "runtime/cpu_state.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

// The cameras lie 1536 pixels apart across and 768 down, so a rider near one is outside the
// other's limits and a case can place him in a single view.
constexpr uint16_t kView1X = 0x0800, kView1Y = 0x0400, kView2X = 0x0200, kView2Y = 0x0100;
// Entries 96-99 as Oam_InitBuffer might leave them (every flip bit set).
constexpr std::array<uint8_t, 16> kEntries = {0xA0, 0xA1, 0xA2, 0xE3, 0xB0, 0xB1, 0xB2, 0xF3,
                                              0xC0, 0xC1, 0xC2, 0xC3, 0xD0, 0xD1, 0xD2, 0xD3};
// The high byte holds two bits per entry, X bit 8 below the size bit: bits 0-1 for entry 96, 2-3
// for 97, 4-5 for 98 and 6-7 for 99.
constexpr uint16_t kEntry96 = 0x1501, kHigh = 0x1599;
constexpr uint32_t kViewHigh = 0x20A2;  // ViewOamHighByte in work RAM

// race() sets up the whole starting state, so a test's prepare calls it first and then overrides
// what its case changes. Running prepare again gives the comparison runs the same start.
class CykScreenPosTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_cyk_screen_pos::kListing);
    boot();
  }
  void w16(uint32_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1u) = uint8_t(v >> 8);
  }
  // The race's state at the call: m = x = 0, D = 0, DB $82; a 4096-pixel
  // map (MapWrapShift 4); the two cameras; the entries as they start.
  void race(uint16_t mode, uint16_t frame_flags, uint8_t high, uint8_t view_high1 = 0, uint8_t view_high2 = 0) {
    cpu().D = 0;
    cpu().DB = 0x82;
    cpu().S = 0x1FF0;
    set_p(0x00);
    widths(false, false);
    cpu().A = 0x1111;
    cpu().X = 0x2222;
    cpu().Y = 0x3333;
    at_master(7000);
    w16(MapWrapShift, 4);
    // The limits are in pixels times 16, the scale of a distance shifted by MapWrapShift. The low
    // one is inclusive and the high one exclusive: -49 gives -784 and is placed, -50 gives -800
    // and is hidden, 256 gives 4096 and is hidden.
    w16(ScreenXRangeLow, uint16_t(-49 * 16));
    w16(ScreenXRangeHigh, 256 * 16);
    w16(MapScrollLimit, 0x0FFF);
    w16(RaceScreenMode, mode);
    w16(RaceFrameFlags, frame_flags);
    w16(CameraX, kView1X);
    w16(CameraY, kView1Y);
    w16(CameraX + 2, kView2X);
    w16(CameraY + 2, kView2Y);
    for (unsigned i = 0; i < 16; i++) wram(kEntry96 + i) = kEntries[i];
    wram(kHigh) = high;
    wram(kViewHigh) = view_high1;
    wram(kViewHigh + 1) = view_high2;
    // Marker values that the tests do not expect as results: a byte still $55 or $77 afterwards
    // was not written, which tells byte stores from word stores.
    w16(RiderScreenState, 0x5555);
    w16(RiderScreenState + 2, 0x5555);
    w16(RiderScreenBand, 0x7777);
    w16(RiderScreenBand + 2, 0x7777);
    w16(RiderFacing, 0);
    w16(RiderFacing + 2, 0);
    w16(0x00, 0);
    w16(0x02, 0);
    sram16(SaveRaceMode, 0);  // no tile choice
    wram(0x2054) = 0;
  }
  // Riders are numbered from 1, and their words lie two bytes apart.
  void rider(unsigned r, uint16_t x, uint16_t y) {
    w16(RiderPosX + 2 * (r - 1), x);
    w16(RiderPosY + 2 * (r - 1), y);
  }
  // Entry n starts at index 4 * (n - 96), so rider 1's entry in view 1, number 98, is bytes 8 to
  // 11.
  std::array<uint8_t, 16> entries() {
    std::array<uint8_t, 16> e{};
    for (unsigned i = 0; i < 16; i++) e[i] = wram(kEntry96 + i);
    return e;
  }
  GuestResult place() { return run(row_call(kRace_UpdateCykScreenPos)); }
};

// ---------------------------------------------------------------- [SECTION] the limits

struct LimitCase {
  const char* what;
  bool split;
  int dy, dx;
  // A rider in the margin is placed, but with X bit 8 set: at -49 the low byte is $CF, and $1CF
  // read as nine bits is -49.
  bool placed, margin;
  uint8_t x, y;
  uint16_t band;  // one view only
};

// Rider 1 against view 1 at each limit (rider 2 placed well inside): entry
// 98's bytes, the left-margin and hidden marks, RiderScreenState and the
// band.
TEST_F(CykScreenPosTest, EachLimitPlacesOrHidesTheRider) {
  // With one view, lines -41 to 224 are placed; split, -41 to 111. The band is 0 from -32 to 207,
  // 1 above and 2 below, and a hidden rider also gets 0. A hidden entry goes to $70, $70.
  const LimitCase cases[] = {
      {"41 lines above", false, -41, 100, true, false, 0x64, 0xD7, 1},
      {"42 lines above", false, -42, 100, false, false, 0x70, 0x70, 0},
      {"line 224", false, 224, 100, true, false, 0x64, 0xE0, 2},
      {"line 225", false, 225, 100, false, false, 0x70, 0x70, 0},
      {"band top", false, -32, 100, true, false, 0x64, 0xE0, 0},
      {"band bottom", false, 207, 100, true, false, 0x64, 0xCF, 0},
      {"band below", false, 208, 100, true, false, 0x64, 0xD0, 2},
      {"49 pixels left", false, 10, -49, true, true, 0xCF, 0x0A, 0},
      {"50 pixels left", false, 10, -50, false, false, 0x70, 0x70, 0},
      {"256 pixels right", false, 10, 256, false, false, 0x70, 0x70, 0},
      {"255 pixels right", false, 10, 255, true, false, 0xFF, 0x0A, 0},
      {"split, line 111", true, 111, 100, true, false, 0x64, 0x6F, 0},
      {"split, line 112", true, 112, 100, false, false, 0x70, 0x70, 0},
      {"split, 41 lines above", true, -41, 3, true, false, 0x03, 0xD7, 0},
      {"split, 42 lines above", true, -42, 3, false, false, 0x70, 0x70, 0},
      {"split, 49 pixels left", true, 0, -49, true, true, 0xCF, 0x00, 0},
      {"split, 255 pixels right", true, 0, 255, true, false, 0xFF, 0x00, 0},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto prepare = [&] {
      // $1F starts with entry 98's X bit 8 (bit 4) set, so the one-view path must clear it for a
      // plain placement to end at $0F.
      race(c.split ? 1 : 0, 0, 0x1F);
      rider(1, uint16_t(kView1X + c.dx), uint16_t(kView1Y + c.dy));
      rider(2, kView1X + 120, kView1Y + 60);
    };
    prepare();
    ASSERT_EQ(place().result, 0u);
    const auto e = entries();
    EXPECT_EQ(e[8], c.x);
    EXPECT_EQ(e[9], c.y);
    // The mark is 0 just for a rider placed clear of the left margin; margin and hidden both give
    // 1.
    EXPECT_EQ(wram(RiderScreenState), c.placed && !c.margin ? 0 : 1);
    EXPECT_EQ(wram(RiderScreenState + 1), 0x55) << "its high byte untouched";
    if (c.split) {
      EXPECT_EQ(wram(kHigh), c.margin ? 0x3F : 0x1F);
    } else {
      EXPECT_EQ(wram(kHigh), c.margin || !c.placed ? 0x3F : 0x0F) << "entry 98's X bit 8 cleared first";
    }
    // $A5 sets X bit 8 for entries 96 and 97, view 2's pair, and gives 98 and 99 the large size
    // with the bit clear. The margin adds $10, entry 98's X bit 8.
    EXPECT_EQ(wram(kViewHigh), (c.split ? 0xA5 : 0x00) | (c.margin ? 0x10 : 0x00));
    // The work words keep the distances: for dx -49, $00 holds $0FCF (within the map) and $06
    // holds $FCF0 (shifted for the limit test).
    if (c.placed && !c.split) {
      EXPECT_EQ(wram16(0x02), uint16_t(c.dy));
      EXPECT_EQ(wram16(0x00), uint16_t(c.dx & 0x0FFF));
      EXPECT_EQ(wram16(0x06), uint16_t(c.dx << 4));
    }
    if (!c.split) {
      EXPECT_EQ(wram16(RiderScreenBand), c.band);
    }
    EXPECT_EQ(cpu().P & 0x30, 0x00);
    EXPECT_TRUE(alike(row_call(kRace_UpdateCykScreenPos), prepare));
  }
}

// The map's wrap: 10 against a camera at 4090 is 16 pixels right.
TEST_F(CykScreenPosTest, ThePlacementMeasuresAcrossTheMapsWrap) {
  const auto prepare = [&] {
    race(0, 0, 0x00);
    w16(CameraX, 4090);
    rider(1, 10, kView1Y + 20);
  };
  prepare();
  ASSERT_EQ(place().result, 0u);
  EXPECT_EQ(wram16(0x00), 0x0010) << "DX $F010 within the map's width";
  // The shift drops the top four bits of $F010, which is what makes the wrap work: $0100 lies
  // inside the limits, so the rider is placed at X 16.
  EXPECT_EQ(wram16(0x06), 0x0100);
  EXPECT_EQ(wram(0x1509), 0x10);
  EXPECT_EQ(wram(RiderScreenState), 0);
  EXPECT_TRUE(alike(row_call(kRace_UpdateCykScreenPos), prepare));
}

// ---------------------------------------------------------------- [SECTION] whole frames

struct FrameCase {
  const char* what;
  uint16_t mode, frame_flags;
  uint8_t high;                       // $1599 before
  int r1[2], r2[2];                   // rider positions from view 1's camera (dx, dy)
  // The low byte decides the flip: 1 keeps bit $40 in a placed rider's attributes ($C3), while 0
  // and $0100 both clear it ($83).
  uint16_t facing1, facing2;
  // Bit 3 of the save mode turns the tile choice on, so $08 and $F8 use it and $F7 does not. Set 0
  // gives rider 1 tile $00 and rider 2 $88; set 1 gives $08 and $80.
  uint8_t save_mode, tile_set;        // SaveRaceMode, $7E:2054
  // Rider 1 has entry 98 in view 1 and 97 in view 2; rider 2 has 99 and 96.
  uint8_t entries[16];                // 96-99 after
  // View 2's byte starts from $5A, the reverse of view 1's $A5: entries 98 and 99 get X bit 8
  // there. Each state mark is for the rider in his own view when split.
  uint8_t high_after, view_high1, view_high2, state1, state2;
  uint16_t band1, band2;
};

// Added to a position in view 2, these give the offset from view 1's camera that r1 and r2 expect:
// kIn2X + 16 is -1520, which puts the rider at $0210, 16 right of camera 2.
constexpr int kIn2X = int(kView2X) - int(kView1X), kIn2Y = int(kView2Y) - int(kView1Y);  // view 2's origin

TEST_F(CykScreenPosTest, WholeFramesLeaveTheEntriesAndBytesTheyShould) {
  // The split-line fix-up moves an entry 16 pixels and raises its tile by 2. Shifted right, entry
  // 96 goes from X 0 to $10 with tile $8A for $88; from -15 it comes to 1 and loses X bit 8.
  // Shifted left from 0, entry 97 becomes $F0 and gains that bit ($5E for $5A). With one view,
  // rider 2 is placed when either byte of RaceFrameFlags is set, but a zero low byte still puts
  // $88 in the attributes of entries 96 and 99.
  const FrameCase cases[] = {
      {"one view, rider 2 not placed", 0, 0, 0xFF, {100, 100}, {120, 60}, 0, 0, 0x00, 0,
       {0xA0, 0xA1, 0xA2, 0x88, 0xB0, 0xB1, 0xB2, 0xF3, 0x64, 0x64, 0xC2, 0x83, 0xD0, 0xD1, 0xD2, 0x88},
       0xEF, 0x00, 0x00, 0, 0, 0x0000, 0x7777},
      {"one view, rider 2 above the screen", 0, 1, 0xFF, {100, 210}, {120, -60}, 1, 0, 0x00, 0,
       {0xA0, 0xA1, 0xA2, 0xE3, 0xB0, 0xB1, 0xB2, 0xF3, 0x64, 0xD2, 0xC2, 0xC3, 0x70, 0x70, 0xD2, 0x93},
       0xEF, 0x00, 0x00, 0, 0, 0x0002, 0x0002},
      {"one view, rider 2 in the left margin", 0, 0x0100, 0x00, {100, 100}, {-30, 20}, 0, 0x0100, 0x00, 0,
       {0xA0, 0xA1, 0xA2, 0x88, 0xB0, 0xB1, 0xB2, 0xF3, 0x64, 0x64, 0xC2, 0x83, 0xE2, 0x14, 0xD2, 0x88},
       0x60, 0x00, 0x00, 0, 0, 0x0000, 0x0000},
      {"split, rider 1 hidden in view 2", 1, 0, 0x00, {-20, 50}, {120, 60}, 0, 0, 0x00, 0,
       {0x30, 0x30, 0x88, 0xA3, 0x30, 0x30, 0x00, 0xB3, 0xEC, 0x32, 0xC2, 0x83, 0x78, 0x3C, 0xD2, 0x93},
       0x30, 0xB5, 0x5A, 1, 1, 0x7700, 0x7700},
      {"split, entry 97 at the right edge, entry 96 shifted left", 1, 0, 0x00,
       {kIn2X + 245, kIn2Y + 20}, {kIn2X, kIn2Y - 32}, 0, 0x0100, 0x00, 0,
       {0xF0, 0x50, 0x8A, 0xA3, 0x30, 0x30, 0x00, 0xB3, 0x70, 0x70, 0xC2, 0x83, 0x70, 0x70, 0xD2, 0x93},
       0x00, 0xA5, 0x5B, 1, 0, 0x7700, 0x7700},
      {"split, entry 97 left alone, entry 96 shifted right", 1, 0, 0x00,
       {kIn2X + 16, kIn2Y}, {kIn2X, kIn2Y - 32}, 0, 0, 0x00, 0,
       {0x10, 0x50, 0x8A, 0xA3, 0x10, 0x70, 0x00, 0xB3, 0x70, 0x70, 0xC2, 0x83, 0x70, 0x70, 0xD2, 0x93},
       0x00, 0xA5, 0x5A, 1, 0, 0x7700, 0x7700},
      {"split, flipped entry 97 shifted left, entry 96 back from the margin", 1, 0, 0x00,
       {kIn2X, kIn2Y - 32}, {kIn2X - 15, kIn2Y}, 1, 0, 0x00, 0,
       {0x01, 0x70, 0x8A, 0xA3, 0xF0, 0x50, 0x02, 0xF3, 0x70, 0x70, 0xC2, 0x83, 0x70, 0x70, 0xD2, 0x93},
       0x03, 0xA5, 0x5E, 1, 1, 0x7700, 0x7700},
      {"one view, plain tiles", 0, 0, 0xFF, {100, 100}, {120, 60}, 0, 0, 0x08, 0,
       {0xA0, 0xA1, 0xA2, 0x88, 0xB0, 0xB1, 0xB2, 0xF3, 0x64, 0x64, 0x00, 0x83, 0xD0, 0xD1, 0x88, 0x88},
       0xEF, 0x00, 0x00, 0, 0, 0x0000, 0x7777},
      {"split, the other tile set", 1, 0, 0x00, {-20, 50}, {120, 60}, 0, 0, 0xF8, 1,
       {0x30, 0x30, 0x80, 0xA3, 0x30, 0x30, 0x08, 0xB3, 0xEC, 0x32, 0x08, 0x83, 0x78, 0x3C, 0x80, 0x93},
       0x30, 0xB5, 0x5A, 1, 1, 0x7700, 0x7700},
      {"tile choice off with bit 3 clear", 1, 0, 0x00, {-20, 50}, {120, 60}, 0, 0, 0xF7, 1,
       {0x30, 0x30, 0x88, 0xA3, 0x30, 0x30, 0x00, 0xB3, 0xEC, 0x32, 0xC2, 0x83, 0x78, 0x3C, 0xD2, 0x93},
       0x30, 0xB5, 0x5A, 1, 1, 0x7700, 0x7700},
      {"mixed mode", 0x0100, 1, 0x10, {-20, 210}, {120, 300}, 0, 0, 0x00, 0,
       {0x30, 0x30, 0xA2, 0xA3, 0x30, 0x30, 0xB2, 0xB3, 0xEC, 0xD2, 0xC2, 0x83, 0x70, 0x70, 0xD2, 0x93},
       0xF0, 0x10, 0x5A, 1, 1, 0x0000, 0x0000},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto prepare = [&] {
      race(c.mode, c.frame_flags, c.high);
      rider(1, uint16_t(kView1X + c.r1[0]), uint16_t(kView1Y + c.r1[1]));
      rider(2, uint16_t(kView1X + c.r2[0]), uint16_t(kView1Y + c.r2[1]));
      // These must follow race(), which resets them to zero.
      w16(RiderFacing, c.facing1);
      w16(RiderFacing + 2, c.facing2);
      sram16(SaveRaceMode, c.save_mode);
      wram(0x2054) = c.tile_set;
    };
    prepare();
    ASSERT_EQ(place().result, 0u);
    std::array<uint8_t, 16> want{};
    std::copy(std::begin(c.entries), std::end(c.entries), want.begin());
    EXPECT_EQ(entries(), want);
    EXPECT_EQ(wram(kHigh), c.high_after);
    EXPECT_EQ(wram(kViewHigh), c.view_high1);
    EXPECT_EQ(wram(kViewHigh + 1), c.view_high2);
    EXPECT_EQ(wram16(RiderScreenState), 0x5500 | c.state1);
    EXPECT_EQ(wram16(RiderScreenState + 2), 0x5500 | c.state2);
    // Split mode clears just the low byte ($7700), one view writes the word, and $7777 means that
    // rider 2's band was never stored.
    EXPECT_EQ(wram16(RiderScreenBand), c.band1);
    EXPECT_EQ(wram16(RiderScreenBand + 2), c.band2);
    EXPECT_EQ(cpu().P & 0x30, 0x00);
    EXPECT_TRUE(alike(row_call(kRace_UpdateCykScreenPos), prepare));
    EXPECT_TRUE(alike(row_call(kRace_UpdateCykScreenPosLong, 3), prepare));
  }
}

// ---------------------------------------------------------------- [SECTION] every row, yields

TEST_F(CykScreenPosTest, EveryRowMatchesTheInterpreterAndResumesFromEveryBlock) {
  // $0100 is the mixed case: the word is non-zero but its low byte is zero, so a byte test and a
  // word test of the mode disagree.
  for (uint16_t mode : {0, 1, 0x0100}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_CykSprites), {.prepare = [&](const RowRun&) {
                                 race(mode, 1, 0x00);
                                 // Rider 1 stands in view 1's left margin and rider 2 in view 2's,
                                 // with a flip and the tile choice on, to take the run through
                                 // those branches.
                                 rider(1, uint16_t(kView1X - 20), uint16_t(kView1Y + 50));
                                 rider(2, uint16_t(kView2X - 15), kView2Y);
                                 w16(RiderFacing, 1);
                                 sram16(SaveRaceMode, 0x08);
                               }});
    // The minimum makes sure the row really was interrupted at many blocks.
    EXPECT_GT(at.at("Race_UpdateCykScreenPos").yields, 30u);
  }
}

}  // namespace
