// The tour record tables: the holder marker over its cases, both pages of
// tables from a synthetic save (marks per cell, labels, badges with the
// tier rule, the rows left alone, what comes back), the screen build with
// its band tables, HDMA set-up, scroll-in, uploads and palettes, and every
// row against the interpreter in both banks, the resume rows entered with
// the stacks they find.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "game/memory_map.h"
#include "game/records/tour_tables.h"
#include "game/rom_tables.h"
#include "snes/snes.h"
#include "tests/game/records_cartridge.h"
#include "tests/support/family_rows.h"

namespace {

using namespace records_cart;

constexpr uint16_t kPalette = 0x2400;  // the caller's TextPalette
uint8_t attr(int n) { return uint8_t(0xC0 | ((n << 2) & 0x3F)); }  // bits 6-7 set, never read
constexpr uint8_t kLabel[3] = {'1', '2', '3'};

// The tiles a holder's mark draws: left and right.
std::pair<uint16_t, uint16_t> mark(uint8_t holder) {
  const uint16_t left = holder >= 0x10 ? uint16_t(9 | kPalette) : uint16_t(((holder & 7) + 1) | (attr(holder) & 0x3F) << 10);
  return {left, uint16_t(left | 0x4000)};
}
uint8_t holder_of(int track, int place) { return uint8_t((3 * track + 5 * place) % 19); }  // 16-18: none

class TourTablesTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    for (int n = 0; n < 17; n++) rom().put8(HolderAttrTable + n, attr(n));
    const uint32_t labels[3] = {TourTableLabel1, TourTableLabel2, TourTableLabel3};
    for (int j = 0; j < 3; j++) {
      rom().put8(labels[j], kLabel[j]);
      rom().put8(labels[j] + 1, 0xFF);
    }
    const uint8_t heading[5] = {0xFE, 3, 1, 'H', 0xFF};
    for (int k = 0; k < 5; k++) rom().put8(TrackRecordsHeading + k, heading[k]);
    for (uint32_t k = 0; k < TourBandTableSize; k++) {
      rom().put8(TourBandTableLeft + k, uint8_t(0x10 + k));
      rom().put8(TourBandTableRight + k, uint8_t(0x60 + k));
    }
    boot();
  }
  // A synthetic save: every track's holders, the profile tiers (one-player
  // mode, CurPlayer 2 with `tier`), TilemapBuffer filled with a pattern.
  void prepare_tables(uint8_t tier = 3) {
    prepare_menu();
    for (int t = 0; t < 50; t++)
      for (int r = 0; r < 3; r++) sram8(0x770550 + 0x32 * r + t, holder_of(t, r));
    sram8(0x7710AD, 1);
    poke(0xCA, {2, 0});
    for (int p = 0; p < 16; p++) sram8(0x7710D3 + p, p == 2 ? tier : 0);
    poke(TextPalette, {uint8_t(kPalette), uint8_t(kPalette >> 8)});
    for (uint32_t c = 0; c < 1024; c++) poke(TilemapBuffer + 2 * c, {uint8_t(c), 0x11});
    poke(NameBuffer, {0xFE, 16, 4, 0x00, 0xFF});
  }
  static uint16_t pattern(int column, int row) { return uint16_t(0x1100 | uint8_t(32 * row + column)); }
};

// ---- the holder marker

TEST_F(TourTablesTest, TheMarkerOfAHolder) {
  struct Case {
    uint8_t holder, column;
  };
  const Case cases[] = {{0, 12}, {8, 12}, {15, 12}, {5, 12}, {0x10, 12}, {0x11, 12}, {0xFF, 12}, {3, 0xFF}};
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << "holder $" << std::hex << int(t.holder) << " column $" << int(t.column));
    auto prepare = [&] {
      prepare_tables();
      poke(NameBuffer, {0xFE, t.column, 6, 0x00, 0xFF});
      cpu().A = t.holder;
      cpu().X = 0x4321;
    };
    EXPECT_TRUE(alike(row_call(kMenu_DrawTrackNumber), prepare));
    boot();
    prepare();
    run(row_call(kMenu_DrawTrackNumber));
    const auto [left, right] = mark(t.holder);
    EXPECT_EQ(cell(t.column & 0x1F, 6), left);
    if (t.column == 0xFF) {
      EXPECT_EQ(wram(NameBuffer + 1), 0x00);
      EXPECT_EQ(wram(NameBuffer + 2), 7) << "the column's increment carries into the row";
      EXPECT_EQ(cell(0, 7), right);
    } else {
      EXPECT_EQ(wram(NameBuffer + 1), t.column + 1) << "the column is not put back";
      EXPECT_EQ(cell(t.column + 1, 6), right);
    }
    EXPECT_EQ(wram(NameBuffer + 3), t.holder >= 0x10 ? 9 : (t.holder & 7) + 1);
    EXPECT_EQ(wram16(TextPalette), kPalette);
    EXPECT_EQ(cpu().X, 0x4321);
  }
  // Holders 0 and 8 share glyph 1; bit 4 of a byte (holder 5) flips the
  // left tile already.
  EXPECT_EQ(mark(0).first & 0xFF, mark(8).first & 0xFF);
  EXPECT_EQ(mark(5).first & 0x4000, 0x4000);
  EXPECT_EQ(mark(5).first, mark(5).second);
}

// ---- the pages

struct PageCase {
  uint16_t page;
  uint8_t tier;
  int tables, first_track, first_tour, first_row;  // first_row: the counter at the start
};

TEST_F(TourTablesTest, BothPagesFromASyntheticSave) {
  const PageCase cases[] = {
      {0x0000, 3, 5, 0, 0, 1}, {0x0010, 3, 4, 25, 5, 0}, {0x0010, 2, 4, 25, 5, 0}, {0x0005, 0, 4, 0, 0, 1}};
  for (const PageCase& t : cases) {
    SCOPED_TRACE(testing::Message() << "page $" << std::hex << t.page << " tier " << int(t.tier));
    boot();
    prepare_tables(t.tier);
    poke(TourTablePage, {uint8_t(t.page), uint8_t(t.page >> 8)});
    poke(TourTableRow, {0xAB, 0xCD});
    poke(TableRowParam, {0x34, 0x12});
    poke(TransitionStep, {0x78, 0x56});
    poke(CurTrack, {0x99, 0x77});
    cpu().Y = 0x9ABC;
    set_p(0x21);  // m = 1, x = 0, C set
    run(row_call(kMenu_DrawTourTrackTable));
    // What comes back.
    EXPECT_EQ(wram(TourTableRow), 0xAB);
    EXPECT_EQ(wram(TourTableRow + 1), 0xCD);
    EXPECT_EQ(wram16(TableRowParam), 0x1234);
    EXPECT_EQ(wram16(TransitionStep), 0x5678);
    EXPECT_EQ(cpu().Y, 0x9ABC);
    EXPECT_EQ(cpu().X, 0x5678);
    EXPECT_EQ(cpu().A & 0xFF, 0xAB);
    EXPECT_EQ(uint8_t(cpu().P), 0xA1) << "N and Z from the row byte, the rest as on entry";
    EXPECT_EQ(wram(CurTrack), t.first_track + 5 * t.tables);
    EXPECT_EQ(wram(CurTrack + 1), 0x77);
    // The badges: the tour (9 for the second page's fourth below tier 3)
    // at row 2 x counter, column 2.
    const std::vector<Badge> b = badges();
    ASSERT_EQ(b.size(), size_t(t.tables));
    for (int k = 0; k < t.tables; k++) {
      const int row = t.first_row + 3 * k;
      const bool locked = t.page == 0x0010 && k == 3 && t.tier != 3;
      EXPECT_EQ(b[k].a, locked ? 9 : t.first_tour + k) << k;
      EXPECT_EQ(b[k].x, 128 * row + 4) << k;
    }
    // Every cell: a label, a mark, or the pattern as it was.
    std::vector<uint16_t> want(1024);
    for (int r = 0; r < 32; r++)
      for (int c = 0; c < 32; c++) want[32 * r + c] = pattern(c, r);
    for (int k = 0; k < t.tables; k++)
      for (int j = 0; j < 3; j++) {
        const int row = 2 * (t.first_row + 3 * k + j);
        want[32 * row + 9] = uint16_t(kLabel[j] | kPalette);
        for (int i = 0; i < 5; i++) {
          const auto [left, right] = mark(holder_of(t.first_track + 5 * k + i, j));
          want[32 * row + 16 + 3 * i] = left;
          want[32 * row + 17 + 3 * i] = right;
        }
      }
    int wrong = 0;
    for (int c = 0; c < 1024 && wrong < 5; c++)
      if (cell(c % 32, c / 32) != want[c]) {
        ADD_FAILURE() << "cell (" << c % 32 << ", " << c / 32 << "): $" << std::hex << cell(c % 32, c / 32)
                      << ", want $" << want[c];
        wrong++;
      }
  }
}

// ---- the screen

class ShowTablesTest : public TourTablesTest {
 protected:
  void prepare_screen(uint16_t front) {
    prepare_tables();
    const uint16_t back = front == 0x1400 ? 0x1000 : 0x1400;
    poke(BgFrontVramAddr, {uint8_t(front), uint8_t(front >> 8)});
    poke(BgBackVramAddr, {uint8_t(back), uint8_t(back >> 8)});
    poke(JumpVector, {uint8_t(TrackRecordsHeading), uint8_t(TrackRecordsHeading >> 8)});
    poke(MenuKeyLatch, {0x03});
    poke(RecordsScroll, {0x55, 0x55});
    snes_write(machine(), 0x002115, 0x80);  // VMAIN as the menus leave it
  }
};

TEST_F(ShowTablesTest, TheScreenBuildThroughTheFrameDriver) {
  for (uint16_t front : {0x1000, 0x1400, 0x1800}) {
    SCOPED_TRACE(testing::Message() << "front map $" << std::hex << front);
    const uint16_t back = front == 0x1400 ? 0x1000 : 0x1400;
    boot();
    prepare_screen(front);
    const uint64_t start = cpu().master_cycles;
    // Stopped early (in the first buffer clear): the band tables copied.
    const GuestResult first = run(row_call(kMenu_ShowTourTables, 2, start + 20000));
    ASSERT_TRUE(first.yielded);
    for (uint32_t k = 0; k < TourBandTableSize; k++)
      EXPECT_EQ(wram(WipeWork + k), uint8_t((front == 0x1400 ? 0x60 : 0x10) + k)) << k;
    const GuestResult rest = resume();
    EXPECT_FALSE(rest.yielded);
    EXPECT_EQ(cpu().S, kStack);
    // HDMA channels 5 and 6 on the band tables, only those enabled.
    EXPECT_EQ(written(0x4350), std::vector<uint8_t>{0x02});
    EXPECT_EQ(written(0x4351), std::vector<uint8_t>{0x10});
    EXPECT_EQ(written(0x4352), std::vector<uint8_t>{0x70});
    EXPECT_EQ(written(0x4353), std::vector<uint8_t>{0x0C});
    EXPECT_EQ(written(0x4354), std::vector<uint8_t>{0x00});
    EXPECT_EQ(written(0x4360), std::vector<uint8_t>{0x02});
    EXPECT_EQ(written(0x4361), std::vector<uint8_t>{0x0F});
    EXPECT_EQ(written(0x4362), std::vector<uint8_t>{0x83});
    EXPECT_EQ(written(0x4364), std::vector<uint8_t>{0x00});
    EXPECT_EQ(written(0x420C).front(), 0x60);
    // The window: 18 passes of 8 lines from $0157.
    EXPECT_EQ(wram16(BandScrollV3), 0x01E7);
    EXPECT_EQ(wram16(BandScrollV4), 0x01E7);
    EXPECT_EQ(wram(BandScrollH3), 0x00);
    EXPECT_EQ(wram(BandScrollH4), 0x00);
    EXPECT_EQ(wram(MenuKeyLatch), 0x00);
    EXPECT_EQ(wram16(MenuCursorTargetX), 0x0600);
    EXPECT_EQ(wram16(MenuCursorTargetY), 0x0740);
    EXPECT_EQ(wram16(TourTablePage), 0x0010);
    EXPECT_EQ(wram16(TilemapVramAddr), back + 0x0800);
    // The quarters: the heading below the front map, the first page in the
    // back map, the second below it; the front map untouched.
    EXPECT_EQ(vram(uint16_t(front + 0x0800 + 32 * 1 + 3)), 'H' | kPalette);
    EXPECT_EQ(vram(uint16_t(back + 32 * 2 + 9)), kLabel[0] | kPalette) << "tour 0, line 1";
    EXPECT_EQ(vram(uint16_t(back + 32 * 2 + 16)), mark(holder_of(0, 0)).first);
    EXPECT_EQ(vram(uint16_t(back + 32 * 30 + 28)), mark(holder_of(24, 2)).first);
    EXPECT_EQ(vram(uint16_t(back + 0x0800 + 32 * 0 + 16)), mark(holder_of(25, 0)).first);
    EXPECT_EQ(vram(uint16_t(back + 0x0800 + 32 * 22 + 28)), mark(holder_of(44, 2)).first);
    EXPECT_EQ(vram(uint16_t(back + 0x0800 + 32 * 24 + 16)), kBlank) << "below the second page: blank";
    for (uint16_t w = 0; w < 0x400; w++) ASSERT_EQ(vram(uint16_t(front + w)), 0) << w;
    // TilemapBuffer still holds the second page.
    EXPECT_EQ(cell(16, 0), mark(holder_of(25, 0)).first);
    // The palettes in their order.
    std::vector<std::pair<uint8_t, uint8_t>> loads;
    int at = -1;
    for (const auto& w : writes()) {
      if (w.first == 0x2121) at = w.second;
      if (w.first == 0x2122 && at >= 0) {
        if (w.second == 0x1D || w.second == 0x1E || w.second == 0x57 || w.second == 0x66)
          loads.push_back({uint8_t(at), uint8_t(w.second)});
        at = -1;
      }
    }
    EXPECT_EQ(loads, (std::vector<std::pair<uint8_t, uint8_t>>{{0x00, 0x1D}, {0x10, 0x1E}, {0x00, 0x57}, {0x40, 0x66}}));
    EXPECT_EQ(events(), "A");
  }
}

// The frame waits, counted at the wait's cursor step in an interpreted run:
// 25 of its own, 57 in the cover wipe, one for the overlay tiles and two
// for the sprite palettes.
int s_waits;
TEST_F(ShowTablesTest, EightyFiveFrameWaits) {
  on_instruction(0x00FADB, [](CpuState*, uint32_t) { s_waits++; });
  prepare_screen(0x1000);
  s_waits = 0;
  run({kMenu_ShowTourTables.addr24, nullptr});
  EXPECT_EQ(s_waits, 85);
}

// A yield in the scroll-in's frame wait resumes after it with the pass
// counter on the stack (in bank $80 through the bank-$00 row) and ends as
// the unbroken run.
TEST_F(ShowTablesTest, AYieldInTheScrollInEndsAsTheWholeRun) {
  for (bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "bank $80" : "bank $00");
    const Call whole = row_call(fast ? kMenu_ShowTourTables_FastRom : kMenu_ShowTourTables);
    boot();
    prepare_screen(0x1000);
    const uint64_t start = cpu().master_cycles;
    run(whole);
    const GuestState end = capture();
    // Deadlines spread over the scroll-in.
    for (uint64_t f : {70, 74, 78, 82}) {
      SCOPED_TRACE(f);
      boot();
      prepare_screen(0x1000);
      const GuestResult first = run({whole.entry24, whole.native, 2, start + f * kSnesClocksPerFrame + 1000});
      ASSERT_TRUE(first.yielded);
      EXPECT_GE(wram16(RecordsScroll), 0x0157) << "in the scroll-in";
      EXPECT_LT(wram16(RecordsScroll), 0x01E7);
      resume();
      EXPECT_EQ(differs(capture(), end), "");
    }
  }
}

TEST_F(TourTablesTest, EveryRowAlikeInBothBanks) {
  bound_runs(200ull * kSnesClocksPerFrame);
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_TourTables), {.prepare = [&](const RowRun& r) {
    prepare_tables(1);
    poke(BgFrontVramAddr, {0x00, 0x10});
    poke(BgBackVramAddr, {0x00, 0x14});
    poke(JumpVector, {uint8_t(TrackRecordsHeading), uint8_t(TrackRecordsHeading >> 8)});
    poke(RecordsScroll, {0x57, 0x01});
    poke(TourTableRow, {9, 0});
    poke(CurTrack, {45, 0});
    poke(TableRowParam, {3, 0});
    poke(TransitionStep, {0, 0});
    poke(TourTablePage, {0x10, 0x00});
    poke(NameBuffer, {0xFE, 16, 20, 0x00, 0xFF});
    const std::string_view n = r.row.name;
    if (n == "Menu_DrawTourTrackTable" || n == "Menu_DrawTourTrackTable_FastRom") poke(TourTablePage, {0, 0});
    // Below the top word (the call's return): what each row finds there.
    if (n == "Menu_ShowTourTables_EC7E") stack_below_top({});
    if (n == "Menu_DrawTourTrackTable_EDB6" || n == "Menu_DrawTourTrackTable_EE0E" ||
        n == "Menu_DrawTourTrackTable_EE66")
      stack_below_top({0x34, 0x12, 0x21, 3, 0, 0, 0, 9});  // Y, P, TableRowParam, TransitionStep, row
    if (n == "Menu_DrawTourTrackTable_EE34" || n == "Menu_DrawTourTrackTable_EE3F" ||
        n == "Menu_DrawTourTrackTable_EE8C") {
      stack_below_top({0x21, 3, 0, 0, 0, 9});  // P, TableRowParam, TransitionStep, row
      cpu().X = 40;
    }
    if (n == "Menu_DrawTrackNumber_EEFF" || n == "Menu_DrawTrackNumber_EF09" || n == "Menu_DrawTrackNumber_EF1C")
      stack_below_top({0x21, 0x43});  // the caller's X
    cpu().A = 5;
  }});
  EXPECT_TRUE(at.count("Menu_ShowTourTables"));
  EXPECT_TRUE(at.at("Menu_ShowTourTables").count(0x00EC7E)) << "the scroll-in's wait resumed through its row";
}

}  // namespace
