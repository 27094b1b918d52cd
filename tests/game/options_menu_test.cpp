// The options menu with stand-ins for its item routines: the ways out, what
// an item routine's A does to the list (back, forward, as it stands), the
// cursor back on item 0, the records menu's leave past it to the main
// loop's top; every entry against the interpreter and a deadline at every
// block.
#include <gtest/gtest.h>

#include <set>

#include "game/memory_map.h"
#include "game/menu/options_menu.h"
#include "game/menu/options_menu_listing.h"
#include "game/rom_tables.h"
#include "snes/snes.h"
#include "tests/game/front_menu_cartridge.h"

namespace {

using namespace front_cart;
using namespace menu_cart;

constexpr uint64_t kActiveDisplay = 100 * kSnesClocksPerLine + 100;
constexpr uint32_t kTexts = 0x00E900;
constexpr uint32_t kCalls = 0x1D40;   // a word per item routine: its calls
constexpr uint32_t kLoopS = 0x1D50;   // the main loop's top: S when reached
constexpr int kSlide = 39;            // a list's slide: a sprite upload a frame

// The item routines: 0 returns 2, 1 returns 1, 2 returns $FF, 3 is the
// records menu leaving for the main loop's top.
constexpr uint16_t kItem[4] = {0xE800, 0xE820, 0xE840, 0xE860};

class OptionsTest : public FrontMenuTest {
 protected:
  void SetUp() override {
    for (int i = 0; i < 5; i++) {
      rom().put16(OptionsList + 2 * i, uint16_t(kTexts + 4 * i));
      rom().put16(kTexts + 4 * i, uint16_t(300 + 64 * i));
      rom().put16(kTexts + 4 * i + 2, uint16_t(0x2170 + i));
      rom().put8(OptionsColumns + i, uint8_t(2 + i));
    }
    for (int i = 0; i < 4; i++) rom().put16(OptionsRoutines + 2 * i, kItem[i]);
    FrontMenuTest::SetUp();
    Asm816Options a16i16{true, true, true};
    const char* returns[3] = {"lda #$0002", "lda #$0001", "lda #$00FF"};
    for (int i = 0; i < 3; i++) {
      char text[160];
      snprintf(text, sizeof text, "lda $%04X\n inc a\n sta $%04X\n %s\n rts\n", kCalls + 2 * i, kCalls + 2 * i, returns[i]);
      code(kItem[i], text, a16i16);
    }
    // The records menu's leave item: the variables set, both return
    // addresses (into the options menu and into the main loop) dropped,
    // on at the main loop's top.
    code(kItem[3],
         "lda $1D46\n inc a\n sta $1D46\n sep #$20\n ldx $A8\n stx $5A\n stz $A6\n lda #$01\n sta $A7\n lda #$02\n"
         " sta $AC\n rep #$20\n pla\n pla\n jmp $8881\n",
         a16i16);
    // The main loop's top: S noted; a return to the call's sentinel ends it.
    code(0x008881, "tsx\n stx $1D50\n pea $FEFF\n rts\n", {false, true, true});
    boot();
  }
  void prepare(uint64_t start = kActiveDisplay) {
    menu_state();
    widths(false, false);
    at_master(start);
    poke(MenuChoice, {0x03, 0x00});
    poke(BgFrontVramAddr, {0x00, 0x10});
    poke(BgBackVramAddr, {0x00, 0x14});
    poke(SlideFwdHook, {0x3B, 0xE2});
    poke(SlideBackHook, {0x86, 0xE2});
    wram(MenuDoneFlag) = 1;
  }
  // The script from the first list pass on, behind the opening slide.
  static std::vector<uint16_t> opened(std::initializer_list<std::initializer_list<uint16_t>> parts) {
    std::vector<uint16_t> v(kSlide, 0);
    for (auto part : parts) v.insert(v.end(), part);
    return v;
  }
  std::vector<uint16_t> wipes() const {
    std::vector<uint16_t> v;
    for (uint16_t w : sounds())
      if (w == 0x0201 || w == 0x0202) v.push_back(w);
    return v;
  }
};

const std::initializer_list<uint16_t> kSlideAgain = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST_F(OptionsTest, TheItemRoutinesAndTheWaysOut) {
  constexpr uint16_t kFwd = 0x0202, kBack = 0x0201;
  struct Case {
    const char* what;
    std::vector<uint16_t> pad1;
    std::vector<int> calls;  // per item routine
    std::vector<uint16_t> wipes;
    int drawn;  // list drawings
  };
  const Case cases[] = {
      {"item 4 leaves", opened({{kUp, kB}}), {0, 0, 0, 0}, {kFwd}, 1},
      {"cancel on item 2 leaves", opened({{kDown, 0, kDown, kX}}), {0, 0, 0, 0}, {kFwd}, 1},
      {"item 0: A = 2 slides back", opened({{kB}, kSlideAgain, {kX}}), {1, 0, 0, 0}, {kFwd, kBack}, 2},
      {"item 1: A = 1 slides forward", opened({{kDown, kB}, kSlideAgain, {kY}}), {0, 1, 0, 0}, {kFwd, kFwd}, 2},
      {"item 2: A = $FF, the list as it stands", opened({{kDown, 0, kDown, kB, kX}}), {0, 0, 1, 0}, {kFwd}, 1},
      {"item 0 twice: the cursor back on item 0", opened({{kDown, 0, kUp, kB}, kSlideAgain, {kB}, kSlideAgain, {kX}}),
       {2, 0, 0, 0}, {kFwd, kBack, kBack}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare();
    passes(c.pad1);
    const GuestResult r = run(row_call(kOptions_Main));
    EXPECT_EQ(r.result, 0u);
    for (int i = 0; i < 4; i++) EXPECT_EQ(wram16(kCalls + 2 * i), c.calls[i]) << "item " << i;
    EXPECT_EQ(wipes(), c.wipes);
    EXPECT_EQ(wram16(kTextLogBytes), 10 * c.drawn) << "five texts a drawing";
    EXPECT_EQ(wram(MenuDoneFlag), 0);
    EXPECT_EQ(wram(MenuSlidFlag), 1);
    EXPECT_EQ(wram16(TilemapVramAddr), wram16(BgBackVramAddr));
    EXPECT_EQ(wram16(MenuItemCount), 4);
    EXPECT_EQ(wram16(MenuItemTable), OptionsColumns & 0xFFFF);
    EXPECT_EQ(cpu().A & 0xFF, 1);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().S, 0x01FF);
  }
}

TEST_F(OptionsTest, TheRecordsMenusLeaveItemGoesPastItToTheMainLoop) {
  prepare();
  passes(opened({{kUp, 0, kUp, kB}}));  // item 4, then item 3
  run(row_call(kOptions_Main));
  EXPECT_EQ(wram16(kCalls + 6), 1);
  EXPECT_EQ(wram16(kLoopS), 0x01FF) << "the stack as the main loop had it before its mode call";
  EXPECT_EQ(wram(ScreenResult), 2);
  EXPECT_EQ(wram(MenuDoneFlag), 0);
  EXPECT_EQ(wram(MenuSlidFlag), 1);
  EXPECT_EQ(wram16(TilemapVramAddr), wram16(BgBackVramAddr));
}

struct EntryCase {
  const char* what;
  Call call;
  uint16_t a;
  std::vector<uint16_t> pad1;
};
const std::vector<uint16_t> kItem0ThenCancel = [] {
  std::vector<uint16_t> v(kSlide, 0);
  v.push_back(kB);
  v.insert(v.end(), kSlide, 0);
  v.push_back(kX);
  return v;
}();
const EntryCase kEntries[] = {
    {"the whole menu", row_call(kOptions_Main), 0, kItem0ThenCancel},
    {"after the drawing", row_call(kOptions_Main_B627, 2, 0, true), 0, {kDown, kB, 0, kX}},
    {"after the list menu: item 4", row_call(kOptions_Main_B62A, 2, 0, true), 4, {0}},
    {"after the list menu: item 1", row_call(kOptions_Main_B62A, 2, 0, true), 1, {0, kY}},
    {"after an item routine: $FF", row_call(kOptions_Main_B644, 2, 0, true), 0xFF, {kA, kX}},
};

TEST_F(OptionsTest, EveryEntryMatchesTheInterpreter) {
  for (const EntryCase& c : kEntries) {
    SCOPED_TRACE(c.what);
    // Started clear of a blank's edge (see the frame wait's tests).
    EXPECT_TRUE(differential(c.call, [&] {
      prepare(kActiveDisplay + 4000);
      if (c.call.resume_point) {
        widths(true, false);
        cpu().A = c.a;
        poke(MenuChoice, {uint8_t(c.a), 0});
        poke(MenuItemCount, {4, 0});
        poke(MenuItemTable, {uint8_t(OptionsColumns), uint8_t(OptionsColumns >> 8)});
      }
      passes(c.pad1);
    }));
  }
}

TEST_F(OptionsTest, ADeadlineAtEveryBlockResumesToTheEndOfAnUnbrokenRun) {
  std::set<uint16_t> yielded;
  for (uint16_t label : yield_at_every_block(row_call(kOptions_Main), listing::menu_options_menu::kListing, [&] {
         boot();
         prepare();
         passes(kItem0ThenCancel);
       }))
    yielded.insert(label);
  for (uint32_t i = 0; i < listing::menu_options_menu::kListing.label_count; i++) {
    const uint16_t a = uint16_t(listing::menu_options_menu::kListing.labels[i].addr24);
    EXPECT_TRUE(yielded.count(a)) << "no yield at $" << std::hex << a;
  }
}

}  // namespace
