// The main menu panel: the four courses of its two flags as one table (what
// is drawn where, the slide and the map exchange, MenuChoice and
// SaveGameMode's low bytes, the frames), every entry row against the
// interpreter, and a deadline at every block.
#include <gtest/gtest.h>

#include <set>

#include "game/memory_map.h"
#include "game/menu/main_menu_panel.h"
#include "game/menu/main_menu_panel_listing.h"
#include "game/rom_tables.h"
#include "snes/snes.h"
#include "tests/game/front_menu_cartridge.h"

namespace {

using namespace front_cart;
using namespace menu_cart;

constexpr uint64_t kActiveDisplay = 100 * kSnesClocksPerLine + 100;
constexpr uint16_t kCell = 100;  // the stand-in text: one tile word at cell 100
constexpr uint16_t kTile = 0x2155;
constexpr uint16_t kFront = 0x1000, kBack = 0x1400;

class PanelTest : public FrontMenuTest {
 protected:
  void SetUp() override {
    rom().put16(MainMenuText, kCell);
    rom().put16(MainMenuText + 2, kTile);
    FrontMenuTest::SetUp();
  }
  void prepare(uint8_t done, uint8_t slid) {
    menu_state();
    at_master(kActiveDisplay);
    wram(MenuDoneFlag) = done;
    wram(MenuSlidFlag) = slid;
    poke(BgFrontVramAddr, {uint8_t(kFront), uint8_t(kFront >> 8)});
    poke(BgBackVramAddr, {uint8_t(kBack), uint8_t(kBack >> 8)});
    poke(MenuChoice, {0x03, 0x01});
    sram16(kSaveGameMode, 0x0105);
    poke(SlideBackHook, {0x86, 0xE2});  // the default step
  }
};

TEST_F(PanelTest, TheFourCoursesOfTheTwoFlags) {
  struct Case {
    uint8_t done, slid;
    bool draws, slides;
  };
  for (const Case& c : {Case{0, 0, true, false}, Case{0, 1, true, true}, Case{1, 0, false, false}, Case{2, 0x80, false, true}}) {
    SCOPED_TRACE(testing::Message() << "done " << int(c.done) << ", slid " << int(c.slid));
    boot();
    prepare(c.done, c.slid);
    const GuestResult r = run(row_call(kMainMenu_Draw));
    EXPECT_EQ(r.result, 0u);
    // The text: drawn into the map on screen, or into the hidden one.
    const uint16_t target = c.slid ? kBack : kFront;
    EXPECT_EQ(wram16(kTextLogBytes), c.draws ? 2 : 0);
    EXPECT_EQ(vram(uint16_t(target + kCell)), c.draws ? kTile : 0);
    EXPECT_EQ(vram(uint16_t((target ^ kFront ^ kBack) + kCell)), 0) << "the other map untouched";
    if (c.draws) {
      EXPECT_EQ(vram(uint16_t(target + kCell + 1)), 0x004C) << "a blank cell";
    }
    // The slide exchanges the words; else they stand.
    EXPECT_EQ(wram16(BgFrontVramAddr), c.slides ? kBack : kFront);
    EXPECT_EQ(wram16(BgBackVramAddr), c.slides ? kFront : kBack);
    const std::vector<uint16_t> wipe = {0x084F, 0x0201};
    EXPECT_EQ(sounds(), c.slides ? wipe : std::vector<uint16_t>{});
    EXPECT_EQ(wram16(MenuChoice), c.draws ? 0x0100 : 0x0103);
    EXPECT_EQ(sram16(kSaveGameMode), 0x0100);
    EXPECT_EQ(wram(MenuDoneFlag), c.draws ? 1 : c.done);
    EXPECT_EQ(wram(MenuSlidFlag), 0);
    // Every course: the panel asked closed, the palettes and tiles loaded.
    EXPECT_EQ(g_sram[kSaveFlags] & 2, 0);
    EXPECT_EQ(cgram(0), kBgPaletteTag);
    EXPECT_EQ(wram16(kOverlayCount), 1);
    // Frame waits: the upload's, the slide's 39 (the stand-in loads take
    // none); the first ends in the frame the call began in.
    const unsigned waits = (c.draws ? 1u : 0u) + (c.slides ? 39u : 0u);
    EXPECT_EQ(frame_of(cpu().master_cycles), waits ? waits - 1 : 0);
    EXPECT_EQ(cpu().A & 0xFF, 0);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().S, 0x01FF);
  }
}

TEST_F(PanelTest, EveryEntryMatchesTheInterpreter) {
  struct Case {
    const char* what;
    Call call;
    uint8_t done, slid;
  };
  const Case cases[] = {
      {"draw on screen", row_call(kMainMenu_Draw), 0, 0},
      {"draw and slide, bank $80", row_call(kMainMenu_Draw_FastRom), 0, 1},
      {"nothing to draw", row_call(kMainMenu_Draw), 1, 0},
      {"slide only, bank $80", row_call(kMainMenu_Draw_FastRom), 1, 1},
      {"after the slide", row_call(kMainMenu_Draw_ACFE, 2, 0, true), 1, 1},
      {"after the palettes", row_call(kMainMenu_Draw_AD06, 2, 0, true), 0, 0},
      {"after the overlay tiles", row_call(kMainMenu_Draw_AD09, 2, 0, true), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(differential(c.call, [&] {
      prepare(c.done, c.slid);
      g_memsel = c.call.entry24 >> 23;
    }));
  }
}

// The return points after DrawText and the wait pull the saved word: they
// are reached here by yields at their blocks.
TEST_F(PanelTest, ADeadlineAtEveryBlockResumesToTheEndOfAnUnbrokenRun) {
  std::set<uint16_t> yielded;
  for (int course = 0; course < 3; course++) {
    for (uint16_t label : yield_at_every_block(row_call(kMainMenu_Draw), listing::menu_main_menu_panel::kListing, [&] {
           boot();
           prepare(course == 2, course != 0);
         }))
      yielded.insert(label);
  }
  for (uint32_t i = 0; i < listing::menu_main_menu_panel::kListing.label_count; i++) {
    const uint16_t a = uint16_t(listing::menu_main_menu_panel::kListing.labels[i].addr24);
    EXPECT_TRUE(yielded.count(a)) << "no yield at $" << std::hex << a;
  }
}

}  // namespace
