// PPU registers, memories, lifecycle and persistence.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/state_stream.h"
#include "snes/ppu.h"
#include "tests/snes/ppu_bus_double.h"

namespace {

struct PpuTest : ::testing::Test {
  BusDouble bus;
  Ppu* ppu = bus.ppu();
  void w(uint8_t reg, uint8_t v) { ppu_write(ppu, reg, v); }
  uint8_t r(uint8_t reg) { return ppu_read(ppu, reg); }
  void vram_addr(uint16_t a) {
    w(0x16, uint8_t(a));
    w(0x17, uint8_t(a >> 8));
  }
};

// ---------------------------------------------------------------- VRAM

TEST_F(PpuTest, VramStepFollowsVmainIncrementAndByteChoice) {
  struct Case {
    uint8_t vmain;
    uint16_t after_low, after_high;  // vram_addr after a $2118 and then a $2119 write
  };
  const Case cases[] = {
      {0x00, 0x1001, 0x1001}, {0x01, 0x1020, 0x1020}, {0x02, 0x1080, 0x1080}, {0x03, 0x1080, 0x1080},
      {0x80, 0x1000, 0x1001}, {0x81, 0x1000, 0x1020}, {0x82, 0x1000, 0x1080}, {0x83, 0x1000, 0x1080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vmain);
    w(0x15, c.vmain);
    vram_addr(0x1000);
    w(0x18, 0x34);
    EXPECT_EQ(ppu->vram_addr, c.after_low);
    w(0x19, 0x12);
    EXPECT_EQ(ppu->vram_addr, c.after_high);
  }
  // VMAIN $80: both bytes of one word land together.
  w(0x15, 0x80);
  vram_addr(0x0200);
  w(0x18, 0xCD);
  w(0x19, 0xAB);
  EXPECT_EQ(ppu->vram[0x0200], 0xABCD);
  EXPECT_EQ(ppu->vram_addr, 0x0201);
}

TEST_F(PpuTest, VramRemapModesTranslateTheWordAddress) {
  struct Case {
    uint8_t vmain;
    uint16_t addr, effective;
  };
  const Case cases[] = {
      {0x04, 0x0001, 0x0008}, {0x04, 0x0020, 0x0001}, {0x04, 0x1234, 0x12A1},
      {0x08, 0x0001, 0x0008}, {0x08, 0x0040, 0x0001}, {0x08, 0x0FFF, 0x0FFF},
      {0x0C, 0x0001, 0x0008}, {0x0C, 0x0080, 0x0001}, {0x0C, 0xFFFF, 0x7FFF},
      {0x00, 0x8123, 0x0123},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.vmain) << " " << c.addr);
    memset(ppu->vram, 0, sizeof(ppu->vram));
    w(0x15, c.vmain);
    vram_addr(c.addr);
    w(0x18, 0x5A);
    EXPECT_EQ(ppu->vram[c.effective], 0x005A);
    // The step applies to the address before remapping.
    EXPECT_EQ(ppu->vram_addr, uint16_t(c.addr + 1));
  }
}

TEST_F(PpuTest, VramWritesBumpGenerationAndReachTheLogHook) {
  static std::vector<std::pair<uint32_t, uint8_t>> seen;
  seen.clear();
  ppu_set_vram_write_log_hook([](uint32_t a, uint8_t v) { seen.push_back({a, v}); });
  uint32_t gen = ppu->vram_generation;
  w(0x15, 0x80);
  vram_addr(0x4000);
  w(0x18, 0x11);
  w(0x19, 0x22);
  ppu_set_vram_write_log_hook(nullptr);
  EXPECT_EQ(ppu->vram_generation, gen + 2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(0x8000u, uint8_t(0x11)));
  EXPECT_EQ(seen[1], std::make_pair(0x8001u, uint8_t(0x22)));
}

// A block store leaves VRAM, the address and the generation as the same
// bytes written one by one: every increment and remapping, each port
// pattern a DMA unit can have, any position in the unit, odd lengths, an
// address that wraps, and with a log hook listening (the per-byte way).
TEST_F(PpuTest, VramBlockStoresAsSingleWritesDo) {
  const uint8_t vmains[] = {0x00, 0x01, 0x03, 0x80, 0x81, 0x82, 0x84, 0x88, 0x8C, 0x0D, 0x85};
  const uint8_t patterns[] = {0x0A, 0x05, 0x00, 0x0F, 0x0C};
  const uint32_t lengths[] = {0, 1, 2, 5, 300};
  std::vector<uint8_t> values(300);
  for (size_t i = 0; i < values.size(); i++) values[i] = uint8_t(i * 29 + 7);
  static int hook_calls;
  Ppu* single = ppu_init();
  ASSERT_NE(single, nullptr);
  for (uint32_t a = 0; a < 0x8000; a++) ppu->vram[a] = single->vram[a] = uint16_t(a * 0x9E37);
  for (int hooked = 0; hooked < 2; hooked++) {
    for (uint8_t vmain : vmains) {
      for (uint8_t pattern : patterns) {
        for (uint8_t unit = 0; unit < 4; unit++) {
          for (uint32_t n : lengths) {
            for (uint16_t start : {uint16_t(0x0123), uint16_t(0xFFF0)}) {
              SCOPED_TRACE(testing::Message() << "vmain " << int(vmain) << " pattern " << int(pattern) << " unit "
                                              << int(unit) << " n " << n << " start " << start << " hooked " << hooked);
              for (Ppu* p : {ppu, single}) {
                ppu_write(p, 0x15, vmain);
                ppu_write(p, 0x16, uint8_t(start));
                ppu_write(p, 0x17, uint8_t(start >> 8));
                p->vram_generation = 100;
              }
              hook_calls = 0;
              if (hooked) ppu_set_vram_write_log_hook([](uint32_t, uint8_t) { hook_calls++; });
              ppu_vram_data_write_block(ppu, values.data(), n, pattern, unit);
              ppu_set_vram_write_log_hook(nullptr);
              EXPECT_EQ(hook_calls, hooked ? int(n) : 0);
              for (uint32_t i = 0; i < n; i++) ppu_vram_data_write(single, (pattern >> ((unit + i) & 3)) & 1, values[i]);
              EXPECT_EQ(ppu->vram_addr, single->vram_addr);
              EXPECT_EQ(ppu->vram_generation, single->vram_generation);
              EXPECT_EQ(memcmp(ppu->vram, single->vram, sizeof(ppu->vram)), 0);
              memcpy(ppu->vram, single->vram, sizeof(ppu->vram));
            }
          }
        }
      }
    }
  }
  ppu_free(single);
}

// DMA's stores into one data port at a time: OAM from every start (low and
// high table, either byte of a pair, across the end of the high table) and
// CGRAM from either byte of a pair across its end, as byte stores one by one.
TEST_F(PpuTest, PortBlockStoresAsSingleWritesDo) {
  std::vector<uint8_t> values(600);
  for (size_t i = 0; i < values.size(); i++) values[i] = uint8_t(i * 37 + 11);
  Ppu* single = ppu_init();
  ASSERT_NE(single, nullptr);
  struct Start {
    uint8_t reg, addr_reg, addr, high;  // the port, its address register and the address (OAM: and OAMADDH)
    bool odd;                           // the first store is a pair's second byte
  };
  const Start starts[] = {{0x04, 0x02, 0x00, 0, false}, {0x04, 0x02, 0xFE, 0, true}, {0x04, 0x02, 0x0F, 1, false},
                          {0x04, 0x02, 0x05, 1, true},  {0x22, 0x21, 0x00, 0, false}, {0x22, 0x21, 0xF9, 0, true}};
  for (const Start& st : starts) {
    for (uint32_t n : {0u, 1u, 7u, 544u, 600u}) {
      SCOPED_TRACE(testing::Message() << "port " << int(st.reg) << " at " << int(st.addr) << " n " << n);
      for (Ppu* p : {ppu, single}) {
        for (int i = 0; i < 256; i++) p->oam[i] = p->cgram[i] = uint16_t(i * 0x0101);
        std::memset(p->oam_high, 0x5A, sizeof p->oam_high);
        if (st.reg == 0x04) ppu_write(p, 0x03, st.high);
        ppu_write(p, st.addr_reg, st.addr);
        if (st.odd) ppu_write(p, st.reg, 0xEE);
        p->oam_generation = 7;
      }
      ppu_port_write_block(ppu, st.reg, values.data(), n);
      for (uint32_t i = 0; i < n; i++) ppu_write(single, st.reg, values[i]);
      EXPECT_EQ(memcmp(ppu->oam, single->oam, sizeof ppu->oam), 0);
      EXPECT_EQ(memcmp(ppu->oam_high, single->oam_high, sizeof ppu->oam_high), 0);
      EXPECT_EQ(memcmp(ppu->cgram, single->cgram, sizeof ppu->cgram), 0);
      EXPECT_EQ(ppu->oam_addr, single->oam_addr);
      EXPECT_EQ(ppu->oam_in_high, single->oam_in_high);
      EXPECT_EQ(ppu->oam_second, single->oam_second);
      EXPECT_EQ(ppu->oam_low_latch, single->oam_low_latch);
      EXPECT_EQ(ppu->oam_generation, single->oam_generation);
      EXPECT_EQ(ppu->cgram_addr, single->cgram_addr);
      EXPECT_EQ(ppu->cgram_second, single->cgram_second);
      EXPECT_EQ(ppu->cgram_low_latch, single->cgram_low_latch);
    }
  }
  ppu_free(single);
}

// A CPU's word store to two PPU registers, at every register pair and over
// several states (VRAM steps and remappings, latches half full, OAM and
// CGRAM pairs part-way): the record, its memories and the write log's
// entries as the two byte stores leave them.
TEST_F(PpuTest, WordStoresAsTheirTwoByteStoresDo) {
  Ppu* single = ppu_init();
  ASSERT_NE(single, nullptr);
  const uint8_t vmains[] = {0x00, 0x80, 0x81, 0x84, 0x0B, 0x8E};
  uint32_t frame = 5000;
  for (uint8_t vmain : vmains) {
    for (int reg = 0; reg < 0x3F; reg++) {
      SCOPED_TRACE(testing::Message() << "VMAIN " << int(vmain) << " reg $21" << std::hex << reg);
      for (Ppu* p : {ppu, single}) {
        ppu_reset(p);
        for (int i = 0; i < 0x8000; i++) p->vram[i] = uint16_t(i * 0x9E37 + 1);
        // Latches and pairs part-way: a scroll and mode-7 latch, a CGRAM
        // low byte, an OAM low byte in the low table.
        ppu_write(p, 0x15, vmain);
        ppu_write(p, 0x16, 0x7E);
        ppu_write(p, 0x17, uint8_t(0x7F + reg));
        ppu_write(p, 0x0D, 0xA5);
        ppu_write(p, 0x1B, 0x3C);
        ppu_write(p, 0x21, 0x10);
        ppu_write(p, 0x22, 0x42);
        ppu_write(p, 0x02, 0x20);
        ppu_write(p, 0x04, 0x99);
      }
      const uint16_t value = uint16_t(0xC3A5 ^ reg * 0x0101);
      snes_frame_counter = ++frame;
      ppu_write_word(ppu, uint8_t(reg), value);
      std::vector<RegisterWriteLogEntry> word(8), bytes(8);
      word.resize(ppu_wlog_collect(frame, word.data(), word.size(), nullptr));
      snes_frame_counter = ++frame;
      ppu_write(single, uint8_t(reg), uint8_t(value));
      ppu_write(single, uint8_t(reg + 1), uint8_t(value >> 8));
      bytes.resize(ppu_wlog_collect(frame, bytes.data(), bytes.size(), nullptr));
      EXPECT_EQ(memcmp(ppu, single, sizeof(Ppu)), 0);
      ASSERT_EQ(word.size(), bytes.size());
      for (size_t i = 0; i < word.size(); i++) {
        EXPECT_EQ(word[i].address, bytes[i].address);
        EXPECT_EQ(word[i].value, bytes[i].value);
        EXPECT_EQ(word[i].line, bytes[i].line);
        EXPECT_EQ(word[i].source, bytes[i].source);
      }
    }
  }
  snes_frame_counter = 0;
  ppu_free(single);
}

TEST_F(PpuTest, VramReadReturnsPrefetchThenRefillsAndSteps) {
  ppu->vram[0x0100] = 0x1111;
  ppu->vram[0x0101] = 0x2222;
  ppu->vram[0x0102] = 0x3333;
  w(0x15, 0x00);  // step after the low byte
  vram_addr(0x0100);
  EXPECT_EQ(ppu->vram_read_latch, 0x1111);
  EXPECT_EQ(r(0x3A), 0x11);  // high byte: no step in this mode
  EXPECT_EQ(ppu->vram_addr, 0x0100);
  EXPECT_EQ(r(0x39), 0x11);  // refills from the current address, then steps
  EXPECT_EQ(ppu->vram_addr, 0x0101);
  EXPECT_EQ(r(0x39), 0x11);
  EXPECT_EQ(r(0x39), 0x22);
  EXPECT_EQ(ppu->vram_addr, 0x0103);

  w(0x15, 0x80);  // step after the high byte
  vram_addr(0x0101);
  EXPECT_EQ(r(0x39), 0x22);
  EXPECT_EQ(ppu->vram_addr, 0x0101);
  EXPECT_EQ(r(0x3A), 0x22);
  EXPECT_EQ(ppu->vram_addr, 0x0102);
}

// ---------------------------------------------------------------- CGRAM

TEST_F(PpuTest, CgramTakesWordsInTwoWritesAndReadsBackMasked) {
  w(0x21, 0x10);
  w(0x22, 0x34);
  EXPECT_EQ(ppu->cgram[0x10], 0);  // one byte changes nothing
  w(0x22, 0xF2);
  EXPECT_EQ(ppu->cgram[0x10], 0xF234);  // all 16 bits kept
  EXPECT_EQ(ppu->cgram_addr, 0x11);

  w(0x21, 0xFF);  // address wraps
  w(0x22, 0x01);
  w(0x22, 0x02);
  EXPECT_EQ(ppu->cgram[0xFF], 0x0201);
  EXPECT_EQ(ppu->cgram_addr, 0x00);

  w(0x21, 0x10);
  EXPECT_EQ(r(0x3B), 0x34);
  EXPECT_EQ(r(0x3B), 0x72);  // bit 15 reads as 0
  EXPECT_EQ(ppu->cgram_addr, 0x11);

  // Writing the address restarts a half-written pair.
  w(0x22, 0xAA);
  w(0x21, 0x20);
  w(0x22, 0x01);
  w(0x22, 0x00);
  EXPECT_EQ(ppu->cgram[0x20], 0x0001);
}

// ---------------------------------------------------------------- OAM

TEST_F(PpuTest, Oam544WritesFillLowThenHighTable) {
  w(0x02, 0x00);
  w(0x03, 0x00);
  for (int i = 0; i < 544; i++) {
    w(0x04, uint8_t(i * 7));
    if (i == 511) {
      EXPECT_EQ(ppu->oam_in_high, 1);
      EXPECT_EQ(ppu->oam_addr, 0);
    }
  }
  for (int wd = 0; wd < 256; wd++)
    ASSERT_EQ(ppu->oam[wd], uint16_t(uint8_t(wd * 14) | (uint8_t(wd * 14 + 7) << 8))) << wd;
  for (int b = 0; b < 32; b++) ASSERT_EQ(ppu->oam_high[b], uint8_t((512 + b) * 7)) << b;
  EXPECT_EQ(ppu->oam_addr, 16);
  EXPECT_EQ(ppu->oam_in_high, 1);
}

TEST_F(PpuTest, OamHighTableRepeatsUntilTheAddressWraps) {
  w(0x02, 0xFE);
  w(0x03, 0x01);  // high table, word $FE
  EXPECT_EQ(ppu->oam_addr, 0xFE);
  EXPECT_EQ(ppu->oam_in_high, 1);
  w(0x04, 0x11);  // (0xE << 1) | 0 = 28
  w(0x04, 0x22);  // 29
  w(0x04, 0x33);  // address $FF: 30
  w(0x04, 0x44);  // 31, then the address wraps into the low table
  EXPECT_EQ(ppu->oam_high[28], 0x11);
  EXPECT_EQ(ppu->oam_high[29], 0x22);
  EXPECT_EQ(ppu->oam_high[30], 0x33);
  EXPECT_EQ(ppu->oam_high[31], 0x44);
  EXPECT_EQ(ppu->oam_addr, 0);
  EXPECT_EQ(ppu->oam_in_high, 0);
  uint32_t gen = ppu->oam_generation;
  w(0x04, 0x55);  // low byte waits in the latch
  EXPECT_EQ(ppu->oam_generation, gen);
  w(0x04, 0x66);
  EXPECT_EQ(ppu->oam[0], 0x6655);
  EXPECT_EQ(ppu->oam_generation, gen + 1);
}

TEST_F(PpuTest, OamReadsMirrorTheWritePath) {
  for (int i = 0; i < 256; i++) ppu->oam[i] = uint16_t(0x100 * i + (255 - i));
  for (int i = 0; i < 32; i++) ppu->oam_high[i] = uint8_t(0xC0 + i);
  w(0x02, 0xFF);
  w(0x03, 0x00);
  EXPECT_EQ(r(0x38), 0x00);  // low byte of word $FF
  EXPECT_EQ(r(0x38), 0xFF);
  EXPECT_EQ(ppu->oam_in_high, 1);
  EXPECT_EQ(ppu->oam_addr, 0);
  EXPECT_EQ(r(0x38), 0xC0);
  EXPECT_EQ(r(0x38), 0xC1);
  EXPECT_EQ(ppu->oam_addr, 1);
  w(0x02, 0x05);  // $2102 keeps the table chosen by OAMADDH
  EXPECT_EQ(ppu->oam_in_high, 0);
  EXPECT_EQ(r(0x38), uint8_t(250));
}

TEST_F(PpuTest, VblankReloadsOamAddressUnlessForceBlanked) {
  w(0x02, 0x40);
  w(0x03, 0x01);
  w(0x04, 1);
  w(0x04, 2);
  w(0x04, 3);
  ppu->setini = 0x05;
  w(0x00, 0x0F);
  ppu_handleVblank(ppu);
  EXPECT_EQ(ppu->oam_addr, 0x40);
  EXPECT_EQ(ppu->oam_in_high, 1);
  EXPECT_EQ(ppu->oam_second, 0);
  EXPECT_EQ(ppu->interlace, 1);
  w(0x04, 9);
  w(0x00, 0x80);
  ppu_handleVblank(ppu);
  EXPECT_EQ(ppu->oam_second, 1);  // left alone in forced blank
  ppu_checkOverscan(ppu);
  EXPECT_EQ(ppu->overscan, 1);
}

// ---------------------------------------------------------------- scroll, mode 7, colour

TEST_F(PpuTest, ScrollRegistersShareTheirLatches) {
  w(0x0D, 0x34);
  w(0x0D, 0x01);
  EXPECT_EQ(ppu->bg_hofs[0], 0x134);
  EXPECT_EQ(ppu->m7hofs, 0x134);
  w(0x0E, 0x78);
  w(0x0E, 0x02);
  EXPECT_EQ(ppu->bg_vofs[0], 0x278);
  EXPECT_EQ(ppu->m7vofs, 0x0278);
  // BG2 horizontal after a vertical write: the low three bits come from the
  // last horizontal write, the middle bits from the last scroll write.
  w(0x0F, 0xFF);
  w(0x10, 0xA8);
  w(0x0F, 0x03);
  EXPECT_EQ(ppu->bg_hofs[1], 0x3AF);  // (3 << 8) | ($A8 & $F8) | ($FF & 7)
  w(0x13, 0x06);
  EXPECT_EQ(ppu->bg_hofs[3], 0x200 | (0x03 & 0xF8) | (0x03 & 7));
  w(0x14, 0xFF);
  EXPECT_EQ(ppu->bg_vofs[3], 0x300 | 0x06);
  // Mode-7 offsets keep 13 bits.
  w(0x0D, 0xFF);
  w(0x0D, 0xFF);
  EXPECT_EQ(ppu->m7hofs, 0x1FFF);
}

TEST_F(PpuTest, Mode7RegistersAndMultiplier) {
  w(0x1B, 0x34);
  w(0x1B, 0x12);
  w(0x1C, 0x00);
  w(0x1C, 0xFE);  // M7B = -512, high byte -2
  EXPECT_EQ(ppu->m7_matrix[0], 0x1234);
  EXPECT_EQ(ppu->m7_matrix[1], -512);
  EXPECT_EQ(r(0x34), 0x98);  // $1234 x -2 = $FFDB98
  EXPECT_EQ(r(0x35), 0xDB);
  EXPECT_EQ(r(0x36), 0xFF);
  w(0x1B, 0x00);
  w(0x1B, 0x80);  // -32768 x -2
  EXPECT_EQ(r(0x34), 0x00);
  EXPECT_EQ(r(0x35), 0x00);
  EXPECT_EQ(r(0x36), 0x01);
  w(0x1F, 0xFF);
  w(0x1F, 0xFF);
  w(0x20, 0x21);
  w(0x20, 0x43);
  EXPECT_EQ(ppu->m7x, 0x1FFF);
  EXPECT_EQ(ppu->m7y, 0x0321 | 0x0000);  // $4321 & $1FFF
}

TEST_F(PpuTest, ColdataSetsTheChosenComponents) {
  w(0x32, 0xE0 | 31);
  EXPECT_EQ(ppu->fixed_color, 0x7FFF);
  w(0x32, 0x20 | 5);
  EXPECT_EQ(ppu->fixed_color, (31 << 10) | (31 << 5) | 5);
  w(0x32, 0x40 | 0);
  EXPECT_EQ(ppu->fixed_color, (31 << 10) | 5);
  w(0x32, 0x1F);  // no component chosen
  EXPECT_EQ(ppu->fixed_color, (31 << 10) | 5);
}

TEST_F(PpuTest, PlainRegistersLandInTheirFields) {
  for (int reg = 0x23; reg <= 0x31; reg++) w(uint8_t(reg), uint8_t(reg + 0x40));
  w(0x00, 0x8F);
  w(0x01, 0x63);
  w(0x05, 0x09);
  w(0x07, 0x11);
  w(0x0A, 0x44);
  w(0x0B, 0x21);
  w(0x0C, 0x43);
  w(0x1A, 0xC1);
  w(0x33, 0x0D);
  EXPECT_EQ(ppu->w12sel, 0x63);
  EXPECT_EQ(ppu->wobjsel, 0x65);
  EXPECT_EQ(ppu->wh[0], 0x66);
  EXPECT_EQ(ppu->wh[3], 0x69);
  EXPECT_EQ(ppu->wbglog, 0x6A);
  EXPECT_EQ(ppu->tm, 0x6C);
  EXPECT_EQ(ppu->tsw, 0x6F);
  EXPECT_EQ(ppu->cgwsel, 0x70);
  EXPECT_EQ(ppu->cgadsub, 0x71);
  EXPECT_EQ(ppu->inidisp, 0x8F);
  EXPECT_EQ(ppu->obsel, 0x63);
  EXPECT_EQ(ppu->bgmode, 0x09);
  EXPECT_EQ(ppu->bgsc[0], 0x11);
  EXPECT_EQ(ppu->bgsc[3], 0x44);
  EXPECT_EQ(ppu->bg12nba, 0x21);
  EXPECT_EQ(ppu->bg34nba, 0x43);
  EXPECT_EQ(ppu->m7sel, 0xC1);
  EXPECT_EQ(ppu->setini, 0x0D);
  EXPECT_EQ(ppu->reg_reserved, 0);
  // The register block is the start of the record, in CGADSUB-then-CGWSEL order.
  EXPECT_EQ(ppu_reg_block(ppu)[62], 0x71);
  EXPECT_EQ(ppu_reg_block(ppu)[63], 0x70);

  ppu->mosaic_start = 1;
  w(0x06, 0x31);
  EXPECT_EQ(ppu->mosaic, 0x31);
  EXPECT_EQ(ppu->mosaic_start, 0);

  // Registers past $2133 do nothing; unmapped reads answer 0.
  std::vector<uint8_t> before(ppu_reg_block(ppu), ppu_reg_block(ppu) + kPpuRegBlockSize);
  for (int reg = 0x34; reg <= 0xFF; reg++) w(uint8_t(reg), 0xFF);
  EXPECT_EQ(0, memcmp(before.data(), ppu_reg_block(ppu), kPpuRegBlockSize));
  for (int reg = 0x00; reg <= 0x33; reg++) EXPECT_EQ(r(uint8_t(reg)), 0) << reg;
  for (int reg = 0x40; reg <= 0xFF; reg++) EXPECT_EQ(r(uint8_t(reg)), 0) << reg;
}

// ---------------------------------------------------------------- counters and status

TEST_F(PpuTest, CounterLatchAndToggles) {
  bus.snes.h_pos = 1300;  // dot 325 = $145
  bus.snes.v_pos = 261;   // $105
  EXPECT_EQ(r(0x37), 0);
  EXPECT_EQ(r(0x3C), 0x45);
  EXPECT_EQ(r(0x3C), 0x01);
  EXPECT_EQ(r(0x3C), 0x45);
  EXPECT_EQ(r(0x3D), 0x05);
  ppu->frame_odd = 1;
  EXPECT_EQ(r(0x3F), 0x80 | 0x40 | 3);
  EXPECT_EQ(r(0x3C), 0x45);  // $213F cleared the toggles
  EXPECT_EQ(r(0x3D), 0x05);
  EXPECT_EQ(r(0x3F), 0x80 | 3);  // and the latched flag
  ppu->time_over = 1;
  EXPECT_EQ(r(0x3E), 0x81);
  ppu->range_over = 1;
  EXPECT_EQ(r(0x3E), 0xC1);
}

// ---------------------------------------------------------------- lifecycle

TEST_F(PpuTest, ResetKeepsHostBindingsOnly) {
  static uint32_t pixels[16], hd[16], ov[16];
  PpuBeginDrawing(ppu, pixels, 1024, kPpuRenderLayered | kPpuRenderNoSpriteLimits);
  ppu->m7hd_surface = hd;
  ppu->m7hd_scale = 2;
  ppu->overlay_surface[4] = ov;
  ppu->overlay_pitch[4] = 2048;
  ppu->extra_left = ppu->extra_right = ppu->extra_max = 40;
  ppu->vram[5] = 1;
  ppu->cgram[5] = 1;
  ppu->inidisp = 0x80;
  ppu->vram_inc = 32;
  ppu->ws_obj_hold_enable = 0;
  ppu->ws_obj_hist_line = 12;
  ppu_reset(ppu);
  EXPECT_EQ(ppu->pixels, pixels);
  EXPECT_EQ(ppu->pitch, 1024u);
  EXPECT_EQ(ppu->render_flags, kPpuRenderLayered | kPpuRenderNoSpriteLimits);
  EXPECT_EQ(ppu->m7hd_surface, hd);
  EXPECT_EQ(ppu->m7hd_scale, 2u);
  EXPECT_EQ(ppu->overlay_surface[4], ov);
  EXPECT_EQ(ppu->overlay_pitch[4], 2048u);
  EXPECT_EQ(ppu->extra_left + ppu->extra_right + ppu->extra_max, 0);
  EXPECT_EQ(ppu->vram[5], 0);
  EXPECT_EQ(ppu->cgram[5], 0);
  EXPECT_EQ(ppu->inidisp, 0);
  EXPECT_EQ(ppu->vram_inc, 1);
  EXPECT_EQ(ppu->ws_obj_hold_enable, 1);
  EXPECT_EQ(ppu->ws_obj_hist_line, -1);
}

TEST(PpuLifecycle, InitGivesAZeroedRecordReadyToStep) {
  Ppu* ppu = ppu_init();
  ASSERT_NE(ppu, nullptr);
  EXPECT_EQ(ppu->inidisp, 0);
  EXPECT_EQ(ppu->ws_obj_hold_enable, 1);
  EXPECT_EQ(ppu->ws_obj_hist_line, -1);
  ppu_write(ppu, 0x18, 1);  // not the machine's PPU: nothing records it
  EXPECT_EQ(ppu->vram_addr, 1);
  ppu->ws_obj_hist_x[3] = 7;
  ppu->ws_obj_hist_valid[0] = 0xFF;
  ppu->ws_obj_hold[127] = 4;
  ppu->ws_obj_hold_enable = 0;
  PpuResetWidescreenOamHistory(ppu);
  EXPECT_EQ(ppu->ws_obj_hist_x[3], 0);
  EXPECT_EQ(ppu->ws_obj_hist_valid[0], 0);
  EXPECT_EQ(ppu->ws_obj_hold[127], 0);
  EXPECT_EQ(ppu->ws_obj_hold_enable, 1);
  PpuResetWidescreenOamHistory(nullptr);
  ppu_free(ppu);
}

// ---------------------------------------------------------------- snapshot section

std::vector<uint8_t> save_section(Ppu* ppu) {
  StateStream measure = StateStreamMemory(nullptr, 0, true);
  ppu_saveload(ppu, &measure);
  std::vector<uint8_t> buf(measure.pos);
  StateStream ss = StateStreamMemory(buf.data(), buf.size(), true);
  ppu_saveload(ppu, &ss);
  EXPECT_FALSE(ss.error);
  return buf;
}

bool load_section(Ppu* ppu, std::vector<uint8_t>& buf) {
  StateStream ss = StateStreamMemory(buf.data(), buf.size(), false);
  ppu_saveload(ppu, &ss);
  return !ss.error && ss.pos == buf.size();
}

TEST_F(PpuTest, SnapshotSectionLayoutAndRoundTrip) {
  w(0x00, 0x0F);
  w(0x30, 0x02);
  w(0x31, 0x41);
  ppu->cgram[1] = 0x1234;
  ppu->oam[2] = 0x5678;
  ppu->oam_high[3] = 0x9A;
  ppu->vram[0x7FFF] = 0xBCDE;
  std::vector<uint8_t> buf = save_section(ppu);
  ASSERT_EQ(buf.size(), 8u + 66656u);
  EXPECT_EQ(0, memcmp(buf.data(), "PPU0\x60\x04\x01\x00", 8));
  EXPECT_EQ(buf[8 + 0], 0x0F);
  EXPECT_EQ(buf[8 + 62], 0x41);
  EXPECT_EQ(buf[8 + 63], 0x02);
  EXPECT_EQ(buf[72 + 2], 0x34);                  // cgram[1]
  EXPECT_EQ(buf[72 + 512 + 4], 0x78);            // oam[2]
  EXPECT_EQ(buf[72 + 1024 + 3], 0x9A);           // oam_high[3]
  EXPECT_EQ(buf[72 + 1056 + 0xFFFE + 1], 0xBC);  // vram[$7FFF]

  Ppu* other = ppu_init();
  other->vram_addr = 0x1234;  // latches are not part of the section
  other->cgram_addr = 9;
  uint32_t vgen = other->vram_generation, ogen = other->oam_generation;
  ASSERT_TRUE(load_section(other, buf));
  EXPECT_EQ(0, memcmp(ppu_reg_block(other), ppu_reg_block(ppu), kPpuRegBlockSize));
  EXPECT_EQ(other->cgram[1], 0x1234);
  EXPECT_EQ(other->oam[2], 0x5678);
  EXPECT_EQ(other->oam_high[3], 0x9A);
  EXPECT_EQ(other->vram[0x7FFF], 0xBCDE);
  EXPECT_EQ(other->vram_addr, 0x1234);
  EXPECT_EQ(other->cgram_addr, 9);
  EXPECT_EQ(other->vram_generation, vgen + 1);
  EXPECT_EQ(other->oam_generation, ogen + 1);

  // Loading the same memories again changes no generation.
  ASSERT_TRUE(load_section(other, buf));
  EXPECT_EQ(other->vram_generation, vgen + 1);
  EXPECT_EQ(other->oam_generation, ogen + 1);
  // A change in the high table alone counts as an OAM change.
  buf[72 + 1024 + 31] ^= 1;
  ASSERT_TRUE(load_section(other, buf));
  EXPECT_EQ(other->vram_generation, vgen + 1);
  EXPECT_EQ(other->oam_generation, ogen + 2);
  ppu_free(other);
}

TEST_F(PpuTest, SnapshotLoadRefusesAForeignOrShortSection) {
  ppu->vram[0] = 0x1111;
  std::vector<uint8_t> good = save_section(ppu);
  Ppu* target = ppu_init();
  target->vram[0] = 0x2222;
  target->inidisp = 0x0F;

  std::vector<uint8_t> bad_tag = good;
  bad_tag[3] = '1';
  EXPECT_FALSE(load_section(target, bad_tag));
  std::vector<uint8_t> bad_size = good;
  bad_size[4] ^= 0x10;
  EXPECT_FALSE(load_section(target, bad_size));
  std::vector<uint8_t> short_section(good.begin(), good.end() - 1);
  EXPECT_FALSE(load_section(target, short_section));
  // Nothing of the refused sections reached the record.
  EXPECT_EQ(target->vram[0], 0x2222);
  EXPECT_EQ(target->inidisp, 0x0F);
  EXPECT_EQ(target->vram_generation, 0u);

  EXPECT_TRUE(load_section(target, good));
  EXPECT_EQ(target->vram[0], 0x1111);
  ppu_free(target);
}

TEST_F(PpuTest, RollbackResidueCarriesOamLatchesAndSpriteHistory) {
  ppu->oam_addr = 0x42;
  ppu->oam_in_high = 1;
  ppu->oam_second = 1;
  ppu->oam_low_latch = 0x99;
  ppu->ws_obj_hist_line = 123;
  for (int i = 0; i < 128; i++) {
    ppu->ws_obj_hist_x[i] = int16_t(i - 64);
    ppu->ws_obj_hist_sig[i] = 0x01000000u * (i & 1) + uint32_t(i);
    ppu->ws_obj_hold[i] = uint8_t(i & 3);
  }
  ppu->ws_obj_hist_valid[15] = 0x80;
  uint8_t block[kPpuResidueSize];
  memset(block, 0xEE, sizeof(block));
  ppu_rb_residue_get(ppu, block);
  EXPECT_EQ(block[0], 0x42);
  EXPECT_EQ(block[3], 0x99);
  EXPECT_EQ(block[4], 123);
  EXPECT_EQ(block[262], 0xEE);  // gaps are not written
  EXPECT_EQ(block[920], 0xEE);
  EXPECT_EQ(block[791], 0x80);

  Ppu* other = ppu_init();
  block[1] = 7;  // flags come back as 0 or 1
  block[2] = 0;
  ppu_rb_residue_set(other, block);
  EXPECT_EQ(other->oam_addr, 0x42);
  EXPECT_EQ(other->oam_in_high, 1);
  EXPECT_EQ(other->oam_second, 0);
  EXPECT_EQ(other->oam_low_latch, 0x99);
  EXPECT_EQ(other->ws_obj_hist_line, 123);
  EXPECT_EQ(0, memcmp(other->ws_obj_hist_x, ppu->ws_obj_hist_x, sizeof(ppu->ws_obj_hist_x)));
  EXPECT_EQ(0, memcmp(other->ws_obj_hist_sig, ppu->ws_obj_hist_sig, sizeof(ppu->ws_obj_hist_sig)));
  EXPECT_EQ(other->ws_obj_hist_valid[15], 0x80);
  EXPECT_EQ(0, memcmp(other->ws_obj_hold, ppu->ws_obj_hold, sizeof(ppu->ws_obj_hold)));
  ppu_rb_residue_get(nullptr, block);
  ppu_rb_residue_set(other, nullptr);
  ppu_free(other);
}

// ---------------------------------------------------------------- write log

TEST_F(PpuTest, WriteLogStampsAndCollectsOneFrame) {
  // Frame 40's vertical blank, then frame 41's visible lines.
  snes_frame_counter = 40;
  ppu_wlog_set_position(40, 230);
  w(0x2C, 0x11);
  snes_frame_counter = 41;
  ppu_wlog_set_position(41, 5);
  w(0x2D, 0x22);
  w(0x18, 0x33);  // data ports are not logged
  w(0x19, 0x33);
  w(0x04, 0x33);
  w(0x22, 0x33);
  w(0x21, 0x44);  // the CGRAM address is
  g_ppu_wlog_src = kPpuWlogHdma;
  w(0x0D, 0x55);
  g_ppu_wlog_src = kPpuWlogCpu;
  ppu_wlog_note_reg(0x420C, 0x66);
  ppu_wlog_set_position(40, 7);  // a stamp of another frame reads as line 0
  w(0x2E, 0x77);
  w(0x40, 0x88);  // outside $2100-$2133

  std::vector<RegisterWriteLogEntry> items(16);
  bool evicted = true;
  size_t n = ppu_wlog_collect(41, items.data(), items.size(), &evicted);
  EXPECT_FALSE(evicted);
  ASSERT_EQ(n, 6u);
  EXPECT_EQ(items[0].frame, 41u);
  EXPECT_EQ(items[0].line, -1);
  EXPECT_EQ(items[0].address, 0x212C);
  EXPECT_EQ(items[1].line, 5);
  EXPECT_EQ(items[1].address, 0x212D);
  EXPECT_EQ(items[2].address, 0x2121);
  EXPECT_EQ(items[3].address, 0x210D);
  EXPECT_STREQ(ppu_wlog_source_name(items[3].source), "hdma");
  EXPECT_EQ(items[4].address, 0x420C);
  EXPECT_EQ(items[5].address, 0x212E);
  EXPECT_EQ(items[5].line, 0);
  const uint8_t values[6] = {0x11, 0x22, 0x44, 0x55, 0x66, 0x77};
  for (size_t i = 0; i < n; i++) {
    EXPECT_EQ(items[i].value, values[i]) << i;
    EXPECT_EQ(items[i].spare[0] | items[i].spare[1], 0) << i;
    EXPECT_STREQ(ppu_wlog_source_name(items[i].source), i == 3 ? "hdma" : "cpu") << i;
  }
  EXPECT_EQ(ppu_wlog_collect(41, items.data(), 2, nullptr), 2u);
  EXPECT_EQ(ppu_wlog_collect(42, nullptr, 100, nullptr), 0u);
  uint32_t f;
  int l;
  ppu_wlog_position(&f, &l);
  EXPECT_EQ(f, 40u);
  EXPECT_EQ(l, 7);
}

TEST_F(PpuTest, WriteLogReportsEvictionOnceTheRingWraps) {
  snes_frame_counter = 1000;
  ppu_wlog_set_position(1000, 10);
  for (uint32_t i = 0; i < kPpuWlogEntries + 10; i++) w(0x2C, uint8_t(i));
  bool evicted = false;
  size_t n = ppu_wlog_collect(1000, nullptr, SIZE_MAX, &evicted);
  EXPECT_TRUE(evicted);
  EXPECT_EQ(n, kPpuWlogEntries);
  snes_frame_counter = 1001;
  ppu_wlog_set_position(1001, 10);
  w(0x2C, 0);
  EXPECT_EQ(ppu_wlog_collect(1001, nullptr, SIZE_MAX, &evicted), 1u);
  EXPECT_FALSE(evicted);  // the oldest entry belongs to an earlier frame
  EXPECT_EQ(ppu_wlog_collect(999, nullptr, SIZE_MAX, &evicted), 0u);
  EXPECT_TRUE(evicted);
  // A log nobody reads is not kept: the writes still take effect.
  ppu_wlog_set_kept(false);
  w(0x2C, 0x15);
  ppu_wlog_note_reg(0x420C, 1);
  ppu_wlog_set_kept(true);
  EXPECT_EQ(ppu_wlog_collect(1001, nullptr, SIZE_MAX, &evicted), 1u);
  EXPECT_EQ(ppu->tm, 0x15);
  snes_frame_counter = 0;
}

// ---------------------------------------------------------------- extra objects

TEST(PpuExtraObjects, ComposeAgainstSpriteKeys) {
  uint16_t obj[16], colour[16];
  uint64_t key[16];
  for (int i = 0; i < 16; i++) {
    obj[i] = kPpuBackdropEntry;
    colour[i] = 0;
    key[i] = ~0ull;
  }
  // A sprite of slot 3 (rotation base 0) already sits at columns 0-3.
  for (int i = 0; i < 4; i++) {
    obj[i] = 0x6400 | 0x90;
    key[i] = uint64_t(3) << 32;
  }
  uint16_t px[2 * 6];
  for (int i = 0; i < 12; i++) px[i] = uint16_t(0x8000 | (i * 100));
  px[6 + 5] = 0x1234;  // transparent
  ExtraObject objs[3] = {};
  objs[0] = {-2, 10, 6, 2, 6, 2, 1, 2, 7, px};  // order 2: above the slot-3 sprite
  objs[1] = {2, 10, 4, 2, 6, 1, 0, 5, 9, px};   // order 5: below object 0 where both are opaque
  objs[2] = {0, 10, 6, 2, 4, 1, 0, 0, 3, px};   // stride below width: ignored
  // Row 11 of the objects, columns -2..13 of the line (entry = column + 2).
  int placed = PpuComposeExtraObjects(objs, 3, 11, -2, 16, 0, obj, colour, key);
  EXPECT_EQ(placed, 1);
  // Object 0 covers columns -2..3 and wins over the sprite.
  EXPECT_EQ(obj[0], (2 << 14) | 0x24C0);
  EXPECT_EQ(colour[0], 0x8000 | 600);
  EXPECT_EQ(key[0], uint64_t(7) | (uint64_t(2) << 32));
  EXPECT_EQ(obj[3], (2 << 14) | 0x24C0);
  EXPECT_EQ(obj[4], (2 << 14) | 0x24C0);  // object 1 loses here
  // Object 0's last column is transparent, so object 1 shows there.
  EXPECT_EQ(obj[5], (1 << 14) | 0x2680);
  EXPECT_EQ(colour[5], 0x8000 | 700);
  EXPECT_EQ(obj[7], (1 << 14) | 0x2680);
  EXPECT_EQ(obj[8], kPpuBackdropEntry);
  // Outside the object's rows nothing is placed.
  EXPECT_EQ(PpuComposeExtraObjects(objs, 2, 12, -2, 16, 0, obj, colour, key), 0);
  EXPECT_EQ(PpuComposeExtraObjects(objs, 2, 9, -2, 16, 0, obj, colour, key), 0);

  Ppu* ppu = ppu_init();
  PpuSetExtraObjects(ppu, objs, 2);
  EXPECT_EQ(ppu->extra_object_count, 2u);
  PpuSetExtraObjects(ppu, nullptr, 5);
  EXPECT_EQ(ppu->extra_object_count, 0u);
  ppu_free(ppu);
}

}  // namespace
