// The list menus: one table of pad scripts over every entry of both copies
// (moves, wraps, the latch, the exits, the pads SaveFlags skips, starts
// above the list), the set-up's whole-word index, every entry row against
// the interpreter, and a deadline at every block resumed to the end of an
// unbroken run.
#include <gtest/gtest.h>

#include <set>

#include "game/memory_map.h"
#include "game/menu/list_menus.h"
#include "game/menu/list_menus_listing.h"
#include "snes/snes.h"
#include "tests/game/front_menu_cartridge.h"

namespace {

using namespace front_cart;

constexpr uint64_t kActiveDisplay = 100 * kSnesClocksPerLine + 100;
constexpr uint32_t kTable = 0x00E000;  // the item table (read through DB $80)
constexpr uint8_t kColumns[8] = {0x04, 0xFC, 0x10, 0x7F, 0x80, 0x02, 0x05, 0x01};
constexpr uint8_t kFarColumn = 0x06;  // the entry of item $0100

uint16_t row(int item, bool alt) { return uint16_t((24 * item + (alt ? 72 : 88)) * 16); }
uint16_t column(int item) { return uint16_t(int16_t(int8_t(kColumns[item])) * 128); }

enum Entry { kFromTop, kAtChoice, kLoop };
constexpr int kOwnRow = 99;  // the target Y ends on the choice's row

struct ListCase {
  const char* what;
  bool alt;
  Entry entry;
  uint8_t count, start;
  std::vector<uint16_t> pad1, pad2;
  uint16_t flags;
  uint8_t choice;  // what it returns
  int passes;
  int moves;       // cursor sounds
  int rows_moved;  // for a latched loop entry: rows from its target Y; else kOwnRow
  uint8_t latch;
};

Call call_of(bool alt, Entry e) {
  if (alt) return e == kLoop ? row_call(kMenu_VerticalLoopAlt) : row_call(kMenu_RunVerticalAlt);
  switch (e) {
    case kFromTop: return row_call(kMenu_RunVerticalFromTop);
    case kAtChoice: return row_call(kMenu_RunVertical);
    default: return row_call(kMenu_VerticalLoop);
  }
}

class ListMenuTest : public FrontMenuTest {
 protected:
  void SetUp() override {
    for (int i = 0; i < 8; i++) rom().put8(kTable + i, kColumns[i]);
    rom().put8(kTable + 0x100, kFarColumn);
    FrontMenuTest::SetUp();
  }
  void prepare(uint8_t count, uint8_t start, uint8_t latch = 0, uint16_t target_y = 0x1234) {
    menu_state();
    at_master(kActiveDisplay);
    poke(MenuItemCount, {count, 0});
    poke(MenuChoice, {start, 0});
    poke(MenuItemTable, {uint8_t(kTable), uint8_t(kTable >> 8)});
    wram(MenuMoveLatch) = latch;
    wram(MenuDoneFlag) = 1;
    wram(DpScratch + 2) = 0xEE;
    poke(MenuCursorTargetX, {0x34, 0x12});
    poke(MenuCursorTargetY, {uint8_t(target_y), uint8_t(target_y >> 8)});
    g_sram[kSavePickerFlag] = 1;
    cpu().X = 0x5A5A;
  }
};

TEST_F(ListMenuTest, PadScriptsMoveWrapLatchAndLeaveAsTheirTableSays) {
  const ListCase cases[] = {
      {"confirm held at the start", false, kFromTop, 4, 3, {kA}, {0}, 0, 0, 1, 0, kOwnRow, 0},
      {"cancel held at the start", false, kFromTop, 4, 3, {kX}, {0}, 0, 0, 1, 0, kOwnRow, 0},
      {"cancel and confirm together", false, kFromTop, 4, 0, {kY | kB}, {0}, 0, 0, 1, 0, kOwnRow, 0},
      {"two presses of down", false, kFromTop, 4, 0, {kDown, 0, kDown, 0, kStart}, {0}, 0, 2, 5, 2, kOwnRow, 0},
      {"down held for frames moves once", false, kFromTop, 4, 0, {kDown, kDown, kDown, kDown, kB}, {0}, 0, 1, 5, 1, kOwnRow, 1},
      {"select moves down", false, kFromTop, 4, 0, {kSelect, kB}, {0}, 0, 1, 2, 1, kOwnRow, 1},
      {"up from the first item: the last", false, kFromTop, 4, 0, {kUp, kB}, {0}, 0, 4, 2, 1, kOwnRow, 1},
      {"down and up together: down", false, kFromTop, 4, 0, {kDown | kUp, kB}, {0}, 0, 1, 2, 1, kOwnRow, 1},
      {"down, then up as well, then up alone", false, kFromTop, 4, 0, {kDown, kDown | kUp, kUp, kUp, kB}, {0}, 0, 1, 5, 1, kOwnRow, 1},
      {"pad 2 confirms", false, kFromTop, 4, 0, {0}, {0, 0, kA}, 0, 0, 3, 0, kOwnRow, 0},
      {"pad 2 moves", false, kFromTop, 4, 0, {0}, {kDown, 0, kB}, 0, 1, 3, 1, kOwnRow, 0},
      {"pad 1 skipped", false, kFromTop, 4, 0, {kA}, {0, kDown, kB}, 0x0200, 1, 3, 1, kOwnRow, 1},
      {"pad 2 skipped", false, kFromTop, 4, 0, {0, 0, kB}, {kA}, 0x0400, 0, 3, 0, kOwnRow, 0},
      {"one item: both ways stay", false, kFromTop, 0, 0, {kDown, 0, kUp, kB}, {0}, 0, 0, 4, 2, kOwnRow, 1},
      {"down on the last item: the first", false, kAtChoice, 4, 4, {kDown, kB}, {0}, 0, 0, 2, 1, kOwnRow, 1},
      {"a start item with a negative column", false, kAtChoice, 4, 1, {kB}, {0}, 0, 1, 1, 0, kOwnRow, 0},
      {"column byte $80", false, kAtChoice, 5, 4, {kB}, {0}, 0, 4, 1, 0, kOwnRow, 0},
      {"above the list, up: one row a press", false, kAtChoice, 4, 6, {kUp, 0, kUp, kB}, {0}, 0, 4, 4, 2, kOwnRow, 1},
      {"above the list, down: the first", false, kAtChoice, 4, 6, {kDown, kB}, {0}, 0, 0, 2, 1, kOwnRow, 1},
      {"loop re-entry: the latch holds", false, kLoop, 4, 2, {kDown, 0, kDown, kB}, {0}, 0, 3, 4, 1, 1, 1},
      {"loop re-entry: rows from the target", false, kLoop, 4, 2, {kUp, kA}, {0}, 0, 1, 2, 1, kOwnRow, 1},
      {"picker: confirm held at the start", true, kAtChoice, 4, 2, {kB}, {0}, 0, 2, 1, 0, kOwnRow, 0},
      {"picker: down on the last item", true, kAtChoice, 4, 4, {kDown, kB}, {0}, 0, 0, 2, 1, kOwnRow, 1},
      {"picker: up from the first item", true, kAtChoice, 4, 0, {kUp, 0, kY}, {0}, 0, 4, 3, 1, kOwnRow, 0},
      {"picker: one item", true, kAtChoice, 0, 0, {kUp, 0, kSelect, kX}, {0}, 0, 0, 4, 2, kOwnRow, 1},
      {"picker: loop re-entry, latched", true, kLoop, 4, 1, {kUp, kUp, 0, kUp, kA}, {0}, 0, 0, 5, 1, -1, 1},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    const bool loop = c.entry == kLoop;
    // A loop entry starts from a target Y five sixteenths off its row, the
    // latch set (the first case) or clear.
    const uint16_t y0 = uint16_t(row(c.start, c.alt) + 5);
    prepare(c.count, c.start, loop && c.rows_moved != kOwnRow ? 1 : 0, y0);
    sram16(kSaveFlags, c.flags);
    passes(c.pad1, c.pad2);
    const GuestResult r = run(call_of(c.alt, c.entry));
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(pad_latches(), c.passes);
    EXPECT_EQ(frame_of(cpu().master_cycles), c.passes - 1u) << "one pass a frame";
    EXPECT_EQ(cursor_sounds(), c.moves);
    EXPECT_EQ(sounds().size(), 2u * c.moves) << "the cursor sound's two words a move";
    EXPECT_EQ(wram16(MenuChoice), c.choice) << "the low byte only";
    EXPECT_EQ(cpu().A & 0xFF, c.choice);
    EXPECT_EQ(cpu().flag_z != 0, c.choice == 0);
    EXPECT_EQ(wram(MenuDoneFlag), 1);
    EXPECT_EQ(wram(MenuMoveLatch), c.latch);
    EXPECT_EQ(wram16(MenuCursorTargetX), column(c.choice));
    if (loop && c.rows_moved != kOwnRow)
      EXPECT_EQ(wram16(MenuCursorTargetY), uint16_t(y0 + 0x180 * c.rows_moved));
    else if (loop)
      EXPECT_EQ(wram16(MenuCursorTargetY), uint16_t(row(c.choice, c.alt) + 5));
    else
      EXPECT_EQ(wram16(MenuCursorTargetY), row(c.choice, c.alt));
    // The pass that leaves clears nothing; the ones before it do.
    EXPECT_EQ(wram(DpScratch + 2), c.passes > 1 ? 0x00 : 0xEE);
    EXPECT_EQ(g_sram[kSavePickerFlag], c.alt && c.passes > 1 ? 0 : 1);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
    EXPECT_EQ(cpu().S, 0x01FF);
  }
}

TEST_F(ListMenuTest, TheSetUpIndexesTheTableWithTheWholeChoiceWord) {
  for (bool alt : {false, true}) {
    SCOPED_TRACE(alt ? "picker" : "list");
    boot();
    prepare(4, 0);
    poke(MenuChoice, {0x00, 0x01});
    passes({kB});
    run(alt ? row_call(kMenu_RunVerticalAlt) : row_call(kMenu_RunVerticalFromTop));
    EXPECT_EQ(wram16(MenuChoice), 0x0100) << "only the low byte cleared";
    EXPECT_EQ(wram16(MenuCursorTargetX), kFarColumn * 128);
    EXPECT_EQ(wram16(MenuCursorTargetY), uint16_t((24 * 256 + (alt ? 72 : 88)) * 16));
    EXPECT_EQ(cpu().Y, 0x0100);
  }
}

struct EntryCase {
  const char* what;
  Call call;
};
const EntryCase kEntries[] = {
    {"from the top", row_call(kMenu_RunVerticalFromTop)},
    {"from the top, bank $80", row_call(kMenu_RunVerticalFromTop_FastRom)},
    {"at the choice", row_call(kMenu_RunVertical)},
    {"at the choice, bank $80", row_call(kMenu_RunVertical_FastRom)},
    {"the loop", row_call(kMenu_VerticalLoop)},
    {"the loop, bank $80", row_call(kMenu_VerticalLoop_FastRom)},
    {"after the wait", row_call(kMenu_VerticalLoop_B96B, 2, 0, true)},
    {"picker", row_call(kMenu_RunVerticalAlt)},
    {"picker, bank $80", row_call(kMenu_RunVerticalAlt_FastRom)},
    {"picker loop", row_call(kMenu_VerticalLoopAlt)},
    {"picker loop, bank $80", row_call(kMenu_VerticalLoopAlt_FastRom)},
    {"picker, after the wait", row_call(kMenu_VerticalLoopAlt_BA97, 2, 0, true)},
};
// Moves both ways, both wraps, a latched pass, Select, then B.
const std::vector<uint16_t> kTour = {kDown, 0, kUp, 0, kUp, kDown | kUp, 0, kSelect, kDown, 0, kDown, kB};

TEST_F(ListMenuTest, EveryEntryMatchesTheInterpreter) {
  for (const EntryCase& c : kEntries) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(differential(c.call, [&] {
      prepare(3, 1, 0, 0x0700);
      passes(kTour, {0, 0, kDown, 0});
      g_memsel = c.call.entry24 >> 23;
    }));
  }
}

// A deadline at every block the runs reach: it yields there, and going on
// from the resume address - through the return points, which are entries -
// ends exactly as the unbroken run.
TEST_F(ListMenuTest, ADeadlineAtEveryBlockResumesToTheEndOfAnUnbrokenRun) {
  struct Script {
    uint8_t start;
    std::vector<uint16_t> pad1;
  };
  // Two items: an up wrap, a latched up and down, confirm; then a down
  // wrap, a pass with no direction, a move down onto the last item, a
  // move up, cancel. Item 1's column is negative.
  const Script scripts[] = {{0, {kUp, kUp, kDown, kB}}, {1, {kDown, 0, kDown, 0, kUp, kX}}};
  for (bool alt : {false, true}) {
    SCOPED_TRACE(alt ? "picker" : "list");
    const Call call = alt ? row_call(kMenu_RunVerticalAlt) : row_call(kMenu_RunVertical);
    std::set<uint16_t> yielded;
    for (const Script& script : scripts) {
      for (uint16_t label : yield_at_every_block(call, listing::menu_list_menus::kListing, [&] {
             boot();
             prepare(1, script.start);
             passes(script.pad1);
           }))
        yielded.insert(label);
    }
    std::set<uint16_t> blocks;
    for (uint32_t i = 0; i < listing::menu_list_menus::kListing.label_count; i++) {
      const uint16_t a = uint16_t(listing::menu_list_menus::kListing.labels[i].addr24);
      if ((a >= 0xBA55) == alt) blocks.insert(a);
    }
    blocks.erase(alt ? 0xBA55 : 0xB927);  // the entry's own poll, not a block's
    blocks.erase(alt ? 0xBA55 : 0xB929);
    for (uint16_t b : blocks) EXPECT_TRUE(yielded.count(b)) << "no yield at $" << std::hex << b;
  }
}

}  // namespace
