// The PPU and DMA units inside the real machine: HDMA driven by the beam,
// general DMA started through $420B, the raster recorder fed by the bus.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "base/state_stream.h"
#include "runtime/common_rtl.h"
#include "snes/cart.h"
#include "snes/dma.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "snes/snes_switches.h"

namespace {

class PpuMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wram_.assign(kSnesWramSize, 0);
    snes_ = snes_init(wram_.data());
    ASSERT_NE(snes_, nullptr);
    g_snes = snes_;
    g_ppu = snes_->ppu;
    snes_set_raster_irq_beam_enabled(1);
    snes_set_beam_clock_driven(0);
    snes_set_master_clock_charge_hook(nullptr);
    snes_reset(snes_, 1);
    snes_set_hdma_beam_enabled(snes_, 1);
  }
  void TearDown() override {
    snes_free(snes_);
    g_snes = nullptr;
    g_ppu = nullptr;
  }
  void put(uint32_t addr, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) snes_write(snes_, addr++, b);
  }
  // Steps the beam to (line, dot) of the current or the next frame.
  void step_to(int line, int dot) {
    uint32_t now = snes_->v_pos * kSnesClocksPerLine + snes_->h_pos;
    uint32_t target = uint32_t(line) * kSnesClocksPerLine + uint32_t(dot);
    uint32_t delta = target >= now ? target - now : target + kSnesClocksPerFrame - now;
    while (delta) {
      uint64_t before = snes_->master_clock;
      snes_advance_master_cycles(snes_, delta);
      delta -= uint32_t(snes_->master_clock - before);
    }
  }
  std::vector<uint8_t> wram_;
  Snes* snes_ = nullptr;
};

TEST_F(PpuMachineTest, BeamDrivenHdmaWritesOneValuePerVisibleLine) {
  // Channel 0: WH0 ($2126) from a repeat table of 224 bytes, one per line.
  std::vector<uint8_t> table = {0xFF};  // repeat, 127 lines
  for (int i = 0; i < 127; i++) table.push_back(uint8_t(i));
  table.push_back(0xE1);                // repeat, 97 lines
  for (int i = 127; i < 224; i++) table.push_back(uint8_t(i));
  table.push_back(0x00);
  for (size_t i = 0; i < table.size(); i++) wram_[0x4000 + i] = table[i];
  put(0x004300, {0x00, 0x26, 0x00, 0x40, 0x7E});
  snes_write(snes_, 0x00420C, 0x01);
  EXPECT_EQ(g_velkor_last_hdmaen, 0x01);
  // Enabled mid-frame the channel goes on from its own table pointer; from
  // the next frame on the table loads at the frame start and each visible
  // line transfers at H = 1024.
  step_to(100, 0);
  step_to(0, 0);
  ASSERT_EQ(snes_->v_pos, 0);
  for (int line = 0; line < 224; line++) {
    step_to(line, 1023);
    uint8_t before = snes_->ppu->wh[0];
    step_to(line, 1025);
    EXPECT_EQ(snes_->ppu->wh[0], uint8_t(line)) << line;
    if (line > 0) {
      EXPECT_EQ(before, uint8_t(line - 1)) << line;
    }
  }
  step_to(230, 0);
  EXPECT_EQ(snes_->ppu->wh[0], 223);
  EXPECT_EQ(snes_->dma->channels[0].terminated, 1);
}

// A channel switched on part-way through a line whose quiet rest a noting
// sync has noted past the HDMA point (no channel ran HDMA then), by the
// CPU's HDMAEN or by a frame driver's start: the syncs that follow run the
// line's HDMA as syncs that walk every time do. The same switches written
// again, the rest of the line noted between, keep what was noted.
TEST_F(PpuMachineTest, AnHdmaSwitchDropsTheQuietRestOfTheLine) {
  struct Case {
    const char* what;
    void (*start)(Snes*);
  } cases[] = {
      {"HDMAEN", [](Snes* s) { snes_writeReg(s, 0x420C, 0x80); }},
      {"a frame driver's start", [](Snes* s) { dma_startDma(s->dma, 0x80, true); }},
      {"HDMAEN twice",
       [](Snes* s) {
         snes_writeReg(s, 0x420C, 0x80);
         snes_sync_master_clock_noting(s, s->master_clock + 40);
         snes_writeReg(s, 0x420C, 0x80);
       }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> images[2];
    uint8_t line_counter[2] = {};
    for (int quiet = 0; quiet < 2; quiet++) {
      g_snes_switches.beam_quiet_stretch = quiet != 0;
      snes_->master_clock = 0;
      snes_reset(snes_, 1);
      // Channel 7: BG1 horizontal scroll from $7E:7F00, its line counter at 1.
      put(0x7E7F00, {0x05, 0x34, 0x12, 0x00});
      put(0x004370, {0x02, 0x0D, 0x00, 0x7F, 0x7E, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x01});
      step_to(20, 400);
      snes_sync_master_clock_noting(snes_, snes_->master_clock + 40);  // notes the line's quiet rest
      c.start(snes_);
      for (int i = 0; i < 20; i++) snes_sync_master_clock_noting(snes_, snes_->master_clock + 40);
      StateStream measure = StateStreamMemory(nullptr, 0, true);
      snes_saveload(snes_, &measure);
      images[quiet].resize(measure.pos);
      StateStream ss = StateStreamMemory(images[quiet].data(), images[quiet].size(), true);
      snes_saveload(snes_, &ss);
      line_counter[quiet] = snes_->dma->channels[7].line_counter;
    }
    g_snes_switches.beam_quiet_stretch = true;
    EXPECT_EQ(line_counter[0], 5) << c.what;  // the line's HDMA ran: the counter ran out, the next entry loaded
    EXPECT_EQ(line_counter[1], line_counter[0]) << c.what;
    EXPECT_TRUE(images[1] == images[0]) << c.what;
  }
}

// The CPU's clock as a charge hook keeps it: the HDMA a sync passes moves
// it on, and the machine with it.
uint64_t s_cpu_clock = 0;
void charge_cpu(Snes* snes, uint64_t clocks) {
  s_cpu_clock += clocks;
  snes_sync_master_clock(snes, s_cpu_clock);
}

// Once the channels' tables have ended, each visible line's HDMA point only
// takes the line's time, which the syncs that cross it pay in one step: the
// CPU's clock, the beam and the machine's state come out as with syncs
// that walk stop by stop - for syncs that cross the point on its line, the
// line's end and the next line's point, or the line's end only, for a
// channel whose mode changes part-way (a new line time), and for a table
// that has not ended (the points run transfers).
TEST_F(PpuMachineTest, HdmaPointsAfterTheTablesEndCostTheLinesTimeAsTheWalkPaysIt) {
  struct Case {
    const char* what;
    uint8_t table_lines;  // lines of channel 1's table before its end
    bool mode_change;     // channel 0's mode changes part-way
  } cases[] = {
      {"ended tables", 2, false},
      {"a mode change part-way", 2, true},
      {"a table still running", 0x7F, false},
  };
  const uint32_t steps[] = {700, 1500, 1364, 2000, 333, 2700, 900};
  for (const Case& c : cases) {
    std::vector<uint8_t> images[2];
    uint64_t cpu_clocks[2] = {};
    for (int quiet = 0; quiet < 2; quiet++) {
      g_snes_switches.beam_quiet_stretch = quiet != 0;
      snes_->master_clock = 0;
      snes_reset(snes_, 1);
      snes_set_master_clock_charge_hook(charge_cpu);
      // Channel 0: BG1 horizontal scroll (two bytes) from a table of one
      // 1-line entry; channel 1: WH0 from a table of `table_lines` lines.
      put(0x7E7F00, {0x01, 0x34, 0x12, 0x00});
      put(0x7E7E00, {c.table_lines, 0x55, 0x00});
      put(0x004300, {0x02, 0x0D, 0x00, 0x7F, 0x7E});
      put(0x004310, {0x00, 0x26, 0x00, 0x7E, 0x7E});
      snes_write(snes_, 0x00420C, 0x03);
      step_to(100, 0);
      step_to(0, 0);  // the tables load at the frame's start
      step_to(10, 100);
      s_cpu_clock = snes_->master_clock;
      for (int i = 0; i < 60; i++) {
        if (c.mode_change && i == 30) snes_write(snes_, 0x004300, 0x00);
        s_cpu_clock += steps[i % std::size(steps)];
        snes_sync_master_clock(snes_, s_cpu_clock);
      }
      EXPECT_EQ(snes_->master_clock, s_cpu_clock) << c.what;
      cpu_clocks[quiet] = s_cpu_clock;
      StateStream measure = StateStreamMemory(nullptr, 0, true);
      snes_saveload(snes_, &measure);
      images[quiet].resize(measure.pos);
      StateStream ss = StateStreamMemory(images[quiet].data(), images[quiet].size(), true);
      snes_saveload(snes_, &ss);
    }
    snes_set_master_clock_charge_hook(nullptr);
    g_snes_switches.beam_quiet_stretch = true;
    EXPECT_EQ(cpu_clocks[1], cpu_clocks[0]) << c.what;
    EXPECT_TRUE(images[1] == images[0]) << c.what;
  }
}

TEST_F(PpuMachineTest, GeneralDmaThroughMdmaenFillsVramAndChargesTheClock) {
  for (int i = 0; i < 0x800; i++) wram_[0x10000 + i] = uint8_t(i ^ 0x5A);
  snes_write(snes_, 0x002115, 0x80);
  snes_write(snes_, 0x002116, 0x00);
  snes_write(snes_, 0x002117, 0x30);
  put(0x004310, {0x01, 0x18, 0x00, 0x00, 0x7F, 0x00, 0x08});
  uint64_t clock = snes_->master_clock;
  snes_write(snes_, 0x00420B, 0x02);
  EXPECT_EQ(snes_->master_clock - clock, 12u + 8u * (0x800 + 1));
  for (int wd = 0; wd < 0x400; wd++)
    ASSERT_EQ(snes_->ppu->vram[0x3000 + wd], uint16_t(uint8_t((2 * wd) ^ 0x5A) | uint8_t((2 * wd + 1) ^ 0x5A) << 8));
  EXPECT_EQ(snes_->ppu->vram_addr, 0x3400);
  EXPECT_EQ(snes_read(snes_, 0x004315), 0x00);  // the count ran down to 0
  EXPECT_EQ(snes_->dma->busy, 0);

  // And back: VRAM read through $2139/$213A into WRAM (B bus to A bus). The
  // read latch refills from the address before stepping, so the first word
  // comes twice.
  snes_write(snes_, 0x002116, 0x00);
  snes_write(snes_, 0x002117, 0x30);
  put(0x004320, {0x81, 0x39, 0x00, 0x80, 0x7E, 0x10, 0x00});
  snes_write(snes_, 0x00420B, 0x04);
  for (int i = 0; i < 16; i++) {
    int word = i < 4 ? 0 : i / 2 - 1;
    EXPECT_EQ(wram_[0x8000 + i], uint8_t((2 * word + (i & 1)) ^ 0x5A)) << i;
  }
}

TEST_F(PpuMachineTest, RasterRecorderFollowsTheBeam) {
  step_to(225, 0);
  ppu_rasterBegin(snes_->ppu);
  step_to(240, 0);
  snes_write(snes_, 0x00212C, 0x01);
  step_to(60, 500);
  snes_write(snes_, 0x00212C, 0x11);
  snes_write(snes_, 0x00420C, 0x00);
  step_to(225, 10);  // the beam closes the field
  ppu_rasterRenderBegin(snes_->ppu);
  std::vector<uint8_t> tm(225);
  std::vector<int> hdmaen;
  for (int line = 1; line <= 224; line++) {
    ppu_rasterApplyLine(snes_->ppu, line - 1);
    uint8_t v;
    if (ppu_rasterTakeHdmaen(&v)) hdmaen.push_back(line);
    tm[line] = snes_->ppu->tm;
  }
  ppu_rasterRenderEnd(snes_->ppu);
  EXPECT_EQ(tm[1], 0x01);
  EXPECT_EQ(tm[60], 0x01);
  EXPECT_EQ(tm[61], 0x11);
  EXPECT_EQ(hdmaen, std::vector<int>{61});
  EXPECT_EQ(snes_->ppu->tm, 0x11);
}

// A general DMA on a channel that HDMA also uses stops at that channel's
// first HDMA event during the transfer (the frame's table load, or the
// transfer point of a visible line while its table runs): the bytes before
// it move and the rest stay in the byte count. Channel 1 moves from WRAM to
// a read-only register ($2134), so only its counters tell what moved;
// channel 0, when used, is a long copy ahead of it, as a Super FX sample
// copies its frame and keeps its HDMA on channel 1.
TEST_F(PpuMachineTest, HdmaOnTheSameChannelCutsAGeneralDma) {
  struct Case {
    const char* name;
    uint8_t hdma;        // HDMAEN
    bool ended_table;    // channel 1's table ends after its first line
    int line, dot;       // where MDMAEN is written
    uint16_t ch0_bytes;  // 0: channel 0 not used
    uint16_t ch1_bytes;
    uint32_t want_moved;  // by channel 1
  };
  constexpr uint32_t kToFrameStart = (1364 - 1100) + (261 - 224) * 1364;  // from line 224, dot 1100
  const Case cases[] = {
      {"no HDMA on the channel: all of it", 0x00, false, 224, 1100, 0, 0x8000, 0x8000},
      {"HDMA on another channel: all of it", 0x04, false, 224, 1100, 0, 0x8000, 0x8000},
      {"cut at the frame's table load", 0x02, false, 224, 1100, 0, 0x8000, (kToFrameStart - 12 - 8) / 8},
      {"short enough to end before it", 0x02, false, 224, 1100, 0, 0x0100, 0x0100},
      {"cut at a line's transfer point", 0x02, false, 10, 0, 0, 0x1000, (1024 - 12 - 8) / 8},
      {"an ended table waits for the frame's load", 0x02, true, 10, 0, 0, 0x1000, 0x1000},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // A Super FX frame copied from the start of the vertical blank, for every
  // depth (2, 4, 8 bits) and height (128, 160, 192 lines): each overruns the
  // frame's table load, so channel 1 moves nothing and channel 0 all of it.
  static const char* const kModes[] = {"2bpp x 128", "2bpp x 160", "2bpp x 192", "4bpp x 128", "4bpp x 160",
                                       "4bpp x 192", "8bpp x 128", "8bpp x 160", "8bpp x 192"};
  for (int mode = 0; mode < 9; mode++) {
    const uint32_t bytes = 256u * (128u + 32u * uint32_t(mode % 3)) * (2u << (mode / 3)) / 8u;
    all.push_back({kModes[mode], 0x02, false, 225, 0, uint16_t(bytes), 0x0800, 0});
  }
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    snes_reset(snes_, 1);
    snes_set_hdma_beam_enabled(snes_, 1);
    // Channel 1's HDMA table: one line of $80 to $2100 then, unless it ends
    // there, 127 lines more.
    if (c.ended_table) put(0x7E5000, {0x01, 0x80, 0x00});
    else put(0x7E5000, {0x01, 0x80, 0x7F, 0x0F, 0x00});
    put(0x004310, {0x00, 0x00, 0x00, 0x50, 0x7E});
    step_to(0, 0);
    step_to(1, 0);
    snes_write(snes_, 0x00420C, c.hdma);
    step_to(262 - 1, 0);
    step_to(0, 100);  // the frame's load has run
    step_to(c.line, c.dot);
    // Now the general DMA's registers (HDMA leaves A1T and the count alone).
    put(0x004310, {0x00, 0x34, 0x00, 0x60, 0x7E, uint8_t(c.ch1_bytes), uint8_t(c.ch1_bytes >> 8)});
    uint8_t mask = 0x02;
    if (c.ch0_bytes) {
      put(0x004300, {0x01, 0x34, 0x00, 0x00, 0x7E, uint8_t(c.ch0_bytes), uint8_t(c.ch0_bytes >> 8)});
      mask |= 0x01;
    }
    snes_write(snes_, 0x00420B, mask);
    const uint32_t left = uint32_t(snes_read(snes_, 0x004315) | snes_read(snes_, 0x004316) << 8);
    const uint32_t a1t = uint32_t(snes_read(snes_, 0x004312) | snes_read(snes_, 0x004313) << 8);
    EXPECT_EQ(a1t - 0x6000, c.want_moved) << "bytes moved";
    EXPECT_EQ(left, (c.ch1_bytes - c.want_moved) & 0xFFFF) << "bytes left in the count";
    if (c.ch0_bytes) {
      EXPECT_EQ(snes_read(snes_, 0x004305) | snes_read(snes_, 0x004306) << 8, 0) << "channel 0 moved all";
    }
  }
}

// The short ways of a general DMA (a channel into the VRAM ports or one PPU
// data port straight from where its bytes lie, a board without chips told
// only where the bus stands) against the long way (the DMA unit's general
// loop, the bytes through a buffer, the chips told of every channel), with
// a CPU clock that the machine follows as the runtime's does: the same
// machine snapshot, the same charges in the same order, the same CPU clock.
// The transfers cross a visible line's HDMA point with HDMA running, a
// timer IRQ that stops the beam inside them, the vertical blank's start,
// run into the I/O range from the low mirror or past a ROM half-bank, use
// every VRAM remapping and step, fill from a fixed byte (of work RAM, ROM
// and the I/O range), and run on a LoROM and a Super FX board.
TEST_F(PpuMachineTest, ShortWaysOfAGeneralDmaLeaveTheMachineAsTheLongWay) {
  struct Channel {
    uint8_t dmap, b;
    uint32_t src;
    uint16_t size;
  };
  struct Case {
    const char* name;
    int line, dot;
    uint8_t vmain;
    uint8_t hdma;      // HDMAEN (channel 7's table)
    uint8_t nmitimen;  // $4200 (H-IRQ at HTIME $140, dot 1280: $4207 written, $4208 as reset leaves it)
    int board;  // a cartridge loaded (its kind), or 0
    std::vector<Channel> channels;
  };
  const Case cases[] = {
      {"VRAM words across the HDMA point", 20, 900, 0x80, 0x80, 0x00, 0, {{0x01, 0x18, 0x7E2000, 0x200}}},
      {"VRAM words, the H-IRQ inside", 20, 100, 0x80, 0x00, 0x10, 0, {{0x01, 0x18, 0x7E2000, 0x100}}},
      {"the H-IRQ inside the start's clocks", 20, 1275, 0x80, 0x00, 0x10, 0, {{0x01, 0x18, 0x7E2000, 0x100}}},
      {"the HDMA point inside the start's clocks", 20, 1016, 0x80, 0x80, 0x00, 0, {{0x01, 0x18, 0x7E2000, 0x100}}},
      {"the line's end inside the start's clocks, HDMA on", 30, 1358, 0x80, 0x80, 0x00, 0, {{0x01, 0x18, 0x7E2000, 0x40}}},
      {"a tile's 32 bytes, the line's end inside", 230, 1300, 0x80, 0x00, 0x00, 0, {{0x01, 0x18, 0x7E2000, 0x20}}},
      {"CGRAM across several HDMA points", 40, 1020, 0x80, 0x80, 0x00, 0, {{0x02, 0x22, 0x7E5000, 0x200}}},
      {"VRAM words across the frame's end, HDMA on", 261, 1000, 0x80, 0x80, 0x00, 0, {{0x01, 0x18, 0x7E2000, 0x1000}}},
      {"VRAM words into the vertical blank", 224, 1200, 0x80, 0x80, 0x00, 0, {{0x01, 0x18, 0x7F0010, 0x800}}},
      {"low bytes, remap 1, around the bank", 230, 0, 0x04, 0x00, 0x00, 0, {{0x00, 0x18, 0x7EFFA0, 0x155}}},
      {"high bytes, remap 2, step 32", 230, 0, 0x89, 0x00, 0x00, 0, {{0x00, 0x19, 0x7E4000, 0x203}}},
      {"pairs, remap 3, step 128", 230, 0, 0x8E, 0x00, 0x00, 0, {{0x01, 0x18, 0x7EFF00, 0x100}}},
      {"mode 3 after the low byte, odd count", 230, 0, 0x00, 0x00, 0x00, 0, {{0x03, 0x18, 0x7E0101, 0x77}}},
      {"low mirror into the I/O range", 230, 0, 0x80, 0x00, 0x00, 0, {{0x01, 0x18, 0x001FC0, 0x60}}},
      {"OAM, CGRAM and VRAM in turn", 100, 1000, 0x80, 0x80, 0x10, 0,
       {{0x00, 0x04, 0x7E3000, 0x220}, {0x02, 0x22, 0x7E5000, 0x200}, {0x01, 0x18, 0x7E6000, 0x400}}},
      {"whole bank, mode 1", 240, 0, 0x80, 0x00, 0x00, 0, {{0x01, 0x18, 0x7F0000, 0x0000}}},
      {"fixed bytes: VRAM, CGRAM, and from the I/O range", 230, 0, 0x80, 0x00, 0x00, 0,
       {{0x09, 0x18, 0x7E0040, 0x1801}, {0x08, 0x22, 0x001FFF, 0x40}, {0x09, 0x19, 0x002000, 0x10}}},
      {"LoROM board: ROM up to a half-bank's end, a fixed ROM byte", 230, 0, 0x80, 0x00, 0x00, kCartLoRom,
       {{0x01, 0x18, 0x81FF00, 0x200}, {0x00, 0x22, 0xC08000, 0x100}, {0x00, 0x04, 0x407F80, 0x100},
        {0x09, 0x18, 0x80ABCD, 0x1234}}},
      {"LoROM board: whole ROM stretches and the low mirror into VRAM", 100, 1000, 0x80, 0x80, 0x00, kCartLoRom,
       {{0x01, 0x18, 0x828000, 0x400}, {0x01, 0x18, 0x800100, 0x80}, {0x00, 0x19, 0x000200, 0x41}}},
      {"Super FX board: ROM and its RAM", 230, 0, 0x80, 0x00, 0x00, kCartSuperFx,
       {{0x01, 0x18, 0x018000, 0x300}, {0x01, 0x18, 0x700100, 0x80}}},
  };
  static std::vector<uint64_t> charges;
  static uint64_t cpu_clock;
  static Snes* machine;
  struct ShortWaysBack {
    ~ShortWaysBack() { g_snes_switches.dma_long_way = false; }
  } short_ways_back;  // also when an assertion ends the test early
  std::vector<uint8_t> rom(0x40000);
  for (size_t i = 0; i < rom.size(); i++) rom[i] = uint8_t(i * 7 + (i >> 9));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Outcome {
      std::vector<uint8_t> snapshot;
      std::vector<uint8_t> wlog;  // the register write log's entries the transfer added, as read
      uint64_t charged;
      uint64_t cpu_clock;
    } outcome[2];
    for (int long_way = 0; long_way < 2; long_way++) {
      g_snes_switches.dma_long_way = long_way != 0;
      snes_set_master_clock_charge_hook(nullptr);
      // A fresh machine (its counters of timer IRQs too).
      snes_free(snes_);
      snes_ = snes_init(wram_.data());
      ASSERT_NE(snes_, nullptr);
      g_snes = snes_;
      g_ppu = snes_->ppu;
      if (c.board) {
        ASSERT_TRUE(cart_load(snes_->cart, c.board, rom.data(), uint32_t(rom.size()), 0x8000));
      }
      snes_reset(snes_, 1);
      snes_set_hdma_beam_enabled(snes_, 1);
      for (size_t i = 0; i < wram_.size(); i++) wram_[i] = uint8_t(i ^ (i >> 8) ^ 0xA5);
      // Channel 7's HDMA: BG1 horizontal scroll, a repeat table of 127 lines.
      put(0x7E7F00, {0xFF});
      put(0x004370, {0x02, 0x0D, 0x00, 0x7F, 0x7E});
      snes_write(snes_, 0x00420C, c.hdma);
      step_to(0, 0);
      step_to(c.line, c.dot);
      snes_write(snes_, 0x002115, c.vmain);
      snes_write(snes_, 0x002116, 0x34);
      snes_write(snes_, 0x002117, 0x12);
      snes_write(snes_, 0x002102, 0x00);
      snes_write(snes_, 0x002121, 0x00);
      snes_write(snes_, 0x004207, 0x40);
      snes_write(snes_, 0x004200, c.nmitimen);
      uint8_t mask = 0;
      for (size_t n = 0; n < c.channels.size(); n++) {
        const Channel& ch = c.channels[n];
        put(uint32_t(0x004300 + 0x10 * n), {ch.dmap, ch.b, uint8_t(ch.src), uint8_t(ch.src >> 8), uint8_t(ch.src >> 16),
                                            uint8_t(ch.size), uint8_t(ch.size >> 8)});
        mask |= uint8_t(1 << n);
      }
      // The CPU's clock, which the machine follows.
      charges.clear();
      cpu_clock = snes_->master_clock;
      machine = snes_;
      snes_set_master_clock_charge_hook([](Snes*, uint64_t clocks) {
        charges.push_back(clocks);
        cpu_clock += clocks;
        snes_sync_master_clock(machine, cpu_clock);
      });
      const size_t logged = ppu_wlog_collect(snes_frame_counter, nullptr, SIZE_MAX, nullptr);
      snes_writeReg(snes_, 0x420B, mask);
      snes_set_master_clock_charge_hook(nullptr);
      std::vector<RegisterWriteLogEntry> log(ppu_wlog_collect(snes_frame_counter, nullptr, SIZE_MAX, nullptr));
      log.resize(ppu_wlog_collect(snes_frame_counter, log.data(), log.size(), nullptr));
      ASSERT_GE(log.size(), logged);
      StateStream measure = StateStreamMemory(nullptr, 0, true);
      snes_saveload(snes_, &measure);
      Outcome& o = outcome[long_way];
      o.snapshot.resize(measure.pos);
      StateStream ss = StateStreamMemory(o.snapshot.data(), o.snapshot.size(), true);
      snes_saveload(snes_, &ss);
      o.wlog.assign(reinterpret_cast<const uint8_t*>(log.data() + logged),
                    reinterpret_cast<const uint8_t*>(log.data() + log.size()));
      o.charged = 0;
      for (uint64_t clocks : charges) o.charged += clocks;
      o.cpu_clock = cpu_clock;
    }
    g_snes_switches.dma_long_way = false;
    // The short ways may charge the start and a channel's time at once: the
    // CPU's clock, the machine (its beam, IRQ and NMI lines, memories and
    // units) and the write log come out the same.
    EXPECT_EQ(outcome[0].charged, outcome[1].charged);
    EXPECT_EQ(outcome[0].cpu_clock, outcome[1].cpu_clock);
    EXPECT_TRUE(outcome[0].wlog == outcome[1].wlog);
    ASSERT_EQ(outcome[0].snapshot.size(), outcome[1].snapshot.size());
    size_t first = 0;
    while (first < outcome[0].snapshot.size() && outcome[0].snapshot[first] == outcome[1].snapshot[first]) first++;
    EXPECT_EQ(first, outcome[0].snapshot.size()) << "the snapshots differ from byte " << first;
  }
}

}  // namespace
