// The profile grid: the sixteen names in their order, places and numbers
// (a logging DrawText), the blank cells, the working text and what comes
// back; the pictures against a hand-written image; every entry against the
// interpreter and a deadline at every block.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "game/memory_map.h"
#include "game/menu/profile_grid.h"
#include "game/menu/profile_grid_listing.h"
#include "game/rom_tables.h"
#include "snes/snes.h"
#include "tests/game/front_menu_cartridge.h"

namespace {

using namespace front_cart;
using namespace menu_cart;

constexpr uint64_t kActiveDisplay = 100 * kSnesClocksPerLine + 100;
constexpr uint8_t kTemplate[7] = {0x01, 0x03, 0x00, 0xA1, 0xA2, 0xA3, 0xFF};  // left column 3
constexpr uint32_t kDrawLog = 0x1E00;  // per draw: HolderArg word, column byte, row byte
constexpr uint32_t kDrawLogBytes = 0x1DFE;
constexpr uint32_t kCellScratch = 0x1DF0;

class GridTest : public FrontMenuTest {
 protected:
  void SetUp() override {
    rom().put(ProfileGridTemplate, std::span<const uint8_t>(kTemplate));
    FrontMenuTest::SetUp();
    // DrawText: logs HolderArg and the set-position bytes of the text at X,
    // and writes $2000 | HolderArg at that cell. Entered with m = 0; returns
    // with m = 1, as the text engine does.
    code(0x00C3AB,
         "php\n rep #$30\n phx\n phy\n ldy $1DFE\n lda $B2\n sta $1E00,y\n lda $0001,x\n sta $1E02,y\n tya\n clc\n"
         " adc #$0004\n sta $1DFE\n lda $0002,x\n and #$00FF\n asl a\n asl a\n asl a\n asl a\n asl a\n sta $1DF0\n"
         " lda $0001,x\n and #$00FF\n clc\n adc $1DF0\n asl a\n tax\n lda $B2\n ora #$2000\n sta $0200,x\n ply\n"
         " plx\n plp\n sep #$20\n rts\n",
         {false, true, true});
    boot();
  }
  void prepare(uint16_t row_param = 0x0000) {
    menu_state();
    at_master(kActiveDisplay);
    for (uint32_t i = 0; i < TilemapBufferSize; i++) wram(TilemapBuffer + i) = uint8_t(0x5A + i);
    for (uint32_t i = 0; i < 14; i++) wram(NumberTextBuf + i) = uint8_t(0xC0 + i);
    poke(TableRowParam, {uint8_t(row_param), uint8_t(row_param >> 8)});
    poke(HolderArg, {0x77, 0x66});
    cpu().A = 0x1234;
    cpu().X = 0x5678;
    cpu().Y = 0x9ABC;
  }
  struct Draw {
    uint16_t holder;
    uint8_t column, row;
  };
  std::vector<Draw> draws() const {
    std::vector<Draw> v;
    for (uint32_t i = 0; i < wram16(kDrawLogBytes); i += 4)
      v.push_back({wram16(kDrawLog + i), g_ram[kDrawLog + i + 2], g_ram[kDrawLog + i + 3]});
    return v;
  }
};

TEST_F(GridTest, SixteenNamesInTheirOrderOverABlankMap) {
  for (uint16_t row_param : {0x0000, 0x0009, 0x0100}) {
    SCOPED_TRACE(testing::Message() << "TableRowParam $" << std::hex << row_param);
    boot();
    prepare(row_param);
    set_p(0xA3);  // m = 1, x = 0, N, Z and C set
    const uint8_t p = uint8_t(cpu().P);
    const GuestResult r = run(row_call(kMenu_DrawTrackNameGrid));
    EXPECT_EQ(r.result, 0u);
    // Entries 0, 2, ..., 14, then 1, 3, ..., 15; HolderArg takes
    // TableRowParam's high byte along.
    const uint16_t high = uint16_t(row_param & 0xFF00);
    const std::vector<Draw> d = draws();
    ASSERT_EQ(d.size(), 16u);
    std::set<uint16_t> cells;
    for (int i = 0; i < 16; i++) {
      const int n = i < 8 ? 2 * i : 2 * (i - 8) + 1;
      SCOPED_TRACE(n);
      EXPECT_EQ(d[i].holder, high + n);
      EXPECT_EQ(d[i].column, n % 2 ? 0x13 : kTemplate[1]);
      EXPECT_EQ(d[i].row, 4 + 3 * (n / 2));
      cells.insert(uint16_t(32 * d[i].row + d[i].column));
    }
    for (uint16_t c = 0; c < 1024; c++) {
      if (!cells.count(c)) {
        ASSERT_EQ(wram16(TilemapBuffer + 2 * c), 0x004C) << "cell " << c;
      }
    }
    EXPECT_EQ(wram16(TilemapBuffer + 2 * (32 * 25 + 0x13)), 0x2000 | (high + 15));
    // The working text: the template with the last column and row; its
    // bytes 7-12 untouched.
    for (int i = 0; i < 7; i++) EXPECT_EQ(wram(NumberTextBuf + i), i == 1 ? 0x13 : i == 2 ? 25 : kTemplate[i]) << i;
    for (int i = 7; i < 13; i++) EXPECT_EQ(wram(NumberTextBuf + i), 0xC0 + i) << i;
    EXPECT_EQ(wram16(HolderArg), high + 15);
    // Back as they were.
    EXPECT_EQ(wram16(TableRowParam), row_param);
    EXPECT_EQ(cpu().A & 0xFF, 0x34);
    EXPECT_EQ(cpu().X, 0x5678);
    EXPECT_EQ(cpu().Y, 0x9ABC);
    // P as it was, but for N and Z: the pull of A's low byte sets them.
    EXPECT_EQ(uint8_t(cpu().P), uint8_t(p & 0x7D));
    EXPECT_EQ(cpu().S, 0x01FF);
    EXPECT_EQ(cpu().DB, 0x80);
  }
}

// The resume points: the draw in front of them ran in the interpreter and
// returns there, DP $78 holding the counter of the entry it drew. A deadline
// inside the column's last draw (DP $78 = 14) yields in the text engine;
// going on from there, the left column's resume point goes straight on to
// the right column, the right column's straight to the restore, and the
// run ends as the unbroken one, no entry drawn twice.
TEST_F(GridTest, TheResumePointsAfterTheLastDrawOfEachColumn) {
  for (int last_draw : {8, 16}) {
    SCOPED_TRACE(testing::Message() << "draw " << last_draw);
    boot();
    prepare();
    run(row_call(kMenu_DrawTrackNameGrid));
    const GuestState whole = capture();
    static uint64_t s_entered[16];
    static int s_count;
    s_count = 0;
    on_instruction(0x00C3AB, [](CpuState* cpu, uint32_t) {
      if (s_count < 16) s_entered[s_count++] = cpu->master_cycles;
    });
    boot();
    prepare();
    run({0x0095AB, nullptr});
    ASSERT_EQ(s_count, 16);
    boot();
    prepare();
    const GuestResult first = run(row_call(kMenu_DrawTrackNameGrid, 2, s_entered[last_draw - 1] + 400));
    ASSERT_TRUE(first.yielded);
    EXPECT_GE(uint16_t(first.resume_pc), 0xC3AB) << "in the text engine";
    EXPECT_EQ(wram(TableRowParam), 14);
    const GuestResult rest = resume();
    EXPECT_FALSE(rest.yielded);
    EXPECT_EQ(draws().size(), 16u);
    EXPECT_EQ(differs(capture(), whole), "");
  }
}

// The pictures: entry n as sprites 6 x (15 - n) + k, k = 0 to 5.
struct Image {
  std::array<uint8_t, 384> table;
  std::array<uint8_t, 24> high;
};
Image HandWrittenImage() {
  static const uint8_t kRightX[6] = {0xD0, 0xF0, 0xF0, 0xD0, 0xE0, 0xF0};
  static const uint8_t kLeftX[6] = {0x10, 0x00, 0x00, 0x20, 0x10, 0x00};
  static const uint8_t kDy[6] = {0, 0, 16, 32, 32, 32};
  static const uint8_t kTile[6] = {0x00, 0x04, 0x24, 0x40, 0x42, 0x44};
  Image im{};
  for (int n = 0; n < 16; n++) {
    const uint8_t attr = uint8_t(0x31 + 2 * (n % 8) + (n % 2 ? 0 : 0x40));
    for (int k = 0; k < 6; k++) {
      const int s = 6 * (15 - n) + k;
      im.table[4 * s] = n % 2 ? kRightX[k] : kLeftX[k];
      im.table[4 * s + 1] = uint8_t(24 * (n / 2) + 16 + kDy[k]);
      im.table[4 * s + 2] = kTile[k];
      im.table[4 * s + 3] = attr;
      if (k == 0) im.high[s / 4] |= uint8_t(2 << (2 * (s % 4)));
    }
  }
  return im;
}

class GridSpritesTest : public GridTest {
 protected:
  void prepare_sprites() {
    menu_state();
    at_master(kActiveDisplay);
    for (uint32_t i = 0; i < MenuOamBufferSize; i++) wram(MenuOamBuffer + i) = uint8_t(0x3C ^ i);
    wram(DpScratch) = 0x99;
    cpu().A = 0x5555;
    cpu().X = 0x1111;
    cpu().Y = 0x2222;
  }
};

TEST_F(GridSpritesTest, TheSixteenPicturesAsTheHandWrittenImage) {
  const Image im = HandWrittenImage();
  // Spot checks of the image itself: entry 15 in sprites 0-5, entry 0 in
  // 90-95.
  EXPECT_EQ(im.table[4 * 3 + 1], 216);
  EXPECT_EQ(im.table[3], 0x3F);
  EXPECT_EQ(im.table[4 * 90 + 3], 0x71);
  EXPECT_EQ(im.table[4 * 93], 0x20);
  boot();
  prepare_sprites();
  run(row_call(kMenu_SetupTrackGridSprites));
  for (int call = 0; call < 2; call++) {
    SCOPED_TRACE(call ? "second call" : "first call");
    if (call) run(row_call(kMenu_SetupTrackGridSprites));
    for (int i = 0; i < 384; i++)
      ASSERT_EQ(wram(MenuOamBuffer + i), im.table[i]) << "sprite " << i / 4 << " byte " << i % 4;
    for (int i = 0; i < 24; i++) EXPECT_EQ(wram(MenuOamBuffer + 0x200 + i), im.high[i]) << "high byte " << i;
    for (uint32_t i = 384; i < 512; i++) ASSERT_EQ(wram(MenuOamBuffer + i), uint8_t(0x3C ^ i)) << "sprites 96-127";
    for (uint32_t i = 0x218; i < 0x220; i++) EXPECT_EQ(wram(MenuOamBuffer + i), uint8_t(0x3C ^ i)) << "high byte";
    EXPECT_EQ(written(0x2101), std::vector<uint8_t>(call + 1, 0x63));
    EXPECT_EQ(wram(DpScratch), 0);
    EXPECT_EQ(cpu().A & 0xFF, 0x00);
    EXPECT_EQ(cpu().X, 0x0018);
    EXPECT_EQ(cpu().Y, 0xFFFF);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
  }
}

TEST_F(GridTest, EveryEntryMatchesTheInterpreter) {
  struct Case {
    const char* what;
    Call call;
    uint16_t row_param;
  };
  const Case cases[] = {
      {"names", row_call(kMenu_DrawTrackNameGrid), 0x0000},
      {"names, bank $80, a high byte", row_call(kMenu_DrawTrackNameGrid_FastRom), 0x02F1},
      {"pictures", row_call(kMenu_SetupTrackGridSprites), 0},
      {"pictures, bank $80", row_call(kMenu_SetupTrackGridSprites_FastRom), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(differential(c.call, [&] {
      prepare(c.row_param);
      for (uint32_t i = 0; i < MenuOamBufferSize; i++) wram(MenuOamBuffer + i) = uint8_t(0x3C ^ i);
      g_memsel = c.call.entry24 >> 23;
    }));
  }
}

// The resume points are reached by yields at their blocks (they pull what
// the full entry pushed).
TEST_F(GridTest, ADeadlineAtEveryBlockResumesToTheEndOfAnUnbrokenRun) {
  std::set<uint16_t> yielded;
  for (const Call& call :
       {row_call(kMenu_DrawTrackNameGrid), row_call(kMenu_SetupTrackGridSprites)})
    for (uint16_t label : yield_at_every_block(call, listing::menu_profile_grid::kListing, [&] {
           boot();
           prepare();
         }))
      yielded.insert(label);
  for (uint32_t i = 0; i < listing::menu_profile_grid::kListing.label_count; i++) {
    const uint16_t a = uint16_t(listing::menu_profile_grid::kListing.labels[i].addr24);
    EXPECT_TRUE(yielded.count(a)) << "no yield at $" << std::hex << a;
  }
}

}  // namespace
