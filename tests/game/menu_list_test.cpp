// The option list: what is drawn in which order, the blank cells, the 2 KB
// to the back map only, the slide's direction, the map addresses; every
// entry against the interpreter.
#include <gtest/gtest.h>

#include "game/memory_map.h"
#include "game/menu/option_list.h"
#include "snes/snes.h"
#include "tests/game/menu_cartridge.h"

namespace {

using namespace menu_cart;

constexpr uint32_t kList = 0x00E800;   // the option list (bank $00, read through DB $80)
constexpr uint32_t kTexts = 0x00E900;  // text i: cell word, tile word
constexpr uint16_t kCell[6] = {5, 40, 5, 300, 1023, 77};  // entries 0 and 2 share cell 5
constexpr uint16_t kBlank = 0x004C;

class MenuListTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // Over the listings (code this test does not run); each test boots.
    for (int i = 0; i < 6; i++) {
      rom().put16(kList + 2 * i, uint16_t(kTexts + 4 * i));
      rom().put16(kTexts + 4 * i, kCell[i]);
      rom().put16(kTexts + 4 * i + 2, uint16_t(0x2100 + i));
    }
  }
  void prepare(uint16_t count, uint8_t result) {
    menu_state();
    cpu().X = uint16_t(kList);
    poke(MenuItemCount, {uint8_t(count), 0});
    wram(ScreenResult) = result;
    poke(BgBackVramAddr, {0x00, 0x14});
    poke(BgFrontVramAddr, {0x00, 0x10});
    for (uint32_t i = 0; i < TilemapBufferSize; i++) wram(TilemapBuffer + i) = uint8_t(i * 3);
    at_master(100 * kSnesClocksPerLine + 100);
  }
  std::vector<uint16_t> drawn() const {
    std::vector<uint16_t> v;
    for (uint32_t i = 0; i < wram16(kTextLogBytes); i += 2) v.push_back(wram16(kTextLog + i));
    return v;
  }
};

TEST_F(MenuListTest, TheListIsDrawnLastEntryFirstIntoABlankMapAndSentToTheBackMap) {
  struct Case {
    uint16_t count;
    uint8_t result;
    char slide;
  };
  for (const Case& c : {Case{0, 1, 'F'}, Case{4, 1, 'F'}, Case{4, 0, 'B'}, Case{1, 2, 'B'}, Case{5, 0xFF, 'B'}}) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << ", result " << int(c.result));
    boot();
    prepare(c.count, c.result);
    run(row_call(kMenu_DrawOptionList));
    std::vector<uint16_t> order;
    for (int i = c.count; i >= 0; i--) order.push_back(uint16_t(kTexts + 4 * i));
    EXPECT_EQ(drawn(), order);
    // Every cell: the lowest entry that writes it, else blank.
    for (uint16_t cell = 0; cell < 1024; cell++) {
      uint16_t want = kBlank;
      for (int i = c.count; i >= 0; i--)
        if (kCell[i] == cell) want = uint16_t(0x2100 + i);
      ASSERT_EQ(wram16(TilemapBuffer + 2 * cell), want) << cell;
      ASSERT_EQ(vram(uint16_t(0x1400 + cell)), want) << "the back map, cell " << cell;
      ASSERT_EQ(vram(uint16_t(0x1000 + cell)), 0) << "the front map untouched, cell " << cell;
    }
    EXPECT_EQ(wram(kSlideMark), c.slide);
    EXPECT_EQ(wram16(TilemapVramAddr), 0x1400);
    EXPECT_EQ(wram16(BgFrontVramAddr), 0x1400) << "the slide exchanged the maps";
    EXPECT_EQ(wram16(EntryIndex), uint16_t(kList));
    EXPECT_EQ(wram16(MenuItemCount), c.count);
    EXPECT_EQ(wram(ScreenResult), c.result);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
  }
}

TEST_F(MenuListTest, EveryEntryMatchesTheInterpreter) {
  struct Case {
    const char* what;
    Call call;
    uint8_t result;
  };
  const Case cases[] = {
      {"start", row_call(kMenu_DrawOptionList), 1},
      {"start, bank $80", row_call(kMenu_DrawOptionList_FastRom), 0},
      {"mid-list", row_call(kMenu_DrawOptionList_EF58, 2, 0, true), 1},
      {"after the wait", row_call(kMenu_DrawOptionList_EF62, 2, 0, true), 3},
      {"after the back slide", row_call(kMenu_DrawOptionList_EF6E, 2, 0, true), 0},
      {"after the forward slide", row_call(kMenu_DrawOptionList_EF72, 2, 0, true), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto setup = [&] {
      prepare(4, c.result);
      g_memsel = c.call.entry24 >> 23;
      if (c.call.resume_point) {  // mid-list: entries 4 and 3 drawn, Y = 3 before its DEY
        poke(EntryIndex, {uint8_t(kList), uint8_t(kList >> 8)});
        cpu().Y = 3;
      }
    };
    boot();
    setup();
    run(c.call);
    if (c.call.entry24 == 0x00EF58) {
      EXPECT_EQ(drawn(), (std::vector<uint16_t>{uint16_t(kTexts + 8), uint16_t(kTexts + 4), uint16_t(kTexts)}));
    }
    EXPECT_TRUE(differential(c.call, setup));
  }
}

}  // namespace
