// The player scores screen on the front-menu cartridge with the game's bar
// and percentage arithmetic and stand-ins for the text engine, the palette
// loads and the slides: the profile steps (Up, Down, Select with their
// wraps, Left doing nothing, every other button leaving, Up winning over
// Select), the markers travelling to their bars and the segments they
// draw, the percentages for the profile text, the window, hooks and back
// map put back on the way out; both banks against the interpreter.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "game/memory_map.h"
#include "game/screen/uploads_listing.h"
#include "game/records/records_menu.h"
#include "game/rom_tables.h"
#include "snes/snes.h"
#include "tests/game/front_menu_cartridge.h"
#include "tests/support/family_rows.h"

namespace {

using namespace front_cart;
using namespace menu_cart;

struct Stats {
  uint16_t r, w, d, s;  // races, wins, not finished, stunt points
};

// The bar segments drawn ((column, row) -> times) and the profiles shown
// (the resource loaded at colour $80, less 6).
std::map<std::pair<int, int>, int> s_segments;
void note_segment(CpuState* cpu, uint32_t) {
  if (cpu->X == 0x0001 && g_ram[1] == 0xFE && g_ram[4] == 0x7B && g_ram[5] == 0x7C && g_ram[6] == 0xFF)
    s_segments[{g_ram[2], g_ram[3]}]++;
}

// The passes before the frame loop: the page's slide in and the first wait
// for the buttons' release.
constexpr int kOpen = 45;

// The markers' X bytes when the screen begins to leave (the way out parks
// the sprites).
uint8_t s_markers_at_leave[5];
void note_markers(CpuState*, uint32_t) {
  for (int i = 0; i < 5; i++) s_markers_at_leave[i] = g_ram[0x0A10 + 4 * i];
}

class PlayerScoresTest : public FrontMenuTest {
 protected:
  void SetUp() override {
    rom().put16(PlayerScoresText, 0x0041).put16(PlayerScoresText + 2, 0x1111);
    rom().put16(PlayerScoresProfileText, 0x0081).put16(PlayerScoresProfileText + 2, 0x2222);
    for (int i = 0; i < 5; i++) {  // the markers at X 48, rows 48 + 16 i
      rom().put8(PlayerScoresSprites + 4 * i, 0x30);
      rom().put8(PlayerScoresSprites + 4 * i + 1, uint8_t(48 + 16 * i));
      rom().put8(PlayerScoresSprites + 4 * i + 2, uint8_t(0x60 + i));
      rom().put8(PlayerScoresSprites + 4 * i + 3, 0x30);
    }
    FrontMenuTest::SetUp();
    // The game's own sprite and tilemap uploads, not the menu cartridge's stand-ins.
    code(listing::screen_uploads::kListing);
    on_instruction(0x00A899, note_markers);  // Pal_UploadBgPalettes, on the way out
    on_instruction(0x80A899, note_markers);
    on_instruction(0x00C3AB, note_segment);
    on_instruction(0x80C3AB, note_segment);
    boot();
    bound_runs(uint64_t(kSnesClocksPerFrame) * 400);
  }
  void prepare(uint8_t player, const std::vector<std::pair<int, Stats>>& stats, uint16_t max_r, uint16_t max_s,
               const std::vector<uint16_t>& pads, uint8_t db = 0x00) {
    menu_state();
    widths(false, false);
    cpu().DB = db;
    poke(CurPlayer.o, {player, 0});
    for (int p = 0; p < 16; p++)
      for (int o = 0; o < 8; o += 2) sram16(SavePlayerStats.a + 8 * p + o, 0);
    for (const auto& [p, st] : stats) {
      sram16(SavePlayerStats.a + 8 * p, st.r);
      sram16(SavePlayerStats.a + 8 * p + 2, st.w);
      sram16(SavePlayerStats.a + 8 * p + 4, st.d);
      sram16(SavePlayerStats.a + 8 * p + 6, st.s);
    }
    poke(RecordMaxima.o, {uint8_t(max_r), uint8_t(max_r >> 8)});
    poke(0x0147, {uint8_t(max_s), uint8_t(max_s >> 8)});
    poke(BgFrontVramAddr, {0x00, 0x10});
    poke(BgBackVramAddr, {0x00, 0x14});
    poke(SlideFwdHook, {0x3B, 0xE2});
    poke(SlideBackHook, {0x86, 0xE2});
    s_segments.clear();
    passes(pads);
  }
  std::vector<int> shown() const {
    std::vector<int> out;
    int colour = -1;
    for (const auto& a : reg_log()) {
      if (a.kind != 'w') continue;
      if (a.address == 0x2121) colour = a.value;
      else if (a.address == 0x2122 && colour == 0x80) out.push_back(a.value - 6), colour = -1;
      else if (a.address == 0x2122) colour = -1;
    }
    return out;
  }
  uint8_t last_write(uint16_t reg) const {
    int v = -1;
    for (const auto& a : reg_log())
      if (a.kind == 'w' && a.address == reg) v = a.value;
    return uint8_t(v);
  }
  static std::vector<uint16_t> frames(int n, uint16_t pad = 0) { return std::vector<uint16_t>(size_t(n), pad); }
  static std::vector<uint16_t> join(std::initializer_list<std::vector<uint16_t>> parts) {
    std::vector<uint16_t> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
  }
};

TEST_F(PlayerScoresTest, TheProfileStepsAndTheWaysOut) {
  struct Case {
    const char* what;
    uint8_t start;
    std::vector<uint16_t> pads;
    std::vector<int> shown;
  };
  const auto press = [](uint16_t pad) { return join({frames(3, pad), frames(3)}); };
  const std::vector<Case> cases = {
      {"Up from 15 wraps to 0", 15, join({frames(kOpen), press(kUp), frames(1, kB)}), {15, 0}},
      {"Down from 0 wraps to 15", 0, join({frames(kOpen), press(kDown), frames(1, kB)}), {0, 15}},
      {"Select steps down", 5, join({frames(kOpen), press(kSelect), press(kSelect), frames(1, kA)}), {5, 4, 3}},
      {"Left does nothing", 5, join({frames(kOpen), press(kLeft), press(kUp), frames(1, kStart)}), {5, 6}},
      {"Up and Select together: Up", 5, join({frames(kOpen), press(kUp | kSelect), frames(1, kX)}), {5, 6}},
      {"one step a press, however long", 9, join({frames(kOpen), frames(20, kDown), frames(3), frames(1, kR)}), {9, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(c.start, {}, 0, 0, c.pads);
    ASSERT_EQ(run(row_call(kRecords_PlayerScores)).result, 0u);
    EXPECT_EQ(shown(), c.shown);
    EXPECT_EQ(wram(CurPlayer.o), c.shown.back()) << "the last profile shown stays";
    EXPECT_EQ(cpu().S, 0x01FF);
  }
  // Every button but the directions leaves at once.
  for (uint16_t leave : {kB, kY, kStart, kRight, kA, kX, kL, kR}) {
    SCOPED_TRACE(testing::Message() << "button $" << std::hex << leave);
    boot();
    prepare(7, {}, 0, 0, join({frames(kOpen), frames(1, leave)}));
    ASSERT_EQ(run(row_call(kRecords_PlayerScores)).result, 0u);
    EXPECT_EQ(shown(), std::vector<int>{7});
  }
}

TEST_F(PlayerScoresTest, TheMarkersRunToTheirBarsDrawingTheirSegments) {
  struct Case {
    const char* what;
    Stats stats;
    uint16_t max_r, max_s;
    uint16_t pct[3];     // TextArgs: wins, the rest, not finished
    uint8_t targets[5];  // the markers' X at rest
  };
  const Case cases[] = {
      {"4 races, 1 win, 1 unfinished, the most races", {4, 1, 1, 0}, 4, 500, {25, 50, 25}, {176, 80, 112, 80, 48}},
      {"3 races, 1 win", {3, 1, 0, 250}, 6, 500, {33, 67, 0}, {112, 90, 134, 48, 112}},
      {"no races", {0, 0, 0, 0}, 6, 500, {0, 0, 0}, {48, 48, 48, 48, 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(2, {{2, c.stats}}, c.max_r, c.max_s, join({frames(kOpen + 180), frames(1, kB)}));
    ASSERT_EQ(run(row_call(kRecords_PlayerScores)).result, 0u);
    for (int i = 0; i < 3; i++) EXPECT_EQ(wram16(0xB4 + 2 * i), c.pct[i]) << "percentage " << i;
    EXPECT_EQ(wram16(HolderArg.o), c.stats.r);
    EXPECT_EQ(wram16(0xBA), c.stats.s);
    for (int i = 0; i < 5; i++) {
      SCOPED_TRACE(testing::Message() << "marker " << i);
      EXPECT_EQ(wram(0x0151 + i), c.targets[i]);
      EXPECT_EQ(s_markers_at_leave[i], c.targets[i]) << "at rest on its target";
      // A segment at every multiple of 8 from 56 to the target (168 at most).
      for (int x = 56; x <= 168; x += 8) {
        const int times = s_segments.count({x / 8 + 1, 2 * i + 6}) ? s_segments.at({x / 8 + 1, 2 * i + 6}) : 0;
        if (x > c.targets[i]) EXPECT_EQ(times, 0) << "x " << x;
        else if (x == c.targets[i]) EXPECT_GT(times, 40) << "resting there: drawn every frame";
        else EXPECT_GE(times, 1) << "x " << x;
      }
      EXPECT_EQ(s_segments.count({7, 2 * i + 6}), 0u) << "nothing at 48";
      EXPECT_EQ(s_segments.count({23, 2 * i + 6}), 0u) << "nothing at 176";
    }
  }
}

TEST_F(PlayerScoresTest, TheWindowHooksAndBackMapArePutBack) {
  prepare(3, {{3, {5, 2, 1, 40}}}, 5, 40, join({frames(kOpen), frames(1, kY)}));
  run(row_call(kRecords_PlayerScores));
  EXPECT_EQ(wram16(BgBackVramAddr), 0x1400) << "the pulled map, exchanged again by the slide back: as on entry";
  EXPECT_EQ(wram16(BgFrontVramAddr), 0x1000);
  EXPECT_EQ(wram16(SlideFwdHook), 0xE23B);
  EXPECT_EQ(wram16(SlideBackHook), 0xE286);
  EXPECT_EQ(wram(0x7A), 0);
  EXPECT_EQ(wram(0x7B), 0);
  for (uint16_t reg : {0x2125, 0x2126, 0x2127, 0x212E}) EXPECT_EQ(last_write(reg), 0) << std::hex << reg;
  EXPECT_EQ(last_write(0x2131), 0x7F);
  EXPECT_EQ(wram(MenuSpriteHigh(104)), 0x55) << "the row hidden";
  EXPECT_EQ(cpu().m, 1);
  EXPECT_EQ(cpu().x, 0);
  EXPECT_EQ(cpu().S, 0x01FF);
}

TEST_F(PlayerScoresTest, BothCopiesMatchTheInterpreter) {
  rows_alike(only(FAMILY_ROWS(GAME_FAMILY_RecordsMenu), {"Records_PlayerScores", "Records_PlayerScores_FastRom"}),
             {.prepare = [&](const RowRun& r) {
               prepare(14, {{14, {4, 1, 1, 30}}, {15, {2, 2, 0, 0}}}, 4, 60,
                       join({frames(kOpen), frames(2, kUp), frames(12), frames(1, kB)}), uint8_t(r.row.addr24 >> 16));
               g_memsel = r.row.addr24 >> 23;
             }});
}

}  // namespace
