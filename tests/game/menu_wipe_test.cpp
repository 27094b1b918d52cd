// The screen-open wipe on synthetic tables: the frame count, the uploads,
// HDMA on and off, the band steps pass by pass, the ending and the exit
// registers, two calls alike; entries against the interpreter and deadlines
// resumed through the return points.
#include <gtest/gtest.h>

#include "game/memory_map.h"
#include "game/menu/open_wipe.h"
#include "game/rom_tables.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/game/menu_cartridge.h"

namespace {

using namespace menu_cart;

constexpr uint64_t kActiveDisplay = 100 * kSnesClocksPerLine + 100;
constexpr uint32_t kScroll = 0x0C70, kInidisp = 0x0CB8;  // the tables in work RAM

uint8_t inidisp_rom(int i) {  // 18 entries of count and value, then the end
  if (i >= 36) return 0;
  return i % 2 ? uint8_t(i * 7 % 16) : uint8_t(4 + i % 6);
}
uint8_t scroll_rom(int i) {  // 23 entries of count, low, high, then the end
  if (i >= 69) return 0;
  return i % 3 == 0 ? uint8_t(5 + i % 4) : uint8_t(i * 11);
}

// What the tables held at each sprite upload (before that pass's step).
std::vector<std::pair<uint8_t, uint8_t>> s_bands;
void note_bands(CpuState*, uint32_t) { s_bands.push_back({g_ram[kScroll], g_ram[kScroll + 3]}); }

// The raster recorder's view of chosen frames: at the sprite upload of pass
// p (vertical blank after the frame that ran with the tables as they stand),
// the completed frame's INIDISP and BG1VOFS line by line, and the tables.
struct RasterFrame {
  int pass = 0;
  std::vector<uint8_t> inidisp;
  std::vector<uint16_t> vofs;
  std::vector<uint8_t> scroll_table, inidisp_table;
};
std::vector<RasterFrame> s_frames;
Ppu* s_ppu = nullptr;
int s_pass = 0;
void replay_frame(CpuState*, uint32_t) {
  ++s_pass;
  if (s_pass != 1 && s_pass != 2 && s_pass != 3 && s_pass != 40 && s_pass != 75) return;
  RasterFrame f;
  f.pass = s_pass;
  f.scroll_table.assign(&g_ram[kScroll], &g_ram[kScroll + WipeScrollTableBytes]);
  f.inidisp_table.assign(&g_ram[kInidisp], &g_ram[kInidisp + WipeInidispTableBytes]);
  ppu_rasterRenderBegin(s_ppu);
  for (int line = 0; line < 224; line++) {
    ppu_rasterApplyLine(s_ppu, line);
    f.inidisp.push_back(s_ppu->inidisp);
    f.vofs.push_back(s_ppu->bg_vofs[0]);
  }
  ppu_rasterRenderEnd(s_ppu);
  s_frames.push_back(std::move(f));
}

// What an HDMA table in direct, non-repeating entries (count, then `width`
// bytes) puts on each of lines 0-223: the entry that holds the line, the last
// one past the table's end.
std::vector<uint16_t> hdma_lines(const std::vector<uint8_t>& table, int width) {
  std::vector<uint16_t> lines;
  uint16_t value = 0;
  for (size_t i = 0; i + width < table.size() && table[i] && lines.size() < 224; i += 1 + width) {
    value = width == 2 ? uint16_t(table[i + 1] | table[i + 2] << 8) : table[i + 1];
    for (int k = 0; k < table[i] && lines.size() < 224; k++) lines.push_back(value);
  }
  while (lines.size() < 224) lines.push_back(value);
  return lines;
}

class MenuWipeTest : public MenuTest {
 protected:
  void SetUp() override {
    for (int i = 0; i < WipeInidispTableBytes; i++) rom().put8(WipeInidispTable + i, inidisp_rom(i));
    for (int i = 0; i < WipeScrollTableBytes; i++) rom().put8(WipeScrollTable + i, scroll_rom(i));
    s_bands.clear();
    on_instruction(0x009318, note_bands);
    MenuTest::SetUp();
  }
  void prepare() {
    menu_state();
    for (uint32_t i = 0; i < 110; i++) wram(kScroll + i) = 0xEE;
    at_master(kActiveDisplay);
  }
};

TEST_F(MenuWipeTest, SeventySevenWaitsSeventyFiveStepsAndTheScreenOpen) {
  prepare();
  cpu().A = 0x1234;
  const GuestResult r = run(row_call(kScreen_OpenWipe));
  EXPECT_EQ(r.result, 0u);
  EXPECT_EQ(frame_of(cpu().master_cycles), 76u) << "77 frame waits from active display";
  EXPECT_EQ(writes_to(MDMAEN).size(), 75u) << "75 uploads";
  const auto hdmaen = writes_to(HDMAEN);
  ASSERT_EQ(hdmaen.size(), 2u);
  EXPECT_EQ(hdmaen[0].value, 0x60);
  EXPECT_EQ(frame_of(hdmaen[0].master), 0u);
  EXPECT_EQ(hdmaen[1].value, 0x00);
  EXPECT_EQ(writes_to(INIDISP).back().value, 0x0F);
  const auto vofs = writes_to(BG1VOFS);
  ASSERT_GE(vofs.size(), 2u);
  EXPECT_EQ(vofs[vofs.size() - 2].value, 0);
  EXPECT_EQ(vofs.back().value, 0);
  EXPECT_EQ(wram(kWipeMark), 'W');
  // The bands before each pass's step: entry 1 3 x ceil(p/2) and entry 2
  // 3 x floor(p/2) lines longer after pass p.
  ASSERT_EQ(s_bands.size(), 75u);
  for (int p = 0; p < 75; p++) {
    EXPECT_EQ(s_bands[p].first, uint8_t(scroll_rom(0) + 3 * ((p + 1) / 2))) << "before pass " << p + 1;
    EXPECT_EQ(s_bands[p].second, uint8_t(scroll_rom(3) + 3 * (p / 2))) << "before pass " << p + 1;
  }
  // The end: 114 and 111 lines more in both tables, everything else as in ROM.
  for (int i = 0; i < WipeScrollTableBytes; i++) {
    const int extra = i == 0 ? 114 : i == 3 ? 111 : 0;
    EXPECT_EQ(wram(kScroll + i), uint8_t(scroll_rom(i) + extra)) << i;
  }
  for (int i = 0; i < WipeInidispTableBytes; i++) {
    const int extra = i == 0 ? 114 : i == 2 ? 111 : 0;
    EXPECT_EQ(wram(kInidisp + i), uint8_t(inidisp_rom(i) + extra)) << i;
  }
  // The channels: 5 two bytes to BG1VOFS, 6 one byte to INIDISP, from bank $00.
  const uint16_t regs[][2] = {{0x4350, 0x02}, {0x4351, 0x0E}, {0x4352, 0x70}, {0x4353, 0x0C}, {0x4354, 0x00},
                              {0x4360, 0x00}, {0x4361, 0x00}, {0x4362, 0xB8}, {0x4363, 0x0C}, {0x4364, 0x00}};
  for (const auto& rv : regs) {
    const auto w = writes_to(rv[0]);
    ASSERT_EQ(w.size(), 1u) << std::hex << rv[0];
    EXPECT_EQ(w[0].value, rv[1]) << std::hex << rv[0];
  }
  EXPECT_EQ(cpu().m, 1);
  EXPECT_EQ(cpu().A & 0xFF, 0x0F);
  // X is the cursor step's table index that the last frame wait leaves (the
  // frame wait's exit: A and X changed), not the pass counter $004B.
  EXPECT_EQ(cpu().X, wram(CursorAnimCounter) >> 1);
  EXPECT_EQ(cpu().Y, 0xFFFF);
  EXPECT_FALSE(cpu().flag_n);
  EXPECT_FALSE(cpu().flag_z);
  EXPECT_EQ(cpu().S, 0x01FF);
}

TEST_F(MenuWipeTest, TheRecordedLinesFollowTheTables) {
  prepare();
  s_frames.clear();
  s_pass = 0;
  s_ppu = machine()->ppu;
  on_instruction(0x009318, replay_frame);
  ppu_rasterReset();
  ppu_rasterBegin(s_ppu);
  run(row_call(kScreen_OpenWipe));
  ppu_rasterReset();
  ASSERT_EQ(s_pass, 75);
  ASSERT_EQ(s_frames.size(), 5u);
  for (const RasterFrame& f : s_frames) {
    SCOPED_TRACE(testing::Message() << "frame before pass " << f.pass);
    const std::vector<uint16_t> vofs = hdma_lines(f.scroll_table, 2);
    const std::vector<uint16_t> inidisp = hdma_lines(f.inidisp_table, 1);
    EXPECT_NE(f.vofs.front(), f.vofs.back()) << "the frame changes down the screen";
    EXPECT_NE(f.inidisp.front(), f.inidisp.back());
    for (int line = 0; line < 224; line++) {
      EXPECT_EQ(f.vofs[line], vofs[line] & 0x3FF) << "line " << line;
      EXPECT_EQ(f.inidisp[line], inidisp[line]) << "line " << line;
    }
  }
  // The bands grow: the frames differ where the first entries end.
  EXPECT_NE(s_frames[0].vofs, s_frames[4].vofs);
  EXPECT_NE(s_frames[0].inidisp, s_frames[4].inidisp);
}

TEST_F(MenuWipeTest, TwoCallsGiveTheSameWipe) {
  prepare();
  run(row_call(kScreen_OpenWipe));
  const std::vector<uint8_t> first(&g_ram[kScroll], &g_ram[kScroll + 110]);
  const auto bands = s_bands;
  s_bands.clear();
  game_log::reg_log().clear();
  menu_state();
  run(row_call(kScreen_OpenWipe));
  EXPECT_EQ(std::vector<uint8_t>(&g_ram[kScroll], &g_ram[kScroll + 110]), first);
  EXPECT_EQ(s_bands, bands);
  EXPECT_EQ(writes_to(HDMAEN).size(), 2u);
}

TEST_F(MenuWipeTest, TheEntriesMatchTheInterpreter) {
  rows_alike(only(FAMILY_ROWS(GAME_FAMILY_MenuOpenWipe), {"Screen_OpenWipe", "Screen_OpenWipe_FastRom", "Screen_OpenWipeL"}),
             {.prepare =
                  [&](const RowRun& r) {
                    prepare();
                    g_memsel = r.row.addr24 >> 23;
                  },
              .same_writes = false,
              .deadlines = false});
}

TEST_F(MenuWipeTest, ADeadlineAnywhereResumesThroughTheReturnPointsToTheEndOfAnUnbrokenRun) {
  const auto at = rows_alike(only(FAMILY_ROWS(GAME_FAMILY_MenuOpenWipe), {"Screen_OpenWipe"}),
                             {.prepare = [&](const RowRun&) { prepare(); }, .against_interpreter = false});
  for (uint32_t pc : {0x00E30F, 0x00E31F, 0x00E356}) EXPECT_TRUE(at.at("Screen_OpenWipe").count(pc)) << std::hex << pc;
}

}  // namespace
