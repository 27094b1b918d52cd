// The two-player HUD redraw: the nine-entry element chain over a table of
// pending requests (the element served, the request words after the call and
// every tilemap word of the HUD), both views' arrow passes over progress
// differences, phases, forms, erase codes and the gate, each call also run
// natively against the interpreter, and the row with a deadline at every
// block resumed to the unbroken end.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/memory_map.h"
#include "game/race/hud_split_screen.h"
#include "game/race/hud_split_screen_listing.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "snes/snes.h"
#include "tests/game/hud_tilemap_fixture.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint16_t kStack = 0x1FF0;
constexpr uint16_t kMarker = 0x1234;  // every HUD cell before the call

// HudGlyphTable: distinct tiles below $F0.
uint8_t tile(unsigned code) { return uint8_t(0x40 + code); }
// Yields a VRAM word address, 32 words to a tilemap row: cell(11, 5) is $1800 + 352 + 5 = $1965,
// where the score cursor stands after three digits in view 1.
uint16_t cell(int row, int column) { return uint16_t(0x1800 + 32 * row + column); }
// View 1's rows; view 2's are 14 lower.
int vrow(int view, int row) { return view == 1 ? row : row + 14; }

using Cells = std::map<uint16_t, uint16_t>;
using Words = std::vector<std::pair<uint16_t, uint16_t>>;

// A character is two stacked cells, the lower one's word being the upper's plus $10. The sum is
// taken on the whole 16-bit word, so tiles below $F0 keep the high byte $38, while $F8 would give
// $3908 underneath.
void glyph(Cells& c, int row, int column, uint8_t t) {
  c[cell(row, column)] = uint16_t(0x3800 | t);
  c[cell(row + 1, column)] = uint16_t((0x3800 | t) + 0x10);
}
// Both ends count: columns 24 to 30 are seven cells. A cell already in the map is overwritten,
// unlike with operator+.
void fill(Cells& c, int row, int first, int last, uint16_t w) {
  for (int col = first; col <= last; col++) c[cell(row, col)] = w;
}
// The cells of both; where both write a cell, a's word stands.
Cells operator+(Cells a, const Cells& b) {
  // map::insert leaves a key that is already present alone, which is what lets the left operand
  // win.
  a.insert(b.begin(), b.end());
  return a;
}

// The glyph bytes the producers leave, per view (the high bytes of the
// words are junk the redraw must not use).
constexpr uint8_t kClock[2][4] = {{0x21, 0x22, 0x23, 0x24}, {0x25, 0x26, 0x27, 0x28}};
// The two views' words alternate, so one view's digits lie 4 bytes apart and reading the
// neighbouring word gives the other view's glyph. The glyph values differ between the views to
// make such a mix-up visible in the tilemap.
constexpr uint16_t kClockAt[2][4] = {{0x0E25, 0x0E29, 0x0E2D, 0x0E31}, {0x0E27, 0x0E2B, 0x0E2F, 0x0E33}};
constexpr uint8_t kSplit[2][4] = {{0x31, 0x32, 0x33, 0x34}, {0x61, 0x62, 0x63, 0x64}};
constexpr uint8_t kSign[2] = {0x35, 0x65};
// Four digit words per view, interleaved like the clock's. The views' sign words follow at $11B1
// and $11B3, where prepare() writes them.
constexpr uint16_t kSplitAt[2][4] = {{0x11A1, 0x11A5, 0x11A9, 0x11AD}, {0x11A3, 0x11A7, 0x11AB, 0x11AF}};
// In the order hundreds, tens, units, of which score_cells() may leave out either of the first
// two.
constexpr uint8_t kScore[2][3] = {{0x71, 0x72, 0x73}, {0x74, 0x75, 0x76}};
uint8_t name_code(int view, int i) { return uint8_t((view == 1 ? 0x90 : 0xB0) + i); }

constexpr uint16_t kLapRequest = LapDisplayRequest, kLapBase = LapDisplay, kLapOff = HudLapNumberOff,
                   kLoop = RaceParity, kLength = HintArrowLength, kPhase = HudArrowPhase, kFrames = HudFrameCount,
                   kCursorUp = HudScoreCursors, kCursorLow = HudScoreCursors + 2;
// For this and the helpers below the view number is 1 or 2, and view 2's word directly follows
// view 1's. Any other number would address an unrelated word.
uint16_t lap_count(int v) { return uint16_t(LapCount + 2 * (v - 1)); }
uint16_t clock_request(int v) { return uint16_t(HudRequestWords + 4 + 2 * (v - 1)); }
uint16_t split_request(int v) { return uint16_t(HudRequestWords + 2 * (v - 1)); }
uint16_t split_layout(int v) { return uint16_t(HudLapDigits + 2 * (v - 1)); }
uint16_t race_over(int v) { return uint16_t(RiderRaceOver + 2 * (v - 1)); }
uint16_t shown(int v) { return uint16_t(HudSplitShown + 2 * (v - 1)); }
uint16_t score_request(int v) { return uint16_t(StuntScoreDigits + 12 + 2 * (v - 1)); }
uint16_t no_hundreds(int v) { return uint16_t(StuntTotals + 4 + 2 * (v - 1)); }
uint16_t no_tens(int v) { return uint16_t(StuntTotals + 2 * (v - 1)); }
uint16_t name_ready(int v) { return uint16_t(StuntNameReady + 2 * (v - 1)); }
uint16_t drawn(int v) { return uint16_t(HintArrowDrawn + 2 * (v - 1)); }
uint16_t arrow_state(int v) { return uint16_t(HintArrowState + 2 * (v - 1)); }
uint16_t suppress(int v) { return uint16_t(RiderProgress + 4 + 2 * (v - 1)); }
uint16_t progress(int v) { return uint16_t(RiderProgress + 2 * (v - 1)); }

// Expected cells for lap n. Below 10 only column 2 is written, so column 1 must keep its marker.
// From 10 on, column 1 gets a fixed 1 and column 2 the tile of n - 10: lap 12 shows 1 and 2, while
// lap 20 takes tile(10), the entry after the ten digits.
Cells lap_cells(int v, int n) {
  Cells c;
  glyph(c, vrow(v, 1), 2, tile(unsigned(n < 10 ? n : n - 10)));
  if (n >= 10) glyph(c, vrow(v, 1), 1, tile(1));
  return c;
}
// The letters start at code 10, so 15, 18, 23, 18, 28, 17 spell FINISH, in columns 1 to 6. It
// replaces the lap number when the view's lap count is 0.
Cells finish_cells(int v) {
  Cells c;
  const unsigned codes[6] = {15, 18, 23, 18, 28, 17};
  for (int i = 0; i < 6; i++) glyph(c, vrow(v, 1), 1 + i, tile(codes[i]));
  return c;
}
// Columns 25 and 28 are left out on purpose: the redraw writes only the four digits, and
// expect_tilemap() then demands that the markers in the gaps survive.
Cells clock_cells(int v) {
  Cells c;
  const int cols[4] = {24, 26, 27, 29};
  for (int i = 0; i < 4; i++) glyph(c, vrow(v, 1), cols[i], kClock[v - 1][i]);
  return c;
}
// Both rows take the same word, without the $10 step between the upper and lower cells that
// glyph() makes.
Cells blank_rows(int row, int first, int last) {
  Cells c;
  fill(c, row, first, last, 0x3880);
  fill(c, row + 1, first, last, 0x3880);
  return c;
}
// Layout A (selector non-zero): sign, digit, separator, digit, digit,
// separator, digit; layout B: sign, separator, digit, digit, separator,
// digit, digit.
Cells split_cells(int v, bool layout_a) {
  Cells c;
  const uint8_t* d = kSplit[v - 1];
  const uint8_t s = kSign[v - 1], sep = tile(36);
  const std::array<uint8_t, 7> a = {s, d[0], sep, d[1], d[2], sep, d[3]};
  const std::array<uint8_t, 7> b = {s, sep, d[0], d[1], sep, d[2], d[3]};
  // Seven glyphs fill columns 13 to 19 of rows 3 and 4, the same area the split's blanking covers.
  // The layouts differ in where the first separator goes: after the first digit in A, before it in
  // B.
  for (int i = 0; i < 7; i++) glyph(c, vrow(v, 3), 13 + i, layout_a ? a[size_t(i)] : b[size_t(i)]);
  return c;
}
// The digits drawn, packed from column 2.
Cells score_cells(int v, bool hundreds, bool tens) {
  // The column moves on only for a digit that is drawn, so a missing one leaves no gap: without
  // hundreds the tens go to column 2 and the units to column 3. The units are drawn in every case.
  Cells c;
  int col = 2;
  if (hundreds) glyph(c, vrow(v, 11), col++, kScore[v - 1][0]);
  if (tens) glyph(c, vrow(v, 11), col++, kScore[v - 1][1]);
  glyph(c, vrow(v, 11), col, kScore[v - 1][2]);
  return c;
}
// Sixteen characters in columns 8 to 23. They are expected as the raw bytes of the name text, not
// looked up through tile().
Cells name_cells(int v) {
  Cells c;
  for (int i = 0; i < 16; i++) glyph(c, vrow(v, 5), 8 + i, name_code(v, i));
  return c;
}

// One call of the redraw. `want` must be complete, since a cell it does not name has to keep the
// marker, but `after` lists only the words worth checking.
struct ChainRow {
  const char* what;
  Words set;    // words written over the idle state
  Cells want;   // every HUD word the call writes
  Words after;  // words after the call
};

// The rows follow the chain: lap numbers, then the clocks, splits, scores and names, view 1 before
// view 2 in each pair. Many rows also set a request further down the chain and expect it
// unchanged, which pins the order as well as the drawing.
std::vector<ChainRow> chain_rows() {
  // A code of $F8: its lower cell carries into the high byte, which the
  // clock's glyphs after it keep (A holds the item's words from glyph to
  // glyph).
  Cells f8;
  // $38F8 + $10 = $3908, and the high byte $39 then stays for the other three digits, so their
  // expected words are built from $3900 instead of $3800.
  f8[cell(1, 24)] = 0x38F8;
  f8[cell(2, 24)] = 0x3908;
  const int later[3] = {26, 27, 29};
  for (int i = 0; i < 3; i++) {
    f8[cell(1, later[i])] = uint16_t(0x3900 | kClock[0][i + 1]);
    f8[cell(2, later[i])] = uint16_t((0x3900 | kClock[0][i + 1]) + 0x10);
  }
  // A lap number is LapDisplay less the view's lap count: 9 - 2 = 7, 15 - 3 = 12, 24 - 4 = 20. For
  // clocks and splits bit 15 of the request selects blanking, so $7FFF still draws and $8000
  // blanks. A split blank held up by its own view's race-over word stays pending and passes the
  // turn down the chain, whereas a lap request with the numbers switched off is cleared and uses
  // up the call.
  return {
      {"nothing pending", {}, {}, {{kLapRequest, 0}}},
      {"both lap numbers below 10", {{kLapRequest, 1}, {kLapBase, 9}, {lap_count(1), 2}, {lap_count(2), 3}},
       lap_cells(1, 7) + lap_cells(2, 6), {{kLapRequest, 0}}},
      {"FINISH in view 1, lap 12 in view 2",
       {{kLapRequest, 1}, {kLapBase, 15}, {lap_count(1), 0}, {lap_count(2), 3}, {clock_request(1), 1}},
       finish_cells(1) + lap_cells(2, 12), {{kLapRequest, 0}, {clock_request(1), 1}}},
      {"lap 20 takes the entry past the digits; FINISH in view 2",
       {{kLapRequest, 1}, {kLapBase, 24}, {lap_count(1), 4}, {lap_count(2), 0}}, lap_cells(1, 20) + finish_cells(2),
       {{kLapRequest, 0}}},
      {"HudLapNumberOff: nothing drawn, the request cleared, nothing else served",
       {{kLapRequest, 1}, {kLapOff, 1}, {clock_request(1), 1}}, {}, {{kLapRequest, 0}, {clock_request(1), 1}}},
      {"HudLapNumberOff still lets FINISH through", {{kLapRequest, 1}, {kLapOff, 0x8000}, {lap_count(2), 0}},
       finish_cells(2), {{kLapRequest, 0}}},
      {"view 1's clock before the score", {{clock_request(1), 1}, {score_request(1), 1}}, clock_cells(1),
       {{clock_request(1), 0}, {score_request(1), 1}}},
      {"view 1's clock before view 2's", {{clock_request(1), 0x7FFF}, {clock_request(2), 1}}, clock_cells(1),
       {{clock_request(1), 0}, {clock_request(2), 1}}},
      {"view 2's clock", {{clock_request(2), 1}, {split_request(1), 1}}, clock_cells(2),
       {{clock_request(2), 0}, {split_request(1), 1}}},
      {"view 1's clock blanked", {{clock_request(1), 0xFFFF}}, blank_rows(1, 24, 30), {{clock_request(1), 0}}},
      {"view 2's clock blanked", {{clock_request(2), 0x8000}}, blank_rows(15, 24, 30), {{clock_request(2), 0}}},
      {"a code of $F8 carries into the glyphs after it", {{clock_request(1), 1}, {kClockAt[0][0], 0x00F8}}, f8,
       {{clock_request(1), 0}}},
      {"view 1's split, layout A", {{split_request(1), 1}, {split_layout(1), 2}, {split_request(2), 1}},
       split_cells(1, true), {{split_request(1), 0}, {shown(1), 1}, {split_request(2), 1}}},
      {"view 1's split, layout B", {{split_request(1), 1}}, split_cells(1, false),
       {{split_request(1), 0}, {shown(1), 1}}},
      {"view 2's split, layout A", {{split_request(2), 1}, {split_layout(2), 0x8000}}, split_cells(2, true),
       {{split_request(2), 0}, {shown(2), 1}}},
      {"view 2's split, layout B", {{split_request(2), 1}, {shown(2), 1}}, split_cells(2, false),
       {{split_request(2), 0}, {shown(2), 1}}},
      {"view 1's blank waits on RaceTimer; view 2's split served",
       {{split_request(1), 0xFFFF}, {race_over(1), 1}, {shown(1), 1}, {split_request(2), 1}}, split_cells(2, false),
       {{split_request(1), 0xFFFF}, {shown(1), 1}, {split_request(2), 0}, {shown(2), 1}}},
      {"both blanks wait; view 2's name served",
       {{split_request(1), 0x8000}, {race_over(1), 0x8000}, {split_request(2), 0xFFFF}, {race_over(2), 1},
        {name_ready(2), 1}},
       name_cells(2), {{split_request(1), 0x8000}, {split_request(2), 0xFFFF}, {name_ready(2), 0}}},
      {"view 1's split blanked", {{split_request(1), 0x8000}, {shown(1), 1}, {race_over(2), 1}},
       blank_rows(3, 13, 19), {{split_request(1), 0}, {shown(1), 0}}},
      {"view 2's split blanked", {{split_request(2), 0xFFFF}, {shown(2), 1}, {race_over(1), 1}},
       blank_rows(17, 13, 19), {{split_request(2), 0}, {shown(2), 0}}},
      {"view 1's score: three digits, before its name",
       {{score_request(1), 1}, {name_ready(1), 1}}, score_cells(1, true, true),
       {{score_request(1), 0}, {name_ready(1), 1}, {kCursorUp, 0x1965}, {kCursorLow, 0x1985}}},
      {"view 1's score: no hundreds, packed into columns 2-3", {{score_request(1), 2}, {no_hundreds(1), 0x8000}},
       score_cells(1, false, true), {{score_request(1), 0}, {kCursorUp, 0x1964}, {kCursorLow, 0x1984}}},
      {"view 1's score: no tens", {{score_request(1), 1}, {no_tens(1), 0xFFFF}}, score_cells(1, true, false),
       {{score_request(1), 0}}},
      {"view 1's score: units only", {{score_request(1), 1}, {no_tens(1), 0xFFFF}, {no_hundreds(1), 0xFFFF}},
       score_cells(1, false, false), {{score_request(1), 0}}},
      {"view 1's score before view 2's", {{score_request(1), 1}, {score_request(2), 1}},
       score_cells(1, true, true), {{score_request(1), 0}, {score_request(2), 1}}},
      {"view 2's score: three digits", {{score_request(2), 0x8000}}, score_cells(2, true, true),
       {{score_request(2), 0}, {kCursorUp, 0x1B25}, {kCursorLow, 0x1B45}}},
      {"view 2's score: view 1's flags do not count", {{score_request(2), 1}, {no_hundreds(1), 0xFFFF},
                                                        {no_tens(2), 0xFFFF}},
       score_cells(2, true, false), {{score_request(2), 0}}},
      {"view 2's score: units only", {{score_request(2), 1}, {no_tens(2), 0x8000}, {no_hundreds(2), 0x8000}},
       score_cells(2, false, false), {{score_request(2), 0}}},
      {"view 1's name before view 2's", {{name_ready(1), 1}, {name_ready(2), 1}}, name_cells(1),
       {{name_ready(1), 0}, {name_ready(2), 1}}},
      {"view 2's name", {{name_ready(2), 0xFFFF}}, name_cells(2), {{name_ready(2), 0}, {HudScoreIdle, 0}}},
  };
}

// The arrow cells of one view at length `len`: form 0 right, 1 left, 2 up,
// 3 down; `split` leaves out the up arrow's segments 2-3.
Cells arrow_cells(int v, int form, int len, bool split = false) {
  // Segments count from the arrow's starting end. The right arrow grows leftwards from column 28
  // and the left one rightwards from column 5. The up arrow grows downwards from row 2 or 15 and
  // the down arrow from row 11 or 25. Length 0 gives an empty map.
  Cells c;
  for (int seg = 1; seg <= len; seg++) {
    switch (form) {
      case 0:
        c[cell(vrow(v, 6), 29 - seg)] = 0x3847;
        c[cell(vrow(v, 7), 29 - seg)] = 0x3857;
        break;
      case 1:
        c[cell(vrow(v, 6), 4 + seg)] = 0x3846;
        c[cell(vrow(v, 7), 4 + seg)] = 0x3856;
        break;
      case 2:
        // The up arrow stands in columns 15 and 16, inside the split's columns 13 to 19. In view 1
        // its segments 2 and 3 would land on the split's rows 3 and 4, and in view 2 segment 3
        // would land on row 17.
        if (split && seg > 1) break;
        c[cell(v == 1 ? 1 + seg : 14 + seg, 15)] = 0x3848;  // view 2's: 13 rows lower
        c[cell(v == 1 ? 1 + seg : 14 + seg, 16)] = 0x3849;
        break;
      default:
        c[cell(vrow(v, 10 + seg), 15)] = 0x384A;
        c[cell(vrow(v, 10 + seg), 16)] = 0x384B;
        break;
    }
  }
  return c;
}
// The cells erasing `code` covers.
Cells erase_cells(int v, uint16_t code, bool split = false) {
  // The code's value selects the form: 1 is left, 2 to $7FFF right, $8000 to $FFFE up and $FFFF
  // down. All three segments are erased whatever length was drawn, because the code does not carry
  // the length. Code 0 means nothing to erase.
  Cells c;
  if (code == 0) return c;
  const int form = code == 1 ? 1 : code < 0x8000 ? 0 : code == 0xFFFF ? 3 : 2;
  for (const auto& [a, w] : arrow_cells(v, form, 3, split)) c[a] = 0x3859;
  return c;
}
// The code a pass leaves behind for each form, in the order right, left, up, down. These are the
// values erase_cells() sorts back into forms, so the two must stay in step.
uint16_t form_code(int form) {
  constexpr uint16_t codes[4] = {2, 1, 0xFFFE, 0xFFFF};
  return codes[form];
}

// Each test sets up the work RAM with prepare(), calls the redraw and checks the tilemap and the
// request words. The comparison with the interpreter comes last because it prepares the machine
// anew and would replace the state being checked.
class HudSplitScreenTest : public HudTilemapTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_hud_split_screen::kListing);
    // The glyph table is filled with known tiles, so expected cells can be computed with tile()
    // instead of depending on the table's own contents.
    for (unsigned n = 0; n < 0x80; n++) rom().put8((HudGlyphTable + n) & 0x7FFFFF, tile(n));
    boot();
  }

  // The race NMI handler's state at the JSL: m = 1, x = 0, D = 0, DB $00;
  // the HUD holds markers, every request is idle, both views without an
  // arrow, view 1's pass off.
  void prepare(const Words& set) {
    hud_redraw_entry(kMarker, kStack);
    for (int v = 1; v <= 2; v++) {
      const int k = v - 1;
      // The high byte $EE is there to be ignored. A redraw that used the whole word would put it
      // into the tilemap word and fail the comparison.
      for (int i = 0; i < 4; i++) w16(kClockAt[k][i], uint16_t(0xEE00 | kClock[k][i]));
      for (int i = 0; i < 4; i++) w16(kSplitAt[k][i], uint16_t(0xEE00 | kSplit[k][i]));
      wram(uint16_t(0x11B1 + 2 * k)) = kSign[k];
      wram(uint16_t(0x11B2 + 2 * k)) = 0xEE;
      for (int i = 0; i < 3; i++) w16(uint16_t(StuntScoreDigits + 2 * k + 4 * i), uint16_t(0xEE00 | kScore[k][i]));
      for (int i = 0; i < 16; i++) wram(uint16_t(StuntNameText + 0x20 * k + i)) = name_code(v, i);
      for (uint16_t a : {clock_request(v), split_request(v), split_layout(v), race_over(v), shown(v),
                         score_request(v), no_hundreds(v), no_tens(v), name_ready(v), drawn(v), suppress(v),
                         progress(v)})
        w16(a, 0);
      // Equal to the LapDisplay word set below, and not 0, so a lap request that leaves this count
      // alone draws a number and not FINISH.
      w16(lap_count(v), 5);
      // $FFFF means no arrow. Zero would not be idle here: it selects the right arrow.
      w16(arrow_state(v), 0xFFFF);
    }
    for (uint16_t a : {kLapRequest, kLapOff, kLoop, kLength, kPhase, kFrames, kCursorUp, kCursorLow,
                       uint16_t(HudScoreIdle)})
      w16(a, 0);
    w16(kLapBase, 5);
    // Written last and in list order, so these words override the idle state, and of two entries
    // for the same address the later one stands. The erase test relies on this to switch view 1's
    // pass off again.
    for (const auto& [a, v] : set) w16(a, v);
  }

  GuestResult redraw() { return run(row_call(kHud_UpdateSplitScreenNmi, 3)); }
  ::testing::AssertionResult alike_native(const Words& set) {
    // The preparation is handed over as a callback so that the compared runs can begin from the
    // same state, not from what the previous call left.
    return alike(row_call(kHud_UpdateSplitScreenNmi, 3), [&] { prepare(set); });
  }
  void expect_tilemap(const Cells& want) { expect_hud_tilemap(want, kMarker); }
};

TEST_F(HudSplitScreenTest, ServesOnePendingElementInChainOrder) {
  for (const ChainRow& r : chain_rows()) {
    SCOPED_TRACE(r.what);
    boot();
    prepare(r.set);
    ASSERT_EQ(redraw().result, 0u);
    expect_tilemap(r.want);
    for (const auto& [a, v] : r.after) EXPECT_EQ(wram16(a), v) << "word $" << std::hex << a;
    // The call is entered with an 8-bit accumulator but returns with 16-bit registers, so a test
    // that calls it again must restore the entry widths first.
    EXPECT_EQ(cpu().P & 0x30, 0) << "returns with 16-bit registers";
    EXPECT_EQ(cpu().DB, 0x00);
    EXPECT_EQ(cpu().D, 0x0000);
    // VMAIN is written exactly once, with $80: the VRAM address steps by one word after each high
    // byte.
    EXPECT_EQ(written(0x2115), std::vector<uint8_t>{0x80});
    EXPECT_EQ(wram16(kFrames), 1u);
    EXPECT_TRUE(alike_native(r.set));
  }
}

// Requests set together come out one per call, in chain order.
TEST_F(HudSplitScreenTest, PendingRequestsDrainOnePerCall) {
  // Five requests are pending, but the split blank cannot be served while view 1's race-over word
  // is set. Four calls therefore drain the other four: laps 8 - 1 = 7 and 8 - 2 = 6, view 2's
  // clock, view 2's score, view 1's name.
  prepare({{kLapRequest, 1}, {kLapBase, 8}, {lap_count(1), 1}, {lap_count(2), 2}, {clock_request(2), 1},
           {split_request(1), 0xFFFF}, {race_over(1), 1}, {score_request(2), 1}, {name_ready(1), 1}});
  const Cells steps[] = {lap_cells(1, 7) + lap_cells(2, 6), clock_cells(2), score_cells(2, true, true),
                         name_cells(1)};
  Cells want;
  for (const Cells& step : steps) {
    // The previous call returned with m = 0, while the routine expects m = 1 and x = 0 on entry.
    widths(true, false);
    ASSERT_EQ(redraw().result, 0u);
    // Adding the maps keeps the older word where both have a cell, so the loop after it lets the
    // newest step's word win, as it would in VRAM.
    want = want + step;
    for (const auto& [a, w] : step) want[a] = w;
    expect_tilemap(want);
  }
  for (uint16_t a : {kLapRequest, clock_request(2), score_request(2), name_ready(1)}) EXPECT_EQ(wram16(a), 0u);
  // The waiting blank goes once view 1's RaceTimer word is 0.
  EXPECT_EQ(wram16(split_request(1)), 0xFFFFu);
  // Only the condition changes here. The request itself was never cleared, so the next call serves
  // it without being asked again.
  w16(race_over(1), 0);
  widths(true, false);
  ASSERT_EQ(redraw().result, 0u);
  expect_tilemap(want + blank_rows(3, 13, 19));
  EXPECT_EQ(wram16(split_request(1)), 0u);
}

// The arrow length by progress difference (the other rider's less the
// view's own) and phase, drawn as the right arrow in either view; the length
// left behind is the last pass's.
TEST_F(HudSplitScreenTest, ArrowLengthFollowsDifferenceAndPhaseInBothViews) {
  // The full length is 1, 2 or 3, and the phase shortens it: 3 runs 3, 2, 1, 0, while 2 runs 2, 1,
  // 0 and starts again at 2. The large differences fit a test of bit 15 of d - 10 and then of d -
  // 20: $800A - 10 = $8000 is negative and gives 1, but $8000 - 10 = $7FF6 is positive and gives
  // 3.
  struct {
    uint16_t d;
    std::array<uint16_t, 4> by_phase;
  } const rows[] = {{9, {1, 1, 1, 1}},      {10, {2, 1, 0, 2}},      {19, {2, 1, 0, 2}},
                    {20, {3, 2, 1, 0}},     {0xFFFF, {1, 1, 1, 1}},  {0x8000, {3, 2, 1, 0}},
                    {0x800A, {1, 1, 1, 1}}, {0x7FFF, {3, 2, 1, 0}}};
  for (int v = 1; v <= 2; v++) {
    for (const auto& r : rows) {
      for (uint16_t phase = 0; phase < 4; phase++) {
        SCOPED_TRACE("view " + std::to_string(v) + ", d = " + std::to_string(r.d) + ", phase " +
                     std::to_string(phase));
        // The sum wraps at 16 bits, so d = $FFFF puts the other rider at $00FF, one behind. The
        // arrow state $7FFC has its two low bits clear and so selects the right arrow. View 1's
        // pass needs the kLoop word to be non-zero.
        const Words set = {{kLoop, 1}, {kPhase, phase}, {progress(v), 0x0100},
                           {progress(3 - v), uint16_t(0x0100 + r.d)}, {arrow_state(v), 0x7FFC}};
        boot();
        prepare(set);
        ASSERT_EQ(redraw().result, 0u);
        const uint16_t len = r.by_phase[phase];
        EXPECT_EQ(wram16(drawn(v)), 2u) << "the code is stored whatever the length";
        EXPECT_EQ(wram16(drawn(3 - v)), 0u);
        // View 2's pass runs second and overwrites the length even when it draws no arrow, so view
        // 1's length can only be seen in the tilemap.
        if (v == 2) {
          EXPECT_EQ(wram16(kLength), len);
        }
        expect_tilemap(arrow_cells(v, 0, len));
        EXPECT_TRUE(alike_native(set));
      }
    }
  }
}

// Each form at length 3 in each view; the up arrow with and without the
// split shown; both views' arrows in one call.
TEST_F(HudSplitScreenTest, ArrowFormsInBothViews) {
  // The state's two low bits choose the form, which is why $7FFE acts like 2. Any non-zero shown
  // word shortens the up arrow, as the row with 2 proves, while the left and down rows set it to
  // show that they ignore it.
  struct {
    const char* what;
    uint16_t state, split;
    int form;
    bool short_up;
  } const rows[] = {
      {"right", 0x0000, 0, 0, false},       {"left", 0x0001, 1, 1, false},
      {"up", 0x0002, 0, 2, false},          {"up with the split shown", 0x7FFE, 1, 2, true},
      {"up with the shown word 2", 0x0002, 2, 2, true}, {"down", 0x0003, 1, 3, false},
  };
  for (int v = 1; v <= 2; v++) {
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string("view ") + std::to_string(v) + ": " + r.what);
      // The other rider is 30 ahead and the phase is 0, which gives the full length 3 in either
      // view.
      const Words set = {{kLoop, 1}, {progress(3 - v), 30}, {arrow_state(v), r.state}, {shown(v), r.split}};
      boot();
      prepare(set);
      ASSERT_EQ(redraw().result, 0u);
      EXPECT_EQ(wram16(drawn(v)), form_code(r.form));
      expect_tilemap(arrow_cells(v, r.form, 3, r.short_up));
      EXPECT_TRUE(alike_native(set));
    }
  }
  // Both at once: view 1 behind by 20 (left, 3), view 2 ahead by 20 (up, 1).
  const Words both = {{kLoop, 1}, {progress(2), 20}, {arrow_state(1), 1}, {arrow_state(2), 2}};
  // View 2's difference is 0 - 20 = $FFEC, negative and therefore length 1. That is also the
  // length left in the shared word, since view 2's pass comes last.
  prepare(both);
  ASSERT_EQ(redraw().result, 0u);
  expect_tilemap(arrow_cells(1, 1, 3) + arrow_cells(2, 2, 1));
  EXPECT_EQ(wram16(kLength), 1u);
  EXPECT_TRUE(alike_native(both));
}

// Erasing by the code each view's last pass left, with no arrow after it;
// the suppress words; view 1's gate, which view 2 does not have.
TEST_F(HudSplitScreenTest, ErasesTheLastArrowsAndGatesOnlyViewOne) {
  // `drawn1` and `drawn2` are the codes after the call: 0 once an arrow is erased and none
  // follows. In the last row view 1's pass is off, so its code 1 and its cells stay untouched,
  // while view 2 erases its down arrow and draws a left one of length 1.
  struct {
    const char* what;
    Words set;
    Cells want;
    uint16_t drawn1, drawn2;
  } const rows[] = {
      {"codes 0", {}, {}, 0, 0},
      {"code 1 in view 1, 2 in view 2", {{drawn(1), 1}, {drawn(2), 2}}, erase_cells(1, 1) + erase_cells(2, 2), 0, 0},
      {"$7FFF and 1", {{drawn(1), 0x7FFF}, {drawn(2), 1}, {shown(2), 1}}, erase_cells(1, 0x7FFF) + erase_cells(2, 1),
       0, 0},
      {"up in both, no split", {{drawn(1), 0xFFFE}, {drawn(2), 0x8000}}, erase_cells(1, 0xFFFE) + erase_cells(2, 0xFFFE),
       0, 0},
      {"up in both, split shown in view 2",
       {{drawn(1), 0xFFFE}, {drawn(2), 0xFFFE}, {shown(2), 1}, {shown(1), 2}},
       erase_cells(1, 0xFFFE) + erase_cells(2, 0xFFFE, true), 0, 0},
      {"up, split shown in view 1", {{drawn(1), 0x8001}, {shown(1), 1}}, erase_cells(1, 0xFFFE, true), 0, 0},
      {"down in both", {{drawn(1), 0xFFFF}, {drawn(2), 0xFFFF}, {shown(1), 1}, {shown(2), 1}},
       erase_cells(1, 0xFFFF) + erase_cells(2, 0xFFFF), 0, 0},
      {"suppress words set", {{drawn(1), 1}, {drawn(2), 1}, {suppress(1), 1}, {suppress(2), 0x8000},
                              {arrow_state(1), 0}, {arrow_state(2), 0}},
       erase_cells(1, 1) + erase_cells(2, 1), 0, 0},
      {"no view-1 pass while RaceLoopState word 1 is 0",
       {{kLoop, 0}, {drawn(1), 1}, {drawn(2), 0xFFFF}, {arrow_state(1), 0}, {arrow_state(2), 1}},
       erase_cells(2, 0xFFFF) + arrow_cells(2, 1, 1), 1, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // The length starts as junk, so the later check for 1 proves that view 2 computed it even when
    // it drew nothing. Both differences are 0 here, which gives length 1.
    Words set = {{kLoop, 1}, {kLength, 0x5555}};
    // Appended behind the defaults so that a row's own kLoop value is the one that stands.
    set.insert(set.end(), r.set.begin(), r.set.end());
    boot();
    prepare(set);
    ASSERT_EQ(redraw().result, 0u);
    expect_tilemap(r.want);
    EXPECT_EQ(wram16(drawn(1)), r.drawn1);
    EXPECT_EQ(wram16(drawn(2)), r.drawn2);
    EXPECT_EQ(wram16(kLength), 1u) << "view 2's pass works out the length on every call";
    EXPECT_TRUE(alike_native(set));
  }
}

// A length-0 arrow stores its code; the next pass erases that form's cells.
TEST_F(HudSplitScreenTest, LengthZeroArrowIsErasedOnTheNextPass) {
  // View 2 is 25 behind, so its full length is 3, and phase 3 takes that down to 0. The kLoop word
  // stays 0, which keeps view 1's pass out of the picture.
  prepare({{kPhase, 3}, {progress(1), 25}, {arrow_state(2), 3}});
  ASSERT_EQ(redraw().result, 0u);
  EXPECT_EQ(wram16(kLength), 0u);
  EXPECT_EQ(wram16(drawn(2)), 0xFFFFu);
  expect_tilemap({});
  // With no arrow to follow, whatever the second call writes comes from the erasing alone: three
  // segments, though none were ever drawn.
  w16(arrow_state(2), 0xFFFF);
  widths(true, false);
  ASSERT_EQ(redraw().result, 0u);
  expect_tilemap(erase_cells(2, 0xFFFF));
  EXPECT_EQ(wram16(drawn(2)), 0u);
}

// The states spread the work over different paths: both views' arrows with a name, FINISH beside a
// lap number, an up arrow shortened by the split, a blanked clock, and a score without hundreds.
TEST_F(HudSplitScreenTest, EveryRowAlikeAndResumedFromEveryBlock) {
  const std::vector<Words> states = {
      {{kLoop, 1}, {drawn(1), 0xFFFE}, {drawn(2), 1}, {progress(2), 25}, {arrow_state(1), 2}, {arrow_state(2), 3},
       {name_ready(2), 1}},
      {{kLoop, 1}, {drawn(1), 2}, {progress(1), 12}, {arrow_state(1), 1}, {arrow_state(2), 0}, {kLapRequest, 1},
       {lap_count(1), 0}, {kLapBase, 20}},
      {{drawn(2), 0xFFFF}, {arrow_state(2), 2}, {shown(2), 1}, {split_request(2), 1}, {split_layout(2), 1}},
      {{split_request(1), 0xFFFF}, {race_over(1), 1}, {clock_request(2), 0xFFFF}, {kFrames, 7}},
      {{score_request(2), 1}, {no_hundreds(2), 0x8000}},
  };
  for (const Words& s : states) {
    // Every row of the family starts from the same prepared state, so the row passed to the
    // callback is not needed.
    const auto at =
        rows_alike(FAMILY_ROWS(GAME_FAMILY_HudSplitScreen), {.prepare = [&](const RowRun&) { prepare(s); }});
    // A lower bound on the interruptions, so that the resume check cannot pass on a call that was
    // hardly ever stopped.
    EXPECT_GT(at.at("Hud_UpdateSplitScreenNmi").yields, 3u);
  }
}

}  // namespace
