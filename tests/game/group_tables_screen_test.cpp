// The group tables screen on the front-menu cartridge with the game's
// sorted league loading and sorts, stand-ins for the member list, the
// roster order and the bars (written from their rules), the text engine and
// the screen's slide steps: the league steps (wraps, one step a press, Up
// with Select, the buttons that do nothing and those that leave at once),
// the packed member rows, the segment columns, the open mark in SaveFlags
// (also after a start-up that found it left set); both banks against the
// interpreter.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "game/game_rtl.h"
#include "game/memory_map.h"
#include "game/records/records_menu.h"
#include "game/rom_tables.h"
#include "snes/snes.h"
#include "tests/game/front_menu_cartridge.h"
#include "tests/support/family_rows.h"

namespace {

using namespace front_cart;
using namespace menu_cart;

constexpr int kOpen = 45;  // the passes of the page's slide in

// Each league loaded (CurLeague at the member list) and SaveFlags' low byte then.
std::vector<int> s_leagues, s_flags;
void note_league(CpuState*, uint32_t) {
  s_leagues.push_back(g_ram[0xCC]);
  s_flags.push_back(g_sram ? g_sram[0x0742] : -1);
}
// Each template row drawn: HolderArg and the row byte $0103.
std::vector<std::pair<int, int>> s_rows;
std::map<std::pair<int, int>, int> s_segments;
void note_text(CpuState* cpu, uint32_t) {
  if (cpu->X == 0x00FF) s_rows.push_back({g_ram[0xB2] | g_ram[0xB3] << 8, g_ram[0x0103]});
  if (cpu->X == 0x0001 && g_ram[1] == 0xFE && g_ram[4] == 0x7B && g_ram[5] == 0x7C && g_ram[6] == 0xFF)
    s_segments[{g_ram[2], g_ram[3]}]++;
}

class GroupTablesTest : public FrontMenuTest {
 protected:
  void SetUp() override {
    rom().put16(GroupTablesText, 0x0041).put16(GroupTablesText + 2, 0x1111);
    rom().put16(GroupTablesLeagueText, 0x0081).put16(GroupTablesLeagueText + 2, 0x2222);
    rom().put16(GroupTablesHeading, 0x00C1).put16(GroupTablesHeading + 2, 0x3333);
    const uint8_t row[9] = {0x05, 0x00, 0x44, 0x44, 0x0A, 0xFE, 0xFD, 0xFC, 0xFF};
    for (int i = 0; i < 9; i++) rom().put8(GroupTablesRowTemplate + i, row[i]);
    for (int i = 0; i < 8; i++) {  // the markers at X 88
      rom().put8(GroupTablesSprites + 4 * i, 0x58);
      rom().put8(GroupTablesSprites + 4 * i + 1, uint8_t(64 + 16 * i));
      rom().put8(GroupTablesSprites + 4 * i + 2, uint8_t(0x70 + i));
      rom().put8(GroupTablesSprites + 4 * i + 3, 0x30);
    }
    FrontMenuTest::SetUp();
    const Asm816Options a8i16{false, true, true};
    // League_BuildMemberList: LeagueRoster from the eight bytes at $1D90.
    code(0x83963C, "php\n rep #$30\n ldx #$0006\n c: lda $1D90,x\n sta $D4,x\n dex\n dex\n bpl c\n plp\n rtl\n", a8i16);
    // League_CopyMenuOrder: LeagueRoster byte i = the profile of the slot entry i's tag names.
    code(0x8396BE,
         "php\n rep #$30\n ldx #$0006\n c: lda $D4,x\n sta $10,x\n dex\n dex\n bpl c\n ldy #$0000\n"
         " l: tya\n asl a\n asl a\n tax\n lda $0151,x\n and #$00FF\n tax\n sep #$20\n lda $10,x\n sta $00D4,y\n"
         " rep #$20\n iny\n cpy #$0008\n bne l\n plp\n rtl\n",
         a8i16);
    // League_CalcPointBars: the target of rank i = the low byte of its score.
    code(0x009AB2,
         "php\n rep #$30\n ldx #$0000\n ldy #$0000\n l: lda $0153,x\n sep #$20\n sta $0175,y\n rep #$20\n inx\n"
         " inx\n inx\n inx\n iny\n cpy #$0008\n bne l\n plp\n rts\n",
         a8i16);
    on_instruction(0x83963C, note_league);
    on_instruction(0x00C3AB, note_text);
    on_instruction(0x80C3AB, note_text);
    boot();
    bound_runs(uint64_t(kSnesClocksPerFrame) * 400);
  }
  // Every league gets the same scores and roster unless given.
  void prepare(uint8_t league, const std::vector<uint16_t>& pads, const std::vector<uint16_t>& scores = {},
               const std::vector<uint8_t>& roster = {}, uint8_t db = 0x00) {
    menu_state();
    widths(false, false);
    cpu().DB = db;
    poke(CurLeague.o, {league, 0});
    poke(RamMvnStub.o, {0x54, 0x00, 0x00, 0x6B});
    for (int l = 0; l < 6; l++)
      for (int i = 0; i < 8; i++) {
        sram16(SaveLeagueResults.a + 32 * l + 4 * i, 0);
        sram16(SaveLeagueResults.a + 32 * l + 4 * i + 2, scores.empty() ? uint16_t(0x58 + 8 * i) : scores[i]);
      }
    const std::vector<uint8_t> r = roster.empty() ? std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7} : roster;
    for (int i = 0; i < 8; i++) wram(0x1D90 + i) = r[i];
    poke(BgFrontVramAddr, {0x00, 0x10});
    poke(BgBackVramAddr, {0x00, 0x14});
    poke(SlideFwdHook, {0x3B, 0xE2});
    poke(SlideBackHook, {0x86, 0xE2});
    s_leagues.clear();
    s_flags.clear();
    s_rows.clear();
    s_segments.clear();
    passes(pads);
  }
  static std::vector<uint16_t> frames(int n, uint16_t pad = 0) { return std::vector<uint16_t>(size_t(n), pad); }
  static std::vector<uint16_t> join(std::initializer_list<std::vector<uint16_t>> parts) {
    std::vector<uint16_t> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
  }
  uint8_t last_write(uint16_t reg) const {
    int v = -1;
    for (const auto& a : reg_log())
      if (a.kind == 'w' && a.address == reg) v = a.value;
    return uint8_t(v);
  }
};

TEST_F(GroupTablesTest, TheLeagueStepsAndTheWaysOut) {
  struct Case {
    const char* what;
    uint8_t start;
    std::vector<uint16_t> pads;
    std::vector<int> leagues;
  };
  const auto press = [](uint16_t pad) { return join({frames(2, pad), frames(2)}); };
  const std::vector<Case> cases = {
      {"Up from 5 wraps to 0", 5, join({frames(kOpen), press(kUp), frames(1, kB)}), {5, 0}},
      {"Down from 0 wraps to 5", 0, join({frames(kOpen), press(kDown), frames(1, kY)}), {0, 5}},
      {"Select steps down", 3, join({frames(kOpen), press(kSelect), press(kSelect), frames(1, kA)}), {3, 2, 1}},
      {"Left, Right, L and R do nothing", 3,
       join({frames(kOpen), press(kLeft), press(kRight), press(kL), press(kR), press(kUp), frames(1, kStart)}),
       {3, 4}},
      {"Up held for many frames: one step", 3, join({frames(kOpen), frames(30, kUp), frames(1, kX)}), {3, 4}},
      {"released for one frame and pressed again", 3,
       join({frames(kOpen), frames(3, kUp), frames(1), frames(3, kUp), frames(1, kB)}),
       {3, 4, 5}},
      {"Up with Select: up, then down in the next frame", 3, join({frames(kOpen), frames(3, kUp | kSelect), frames(1, kB)}),
       {3, 4, 3}},
      {"every league in turn", 0,
       join({frames(kOpen), press(kUp), press(kUp), press(kUp), press(kUp), press(kUp), press(kUp), frames(1, kA)}),
       {0, 1, 2, 3, 4, 5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(c.start, c.pads);
    ASSERT_EQ(run(row_call(kRecords_GroupTables)).result, 0u);
    EXPECT_EQ(s_leagues, c.leagues);
    EXPECT_EQ(wram(CurLeague.o), c.leagues.back()) << "the last league shown stays";
    EXPECT_EQ(cpu().S, 0x01FF);
    EXPECT_EQ(cpu().DB, 0x00);
    EXPECT_EQ(sram16(SaveFlags.a) & 0x20, 0) << "the open mark cleared on the way out";
    for (size_t i = 1; i < s_flags.size(); i++) EXPECT_EQ(s_flags[i] & 0x20, 0x20) << "set while open";
  }
  // Cancel and confirm leave at once: the first frame of the loop.
  for (uint16_t leave : {kY, kX, kB, kStart, kA}) {
    SCOPED_TRACE(testing::Message() << "button $" << std::hex << leave);
    boot();
    prepare(2, frames(1, leave));
    ASSERT_EQ(run(row_call(kRecords_GroupTables)).result, 0u);
    EXPECT_EQ(s_leagues, std::vector<int>{2});
    EXPECT_EQ(wram(MenuOamBuffer.o + 16), 0x01) << "parked by the hooks' reset";
  }
}

TEST_F(GroupTablesTest, MembersArePackedFromTheTopAndSegmentsFollowTheMarkers) {
  // Ranks by score: slot 2 (104), slot 0 (96), then the others (88) as the
  // sort leaves them (1, 3, 4, ...); slots 1, 4, 6 and 7 are empty.
  prepare(1, join({frames(kOpen + 40), frames(1, kB)}), {96, 88, 104, 88, 88, 88, 88, 88},
          {9, 0x10, 11, 12, 0x10, 14, 0x10, 0x10});
  ASSERT_EQ(run(row_call(kRecords_GroupTables)).result, 0u);
  const std::vector<std::pair<int, int>> rows = {{11, 0x0A}, {9, 0x0C}, {12, 0x0E}, {14, 0x10}};
  EXPECT_EQ(s_rows, rows) << "members in ranking order, two lines apart, no gaps";
  EXPECT_EQ(wram16(HolderArg.o), 14);
  // Rank 0 rests on 104: the segment of column 13 (X 97-103); rank 1 on 96:
  // none (89-95 lie in column 12); the others stay at 88.
  EXPECT_GT(s_segments[std::make_pair(13, 9)], 0);
  EXPECT_EQ(s_segments.size(), 1u);
  EXPECT_EQ(last_write(0x2126), 0);
  EXPECT_EQ(last_write(0x2131), 0x7F);
  EXPECT_EQ(wram16(SlideFwdHook), 0xE23B);
  EXPECT_EQ(wram16(BgBackVramAddr), 0x1400) << "the pulled map, exchanged again by the slide back: as on entry";
}

// A save RAM read at start-up with the open mark left set (a program closed
// on this screen): cleared there, the screen slides in and leaves with the
// stack as on entry.
TEST_F(GroupTablesTest, AMarkLeftInTheSaveFileNoLongerSkipsTheSlideIn) {
  prepare(4, join({frames(kOpen), frames(1, kB)}));
  sram16(SaveFlags.a, 0x0021);
  GameAfterSramRead();
  EXPECT_EQ(sram16(SaveFlags.a), 0x0001);
  ASSERT_EQ(run(row_call(kRecords_GroupTables)).result, 0u);
  EXPECT_EQ(cpu().S, 0x01FF);
  EXPECT_EQ(s_flags, std::vector<int>{0x01}) << "the first draw slides in";
  bool window = false;
  for (const auto& a : reg_log()) window |= a.kind == 'w' && a.address == 0x2126 && a.value == 0x68;
  EXPECT_TRUE(window) << "the window set after the slide-in";
  EXPECT_EQ(sram16(SaveFlags.a), 0x0001);
}

TEST_F(GroupTablesTest, BothCopiesMatchTheInterpreter) {
  rows_alike(only(FAMILY_ROWS(GAME_FAMILY_RecordsMenu), {"Records_GroupTables", "Records_GroupTables_FastRom"}),
             {.prepare = [&](const RowRun& r) {
               prepare(5, join({frames(kOpen), frames(2, kUp), frames(8), frames(1, kB)}), {100, 0, 130, 96, 0, 0, 0, 8},
                       {3, 4, 5, 6, 0x10, 0x10, 7, 8}, uint8_t(r.row.addr24 >> 16));
               g_memsel = r.row.addr24 >> 23;
             }});
}

}  // namespace
