// The high-scores screen on the menu cartridge with the game's percentage
// and division, stand-ins for the text engine, the palette loads and the
// slides: one table of save states (a fresh save, no stunt points, nobody
// has won, equal records, the percentage and average cases) with the eight
// holders and the four extremes, the holders' palettes over three frames
// and palettes 5-7 reloaded on the way out, the sprite row shown while the
// screen waits and hidden after; both banks against the interpreter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/memory_map.h"
#include "game/records/records_menu.h"
#include "game/rom_tables.h"
#include "snes/joypad.h"
#include "snes/snes.h"
#include "tests/game/menu_cartridge.h"
#include "tests/support/family_rows.h"

namespace {

using namespace menu_cart;

struct Stats {
  uint16_t r, w, s;
};
struct Profile {
  int p;
  Stats stats;
};

struct HighScoreCase {
  const char* what;
  std::vector<Profile> profiles;  // the others are all zero
  uint16_t holders[8];            // words $16, $1A, ... $32
  uint16_t best_pct, worst_pct, best_avg, worst_avg;  // DP $20, $24, $2C, $30
  uint16_t most_stunts;                               // RecordMaxima $0147
};

const HighScoreCase kCases[] = {
    {"a fresh save", {}, {16, 16, 16, 16, 16, 16, 16, 16}, 0, 0, 0, 0, 0},
    {"no stunt points", {{4, {2, 1, 0}}}, {4, 4, 4, 4, 4, 15, 15, 15}, 50, 50, 0, 7000, 0},
    {"nobody has won", {{6, {3, 0, 9}}}, {6, 0, 6, 6, 6, 6, 6, 6}, 0, 0, 3, 3, 9},
    {"equal records: the highest or the lowest profile",
     {{3, {5, 2, 20}}, {9, {5, 2, 20}}},
     {9, 3, 9, 9, 3, 9, 9, 3},
     40,
     40,
     4,
     4,
     20},
    {"percentages 1/1, 1 of 3, 700 of 1001; averages 10/4, 40/4, 10/3",
     {{0, {1, 1, 0}}, {1, {3, 1, 10}}, {2, {1001, 700, 0}}, {3, {4, 0, 10}}, {5, {4, 0, 40}}},
     {2, 2, 2, 0, 3, 5, 5, 3},
     100,
     0,
     10,
     2,
     40},
    {"a percentage on halved counts", {{7, {1001, 700, 0}}, {8, {3, 1, 0}}}, {7, 7, 7, 7, 8, 15, 15, 15}, 70, 33,
     0, 7000, 0},
};

constexpr uint8_t kPlayerColour = 2;  // the player colour stand-in's resource outside the one-player mode

class HighScoresTest : public MenuTest {
 protected:
  void SetUp() override {
    rom().put16(HighScoresText, 0x0041).put16(HighScoresText + 2, 0x1234);
    joypad_set_multitap(0, false);  // as a front-menu test run before may have left it
    MenuTest::SetUp();
    boot();
    bound_runs(uint64_t(kSnesClocksPerFrame) * 60);
  }
  void prepare(const HighScoreCase& c, uint8_t db) {
    menu_state();
    widths(false, false);
    cpu().DB = db;
    for (int p = 0; p < 16; p++)
      for (int o = 0; o < 8; o += 2) sram16(SavePlayerStats.a + 8 * p + o, 0);
    uint16_t max_r = 0, max_w = 0, max_rw = 0;
    for (const Profile& pr : c.profiles) {
      sram16(SavePlayerStats.a + 8 * pr.p, pr.stats.r);
      sram16(SavePlayerStats.a + 8 * pr.p + 2, pr.stats.w);
      sram16(SavePlayerStats.a + 8 * pr.p + 6, pr.stats.s);
      max_r = std::max(max_r, pr.stats.r);
      max_w = std::max(max_w, pr.stats.w);
      max_rw = std::max(max_rw, uint16_t(pr.stats.r - pr.stats.w));
    }
    // The maxima as the records menu's entry left them.
    poke(RecordMaxima.o, {uint8_t(max_r), uint8_t(max_r >> 8), uint8_t(max_w), uint8_t(max_w >> 8), uint8_t(max_rw),
                          uint8_t(max_rw >> 8)});
    poke(0x0147, {0x34, 0x12});
    for (uint32_t i = 0; i < 0x220; i++) wram(MenuOamBuffer.o + i) = uint8_t(i);
    pad_script({buttons_for(0x8000)}, {0});  // B held from the start
  }
  struct Load {
    uint8_t colour, resource;
    uint64_t frame;
  };
  // The colour loads: CGADD, then the first data byte (the resource).
  std::vector<Load> loads() const {
    std::vector<Load> out;
    int colour = -1;
    for (const auto& a : reg_log()) {
      if (a.kind != 'w') continue;
      if (a.address == 0x2121) colour = a.value;
      else if (a.address == 0x2122 && colour >= 0) {
        out.push_back({uint8_t(colour), a.value, frame_of(a.master)});
        colour = -1;
      }
    }
    return out;
  }
};

TEST_F(HighScoresTest, TheRecordsTheirHoldersAndTheirColours) {
  const uint8_t cells[8] = {0x16, 0x1A, 0x1E, 0x22, 0x26, 0x2A, 0x2E, 0x32};
  for (const HighScoreCase& c : kCases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (fast ? ", bank $80" : ", bank $00"));
      boot();
      prepare(c, fast ? 0x80 : 0x00);
      ASSERT_EQ(run(row_call(fast ? kRecords_HighScores_FastRom : kRecords_HighScores)).result, 0u);
      for (int k = 0; k < 8; k++) EXPECT_EQ(wram16(cells[k]), c.holders[k]) << "holder of record " << k;
      EXPECT_EQ(wram16(0x20), c.best_pct);
      EXPECT_EQ(wram16(0x24), c.worst_pct);
      EXPECT_EQ(wram16(0x2C), c.best_avg);
      EXPECT_EQ(wram16(0x30), c.worst_avg);
      EXPECT_EQ(wram16(0x0147), c.most_stunts);
      for (uint8_t untouched : {0x18, 0x1C, 0x28}) EXPECT_EQ(wram16(untouched), 0) << "DP $" << std::hex << int(untouched);
      // The holders' colours: palettes 0-2, 3-5, 6-7 a frame apart; then
      // palettes 7, 5 and 6 reloaded.
      const uint8_t order[8] = {1, 2, 0, 3, 4, 5, 6, 7};
      const std::vector<Load> l = loads();
      ASSERT_EQ(l.size(), 11u);
      for (int i = 0; i < 8; i++) {
        EXPECT_EQ(l[i].colour, 0x80 + 0x10 * i) << "load " << i;
        EXPECT_EQ(l[i].resource, uint8_t(c.holders[order[i]] + 6)) << "load " << i;
        EXPECT_EQ(l[i].frame, l[0].frame + (i < 3 ? 0 : i < 6 ? 1 : 2)) << "load " << i;
      }
      EXPECT_EQ(l[8].colour, 0xF0);
      EXPECT_EQ(l[8].resource, kPlayerColour);
      EXPECT_EQ(l[9].colour, 0xD0);
      EXPECT_EQ(l[9].resource, 0x1C);
      EXPECT_EQ(l[10].colour, 0xE0);
      EXPECT_EQ(l[10].resource, 0x05);
      // The row hidden again; its tiles and the other sprites kept.
      for (int j = 0; j < 8; j++) {
        EXPECT_EQ(wram(MenuOamBuffer.o + 4 * (104 + j)), 0x01);
        EXPECT_EQ(wram(MenuOamBuffer.o + 4 * (104 + j) + 2), uint8_t(4 * (104 + j) + 2));
      }
      EXPECT_EQ(wram(0x0C1A), 0x55);
      EXPECT_EQ(wram(0x0C1B), 0x55);
      EXPECT_EQ(wram(MenuOamBuffer.o + 4 * 103), uint8_t(4 * 103));
      EXPECT_EQ(wram(kSlideMark), 'B') << "slid back to the list";
      EXPECT_EQ(wram16(kTextLogBytes), 2);
      EXPECT_EQ(wram16(kTextLog), HighScoresText & 0xFFFF);
      EXPECT_EQ(cpu().m, 1);
      EXPECT_EQ(cpu().x, 0);
      EXPECT_EQ(cpu().S, 0x01FF);
    }
  }
}

// While the screen waits for the button, sprites 104-111 are on screen
// (their high-table bytes 0); parked ($55) before and after.
TEST_F(HighScoresTest, TheSpriteRowShowsOnlyWhileTheScreenWaits) {
  std::vector<uint8_t> seen;
  static std::vector<uint8_t>* s_seen;
  s_seen = &seen;
  on_instruction(0x839A1E, [](CpuState*, uint32_t) { s_seen->push_back(uint8_t(g_ram[0x0C1A] | g_ram[0x0C1B])); });
  prepare(kCases[4], 0x00);
  run(row_call(kRecords_HighScores));
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.front(), 0x00) << "the wait's first pass: the row on screen";
  EXPECT_EQ(seen.back(), 0x00);
}

TEST_F(HighScoresTest, BothCopiesMatchTheInterpreter) {
  rows_alike(only(FAMILY_ROWS(GAME_FAMILY_RecordsMenu), {"Records_HighScores", "Records_HighScores_FastRom"}),
             {.prepare = [&](const RowRun& r) {
               prepare(kCases[4], uint8_t(r.row.addr24 >> 16));
               g_memsel = r.row.addr24 >> 23;
             }});
}

}  // namespace
