// The profile options and the league's keep-or-reset prompt on the front
// menus' cartridge (the game's frame wait, pad latch, panel requests, sprite
// reset, option list and list menu; stand-ins for the vehicle picker, the
// profile erase, the keyboard and the fade): what the pads decide on the
// confirmation screen, where a name lands in save RAM and what the sums say
// afterwards, which outcome each item of the prompt's table leads to and
// what the outcomes leave in P; every row native against the interpreter in
// both banks and a deadline at every block.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/menu/profile_options.h"
#include "game/rom_tables.h"
#include "game/save/checksums.h"
#include "snes/snes.h"
#include "tests/game/front_menu_cartridge.h"

namespace {

using namespace front_cart;
using namespace menu_cart;

constexpr uint64_t kActiveDisplay = 100 * kSnesClocksPerLine + 100;
constexpr uint16_t kConfirm = 0x4A10;  // Y, Up, Left and R: the erase's combination

// What the stand-ins note, in work RAM.
constexpr uint32_t kPickSlide = 0x1D60;   // byte: ScreenResult when the picker opened
constexpr uint32_t kPickTitle = 0x1D62;   // word: X when the picker opened
constexpr uint32_t kPickChoice = 0x1D64;  // byte: the pick the picker leaves in MenuChoice
constexpr uint32_t kPickCalls = 0x1D66;   // word
constexpr uint32_t kErasedWord = 0x1D68;  // word: CurPlayer when the profile was erased
constexpr uint32_t kEraseCalls = 0x1D6A;  // word
constexpr uint32_t kNameLength = 0x1D6C;  // word: letters the keyboard hands back
constexpr uint32_t kNameSaw = 0x1D78;     // X, the limit, TilemapVramAddr and BgFrontVramAddr at the keyboard
constexpr uint32_t kNameCalls = 0x1D84;   // word
constexpr uint32_t kFadeCalls = 0x1D86;   // word
constexpr uint32_t kNameLetters = 0x1D90; // the letters
constexpr uint32_t kSaveFlagsLow = 0x0742;
constexpr uint32_t kResultsSum = 0x0420;

// The nine summed save blocks: first byte, word count, sum word.
struct SumRange {
  uint16_t first, words, sum;
};
constexpr SumRange kSums[9] = {
    {0x000C, 176, 0x016C}, {0x0230, 64, 0x02B0}, {0x016E, 96, 0x022E},  {0x02C0, 176, 0x0420}, {0x02B2, 6, 0x02BE},
    {0x0422, 150, 0x054E}, {0x0550, 75, 0x05E6}, {0x05E8, 170, 0x073C}, {0x0829, 800, 0x0E69},
};
bool is_sum_byte(uint32_t offset) {
  for (const SumRange& r : kSums)
    if (offset == r.sum || offset == r.sum + 1u) return true;
  return false;
}

class ProfileOptionsTest : public FrontMenuTest {
 protected:
  void SetUp() override {
    // The texts the screens draw: a cell and a tile word each, for the
    // cartridge's DrawText.
    const uint32_t texts[] = {DefinePickTitle, DefineConfirmText, EraseConfirmText, RenamePickTitle,
                              KeyboardText,    NameEntryPrompt};
    for (size_t i = 0; i < std::size(texts); i++) {
      rom().put16(texts[i], uint16_t(200 + 40 * i));
      rom().put16(texts[i] + 2, uint16_t(0x2100 + i));
    }
    // The prompt's three lines (the list behind the routine, then the
    // texts elsewhere) and its item table.
    for (int i = 0; i < 3; i++) {
      rom().put16(KeepResetLines + 2 * i, uint16_t(0xE980 + 4 * i));
      rom().put16(0x00E980 + 4 * i, uint16_t(300 + 64 * i));
      rom().put16(0x00E980 + 4 * i + 2, uint16_t(0x2180 + i));
      rom().put8(KeepResetItems + i, uint8_t(3 + i));
    }
    FrontMenuTest::SetUp();
    Asm816Options a8i16{false, true, true};
    // The slides as the menu cartridge stands in for them: the maps
    // exchanged, A's low byte 'F' ($46) or 'B'.
    code(0x00E21D, "php\n rep #$30\n lda $A8\n ldx $AA\n stx $A8\n sta $AA\n sep #$20\n lda #$46\n sta $1DFD\n plp\n rts\n",
         a8i16);
    // PickCyk_Open: what it was opened with noted, the pick from kPickChoice.
    code(0x00CAF3,
         "php\n sep #$20\n lda $AC\n sta $1D60\n stx $1D62\n lda $1D64\n sta $9B\n rep #$20\n inc $1D66\n plp\n rts\n",
         a8i16);
    // Player_DeleteLong: CurPlayer noted, the name field filled with $5F as
    // the erase leaves it.
    code(0x839B45,
         "php\n rep #$30\n lda $CA\n sta $7E1D68\n lda $7E1D6A\n inc a\n sta $7E1D6A\n lda $CA\n asl a\n asl a\n asl a\n"
         " asl a\n tax\n lda #$5F5F\n sta $77000C,x\n sta $77000E,x\n sta $770010,x\n sta $770012,x\n plp\n rtl\n",
         a8i16);
    // Text_NameEntry: what it was handed noted; the letters of kNameLetters
    // and two end codes into the buffer at X; DB $80, as the word check
    // leaves it.
    code(0x00A1E3,
         "php\n rep #$30\n stx $1D78\n lda $4B\n and #$00FF\n sta $1D7A\n lda $5A\n sta $1D7C\n lda $AA\n sta $1D7E\n"
         " inc $1D84\n sep #$20\n ldy #$0000\n copy: cpy $1D6C\n beq ends\n lda $1D90,y\n sta $0000,x\n inx\n iny\n"
         " bra copy\n ends: lda #$FF\n sta $0000,x\n sta $0001,x\n lda #$80\n pha\n plb\n plp\n rts\n",
         a8i16);
    // Video_FadeIn: counted.
    code(0x009869, "php\n rep #$20\n inc $1D86\n plp\n rts\n", a8i16);
    boot();
    // The pad latches before the confirmation wait's first one: those of
    // the sprite reset after the pick.
    prepare(0x85);
    passes({0});
    run(row_call(kOptions_DefinePlayer));
    latches_before_wait_ = pad_latches();
    boot();
    // A visit takes a few frames: one that runs on has lost its way.
    bound_runs(200 * kSnesClocksPerFrame);
  }
  int latches_before_wait_ = 0;

  // The save RAM of a played game: distinct bytes, the sums right, the
  // panel bit clear in SaveFlags (whose low byte is $FD: closing the panel
  // gives $FD, not $FF).
  void played_save() {
    for (uint32_t i = 0; i < 0x2000; i++) g_sram[i] = uint8_t(i * 13 + (i >> 8) + 3);
    g_sram[kSaveFlagsLow] = 0xFD;
    for (const SumRange& r : kSums) {
      uint16_t sum = 0;
      for (uint32_t i = 0; i < r.words; i++) sum = uint16_t(sum + sram16(r.first + 2 * i));
      sram16(r.sum, sum);
    }
  }
  void prepare(uint8_t pick, std::string_view name = "ABCDE") {
    menu_state();
    widths(false, false);
    at_master(kActiveDisplay);
    played_save();
    poke(RamMvnStub, {0x54, 0x00, 0x00, 0x6B});
    poke(BgFrontVramAddr, {0x00, 0x10});
    poke(BgBackVramAddr, {0x00, 0x14});
    wram(kPickChoice) = pick;
    wram(CurPlayer + 1) = 0;
    wram(MenuChoice + 1) = 0x77;
    for (int i = 0; i < 32; i++) wram(NameBuffer + i) = uint8_t(0xA0 + i);  // stale bytes
    wram(kNameLength) = uint8_t(name.size());
    wram(kNameLength + 1) = 0;
    for (size_t i = 0; i < name.size(); i++) wram(kNameLetters + i) = uint8_t(name[i]);
  }
  // Pad words (pad 1, pad 2) per frame of the confirmation wait; pad 1
  // holds `before` until then.
  void wait_pads(const std::vector<std::pair<uint16_t, uint16_t>>& frames, uint16_t before = 0) {
    std::vector<uint16_t> p1(size_t(latches_before_wait_), before), p2(size_t(latches_before_wait_), 0);
    for (auto [a, b] : frames) {
      p1.push_back(a);
      p2.push_back(b);
    }
    passes(p1, p2);
  }
  std::vector<uint8_t> sram() const { return std::vector<uint8_t>(g_sram, g_sram + 0x2000); }
  std::vector<uint16_t> texts() const {
    std::vector<uint16_t> v;
    for (uint32_t i = 0; i < wram16(kTextLogBytes); i += 2) v.push_back(wram16(kTextLog + i));
    return v;
  }
  // The sums hold what the game's own checksum routine computes over the
  // save RAM as it is: running it again changes nothing.
  void expect_sums_current() {
    const std::vector<uint8_t> now = sram();
    const uint8_t db = cpu().DB;
    menu_state();
    run(row_call(kSram_UpdateChecksumsLong, 3));
    EXPECT_EQ(sram(), now) << "the sums are the checksum routine's";
    cpu().DB = db;
  }
  // Every save byte but the sums as in `before`, except [from, from + n),
  // which holds `field`.
  void expect_only_field(const std::vector<uint8_t>& before, uint32_t from, const std::vector<uint8_t>& field) {
    const std::vector<uint8_t> now = sram();
    for (uint32_t i = 0; i < 0x2000; i++) {
      if (i >= from && i < from + field.size()) {
        EXPECT_EQ(now[i], field[i - from]) << "name byte " << (i - from);
      } else if (!is_sum_byte(i)) {
        EXPECT_EQ(now[i], before[i]) << "save byte $" << std::hex << i;
        if (now[i] != before[i]) return;
      }
    }
  }
};

// ---------------------------------------------------------------- the definition screen

TEST_F(ProfileOptionsTest, ThePadsOnTheConfirmationScreenDecideAsTheWipeScreensCombination) {
  enum Outcome { kBackOut, kCancel, kErase };
  struct Case {
    const char* what;
    uint8_t pick;
    std::vector<std::pair<uint16_t, uint16_t>> frames;
    uint16_t before;  // pad 1 from the pick on
    Outcome outcome;
    int reads;  // pad latches of the wait
  };
  const Case cases[] = {
      {"backed out on profile 5", 0x85, {{kConfirm, 0}}, 0, kBackOut, 0},
      {"the combination on pad 1", 3, {{kConfirm, 0}}, 0, kErase, 1},
      {"the combination on pad 2 alone", 3, {{0, 0}, {0, kConfirm}}, 0, kErase, 2},
      {"the combination and one button more", 3, {{kConfirm | kA, 0}}, 0, kCancel, 1},
      {"a cancel button on pad 2, pad 1 exact", 3, {{kConfirm, kB}}, 0, kCancel, 1},
      {"a cancel button on pad 2 alone", 3, {{0, 0}, {0, kStart}}, 0, kCancel, 2},
      {"parts of it wait", 3, {{kConfirm & ~kY, 0}, {kUp | kLeft, kR}, {0, kY}, {kConfirm, 0}}, 0, kErase, 4},
      {"a cancel button held from the picker on", 3, {{kX, 0}}, kX, kCancel, 1},
      {"profile 15", 15, {{0, kConfirm}}, 0, kErase, 1},
      {"profile 16: no profile", 16, {{kConfirm, 0}}, 0, kBackOut, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(c.pick, "NEW");
    wram(CurPlayer + 1) = c.outcome == kBackOut ? 0x3C : 0;  // DP $CB: kept
    wait_pads(c.frames, c.before);
    const std::vector<uint8_t> before = sram();
    const GuestResult r = run(row_call(kOptions_DefinePlayer));
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(pad_latches() - latches_before_wait_, c.reads);
    // The picker, then the sprites back in every case.
    EXPECT_EQ(wram16(kPickCalls), 1);
    EXPECT_EQ(wram(kPickSlide), 2);
    EXPECT_EQ(wram16(kPickTitle), DefinePickTitle & 0xFFFF);
    EXPECT_FALSE(writes_to(0x420C).empty()) << "HDMA off: the sprite reset ran";
    ASSERT_FALSE(written(0x2101).empty());
    EXPECT_EQ(written(0x2101).back(), 0x63) << "OBSEL: the sprite reset ran to its end";
    EXPECT_EQ(wram(CurPlayer), c.pick & 0x7F);
    EXPECT_EQ(wram(CurPlayer + 1), c.outcome == kBackOut ? 0x3C : 0);
    // Every way out closes the panel; A is SaveFlags' low byte then.
    EXPECT_EQ(g_sram[kSaveFlagsLow], 0xFD);
    EXPECT_EQ(cpu().A & 0xFF, 0xFD);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(wram16(kEraseCalls), c.outcome == kErase ? 1 : 0);
    EXPECT_EQ(wram16(kNameCalls), c.outcome == kErase ? 1 : 0);
    if (c.outcome == kBackOut) {
      EXPECT_EQ(texts(), std::vector<uint16_t>{});
    } else {
      EXPECT_EQ(wram16(MenuCursorTargetX), 0x0100);
      EXPECT_EQ(wram16(MenuCursorTargetY), 0x0580);
      EXPECT_EQ(wram(DpScratch), 0x46) << "A as the slide returned it";
    }
    if (c.outcome != kErase) {
      EXPECT_EQ(sram(), before) << "nothing saved";
      const std::vector<uint16_t> drawn = {uint16_t(DefineConfirmText), uint16_t(EraseConfirmText)};
      EXPECT_EQ(texts(), c.outcome == kCancel ? drawn : std::vector<uint16_t>{});
      EXPECT_EQ(cpu().DB, 0x80);
    } else {
      EXPECT_EQ(wram16(kErasedWord), c.pick);
      EXPECT_EQ(texts(), (std::vector<uint16_t>{uint16_t(DefineConfirmText), uint16_t(EraseConfirmText),
                                                uint16_t(KeyboardText), uint16_t(NameEntryPrompt)}));
      // The erased field ($5F) gets the new name; the rest of the slot and
      // every other byte but the sums stay.
      expect_only_field(before, 0x000C + 16u * c.pick, {'N', 'E', 'W', 0xFF, 0xFF, 0xA5, 0xA6, 0xA7});
      EXPECT_EQ(cpu().DB, 0x00);
      expect_sums_current();
    }
  }
}

TEST_F(ProfileOptionsTest, TheConfirmationWaitsWithoutEndForADecision) {
  prepare(4);
  wait_pads({{0, 0}, {kConfirm & ~kR, 0}, {0, kUp}});
  std::vector<uint8_t> before = sram();
  const GuestResult r = run(row_call(kOptions_DefinePlayer, 2, kActiveDisplay + 40 * kSnesClocksPerFrame));
  EXPECT_TRUE(r.yielded);
  EXPECT_GE(pad_latches() - latches_before_wait_, 30);
  before[kSaveFlagsLow] |= 2;  // the panel open meanwhile
  EXPECT_EQ(sram(), before);
  EXPECT_EQ(wram16(kEraseCalls), 0);
}

// ---------------------------------------------------------------- the rename and the name entry

TEST_F(ProfileOptionsTest, ANameLandsInTheFirstEightBytesOfItsProfilesSlot) {
  struct Case {
    const char* what;
    const RoutineVariants& row;
    uint8_t profile;
    std::string name;
    std::vector<uint8_t> field;
  };
  const Case cases[] = {
      {"three letters, profile 0", kOptions_RenamePlayer, 0, "ABC", {'A', 'B', 'C', 0xFF, 0xFF, 0xA5, 0xA6, 0xA7}},
      {"eight letters, profile 15", kOptions_RenamePlayer, 15, "ABCDEFGH", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}},
      {"seven letters, bank $80", kOptions_RenamePlayer_FastRom, 6, "RIDERS7", {'R', 'I', 'D', 'E', 'R', 'S', '7', 0xFF}},
      {"one letter", kOptions_RenamePlayer, 9, "Q", {'Q', 0xFF, 0xFF, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(c.profile, c.name);
    passes({0});
    const std::vector<uint8_t> before = sram();
    EXPECT_EQ(run(row_call(c.row)).result, 0u);
    EXPECT_EQ(wram16(kPickCalls), 1);
    EXPECT_EQ(wram16(kPickTitle), RenamePickTitle & 0xFFFF);
    EXPECT_EQ(wram16(kEraseCalls), 0);
    // The keyboard got the buffer, the limit and the map on show.
    EXPECT_EQ(wram16(kNameCalls), 1);
    EXPECT_EQ(wram16(kNameSaw), uint8_t(NameBuffer));
    EXPECT_EQ(wram16(kNameSaw + 2), 9);
    EXPECT_EQ(wram16(kNameSaw + 4), wram16(kNameSaw + 6)) << "TilemapVramAddr = BgFrontVramAddr";
    EXPECT_EQ(texts(), (std::vector<uint16_t>{uint16_t(KeyboardText), uint16_t(NameEntryPrompt)}));
    expect_only_field(before, 0x000C + 16u * c.profile, c.field);
    EXPECT_EQ(g_sram[kSaveFlagsLow], 0xFD);
    EXPECT_EQ(cpu().A & 0xFF, 0xFD);
    EXPECT_EQ(cpu().DB, 0x00);
    EXPECT_EQ(cpu().m, 1);
    expect_sums_current();
  }
}

TEST_F(ProfileOptionsTest, ACancelledPickSavesNothingAndKeepsTheDataBank) {
  for (const RoutineVariants* row : {&kOptions_RenamePlayer, &kOptions_RenamePlayer_FastRom}) {
    boot();
    prepare(0x85);
    wram(CurPlayer + 1) = 0x21;
    passes({0});
    const std::vector<uint8_t> before = sram();
    run(row_call(*row));
    EXPECT_EQ(sram(), before);
    EXPECT_EQ(wram(CurPlayer), 5);
    EXPECT_EQ(wram(CurPlayer + 1), 0x21);
    EXPECT_EQ(wram16(kNameCalls), 0);
    EXPECT_EQ(texts(), std::vector<uint16_t>{});
    EXPECT_EQ(cpu().DB, 0x80);
    EXPECT_EQ(cpu().A & 0xFF, 0xFD);
  }
}

// ---------------------------------------------------------------- the keep-or-reset prompt

class KeepResetTest : public ProfileOptionsTest {
 protected:
  static constexpr uint16_t kContinue = 0xFC38, kReset = 0xFC1C, kExit = 0xFC3D;
  void outcomes(uint16_t a, uint16_t b, uint16_t c) {
    const uint16_t t[3] = {a, b, c};
    for (int i = 0; i < 3; i++) rom().put16(KeepResetOutcomes + 2 * i, t[i]);
    boot();
  }
  void prepare_prompt(uint16_t league) {
    prepare(0);
    widths(true, false);
    wram(CurLeague) = uint8_t(league);
    wram(CurLeague + 1) = uint8_t(league >> 8);
    wram(MenuChoice + 1) = 0;  // the list menu stores the item's low byte
  }
};

TEST_F(KeepResetTest, EachItemLeadsToTheOutcomeItsTableWordNames) {
  struct Case {
    const char* what;
    uint16_t table[3];
    std::vector<uint16_t> pad1;
    uint16_t league;
    uint16_t outcome;
    int item;
  };
  const Case cases[] = {
      {"item 0 keeps", {kContinue, kReset, kExit}, {kB}, 2, kContinue, 0},
      {"item 1 resets league 5", {kContinue, kReset, kExit}, {kDown, kB}, 5, kReset, 1},
      {"item 2 leaves", {kContinue, kReset, kExit}, {kDown, 0, kDown, kB}, 1, kExit, 2},
      {"up from item 0: the last", {kReset, kExit, kContinue}, {kUp, kB}, 3, kContinue, 2},
      {"cancel takes the highlighted item", {kExit, kReset, kContinue}, {kDown, kX}, 0, kReset, 1},
      {"reset of league 13: bits 0-2", {kReset, kContinue, kExit}, {kY}, 13, kReset, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    outcomes(c.table[0], c.table[1], c.table[2]);
    prepare_prompt(c.league);
    wram(MenuChoice) = 2;  // chosen the time before
    passes(c.pad1);
    const std::vector<uint8_t> before = sram();
    EXPECT_EQ(run(row_call(kMenu_KeepResetScores)).result, 0u);
    EXPECT_EQ(wram16(MenuChoice), c.item);
    EXPECT_EQ(wram16(JumpVector), c.outcome);
    EXPECT_EQ(wram(ScreenResult), 1);
    EXPECT_EQ(wram16(MenuItemCount), 2);
    EXPECT_EQ(wram16(MenuItemTable), KeepResetItems & 0xFFFF);
    EXPECT_EQ(wram16(kFadeCalls), 1);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().flag_z != 0, c.outcome == kExit) << "Z set: the league mode is left";
    // Only the league's results record is cleared, and its sum stays as it
    // was until the next save.
    const uint32_t record = 0x02C0 + 32u * (c.league & 7);
    std::vector<uint8_t> now = sram();
    const uint32_t cycle = SaveSpriteCycle & 0xFFFF;  // the list menu's sprite step
    now[cycle] = before[cycle];
    now[cycle + 1] = before[cycle + 1];
    for (uint32_t i = 0; i < 0x2000; i++) {
      const bool cleared = c.outcome == kReset && i >= record && i < record + 32;
      EXPECT_EQ(now[i], cleared ? 0 : before[i]) << "save byte $" << std::hex << i;
      if (now[i] != (cleared ? 0 : before[i])) break;
    }
    EXPECT_EQ(sram16(kResultsSum), before[kResultsSum] | before[kResultsSum + 1] << 8);
  }
}

TEST_F(KeepResetTest, TheCursorStartsOnTheFirstItemEveryTime) {
  outcomes(kContinue, kContinue, kContinue);
  prepare_prompt(0);
  passes({kDown, kB});
  run(row_call(kMenu_KeepResetScores));
  EXPECT_EQ(wram16(MenuChoice), 1);
  passes({kB});
  run(row_call(kMenu_KeepResetScores));
  EXPECT_EQ(wram16(MenuChoice), 0);
}

// The outcomes make A 8 bits wide and set Z for the way on; the rest of P
// and the registers stay as entered.
TEST_F(KeepResetTest, TheOutcomesReturnZAndLeaveTheRest) {
  struct Case {
    const RoutineVariants& row;
    bool z;
  };
  const Case cases[] = {{kMenu_ReturnContinue, false}, {kMenu_ReturnExit, true},
                        {kMenu_ReturnContinue_FastRom, false}, {kMenu_ReturnExit_FastRom, true}};
  for (const Case& c : cases) {
    for (uint8_t p : {0x00, 0xC3, 0x4D, 0x81}) {  // x clear; N V D I C Z in several mixes
      SCOPED_TRACE(testing::Message() << "P $" << std::hex << int(p) << (c.z ? " exit" : " continue"));
      boot();
      set_p(p);
      cpu().A = 0xBEEF;
      cpu().X = 0x1234;
      cpu().Y = 0x5678;
      run(row_call(c.row));
      EXPECT_EQ(cpu().m, 1);
      EXPECT_EQ(cpu().flag_z != 0, c.z);
      const GuestState s = capture();
      EXPECT_EQ(s.flag_n != 0, (p & 0x80) != 0);
      EXPECT_EQ(s.flag_v != 0, (p & 0x40) != 0);
      EXPECT_EQ(s.flag_d != 0, (p & 0x08) != 0);
      EXPECT_EQ(s.flag_i != 0, (p & 0x04) != 0);
      EXPECT_EQ(s.flag_c != 0, (p & 0x01) != 0);
      EXPECT_EQ(s.xf, 0);
      EXPECT_EQ(s.a, 0xBEEF);
      EXPECT_EQ(s.x, 0x1234);
      EXPECT_EQ(s.y, 0x5678);
    }
  }
}

// ---------------------------------------------------------------- native against the interpreter

TEST_F(KeepResetTest, EveryRowInBothBanksMatchesTheInterpreterAndResumesFromAnyBlock) {
  outcomes(kContinue, kReset, kExit);
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_ProfileOptions), {.prepare = [&](const RowRun& r) {
    const bool prompt = r.row.body == "Menu_KeepResetScores" || r.row.body == "Scores_ResetPlayer" ||
                        r.row.body == "Menu_ReturnContinue" || r.row.body == "Menu_ReturnExit";
    prepare(prompt ? 0 : 7, "RACER");
    wram(CurLeague) = 4;
    wram(MenuChoice) = 7;  // a resume row after the pick reads it
    if (prompt) wram(MenuChoice + 1) = 0;
    // The confirmation after one empty frame; the prompt's reset item.
    wait_pads({{0, 0}, {0, kConfirm}});
    if (prompt) passes({kDown, kB});
  }, .frame = [](const FamilyRow&) { return uint8_t(2); }});
  for (uint32_t pc : {0x00C124, 0x00C12B, 0x00C145, 0x00C14B, 0x00C14E, 0x00C154, 0x00C167})
    EXPECT_TRUE(at.at("Options_DefinePlayer").count(pc)) << "resumed at $" << std::hex << pc;
  EXPECT_GT(at.at("Options_DefinePlayer_FastRom").yields, 0u);
  EXPECT_GT(at.at("Menu_KeepResetScores").yields, 0u);
}

TEST_F(ProfileOptionsTest, ARenameYieldedAtAnyBlockEndsAsTheUnbrokenOne) {
  for (const RoutineVariants* row : {&kOptions_RenamePlayer, &kOptions_RenamePlayer_FastRom}) {
    SCOPED_TRACE(row == &kOptions_RenamePlayer ? "bank $00" : "bank $80");
    auto setup = [&] {
      prepare(12, "NINE");
      passes({0});
    };
    EXPECT_TRUE(alike(row_call(*row), setup));
    const RowYields at = every_block_alike(row_call(*row), setup);
    EXPECT_TRUE(at.count((row->addr24 & 0xFF0000) | 0xD481)) << "inside the name half, after the keyboard";
  }
}

}  // namespace
