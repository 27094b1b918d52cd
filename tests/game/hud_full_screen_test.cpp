// The one-player HUD redraw: the element chain over a table of pending
// requests (the element served, the request words after the call and every
// tilemap word of the HUD), the arrow pass over progress differences,
// phases, erase codes and gates, each call also run natively against the
// interpreter, and every row of the family (the bank-$01 row too) with a
// deadline at every block resumed to the unbroken end.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/memory_map.h"
#include "game/race/hud_full_screen.h"
#include "game/race/hud_full_screen_listing.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "snes/snes.h"
#include "tests/support/family_rows.h"
#include "tests/game/hud_tilemap_fixture.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint16_t kStack = 0x1FF0;
constexpr uint16_t kMarker = 0x1234;  // every HUD cell before the call

// HudCharTiles: distinct tiles below $F0.
uint8_t tile(unsigned code) { return uint8_t(0x40 + code); }
// VRAM word address of a HUD cell, 32 words to a row: cell(2, 24) = $1800 + 64 + 24 = $1858.
uint16_t cell(int row, int column) { return uint16_t(0x1800 + 32 * row + column); }

using Cells = std::map<uint16_t, uint16_t>;
using Words = std::vector<std::pair<uint16_t, uint16_t>>;

// A glyph two cells tall: $3800 | tile above, + $10 below.
void glyph(Cells& c, int row, int column, uint8_t t) {
  c[cell(row, column)] = uint16_t(0x3800 | t);
  // The $10 is added to the whole word, so a tile of $F0 or more carries into the high byte: $38F8
  // gives $3908. tile() stays below that for the codes used here.
  c[cell(row + 1, column)] = uint16_t((0x3800 | t) + 0x10);
}
// `last` is included.
void fill(Cells& c, int row, int first, int last, uint16_t w) {
  for (int col = first; col <= last; col++) c[cell(row, col)] = w;
}

// The glyph codes the producers leave (tile bytes; the high bytes of the
// words are junk the redraw must not use).
constexpr uint8_t kClock[4] = {0x21, 0x22, 0x23, 0x24};
constexpr uint8_t kSplit1[4] = {0x31, 0x32, 0x33, 0x34}, kSign1 = 0x35;
constexpr uint8_t kSplit2[4] = {0x61, 0x62, 0x63, 0x64}, kSign2 = 0x65;
constexpr uint8_t kScore[3] = {0x71, 0x72, 0x73};
constexpr uint16_t kClockAt[4] = {0x0E25, 0x0E29, 0x0E2D, 0x0E31};
// The two riders' digits alternate every two bytes: rider 1's first at $11A1, rider 2's first at
// $11A3, rider 1's second at $11A5. The sign bytes follow at $11B1 and $11B3.
constexpr uint16_t kSplit1At[4] = {0x11A1, 0x11A5, 0x11A9, 0x11AD};
constexpr uint16_t kSplit2At[4] = {0x11A3, 0x11A7, 0x11AB, 0x11AF};
uint8_t name_code(int i) { return uint8_t(0x90 + i); }

// The request words all work alike: 0 is idle, a positive word draws the element. For the clock
// and the splits a word with bit 15 set blanks it instead.
constexpr uint16_t kLapRequest = LapDisplayRequest, kLapBase = LapDisplay, kClockRequest = HudRequestWords + 4,
                   kSplit1Request = HudRequestWords, kSplit2Request = HudRequestWords + 2,
                   kScoreRequest = StuntScoreDigits + 12, kNameReady = StuntNameReady, kScoreIdle = HudScoreIdle,
                   kShown1 = HudSplitShown, kShown2 = HudSplitShown + 2, kDrawn = HintArrowDrawn,
                   kLength = HintArrowLength, kPhase = HudArrowPhase, kFrames = HudFrameCount, kLoop = RaceParity,
                   kSuppress = RiderProgress + 4;

// Columns 25 and 28 lie between the digits and are not written, so they must still hold the marker
// after the call.
Cells clock_cells(const uint8_t (&d)[4]) {
  Cells c;
  const int cols[4] = {24, 26, 27, 29};
  for (int i = 0; i < 4; i++) glyph(c, 2, cols[i], d[i]);
  return c;
}
// Seven glyphs in columns 13-19, rows 5-6 for rider 1 and 20-21 for rider 2. A non-zero
// HudLapDigits word of that rider selects layout A, zero layout B; they differ in where the
// separators fall. In layout A rider 2's sign comes from character 44 and not from the stored sign
// byte.
Cells split_cells(int rider, bool layout_a) {
  Cells c;
  const int row = rider == 1 ? 5 : 20;
  const uint8_t* d = rider == 1 ? kSplit1 : kSplit2;
  const uint8_t sign = layout_a && rider == 2 ? tile(44) : rider == 1 ? kSign1 : kSign2;
  const uint8_t sep = tile(36);
  const std::array<uint8_t, 7> a = {sign, d[0], sep, d[1], d[2], sep, d[3]};
  const std::array<uint8_t, 7> b = {sign, sep, d[0], d[1], sep, d[2], d[3]};
  for (int i = 0; i < 7; i++) glyph(c, row, 13 + i, layout_a ? a[size_t(i)] : b[size_t(i)]);
  return c;
}
Cells blank_rows(int row, int first, int last) {
  Cells c;
  fill(c, row, first, last, 0x3880);
  fill(c, row + 1, first, last, 0x3880);
  return c;
}
// Letters follow the digits in the character codes, A being 10, so F is 15 and H is 17.
Cells finish_cells() {
  Cells c;
  const unsigned codes[6] = {15, 18, 23, 18, 28, 17};
  for (int i = 0; i < 6; i++) glyph(c, 2, 1 + i, tile(codes[i]));
  return c;
}
// Each digit has a fixed column; a missing one leaves its cells untouched and the others do not
// move up.
Cells score_cells(bool hundreds, bool tens) {
  Cells c;
  if (hundreds) glyph(c, 24, 23, kScore[0]);
  if (tens) glyph(c, 24, 24, kScore[1]);
  glyph(c, 24, 25, kScore[2]);
  return c;
}
// The name's bytes are already tiles, so they are expected as stored, without going through
// HudCharTiles.
Cells name_cells() {
  Cells c;
  for (int i = 0; i < 16; i++) glyph(c, 10, 8 + i, name_code(i));
  return c;
}

// `want` is complete: a cell it leaves out must still hold the marker. `after` is a selection, and
// words not named there go unchecked.
struct ChainRow {
  const char* what;
  Words set;     // words written over the idle state
  Cells want;    // every HUD word the call writes
  Words after;   // words after the call
};

// The order of service is lap, clock, rider 1's split, rider 2's split, score, name. One call
// serves the first request that can be served and leaves later ones pending. The lap shown is
// LapDisplay - LapCount, 14 - 2 = 12, and a LapCount of 0 gives FINISH. A request that has to
// wait, such as a lap number while HudLapNumberOff is set or a split's blanking while its rider's
// RiderRaceOver is non-zero, stays pending without holding up the rest.
std::vector<ChainRow> chain_rows() {
  Cells lap7, lap12;
  glyph(lap7, 2, 2, tile(7));
  glyph(lap12, 2, 2, tile(2));
  glyph(lap12, 2, 1, tile(1));
  // The high byte is kept from glyph to glyph, not loaded afresh: once $38F8 + $10 has made it
  // $39, code $22 comes out as $3922 and $3932.
  Cells carry;  // a clock code of $F8: its lower cell and every glyph after it carry
  carry[cell(2, 24)] = 0x38F8;
  carry[cell(3, 24)] = 0x3908;
  carry[cell(2, 26)] = 0x3922;
  carry[cell(3, 26)] = 0x3932;
  carry[cell(2, 27)] = 0x3923;
  carry[cell(3, 27)] = 0x3933;
  carry[cell(2, 29)] = 0x3924;
  carry[cell(3, 29)] = 0x3934;
  // In the score rows a word with bit 15 set at $12F1 drops the hundreds and one at $12ED the
  // tens, each independently of the other. HudScoreIdle becomes 1 when the chain reaches the score
  // and finds no request, even if it then draws a name.
  return {
      {"nothing pending", {}, {}, {{kScoreIdle, 1}}},
      {"lap 7: units only", {{kLapRequest, 1}, {kLapBase, 9}, {LapCount, 2}}, lap7, {{kLapRequest, 0}}},
      {"lap 12: units and tens", {{kLapRequest, 1}, {kLapBase, 14}, {LapCount, 2}}, lap12, {{kLapRequest, 0}}},
      {"FINISH", {{kLapRequest, 1}, {kLapBase, 3}, {LapCount, 0}}, finish_cells(), {{kLapRequest, 0}}},
      {"FINISH whatever HudLapNumberOff holds",
       {{kLapRequest, 1}, {LapCount, 0}, {HudLapNumberOff, 1}}, finish_cells(), {{kLapRequest, 0}}},
      {"lap request left pending: the clock is served",
       {{kLapRequest, 1}, {LapCount, 3}, {HudLapNumberOff, 1}, {kClockRequest, 1}, {kScoreRequest, 1}},
       clock_cells(kClock), {{kLapRequest, 1}, {kClockRequest, 0}, {kScoreRequest, 1}}},
      {"lap before clock", {{kLapRequest, 1}, {kLapBase, 9}, {LapCount, 2}, {kClockRequest, 1}}, lap7,
       {{kLapRequest, 0}, {kClockRequest, 1}}},
      {"clock drawn", {{kClockRequest, 1}, {kScoreRequest, 1}}, clock_cells(kClock),
       {{kClockRequest, 0}, {kScoreRequest, 1}}},
      {"clock blanked", {{kClockRequest, 0xFFFF}}, blank_rows(2, 24, 30), {{kClockRequest, 0}}},
      {"clock code $F8 carries", {{kClockRequest, 1}, {0x0E25, 0x00F8}}, carry, {{kClockRequest, 0}}},
      {"rider 1's split, layout A", {{kSplit1Request, 1}, {HudLapDigits, 2}}, split_cells(1, true),
       {{kSplit1Request, 0}, {kShown1, 1}}},
      {"rider 1's split, layout B", {{kSplit1Request, 1}, {kSplit2Request, 1}}, split_cells(1, false),
       {{kSplit1Request, 0}, {kShown1, 1}, {kSplit2Request, 1}}},
      {"rider 2's split, layout A (character 44)", {{kSplit2Request, 1}, {HudLapDigits + 2u, 0x8000}},
       split_cells(2, true), {{kSplit2Request, 0}, {kShown2, 1}}},
      {"rider 2's split, layout B", {{kSplit2Request, 1}, {kShown2, 1}}, split_cells(2, false),
       {{kSplit2Request, 0}, {kShown2, 1}}},
      {"rider 1's blank waits on RiderRaceOver; rider 2's split served",
       {{kSplit1Request, 0xFFFF}, {RiderRaceOver, 1}, {kShown1, 1}, {kSplit2Request, 1}}, split_cells(2, false),
       {{kSplit1Request, 0xFFFF}, {kShown1, 1}, {kSplit2Request, 0}, {kShown2, 1}}},
      {"rider 1's blank waits; the score served",
       {{kSplit1Request, 0xFFFF}, {RiderRaceOver, 0x8000}, {kScoreRequest, 1}}, score_cells(true, true),
       {{kSplit1Request, 0xFFFF}, {kScoreRequest, 0}}},
      {"rider 1's split blanked", {{kSplit1Request, 0x8000}, {kShown1, 1}, {kSplit2Request, 1}},
       blank_rows(5, 13, 19), {{kSplit1Request, 0}, {kShown1, 0}, {kSplit2Request, 1}}},
      {"rider 2's split blanked", {{kSplit2Request, 0xFFFF}, {kShown2, 1}, {RiderRaceOver, 1}},
       blank_rows(20, 13, 19), {{kSplit2Request, 0}, {kShown2, 0}}},
      {"rider 2's blank waits too", {{kSplit2Request, 0xFFFF}, {kShown2, 1}, {RiderRaceOver + 2u, 1}}, {},
       {{kSplit2Request, 0xFFFF}, {kShown2, 1}, {kScoreIdle, 1}}},
      {"score: all three digits", {{kScoreRequest, 1}, {kNameReady, 1}}, score_cells(true, true),
       {{kScoreRequest, 0}, {kNameReady, 1}, {kScoreIdle, 0}}},
      {"score: no hundreds", {{kScoreRequest, 2}, {0x12F1, 0x8000}}, score_cells(false, true), {{kScoreRequest, 0}}},
      {"score: no tens", {{kScoreRequest, 1}, {0x12ED, 0xFFFF}}, score_cells(true, false), {{kScoreRequest, 0}}},
      {"score: units only", {{kScoreRequest, 1}, {0x12ED, 0xFFFF}, {0x12F1, 0xFFFF}}, score_cells(false, false),
       {{kScoreRequest, 0}}},
      {"stunt name", {{kNameReady, 1}}, name_cells(), {{kNameReady, 0}, {kScoreIdle, 1}}},
  };
}

class HudFullScreenTest : public HudTilemapTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_hud_full_screen::kListing);
    // The character table has to be in the ROM before boot(). The mask clears bit 23, which turns
    // a bank of $80 or above into its lower mirror.
    for (unsigned n = 0; n < 0x80; n++) rom().put8((HudCharTiles + n) & 0x7FFFFF, tile(n));
    boot();
  }

  // The race NMI handler's state at the JSL: m = 1, x = 0, D = 0, DB $00;
  // the HUD holds markers, every request is idle, the arrow pass off.
  void prepare(const Words& set) {
    // Everything below is laid over this entry state, and the caller's words come last of all.
    hud_redraw_entry(kMarker, kStack);
    for (int i = 0; i < 4; i++) w16(kClockAt[i], uint16_t(0xEE00 | kClock[i]));
    for (int i = 0; i < 4; i++) w16(kSplit1At[i], uint16_t(0xEE00 | kSplit1[i]));
    for (int i = 0; i < 4; i++) wram(kSplit2At[i]) = kSplit2[i];
    wram(0x11B1) = kSign1;
    wram(0x11B3) = kSign2;
    for (int i = 0; i < 3; i++) w16(uint16_t(StuntScoreDigits + 4 * i), uint16_t(0xEE00 | kScore[i]));
    for (int i = 0; i < 16; i++) wram(uint16_t(StuntNameText + i)) = name_code(i);
    for (uint16_t a : {kLapRequest, kClockRequest, kSplit1Request, kSplit2Request, kScoreRequest, kNameReady,
                       kScoreIdle, kShown1, kShown2, kDrawn, kLength, kPhase, kFrames, kLoop, kSuppress,
                       uint16_t(RiderRaceOver), uint16_t(RiderRaceOver + 2u), uint16_t(HudLapNumberOff),
                       uint16_t(HudLapDigits), uint16_t(HudLapDigits + 2u), uint16_t(0x12F1), uint16_t(0x12ED)})
      w16(a, 0);
    // LapCount is non-zero so that a lap request draws a number unless a row asks for FINISH.
    w16(LapCount, 5);
    w16(kLapBase, 5);
    // A word with bit 15 set means no arrow, so nothing is drawn by the arrow pass until a test
    // sets a direction.
    w16(HintArrowState, 0xFFFF);
    // Written in order, so a later pair for the same address wins: {kLoop, 1} followed by {kLoop,
    // 0} leaves 0. The tests with a common prefix rely on this.
    for (const auto& [a, v] : set) w16(a, v);
  }

  GuestResult redraw(bool native = true) {
    Call c = row_call(kHud_UpdateFullScreenNmi_FastRom, 3);
    if (!native) c.native = nullptr;
    return run(c);
  }

  void expect_tilemap(const std::map<uint16_t, uint16_t>& want) { expect_hud_tilemap(want, kMarker); }
};

TEST_F(HudFullScreenTest, ServesOnePendingElementInOrder) {
  for (const ChainRow& r : chain_rows()) {
    SCOPED_TRACE(r.what);
    boot();
    prepare(r.set);
    ASSERT_EQ(redraw().result, 0u);
    expect_tilemap(r.want);
    for (const auto& [a, v] : r.after) EXPECT_EQ(wram16(a), v) << "word $" << std::hex << a;
    EXPECT_EQ(cpu().P & 0x30, 0) << "returns with 16-bit registers";
    EXPECT_EQ(cpu().DB, 0x00);
    EXPECT_EQ(cpu().D, 0x0000);
    // VMAIN is written exactly once, whatever is served, even when nothing is. $80 moves the VRAM
    // address on by one word after each high-byte write.
    EXPECT_EQ(written(0x2115), std::vector<uint8_t>{0x80});
    // The frame counter advances in every row, so it does not depend on which element was served.
    EXPECT_EQ(wram16(kFrames), 1u);
    EXPECT_TRUE(alike(row_call(kHud_UpdateFullScreenNmi_FastRom, 3), [&] { prepare(r.set); }));
  }
}

// The frame count wraps by its low three bits, not by a compare with 8: $000F + 1 = $0010 goes to
// 0 as 7 + 1 does. The phase steps only on that wrap and itself runs 0-3, so 3 returns to 0.
TEST_F(HudFullScreenTest, CountersStepThePhaseEveryEighthCall) {
  struct {
    uint16_t frames, phase, frames_after, phase_after;
  } const rows[] = {{0, 0, 1, 0}, {6, 2, 7, 2}, {7, 0, 0, 1}, {7, 3, 0, 0}, {0x000F, 1, 0, 2}};
  for (const auto& r : rows) {
    boot();
    prepare({{kFrames, r.frames}, {kPhase, r.phase}});
    ASSERT_EQ(redraw().result, 0u);
    EXPECT_EQ(wram16(kFrames), r.frames_after);
    EXPECT_EQ(wram16(kPhase), r.phase_after);
  }
}

// The arrow length by progress difference and phase, drawn as the right
// arrow (segment 1 in column 28, farthest first).
TEST_F(HudFullScreenTest, ArrowLengthFollowsDifferenceAndPhase) {
  // d is rider 2's progress minus rider 1's. The expected lengths fit the sign bits of d - 10 and
  // then d - 20: a negative first result gives 1, a negative second one a longest length of 2,
  // otherwise 3. So $800A - 10 = $8000 gives 1, while $8000 - 10 = $7FF6 and $8000 - 20 = $7FEC
  // give 3. The phase then shortens the arrow: 3, 2, 1, 0 for the longest, 2, 1, 0 and 2 again for
  // the middle one; length 1 does not change.
  struct {
    uint16_t d;
    std::array<uint16_t, 4> by_phase;
  } const rows[] = {{9, {1, 1, 1, 1}},      {10, {2, 1, 0, 2}},      {19, {2, 1, 0, 2}},
                    {20, {3, 2, 1, 0}},     {0xFFFF, {1, 1, 1, 1}},  {0x8000, {3, 2, 1, 0}},
                    {0x800A, {1, 1, 1, 1}}, {0x7FFF, {3, 2, 1, 0}}};
  for (const auto& r : rows) {
    for (uint16_t phase = 0; phase < 4; phase++) {
      SCOPED_TRACE("d = " + std::to_string(r.d) + ", phase " + std::to_string(phase));
      // The frame count is left at 0, so this call does not step the phase set here. Starting from
      // $0100 makes the length depend on the difference and not on one rider's count. In $7FFC
      // only bits 1-0 choose the form, here 0 for right; the other set bits must be ignored.
      const Words set = {{kLoop, 1}, {kPhase, phase}, {RiderProgress, 0x0100},
                         {uint16_t(RiderProgress + 2u), uint16_t(0x0100 + r.d)}, {HintArrowState, 0x7FFC}};
      boot();
      prepare(set);
      ASSERT_EQ(redraw().result, 0u);
      const uint16_t len = r.by_phase[phase];
      EXPECT_EQ(wram16(kLength), len);
      EXPECT_EQ(wram16(kDrawn), 2u) << "the code is stored whatever the length";
      Cells want;
      // Length 3 fills columns 28, 27 and 26, length 1 only column 28, and length 0 leaves `want`
      // empty, so every cell must keep its marker.
      for (int seg = 1; seg <= len; seg++) {
        want[cell(14, 29 - seg)] = 0x3847;
        want[cell(15, 29 - seg)] = 0x3857;
      }
      expect_tilemap(want);
      EXPECT_TRUE(alike(row_call(kHud_UpdateFullScreenNmi_FastRom, 3), [&] { prepare(set); }));
    }
  }
}

// The forms of HintArrowState bits 1-0 at length 3, the up form with and
// without the split shown.
TEST_F(HudFullScreenTest, ArrowForms) {
  // The vertical arrows are two columns wide and grow downwards by one row a segment.
  auto rows2 = [](int row, int col, uint16_t l, uint16_t r, int segs) {
    Cells c;
    for (int s = 0; s < segs; s++) {
      c[cell(row + s, col)] = l;
      c[cell(row + s, col + 1)] = r;
    }
    return c;
  };
  Cells left;
  for (int s = 0; s < 3; s++) {
    left[cell(14, 5 + s)] = 0x3846;
    left[cell(15, 5 + s)] = 0x3856;
  }
  // The code stored for the next pass's erasing is not the state itself: 1 is left, 2 right, $FFFE
  // up and $FFFF down. The up arrow would cover rows 4-6, but rows 5 and 6 belong to rider 1's
  // split, so with the split shown only row 4 is drawn. The down arrow starts at row 24 and takes
  // no notice of it.
  struct {
    const char* what;
    uint16_t state, shown;
    uint16_t code;
    Cells want;
  } const rows[] = {
      {"left", 0x0001, 0, 1, left},
      {"up", 0x0002, 0, 0xFFFE, rows2(4, 15, 0x3848, 0x3849, 3)},
      {"up with the split shown: row 4 only", 0x7FFE, 1, 0xFFFE, rows2(4, 15, 0x3848, 0x3849, 1)},
      {"up with the shown word 2", 0x0002, 2, 0xFFFE, rows2(4, 15, 0x3848, 0x3849, 1)},
      {"down", 0x0003, 1, 0xFFFF, rows2(24, 15, 0x384A, 0x384B, 3)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // A difference of 30 in phase 0 gives the full length of 3.
    const Words set = {{kLoop, 1}, {RiderProgress + 2u, 30}, {HintArrowState, r.state}, {kShown1, r.shown}};
    boot();
    prepare(set);
    ASSERT_EQ(redraw().result, 0u);
    EXPECT_EQ(wram16(kDrawn), r.code);
    expect_tilemap(r.want);
    EXPECT_TRUE(alike(row_call(kHud_UpdateFullScreenNmi_FastRom, 3), [&] { prepare(set); }));
  }
}

// Erasing by the code of the last pass, with no arrow drawn after it; and
// the gates and the pass that does not run.
TEST_F(HudFullScreenTest, ErasesTheLastArrowAndHonoursTheGates) {
  // A block of `rows` rows filled with the word that erases an arrow; both end columns are
  // included.
  auto block = [](int row, int first, int last, int rows) {
    Cells c;
    for (int r = 0; r < rows; r++) fill(c, row + r, first, last, 0x3859);
    return c;
  };
  // The stored code is read by sign: 0 erases nothing, 1 the left form, any other positive code
  // the right, $FFFF the down form and other negative codes the up. All three segments go,
  // whatever length was drawn. A shown word of 1 keeps the erasing of the up form to row 4, but 2
  // does not, although drawing treats 2 as shown. The suppress word stops the drawing and not the
  // erasing.
  struct {
    const char* what;
    Words set;
    Cells want;
    uint16_t drawn_after;
  } const rows[] = {
      {"code 0", {{kDrawn, 0}}, {}, 0},
      {"code 1: left", {{kDrawn, 1}}, block(14, 5, 7, 2), 0},
      {"code 2: right", {{kDrawn, 2}, {kShown1, 1}}, block(14, 26, 28, 2), 0},
      {"code $7FFF: right", {{kDrawn, 0x7FFF}}, block(14, 26, 28, 2), 0},
      {"code $FFFE: up", {{kDrawn, 0xFFFE}}, block(4, 15, 16, 3), 0},
      {"code $FFFE with the split shown: row 4", {{kDrawn, 0xFFFE}, {kShown1, 1}}, block(4, 15, 16, 1), 0},
      {"code $8000 with the shown word 2: all rows", {{kDrawn, 0x8000}, {kShown1, 2}}, block(4, 15, 16, 3), 0},
      {"code $FFFF: down", {{kDrawn, 0xFFFF}, {kShown1, 1}}, block(24, 15, 16, 3), 0},
      {"suppress word set", {{kDrawn, 1}, {kSuppress, 1}, {HintArrowState, 0}}, block(14, 5, 7, 2), 0},
      {"no pass while RaceLoopState word 1 is 0", {{kDrawn, 1}, {kLoop, 0}, {HintArrowState, 0}}, {}, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // $5555 is no length the pass can produce, so finding it afterwards proves that the pass did
    // not run.
    Words set = {{kLoop, 1}, {kLength, 0x5555}};
    set.insert(set.end(), r.set.begin(), r.set.end());
    boot();
    prepare(set);
    ASSERT_EQ(redraw().result, 0u);
    expect_tilemap(r.want);
    EXPECT_EQ(wram16(kDrawn), r.drawn_after);
    // drawn_after is non-zero only in the row without a pass, so it also tells which length to
    // expect. With equal progress and phase 0 a pass stores 1, even when no arrow is drawn.
    EXPECT_EQ(wram16(kLength), r.drawn_after ? 0x5555u : 1u) << "the length is worked out on every pass";
    EXPECT_TRUE(alike(row_call(kHud_UpdateFullScreenNmi_FastRom, 3), [&] { prepare(set); }));
  }
}

// A length-0 arrow stores its code; the next pass erases that form's cells.
TEST_F(HudFullScreenTest, LengthZeroArrowIsErasedOnTheNextPass) {
  // A difference of 10 is in the middle band, where phase 2 gives length 0.
  prepare({{kLoop, 1}, {kPhase, 2}, {RiderProgress + 2u, 10}, {HintArrowState, 1}});
  ASSERT_EQ(redraw().result, 0u);
  EXPECT_EQ(wram16(kLength), 0u);
  EXPECT_EQ(wram16(kDrawn), 1u);
  expect_tilemap({});
  // The second call goes on from the state the first one left; a new prepare() would clear the
  // stored code. With no new arrow asked for, the erased cells are the only change.
  w16(HintArrowState, 0xFFFF);
  // The first call returned with 16-bit registers, so the entry widths, m = 1 and x = 0, have to
  // be set again.
  widths(true, false);
  ASSERT_EQ(redraw().result, 0u);
  Cells want;
  fill(want, 14, 5, 7, 0x3859);
  fill(want, 15, 5, 7, 0x3859);
  expect_tilemap(want);
  EXPECT_EQ(wram16(kDrawn), 0u);
}

TEST_F(HudFullScreenTest, EveryRowAlikeAndResumedFromEveryBlock) {
  // The first three states combine erasing, drawing and a chain element: up erased and redrawn at
  // length 3 with the stunt name; left erased and down drawn at length 2 with rider 2's split;
  // down erased and right drawn at length 1 with FINISH. The last two skip the arrow pass: the
  // clock is blanked on the call that steps the phase, and the score is drawn without hundreds.
  const std::vector<Words> states = {
      {{kLoop, 1}, {kDrawn, 0xFFFE}, {RiderProgress + 2u, 25}, {HintArrowState, 2}, {kNameReady, 1}},
      {{kLoop, 1}, {kDrawn, 1}, {RiderProgress + 2u, 12}, {HintArrowState, 3}, {kSplit2Request, 1},
       {HudLapDigits + 2u, 1}},
      {{kLoop, 1}, {kDrawn, 0xFFFF}, {HintArrowState, 0}, {kLapRequest, 1}, {LapCount, 0}},
      {{kClockRequest, 0xFFFF}, {kFrames, 7}},
      {{kScoreRequest, 1}, {0x12F1, 0x8000}},
  };
  for (const Words& s : states) {
    const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_HudFullScreen),
                               {.prepare = [&](const RowRun&) { prepare(s); }});
    // Both rows must really have been interrupted in each state, also in those without an arrow
    // pass; otherwise the comparison would say nothing about resuming.
    EXPECT_GT(at.at("Hud_UpdateFullScreenNmi_FastRom").yields, 3u);
    EXPECT_GT(at.at("Hud_UpdateFullScreenNmi").yields, 3u);
  }
}

}  // namespace
