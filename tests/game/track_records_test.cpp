// The track records screen: the paging input over its cases (the nudge,
// the direction, the speed index, the column presses, the scroll words),
// the top-three drawers on a synthetic save, the screen's passes (the
// track from the scroll word and the column, the holders' palettes, the
// state words across a pass, the way out) and every row against the
// interpreter in both banks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/records/track_records.h"
#include "game/rom_tables.h"
#include "snes/snes.h"
#include "tests/game/records_cartridge.h"
#include "tests/support/family_rows.h"

namespace {

using namespace front_cart;
using namespace records_cart;

// The step table: multiples of 16 keep the scroll word's nibble; index 0
// steps back (a word of $8000 and above).
constexpr std::array<uint16_t, 11> kStep = {0xFFF0, 0x0020, 0x0030, 0x0040, 0x0050, 0x0060,
                                            0x0070, 0x0080, 0x0090, 0x00A0, 0x00B0};
constexpr uint16_t kCursorUntouched = 0xBEEF;

class TrackRecordsTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    for (size_t i = 0; i < kStep.size(); i++) rom().put16(TrackRecordsStepTable + 2 * i, kStep[i]);
    boot();
  }
};

// ---- the paging input

struct InputCase {
  const char* name;
  uint16_t s, i, d, c;
  uint8_t latch;
  uint16_t pad1, pad2, flags;
  // expected
  uint16_t s2, i2;
  uint8_t d2;
  uint16_t c2;
  uint8_t latch2;
  uint16_t cursor;  // $0C62 afterwards
  int sounds;
};

uint16_t stepped(uint16_t nudged, uint16_t i) { return uint16_t(nudged + kStep[i]); }

const InputCase kInputCases[] = {
    // The first call: nibble 7, nothing held: no nudge, index 5 stays.
    {"first call", 0x01E7, 5, 1, 0, 0, 0, 0, 0, stepped(0x01E7, 5), 5, 1, 0, 0, kCursorUntouched, 0},
    // Left at 0 and Right at 4: the sound, nothing else but the latch.
    {"left at 0", 0x0102, 5, 1, 0, 0, kLeft, 0, 0, stepped(0x0102, 5), 5, 1, 0, 0x02, kCursorUntouched, 1},
    {"right at 4", 0x0102, 5, 1, 4, 0, kRight, 0, 0, stepped(0x0102, 5), 5, 1, 4, 0x01, kCursorUntouched, 1},
    // A held Left (its latch set) does nothing; a release clears the latch
    // and leaves the other bits.
    {"left held", 0x0102, 5, 1, 2, 0xF2, kLeft, 0, 0, stepped(0x0102, 5), 5, 1, 2, 0xF2, kCursorUntouched, 0},
    {"left released", 0x0102, 5, 1, 2, 0xF3, 0, kRight, 0, stepped(0x0102, 5), 5, 1, 2, 0xF1, kCursorUntouched, 0},
    {"right released", 0x0102, 5, 1, 2, 0xF3, kLeft, 0, 0, stepped(0x0102, 5), 5, 1, 2, 0xF2, kCursorUntouched, 0},
    {"left moves", 0x0102, 5, 1, 3, 0, kLeft, 0, 0, stepped(0x0102, 5), 5, 1, 2, 0x02, 0x0900, 1},
    {"right moves on pad 2", 0x0102, 5, 1, 1, 0, 0, kRight, 0, stepped(0x0102, 5), 5, 1, 2, 0x01, 0x0900, 1},
    // Left and Right together: Left first, two sounds.
    {"left+right from 0", 0x0102, 5, 1, 0, 0, kLeft | kRight, 0, 0, stepped(0x0102, 5), 5, 1, 1, 0x03, 0x0780, 2},
    {"left+right from 2", 0x0102, 5, 1, 2, 0, kLeft, kRight, 0, stepped(0x0102, 5), 5, 1, 2, 0x03, 0x0900, 2},
    {"left+right from 4", 0x0102, 5, 1, 4, 0, kLeft | kRight, 0, 0, stepped(0x0102, 5), 5, 1, 4, 0x03, 0x0C00, 2},
    // Nibble 7: Down sets 0, Up sets 2, both held: Up wins.
    {"down at 7", 0x0107, 5, 1, 0, 0, kDown, 0, 0, stepped(0x0107, 6), 6, 0, 0, 0, kCursorUntouched, 0},
    {"up at 7", 0x0107, 5, 1, 0, 0, kUp, 0, 0, stepped(0x0107, 4), 4, 2, 0, 0, kCursorUntouched, 0},
    {"up+down at 7", 0x0107, 5, 1, 0, 0, kUp, kDown, 0, stepped(0x0107, 4), 4, 2, 0, 0, kCursorUntouched, 0},
    // Up or Down at other nibbles changes no direction.
    {"down at 8", 0x0108, 5, 1, 0, 0, kDown, 0, 0, stepped(0x0108, 5), 5, 1, 0, 0, kCursorUntouched, 0},
    // Nibble 15 with a direction held: the direction stays, the index runs on.
    {"up held at 15", 0x010F, 7, 0, 0, 0, kUp, 0, 0, stepped(0x010F, 8), 8, 0, 0, 0, kCursorUntouched, 0},
    {"down held at 15", 0x010F, 3, 2, 0, 0, 0, kDown, 0, stepped(0x010F, 2), 2, 2, 0, 0, kCursorUntouched, 0},
    // Settling at 15: 3 -> 0 -> 1, 7 -> 10 -> 9, 5 stays.
    {"settle from 3", 0x010F, 3, 2, 0, 0, 0, 0, 0, stepped(0x010F, 1), 1, 1, 0, 0, kCursorUntouched, 0},
    {"settle from 7", 0x010F, 7, 0, 0, 0, 0, 0, 0, stepped(0x010F, 9), 9, 1, 0, 0, kCursorUntouched, 0},
    {"settle at 5", 0x010F, 5, 3, 0, 0, 0, 0, 0, stepped(0x010F, 5), 5, 1, 0, 0, kCursorUntouched, 0},
    // $0000 nudges to $FFFF (nibble 15) and the step wraps.
    {"zero wraps", 0x0000, 5, 1, 0, 0, 0, 0, 0, stepped(0xFFFF, 5), 5, 1, 0, 0, kCursorUntouched, 0},
    {"step back wraps", 0x0002, 1, 2, 0, 0, 0, 0, 0, stepped(0x0002, 0), 0, 2, 0, 0, kCursorUntouched, 0},
    // The index bounds.
    {"raise at 10", 0x0102, 10, 0, 0, 0, 0, 0, 0, stepped(0x0102, 10), 10, 0, 0, 0, kCursorUntouched, 0},
    {"lower at 0", 0x0102, 0, 2, 0, 0, 0, 0, 0, stepped(0x0102, 0), 0, 2, 0, 0, kCursorUntouched, 0},
    {"mode 3 at 0", 0x0102, 0, 3, 0, 0, 0, 0, 0, stepped(0x0102, 0), 0, 3, 0, 0, kCursorUntouched, 0},
    {"mode 3 lowers", 0x0102, 4, 3, 0, 0, 0, 0, 0, stepped(0x0102, 3), 3, 3, 0, 0, kCursorUntouched, 0},
    {"mode 1 from 9", 0x0102, 9, 1, 0, 0, 0, 0, 0, stepped(0x0102, 8), 8, 1, 0, 0, kCursorUntouched, 0},
    {"mode 1 from 0", 0x0102, 0, 1, 0, 0, 0, 0, 0, stepped(0x0102, 1), 1, 1, 0, 0, kCursorUntouched, 0},
    // Disabled pads: pad 1 (bit 9) and pad 2 (bit 10) are not looked at.
    {"pad 1 disabled", 0x0107, 5, 1, 2, 0, kLeft | kDown, 0, 0x0200, stepped(0x0107, 5), 5, 1, 2, 0, kCursorUntouched, 0},
    {"pad 2 disabled", 0x0107, 5, 1, 2, 0, 0, kRight | kUp, 0x0400, stepped(0x0107, 5), 5, 1, 2, 0, kCursorUntouched, 0},
    {"pad 1 disabled, pad 2 on", 0x0107, 5, 1, 2, 0, kLeft, kRight, 0x0200, stepped(0x0107, 5), 5, 1, 3, 0x01, 0x0A80, 1},
};

TEST_F(TrackRecordsTest, PagingInputOverItsCases) {
  for (const InputCase& t : kInputCases) {
    SCOPED_TRACE(t.name);
    auto prepare = [&] {
      prepare_menu();
      poke(RecordsScroll, {uint8_t(t.s), uint8_t(t.s >> 8)});
      poke(RecordsSpeed, {uint8_t(t.i), uint8_t(t.i >> 8)});
      poke(TableRowParam, {uint8_t(t.d), 0x5A});
      poke(TransitionStep, {uint8_t(t.c), uint8_t(t.c >> 8)});
      poke(MenuKeyLatch, {t.latch});
      poke(PadState1, {uint8_t(t.pad1), uint8_t(t.pad1 >> 8)});
      poke(PadState2, {uint8_t(t.pad2), uint8_t(t.pad2 >> 8)});
      poke(MenuCursorTargetX, {uint8_t(kCursorUntouched), uint8_t(kCursorUntouched >> 8)});
      poke(BandScrollV3, {0x11, 0x22});
      poke(BandScrollV4, {0x33, 0x44});
      sram16(SaveFlags, t.flags);
      set_p(0x23);  // m = 1, x = 0, Z and C set
      cpu().Y = 0x7531;
    };
    EXPECT_TRUE(alike(row_call(kTrackRecords_HandleInput), prepare));
    boot();
    prepare();
    run(row_call(kTrackRecords_HandleInput));
    EXPECT_EQ(wram16(RecordsScroll), t.s2);
    EXPECT_EQ(wram16(BandScrollV3), t.s2) << "written on every call";
    EXPECT_EQ(wram16(BandScrollV4), t.s2);
    EXPECT_EQ(wram16(RecordsSpeed), t.i2);
    EXPECT_EQ(wram(TableRowParam), t.d2);
    EXPECT_EQ(wram(TableRowParam + 1), 0x5A) << "only the low byte is stored";
    EXPECT_EQ(wram16(TransitionStep), t.c2);
    EXPECT_EQ(wram(MenuKeyLatch), t.latch2);
    EXPECT_EQ(wram16(MenuCursorTargetX), t.cursor);
    EXPECT_EQ(cursor_sounds(), t.sounds);
    EXPECT_EQ(uint8_t(cpu().P), 0x23) << "P comes back";
    EXPECT_EQ(cpu().X, 2 * t.i2);
    EXPECT_EQ(cpu().Y, 0x7531);
  }
}

// Every nibble of the scroll word: the nudge alone (nothing held, index 5,
// settling).
TEST_F(TrackRecordsTest, TheNudgePerNibble) {
  constexpr int kNudge[16] = {-1, +1, 0, +1, 0, +1, 0, 0, 0, +1, 0, -1, 0, -1, +1, 0};
  for (int n = 0; n < 16; n++) {
    SCOPED_TRACE(n);
    boot();
    prepare_menu();
    const uint16_t s = uint16_t(0x0230 + n);
    poke(RecordsScroll, {uint8_t(s), uint8_t(s >> 8)});
    poke(RecordsSpeed, {5, 0});
    poke(TableRowParam, {1, 0});
    sram16(SaveFlags, 0);
    run(row_call(kTrackRecords_HandleInput));
    EXPECT_EQ(wram16(RecordsScroll), uint16_t(s + kNudge[n] + kStep[5]));
    EXPECT_EQ(wram16(RecordsSpeed), 5);
    EXPECT_EQ(wram(TableRowParam), 1);
  }
}

// ---- the top-three drawers

// Texts: a place's line text sets the position (column 1, row 20 + 2 x
// place) and draws a letter; the separator a '-'; the names are slot n's
// "N" and the letter 'a' + n.
constexpr uint8_t kSep = 0x2D;
void lay_texts(RomBuilder& rom) {
  const uint32_t lines[3] = {TopScoresLine1, TopScoresLine2, TopScoresLine3};
  const uint32_t leads[3] = {TopTimesLead1, TopTimesLead2, TopTimesLead3};
  for (int r = 0; r < 3; r++) {
    const uint8_t t[5] = {0xFE, 1, uint8_t(20 + 2 * r), uint8_t('S' + r), 0xFF};
    for (int k = 0; k < 5; k++) rom.put8(lines[r] + k, t[k]);
    const uint8_t l[4] = {0xFE, 1, uint8_t(20 + 2 * r), 0xFF};
    for (int k = 0; k < 4; k++) rom.put8(leads[r] + k, l[k]);
  }
  rom.put8(TopScoresSeparator, kSep);
  rom.put8(TopScoresSeparator + 1, 0xFF);
  rom.put8(TopTimesSeparator, kSep);
  rom.put8(TopTimesSeparator + 1, 0xFF);
  // The formatter's two fixed texts.
  const uint8_t abandoned[3] = {'A', 'B', 0xFF}, no_time[3] = {'N', 'T', 0xFF};
  for (int k = 0; k < 3; k++) {
    rom.put8(0x00FC46 + k, abandoned[k]);
    rom.put8(0x00FC4F + k, no_time[k]);
  }
}

class TopThreeTest : public TrackRecordsTest {
 protected:
  void SetUp() override {
    TrackRecordsTest::SetUp();
    lay_texts(rom());
    boot();
  }
  // Names for slots 0-16 ("N" + letter, $FF, then filler), the results and
  // holders of `track`.
  void save(int track, std::array<uint16_t, 3> results, std::array<uint8_t, 3> holders) {
    for (uint32_t slot = 0; slot <= 16; slot++) {
      for (uint32_t k = 0; k < 16; k++) {
        const uint8_t b = k == 0 ? 'N' : k == 1 ? uint8_t('a' + slot) : k == 2 ? 0xFF : uint8_t(0x80 + k);
        sram8(0x77000C + 16 * slot + k, b);
      }
    }
    const uint32_t result[3] = {0x770422, 0x770486, 0x7704EA}, holder[3] = {0x770550, 0x770582, 0x7705B4};
    for (int r = 0; r < 3; r++) {
      sram16(result[r] + 2 * track, results[r]);
      sram8(holder[r] + track, holders[r]);
    }
  }
  void prepare(int track) {
    prepare_menu();
    poke(RecordsTrack, {uint8_t(track), 0});
    poke(RecordsTrackX2, {uint8_t(2 * track), 0});
    for (uint32_t a = 0xB2; a < 0xC2; a++) wram(a) = uint8_t(0x30 + a);
    for (uint32_t a = 0; a < 32; a++) wram(NameBuffer + a) = uint8_t(0x70 + a);
    poke(TextPalette, {0x00, 0x20});
    for (uint32_t c = 0; c < 1024; c++) poke(TilemapBuffer + 2 * c, {uint8_t(kBlank), 0});
  }
  // The text drawn on row 20 + 2 x place, from column 1 up to a blank.
  std::string line(int place) const {
    std::string s;
    for (int c = 1; c < 32; c++) {
      const uint16_t w = cell(c, 20 + 2 * place);
      if (w == kBlank) break;
      s += char(w & 0xFF);
    }
    return s;
  }
};

TEST_F(TopThreeTest, ScoresAndTimesOfTrackTwo) {
  for (bool scores : {true, false}) {
    SCOPED_TRACE(scores ? "scores" : "times");
    boot();
    save(2, {12345, 6000, 59999}, {3, 7, 12});
    save(1, {1, 1, 1}, {0, 0, 0});  // the neighbours stay unread
    save(3, {1, 1, 1}, {0, 0, 0});
    save(2, {12345, 6000, 59999}, {3, 7, 12});
    prepare(2);
    const GuestResult r = run(row_call(scores ? kRecords_DrawTopScores : kRecords_DrawTopTimes));
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(wram(0xBC), 3);
    EXPECT_EQ(wram(0xBE), 7);
    EXPECT_EQ(wram(0xC0), 12);
    for (uint32_t a : {0xBDu, 0xBFu, 0xC1u}) EXPECT_EQ(wram(a), uint8_t(0x30 + a)) << "high bytes kept";
    if (scores) {
      EXPECT_EQ(wram16(HolderArg), 12345);
      EXPECT_EQ(wram16(0xB4), 6000);
      EXPECT_EQ(wram16(0xB6), 59999);
      EXPECT_EQ(line(0), std::string("S-Nd"));
      EXPECT_EQ(line(1), std::string("T-Nh"));
      EXPECT_EQ(line(2), std::string("U-Nm"));
      EXPECT_EQ(text_log().size(), 9u);
    } else {
      for (uint32_t a = 0xB2; a < 0xB8; a++) EXPECT_EQ(wram(a), uint8_t(0x30 + a)) << "only the scores write $B2-$B7";
      EXPECT_EQ(line(0), std::string("_2:03.45-Nd"));
      EXPECT_EQ(line(1), std::string("_1:00.00-Nh"));
      EXPECT_EQ(line(2), std::string("_9:59.99-Nm"));
      EXPECT_EQ(text_log().size(), 12u);
      // NumberTextBuf keeps the third place's time.
      const std::string third = "_9:59.99";
      for (size_t k = 0; k < third.size(); k++) EXPECT_EQ(wram(NumberTextBuf + k), uint8_t(third[k])) << k;
      EXPECT_EQ(wram(NumberTextBuf + 8), 0xFF);
    }
    // NameBuffer: the third holder's 16 name bytes; the other 16 untouched.
    EXPECT_EQ(wram(NameBuffer), 'N');
    EXPECT_EQ(wram(NameBuffer + 1), 'a' + 12);
    EXPECT_EQ(wram(NameBuffer + 2), 0xFF);
    for (uint32_t k = 3; k < 16; k++) EXPECT_EQ(wram(NameBuffer + k), 0x80 + k);
    for (uint32_t k = 16; k < 32; k++) EXPECT_EQ(wram(NameBuffer + k), 0x70 + k);
  }
}

// Holders 16 (none) draw slot 16's name; a holder of two places is drawn
// twice; 60001 and 60000 show the formatter's fixed texts.
TEST_F(TopThreeTest, NoHolderTwoPlacesAndTheFixedTimeTexts) {
  boot();
  save(40, {60001, 60000, 60002}, {16, 16, 16});
  prepare(40);
  run(row_call(kRecords_DrawTopTimes));
  EXPECT_EQ(line(0), std::string("AB-Nq"));
  EXPECT_EQ(line(1), std::string("NT-Nq"));
  EXPECT_EQ(line(2), std::string("_::00.02-Nq")) << "60002: ten minutes as $3A";
  EXPECT_EQ(wram(0xBC), 0x10);
  EXPECT_EQ(wram(0xBE), 0x10);
  EXPECT_EQ(wram(0xC0), 0x10);
  boot();
  save(7, {100, 200, 300}, {9, 9, 4});
  prepare(7);
  run(row_call(kRecords_DrawTopScores));
  EXPECT_EQ(line(0), std::string("S-Nj"));
  EXPECT_EQ(line(1), std::string("T-Nj"));
  EXPECT_EQ(line(2), std::string("U-Ne"));
}

// ---- the screen

class ScreenTest : public TrackRecordsTest {
 protected:
  void SetUp() override {
    TrackRecordsTest::SetUp();
    lay(true);
    lay_texts(rom());
    for (size_t i = 0; i < kStep.size(); i++) rom().put16(TrackRecordsStepTable + 2 * i, i == 5 ? 0 : kStep[i]);
    const uint8_t panel[5] = {0xFE, 1, 26, 'P', 0xFF}, setup[2] = {'I', 0xFF}, heading[2] = {'H', 0xFF};
    for (int k = 0; k < 5; k++) rom().put8(TrackRecordsPanelText + k, panel[k]);
    for (int k = 0; k < 2; k++) rom().put8(TrackRecordsSetupText + k, setup[k]);
    for (int k = 0; k < 2; k++) rom().put8(TrackRecordsHeading + k, heading[k]);
    boot();
  }
  // Every track's holders: place r of track t held by profile (t + r) % 16.
  void prepare_screen(const std::vector<uint16_t>& pad1) {
    prepare_menu();
    for (int t = 0; t < 50; t++)
      for (int r = 0; r < 3; r++) sram8(0x770550 + 0x32 * r + t, uint8_t((t + r) % 16));
    sram16(SaveFlags, 0x0002);  // the panel open
    wram(menu_cart::kWipeMark) = 0;
    poke(0xBC, {0xF0, 0x11});
    poke(0xBE, {0xF1, 0x22});
    poke(0xC0, {0xFE, 0x33});
    passes(pad1);
  }
  std::vector<std::pair<uint8_t, uint8_t>> palette_loads() const {
    std::vector<std::pair<uint8_t, uint8_t>> v;
    const std::vector<uint8_t> at = written(0x2121), colour = written(0x2122);
    for (size_t k = 0; k < at.size() && 2 * k < colour.size(); k++) v.push_back({at[k], colour[2 * k]});
    return v;
  }
};

TEST_F(ScreenTest, AHeldConfirmEndsAfterOnePassOnTrackFive) {
  prepare_screen({kStart | kRight});
  // What an earlier visit left: every visit starts afresh.
  poke(RecordsScroll, {0x34, 0x12});
  poke(RecordsSpeed, {9, 0});
  poke(TransitionStep, {3, 0});
  poke(TableRowParam, {2, 0});
  const GuestResult r = run(row_call(kRecords_TrackRecords));
  EXPECT_EQ(r.result, 0u);
  EXPECT_EQ(pad_latches(), 1);
  EXPECT_EQ(cursor_sounds(), 0) << "no paging input in the pass that leaves";
  EXPECT_EQ(wram16(RecordsTrack), 5) << "scroll $01E7, column 0: track 5";
  EXPECT_EQ(wram16(RecordsTrackX2), 10);
  EXPECT_EQ(wram16(RecordsScroll), 0x01E7);
  EXPECT_EQ(wram16(RecordsSpeed), 5);
  EXPECT_EQ(wram16(TableRowParam), 1);
  // Markers, the raised row and their high bytes.
  constexpr uint8_t kAttr[3] = {0x17, 0x19, 0x1D};
  for (int k = 0; k < 3; k++) {
    EXPECT_EQ(wram(MenuSpriteX(112 + k)), 0x20);
    EXPECT_EQ(wram(MenuSpriteY(112 + k)), 0xAE + 0x10 * k);
    EXPECT_EQ(wram(MenuSpriteAttr(112 + k)), kAttr[k]);
  }
  EXPECT_EQ(wram(MenuSpriteHigh(104)), 0x40);
  EXPECT_EQ(wram(MenuSpriteHigh(112)), 0x55) << "the wipe hides 112-115 on the way out";
  // The time table: holders of track 5 are 5, 6, 7; palettes: markers,
  // then the holders + 6 after the wait.
  EXPECT_EQ(wram(0xBC), 5);
  EXPECT_EQ(wram(0xBE), 6);
  EXPECT_EQ(wram(0xC0), 7);
  const auto loads = palette_loads();
  ASSERT_GE(loads.size(), 6u);
  const std::vector<std::pair<uint8_t, uint8_t>> first(loads.begin(), loads.begin() + 6);
  EXPECT_EQ(first, (std::vector<std::pair<uint8_t, uint8_t>>{
                       {0xB0, 0x22}, {0xC0, 0x21}, {0xE0, 0x20}, {0x80, 11}, {0x90, 12}, {0xA0, 13}}));
  // The way out: 'T' (the tables, with the heading address), then 'H' with
  // the panel closed and no wipe yet; the wipe after it.
  const std::vector<uint8_t> ev = event_bytes();
  ASSERT_EQ(events(), "TH");
  EXPECT_EQ(ev[1] | ev[2] << 8, 0xD71C);
  EXPECT_EQ(ev[4] & 0x02, 0) << "the panel closed before the row is hidden";
  EXPECT_EQ(ev[5], 0x40) << "the wipe comes after: it hides sprites 112-115 first";
}

// Resumed after a pass's wait with the three state words on the stack: the
// next pass draws the track of the scroll word the paging input leaves
// (step 5 is 0: words without a nudge stay) and the column.
struct PassCase {
  uint16_t s, column;
  int track;  // -1: no table
};

TEST_F(ScreenTest, TheTrackOfAPassFromTheScrollWordAndTheColumn) {
  const PassCase cases[] = {{0x01E7, 0, 5}, {0x01E7, 2, 7}, {0x01E7, 4, 9}, {0x01A6, 1, 1},
                            {0x01A4, 0, -1}, {0x0157, 3, -1}, {0x03A6, 2, 2}, {0x0326, 0, 40}};
  for (const PassCase& t : cases) {
    SCOPED_TRACE(testing::Message() << "scroll $" << std::hex << t.s << " column " << t.column);
    // The saved scroll word on top is the call's own return (the
    // sentinel, $FEFF: nibble 15, settling at index 5): step 5 takes it to
    // the case's word.
    rom().put16(TrackRecordsStepTable + 10, uint16_t(t.s - 0xFEFF));
    boot();
    prepare_screen({0, kB});  // the first latch with nothing, the second with confirm
    poke(TransitionStep, {uint8_t(t.column), 0});
    poke(RecordsTrack, {0x77, 0x77});
    stack_below_top({5, 0, 1, 0});
    at_master(230 * kSnesClocksPerLine);  // resumed in the vertical blank, as after the wait
    run(row_call(kRecords_TrackRecords_D6CF, 2, 0, true));
    EXPECT_EQ(pad_latches(), 2);
    // The state words as the pass pulled them back, whatever the pass used
    // DP $00 for.
    EXPECT_EQ(wram16(RecordsScroll), t.s);
    EXPECT_EQ(wram16(RecordsSpeed), 5);
    EXPECT_EQ(wram16(TableRowParam), 1);
    if (t.track < 0) {
      EXPECT_EQ(wram16(RecordsTrack), 0x7777) << "no table";
      EXPECT_EQ(wram(0xBC), 0xF0) << "the holders of the last table drawn";
      const auto loads = palette_loads();
      EXPECT_NE(std::find(loads.begin(), loads.end(), std::make_pair(uint8_t(0x80), uint8_t(0xF6))), loads.end());
      EXPECT_NE(std::find(loads.begin(), loads.end(), std::make_pair(uint8_t(0xA0), uint8_t(0x04))), loads.end())
          << "$FE + 6 wraps to 4";
    } else {
      EXPECT_EQ(wram16(RecordsTrack), t.track);
      EXPECT_EQ(wram16(RecordsTrackX2), 2 * t.track);
      EXPECT_EQ(wram(0xBC), t.track % 16);
      const std::vector<uint16_t> texts = text_log();
      const bool scores = t.column == 2;
      EXPECT_NE(std::find(texts.begin(), texts.end(), uint16_t(scores ? TopScoresLine1 : TopTimesLead1)), texts.end());
    }
  }
}

// A pad that SaveFlags disables cannot end the screen: confirm held on pad 1
// (bit 9 set) all along, cancel on pad 2 from the second latch.
TEST_F(ScreenTest, ADisabledPadCannotLeave) {
  prepare_screen({kB});
  passes({kB}, {0, kY});
  sram16(SaveFlags, 0x0202);
  stack_below_top({5, 0, 1, 0});
  at_master(230 * kSnesClocksPerLine);
  run(row_call(kRecords_TrackRecords_D6CF, 2, 0, true));
  EXPECT_EQ(pad_latches(), 2);
  EXPECT_EQ(events(), "H");
}

// ---- every row against the interpreter

TEST_F(ScreenTest, EveryRowAlikeInBothBanks) {
  bound_runs(400ull * kSnesClocksPerFrame);
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_TrackRecords), {.prepare = [&](const RowRun& r) {
    prepare_screen({kStart});
    poke(RecordsTrack, {3, 0});
    poke(RecordsTrackX2, {6, 0});
    poke(RecordsScroll, {0xE7, 0x01});
    poke(RecordsSpeed, {5, 0});
    poke(TableRowParam, {1, 0});
    if (r.row.name == "Records_TrackRecords_D6CF") stack_below_top({5, 0, 1, 0});
  }});
  EXPECT_TRUE(at.at("Records_TrackRecords").count(0x00D6CF)) << "a pass's wait resumed through its row";
  EXPECT_TRUE(at.at("Records_TrackRecords").count(0x00D601)) << "the tables' return resumed through its row";
}

}  // namespace
