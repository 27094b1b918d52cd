// General DMA and HDMA against a stand-in bus.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/state_stream.h"
#include "snes/dma.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/snes/ppu_bus_double.h"

namespace {

struct DmaTest : ::testing::Test {
  BusDouble bus;
  Dma* dma = bus.dma();

  void SetUp() override { g_hdma_oamdata_at_10c = 0; }

  void setup_channel(int c, uint8_t dmap, uint8_t b, uint32_t src, uint16_t size) {
    uint16_t base = uint16_t(0x4300 | (c << 4));
    dma_write(dma, base + 0, dmap);
    dma_write(dma, base + 1, b);
    dma_write(dma, base + 2, uint8_t(src));
    dma_write(dma, base + 3, uint8_t(src >> 8));
    dma_write(dma, base + 4, uint8_t(src >> 16));
    dma_write(dma, base + 5, uint8_t(size));
    dma_write(dma, base + 6, uint8_t(size >> 8));
  }
  // Starts a general DMA and steps it to the end; returns the dma_cycle
  // calls that reported work (two master clocks each).
  uint32_t run_general(uint8_t mask) {
    dma_startDma(dma, mask, false);
    uint32_t calls = 0;
    while (dma_cycle(dma)) calls++;
    return calls;
  }
  std::vector<BusWrite> writes_to(uint8_t lo, uint8_t hi) const {
    std::vector<BusWrite> out;
    for (const BusWrite& w : bus.bbus_writes)
      if (w.reg >= lo && w.reg <= hi) out.push_back(w);
    return out;
  }
};

// ---------------------------------------------------------------- registers

TEST_F(DmaTest, ResetValuesAndRegisterMap) {
  for (int c = 0; c < 8; c++) {
    uint16_t base = uint16_t(0x4300 | (c << 4));
    EXPECT_EQ(dma_read(dma, base + 0), 0xFF);
    EXPECT_EQ(dma_read(dma, base + 1), 0xFF);
    EXPECT_EQ(dma_read(dma, base + 3), 0xFF);
    EXPECT_EQ(dma_read(dma, base + 0xA), 0xFF);
    EXPECT_EQ(dma_read(dma, base + 0xC), 0);
  }
  const DmaChannel& ch = dma->channels[5];
  EXPECT_EQ(ch.mode, 7);
  EXPECT_EQ(ch.from_b & ch.indirect & ch.fixed & ch.decrement & ch.dmap_bit5, 1);
  EXPECT_EQ(ch.size, 0xFFFF);
  EXPECT_EQ(ch.table_addr, 0xFFFF);

  uint8_t values[16] = {0x5A, 0x18, 0x34, 0x12, 0x7E, 0x00, 0x01, 0x80,
                        0x78, 0x56, 0x85, 0x99, 0x11, 0x22, 0x33, 0x44};
  for (int r = 0; r < 16; r++) dma_write(dma, uint16_t(0x4350 + r), values[r]);
  EXPECT_EQ(ch.mode, 2);
  EXPECT_EQ(ch.fixed, 1);
  EXPECT_EQ(ch.decrement, 1);
  EXPECT_EQ(ch.dmap_bit5, 0);
  EXPECT_EQ(ch.indirect, 1);
  EXPECT_EQ(ch.from_b, 0);
  EXPECT_EQ(ch.a_addr, 0x1234);
  EXPECT_EQ(ch.size, 0x0100);
  EXPECT_EQ(ch.table_addr, 0x5678);
  const uint8_t expect[16] = {0x5A, 0x18, 0x34, 0x12, 0x7E, 0x00, 0x01, 0x80,
                              0x78, 0x56, 0x85, 0x44, 0, 0, 0, 0x44};  // B and F share a byte
  for (int r = 0; r < 16; r++) EXPECT_EQ(dma_read(dma, uint16_t(0x4350 + r)), expect[r]) << r;
  // Channel bits come from address bits 4-6.
  dma_write(dma, 0x43F1, 0x22);
  EXPECT_EQ(dma->channels[7].b_addr, 0x22);
}

// ---------------------------------------------------------------- general DMA

TEST_F(DmaTest, EveryTransferModeWalksItsRegisterPattern) {
  static const uint8_t kPattern[8][4] = {
      {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 0, 0}, {0, 0, 1, 1},
      {0, 1, 2, 3}, {0, 1, 0, 1}, {0, 0, 0, 0}, {0, 0, 1, 1},
  };
  for (int mode = 0; mode < 8; mode++) {
    SCOPED_TRACE(mode);
    bus.bbus_writes.clear();
    for (int i = 0; i < 11; i++) bus.abus[0x7E1000 + i] = uint8_t(0x40 + mode * 16 + i);
    setup_channel(2, uint8_t(mode), 0x40, 0x7E1000, 11);
    run_general(0x04);
    ASSERT_EQ(bus.bbus_writes.size(), 11u);
    for (int i = 0; i < 11; i++) {
      EXPECT_EQ(bus.bbus_writes[i].reg, 0x40 + kPattern[mode][i & 3]) << i;
      EXPECT_EQ(bus.bbus_writes[i].value, uint8_t(0x40 + mode * 16 + i));
      EXPECT_EQ(bus.bbus_writes[i].source, kPpuWlogDma);
    }
    const DmaChannel& ch = dma->channels[2];
    EXPECT_EQ(ch.dma_active, 0);
    EXPECT_EQ(ch.unit_index, 0);
    EXPECT_EQ(ch.size, 0);
    EXPECT_EQ(ch.a_addr, 0x100B);
    EXPECT_EQ(g_ppu_wlog_src, kPpuWlogCpu);
  }
}

TEST_F(DmaTest, AddressStepsAndDirections) {
  struct Case {
    uint8_t dmap;
    uint16_t src;
    uint16_t end;  // a_addr afterwards
  };
  const Case cases[] = {
      {0x00, 0xFFFE, 0x0002},  // increment wraps within the bank
      {0x10, 0x0001, 0xFFFD},  // decrement wraps too
      {0x08, 0x2000, 0x2000},  // fixed
      {0x18, 0x2000, 0x2000},  // fixed wins over decrement
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.dmap));
    bus.bbus_writes.clear();
    for (int i = -4; i < 4; i++) bus.abus[0x7F0000 + uint16_t(c.src + i)] = uint8_t(0x80 + i);
    setup_channel(0, c.dmap, 0x41, 0x7F0000 | c.src, 4);
    run_general(0x01);
    ASSERT_EQ(bus.bbus_writes.size(), 4u);
    for (int i = 0; i < 4; i++) {
      int step = (c.dmap & 0x08) ? 0 : (c.dmap & 0x10) ? -i : i;
      EXPECT_EQ(bus.bbus_writes[i].value, uint8_t(0x80 + step)) << i;
    }
    EXPECT_EQ(dma->channels[0].a_addr, c.end);
  }

  // B bus to A bus: mode 1 reads $41, $42 alternately into descending memory.
  bus.bbus_reads = 0;
  bus.bbus_read_base = 0x10;
  setup_channel(1, 0x80 | 0x10 | 1, 0x41, 0x7E2005, 6);
  run_general(0x02);
  for (int i = 0; i < 6; i++) EXPECT_EQ(bus.at(0x7E2005 - i), 0x10 + i) << i;
  EXPECT_EQ(bus.at(0x7E1FFF), 0);
  EXPECT_EQ(bus.bbus_reads, 6u);
}

TEST_F(DmaTest, ChannelsRunInOrderAndChargeEightClocksPerByte) {
  for (int i = 0; i < 8; i++) bus.abus[0x001000 + i] = uint8_t(i);
  setup_channel(6, 0, 0x46, 0x001000, 3);
  setup_channel(1, 0, 0x41, 0x001004, 2);
  // Two clocks per call: 16 to start, 8 per byte, 8 per channel, and the
  // call that finds no channel left.
  uint32_t calls = run_general(0x42);
  EXPECT_EQ(calls * 2, 16u + 8u * 5u + 8u * 2u + 2u);
  ASSERT_EQ(bus.bbus_writes.size(), 5u);
  EXPECT_EQ(bus.bbus_writes[0].reg, 0x41);
  EXPECT_EQ(bus.bbus_writes[1].reg, 0x41);
  EXPECT_EQ(bus.bbus_writes[2].reg, 0x46);
  EXPECT_EQ(bus.bbus_writes[4].value, 2);
  EXPECT_EQ(dma->busy, 0);
  EXPECT_EQ(dma->wait_clocks, 0u);
  EXPECT_FALSE(dma_cycle(dma));

  // An empty mask starts nothing and charges nothing.
  dma_startDma(dma, 0, false);
  EXPECT_EQ(dma->wait_clocks, 0u);
  EXPECT_FALSE(dma_cycle(dma));
}

// The machine runs a general DMA with dma_run_general: the same bus traffic
// and the same end state as stepping it with dma_cycle, for every mode,
// direction and step, several channels, and B to A transfers.
TEST_F(DmaTest, RunToTheEndMatchesSteppingIt) {
  struct Channel {
    int c;
    uint8_t dmap, b;
    uint32_t src;
    uint16_t size;
  };
  const std::vector<Channel> setups[] = {
      {{0, 0x01, 0x18, 0x7E2000, 300}, {3, 0x00, 0x22, 0x7E1000, 17}},
      {{2, 0x09, 0x22, 0x001234, 9}, {5, 0x13, 0x18, 0x80FFF0, 40}, {7, 0x04, 0x40, 0x7F0000, 23}},
      {{1, 0x81, 0x39, 0x7E3000, 64}, {6, 0x02, 0x04, 0x7E4000, 0x220}},
      {{4, 0x03, 0x0D, 0x7E5000, 1}},
      // The VRAM ports' block path: work RAM up to its end (low mirror into
      // the I/O range, a bank's end), fixed and decrementing sources, ROM,
      // a whole 64 KiB and an odd unit left over.
      {{0, 0x01, 0x18, 0x001FF0, 0x30}, {1, 0x08, 0x18, 0x7E0123, 9}, {2, 0x10, 0x19, 0x7EFFF8, 5}},
      {{3, 0x01, 0x18, 0x7FFFF0, 0x41}, {4, 0x00, 0x19, 0x80FFFE, 7}, {5, 0x02, 0x18, 0x7E8000, 0x303}},
      {{0, 0x01, 0x18, 0x7E0000, 0}},
  };
  struct Outcome {
    std::vector<BusWrite> writes;
    std::vector<uint8_t> regs;
    std::vector<uint8_t> abus;
    uint32_t wait;
    uint8_t busy;
    std::vector<uint16_t> vram;
  };
  auto run = [&](const std::vector<Channel>& setup, bool stepped) {
    BusDouble fresh;
    Dma* d = fresh.dma();
    for (size_t i = 0; i < 0x10000; i++) {
      fresh.abus[0x7E0000 + i] = uint8_t(i * 3 + 1);
      fresh.abus[0x800000 + i] = uint8_t(i * 5 + 2);
      fresh.abus[0x000000 + i] = uint8_t(i * 11);
    }
    uint8_t mask = 0;
    for (const Channel& ch : setup) {
      const uint16_t base = uint16_t(0x4300 | (ch.c << 4));
      const uint8_t bytes[7] = {ch.dmap, ch.b, uint8_t(ch.src), uint8_t(ch.src >> 8), uint8_t(ch.src >> 16),
                                uint8_t(ch.size), uint8_t(ch.size >> 8)};
      for (int r = 0; r < 7; r++) dma_write(d, uint16_t(base + r), bytes[r]);
      mask |= uint8_t(1 << ch.c);
    }
    dma_startDma(d, mask, false);
    if (stepped) {
      while (dma_cycle(d)) {
      }
    } else {
      dma_run_general(d);
    }
    Outcome o;
    o.writes = fresh.bbus_writes;
    for (uint16_t a = 0x4300; a < 0x4380; a++) o.regs.push_back(dma_read(d, a));
    o.abus.assign(fresh.abus.begin() + 0x7E0000, fresh.abus.begin() + 0x800000);
    o.wait = d->wait_clocks;
    o.busy = d->busy;
    o.vram.assign(fresh.snes.ppu->vram, fresh.snes.ppu->vram + 0x8000);
    return o;
  };
  for (size_t n = 0; n < std::size(setups); n++) {
    const Outcome stepped = run(setups[n], true);
    const Outcome at_once = run(setups[n], false);
    ASSERT_EQ(stepped.writes.size(), at_once.writes.size()) << "set-up " << n;
    for (size_t i = 0; i < stepped.writes.size(); i++) {
      EXPECT_EQ(stepped.writes[i].reg, at_once.writes[i].reg) << "set-up " << n << " write " << i;
      EXPECT_EQ(stepped.writes[i].value, at_once.writes[i].value) << "set-up " << n << " write " << i;
      EXPECT_EQ(stepped.writes[i].source, at_once.writes[i].source) << "set-up " << n << " write " << i;
    }
    EXPECT_EQ(stepped.regs, at_once.regs) << "set-up " << n;
    EXPECT_TRUE(stepped.abus == at_once.abus) << "set-up " << n;
    EXPECT_TRUE(stepped.vram == at_once.vram) << "set-up " << n;
    EXPECT_EQ(at_once.wait, 0u);
    EXPECT_EQ(stepped.wait, 0u);
    EXPECT_EQ(at_once.busy, 0);
  }
}

TEST_F(DmaTest, SizeZeroMovesSixtyFourKiBIntoVram) {
  for (uint32_t i = 0; i < 0x10000; i++) bus.abus[0x7F0000 + i] = uint8_t(i * 3 + (i >> 8));
  ppu_write(bus.ppu(), 0x15, 0x80);
  ppu_write(bus.ppu(), 0x16, 0x00);
  ppu_write(bus.ppu(), 0x17, 0x00);
  setup_channel(0, 0x01, 0x18, 0x7F0000, 0);
  uint32_t calls = run_general(0x01);
  EXPECT_EQ(calls, 4u * 65536u + 13u);
  EXPECT_EQ(bus.bbus_writes.size(), 65536u);
  EXPECT_EQ(bus.bbus_writes[0].reg, 0x18);
  EXPECT_EQ(bus.bbus_writes[1].reg, 0x19);
  for (uint32_t wd = 0; wd < 0x8000; wd++) {
    uint16_t expect = uint16_t(uint8_t(2 * wd * 3 + ((2 * wd) >> 8)) |
                               (uint8_t((2 * wd + 1) * 3 + ((2 * wd + 1) >> 8)) << 8));
    ASSERT_EQ(bus.ppu()->vram[wd], expect) << wd;
  }
  EXPECT_EQ(bus.ppu()->vram_addr, 0x8000);
  EXPECT_EQ(dma->channels[0].a_addr, 0x0000);
  EXPECT_EQ(dma->channels[0].a_bank, 0x7F);  // the bank never changes
}

TEST_F(DmaTest, FixedSourceFillsCgram) {
  bus.abus[0x002000] = 0x1F;
  ppu_write(bus.ppu(), 0x21, 0x00);
  setup_channel(3, 0x0A, 0x22, 0x002000, 512);  // mode 2 (both bytes to $2122), fixed
  run_general(0x08);
  for (int i = 0; i < 256; i++) ASSERT_EQ(bus.ppu()->cgram[i], 0x1F1F) << i;
  // Register writes made by DMA are logged with their source.
  bus.abus[0x002100] = 0x13;
  setup_channel(3, 0x00, 0x2C, 0x002100, 1);
  run_general(0x08);
  std::vector<RegisterWriteLogEntry> items(kPpuWlogEntries);
  size_t n = ppu_wlog_collect(snes_frame_counter, items.data(), items.size(), nullptr);
  ASSERT_GE(n, 1u);
  EXPECT_EQ(items[n - 1].address, 0x212C);
  EXPECT_EQ(items[n - 1].value, 0x13);
  EXPECT_STREQ(ppu_wlog_source_name(items[n - 1].source), "dma");
  EXPECT_EQ(bus.ppu()->tm, 0x13);
}

TEST_F(DmaTest, StartHooksSeeSdd1AndVramTransfers) {
  bus.cart.kind = kCartSdd1;
  static Sdd1* fake = reinterpret_cast<Sdd1*>(&bus);
  bus.cart.sdd1 = fake;
  bus.sdd1_mask = 0x01;
  static std::vector<uint32_t> notes;
  notes.clear();
  dma_set_vram_notify_hook([](uint8_t bank, uint16_t a, uint16_t vram, uint16_t size) {
    notes.push_back(uint32_t(bank) << 16 | a);
    notes.push_back(uint32_t(vram) << 16 | size);
  });
  ppu_write(bus.ppu(), 0x16, 0x34);
  ppu_write(bus.ppu(), 0x17, 0x12);
  setup_channel(0, 0x01, 0x18, 0xC01000, 4);  // decompressed
  setup_channel(1, 0x00, 0x42, 0xC02000, 2);  // source in $C0+, but not decompressing
  setup_channel(2, 0x00, 0x43, 0x402000, 1);  // below $C0: the decompressor is not told
  bus.abus[0xC02000] = 0x77;
  run_general(0x07);
  dma_set_vram_notify_hook(nullptr);
  ASSERT_EQ(bus.sdd1_inits.size(), 2u);
  EXPECT_EQ(bus.sdd1_inits[0], 0x00C01000u);
  EXPECT_EQ(bus.sdd1_inits[1], 0x01C02000u);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0], 0xC01000u);
  EXPECT_EQ(notes[1], 0x12340004u);
  std::vector<BusWrite> vram = writes_to(0x18, 0x19);
  ASSERT_EQ(vram.size(), 4u);
  EXPECT_EQ(vram[0].value, 0xA0);
  EXPECT_EQ(vram[3].value, 0xA3);
  EXPECT_EQ(writes_to(0x42, 0x42)[0].value, 0x77);
}

// The first such transfer reports, whichever way it runs (here the
// machine's run of a channel into the VRAM ports, from the low mirror).
TEST_F(DmaTest, NonRomSourceOnLoRomIsReportedOnce) {
  setup_channel(0, 0x01, 0x18, 0x801000, 2);
  testing::internal::CaptureStderr();
  dma_run_channel(dma, 0);
  setup_channel(0, 0x00, 0x40, 0x801000, 1);
  run_general(0x01);
  setup_channel(0, 0x00, 0x40, 0x801000, 1);
  run_general(0x01);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "[dma] channel 0 armed from $80:1000, which is not ROM on this cartridge (2 bytes to $2118)\n");
  EXPECT_EQ(bus.bbus_writes.size(), 2u);  // both still ran
}

// ---------------------------------------------------------------- HDMA

struct HdmaTest : DmaTest {
  // Runs `lines` line steps and returns, per line, the B-bus writes made.
  std::vector<std::vector<BusWrite>> run_lines(int lines) {
    std::vector<std::vector<BusWrite>> out;
    for (int i = 0; i < lines; i++) {
      bus.bbus_writes.clear();
      dma_doHdma(dma);
      out.push_back(bus.bbus_writes);
    }
    return out;
  }
  void enable(uint8_t mask) {
    dma_startDma(dma, mask, true);
    dma_initHdma(dma);
  }
};

std::vector<uint8_t> values(const std::vector<BusWrite>& w) {
  std::vector<uint8_t> v;
  for (const BusWrite& x : w) v.push_back(x.value);
  return v;
}

TEST_F(HdmaTest, DirectTableLineCountsRepeatAndTermination) {
  // 3 lines once, then 2 lines repeating (one byte each), then the end.
  bus.put(0x7E3000, {0x03, 0x11, 0x82, 0x21, 0x22, 0x00});
  setup_channel(0, 0x00, 0x41, 0x7E3000, 0);
  enable(0x01);
  auto lines = run_lines(7);
  EXPECT_EQ(values(lines[0]), (std::vector<uint8_t>{0x11}));
  EXPECT_TRUE(lines[1].empty());
  EXPECT_TRUE(lines[2].empty());
  EXPECT_EQ(values(lines[3]), (std::vector<uint8_t>{0x21}));
  EXPECT_EQ(values(lines[4]), (std::vector<uint8_t>{0x22}));
  EXPECT_TRUE(lines[5].empty());
  EXPECT_TRUE(lines[6].empty());
  EXPECT_EQ(dma->channels[0].terminated, 1);
  EXPECT_EQ(lines[0][0].source, kPpuWlogHdma);
  EXPECT_EQ(lines[0][0].reg, 0x41);

  // Mode 1, the example table: $11 $22 on line 1, nothing for two lines,
  // $33 $44 on line 4, finished on line 5.
  bus.put(0x7E3100, {0x03, 0x11, 0x22, 0x01, 0x33, 0x44, 0x00});
  setup_channel(0, 0x01, 0x0D, 0x7E3100, 0);
  dma_initHdma(dma);
  lines = run_lines(5);
  EXPECT_EQ(values(lines[0]), (std::vector<uint8_t>{0x11, 0x22}));
  EXPECT_EQ(lines[0][0].reg, 0x0D);
  EXPECT_EQ(lines[0][1].reg, 0x0E);
  EXPECT_TRUE(lines[1].empty() && lines[2].empty());
  EXPECT_EQ(values(lines[3]), (std::vector<uint8_t>{0x33, 0x44}));
  EXPECT_TRUE(lines[4].empty());
  EXPECT_EQ(dma->channels[0].terminated, 1);
}

TEST_F(HdmaTest, RepeatAndNonRepeatFiveLines) {
  bus.put(0x7E4000, {0x85, 1, 2, 3, 4, 5, 0x00});
  bus.put(0x7E4100, {0x05, 9, 0x00});
  setup_channel(0, 0x00, 0x40, 0x7E4000, 0);
  setup_channel(1, 0x00, 0x41, 0x7E4100, 0);
  enable(0x03);
  auto lines = run_lines(6);
  for (int i = 0; i < 5; i++) {
    std::vector<BusWrite> ch0;
    for (const BusWrite& w : lines[i])
      if (w.reg == 0x40) ch0.push_back(w);
    EXPECT_EQ(values(ch0), (std::vector<uint8_t>{uint8_t(i + 1)})) << i;
  }
  int ch1_writes = 0;
  for (int i = 0; i < 6; i++)
    for (const BusWrite& w : lines[i]) ch1_writes += w.reg == 0x41;
  EXPECT_EQ(ch1_writes, 1);
  EXPECT_EQ(values(lines[0]).size(), 2u);  // channel 0 goes first
  EXPECT_EQ(lines[0][0].reg, 0x40);
  EXPECT_TRUE(lines[5].empty());
}

TEST_F(HdmaTest, IndirectTablesReadThroughTheDataBank) {
  // Mode 4 (four registers) indirect: 2 lines repeating from $7F:5000, then
  // 1 line from $7F:6000.
  bus.put(0x7E5000, {0x82, 0x00, 0x50, 0x01, 0x00, 0x60, 0x00});
  for (int i = 0; i < 8; i++) bus.abus[0x7F5000 + i] = uint8_t(0xA0 + i);
  bus.put(0x7F6000, {0xB0, 0xB1, 0xB2, 0xB3});
  setup_channel(4, 0x44, 0x40, 0x7E5000, 0);
  dma_write(dma, 0x4347, 0x7F);
  enable(0x10);
  EXPECT_EQ(dma->channels[4].size, 0x5000);
  auto lines = run_lines(4);
  EXPECT_EQ(values(lines[0]), (std::vector<uint8_t>{0xA0, 0xA1, 0xA2, 0xA3}));
  EXPECT_EQ(lines[0][3].reg, 0x43);
  EXPECT_EQ(values(lines[1]), (std::vector<uint8_t>{0xA4, 0xA5, 0xA6, 0xA7}));
  EXPECT_EQ(values(lines[2]), (std::vector<uint8_t>{0xB0, 0xB1, 0xB2, 0xB3}));
  EXPECT_TRUE(lines[3].empty());
  EXPECT_EQ(dma->channels[4].table_addr, 0x5007);
}

// A channel enabled part-way through a frame loads nothing: it goes on from
// its own table pointer, line counter and transfer flag. Whether it
// transfers on its first line depends on the frame's start: with no channel
// enabled there nothing happened, and a flag left clear stays clear (the
// counter runs out, the next entry loads, its unit goes on the line after);
// with any channel enabled there every channel was made ready, and the unit
// goes at once, from wherever the pointer stands.
TEST_F(HdmaTest, MidFrameEnableGoesOnFromTheChannelsOwnPointer) {
  bus.put(0x7E7000, {0x81, 0x55, 0x81, 0x66, 0x00});
  setup_channel(2, 0x00, 0x42, 0x7E7000, 0);
  dma_initHdma(dma);  // no channel enabled: nothing happens
  EXPECT_EQ(dma->channels[2].table_addr, 0xFFFF);
  EXPECT_EQ(dma->channels[2].do_transfer, 0);
  auto point = [&] {
    dma_write(dma, 0x4328, 0x00);  // the table pointer and line counter as
    dma_write(dma, 0x4329, 0x70);  // a program sets them before enabling
    dma_write(dma, 0x432A, 0x01);
  };
  point();
  dma_startDma(dma, 0x04, true);
  auto lines = run_lines(3);
  EXPECT_TRUE(lines[0].empty());  // the counter runs out: the entry at $7000 loads
  EXPECT_EQ(values(lines[1]), (std::vector<uint8_t>{0x55}));
  EXPECT_EQ(values(lines[2]), (std::vector<uint8_t>{0x66}));
  EXPECT_EQ(dma_hdma_pending_init_get(dma), 0);

  // Writing the same enable again does not restart the table.
  dma_startDma(dma, 0x04, true);
  EXPECT_EQ(dma->channels[2].table_addr, 0x7005);
  EXPECT_EQ(dma->channels[2].terminated, 1);

  // The next frame starts with channel 0 alone; channel 2 comes on later.
  bus.put(0x7E7100, {0x7F, 0x99, 0x00});
  setup_channel(0, 0x00, 0x40, 0x7E7100, 0);
  dma_startDma(dma, 0x01, true);
  dma_initHdma(dma);
  EXPECT_EQ(dma->channels[2].terminated, 0);
  EXPECT_EQ(dma->channels[2].do_transfer, 1);
  run_lines(2);
  point();
  dma_startDma(dma, 0x05, true);
  lines = run_lines(1);
  std::vector<uint8_t> ch2;
  for (const BusWrite& w : lines[0])
    if (w.reg == 0x42) ch2.push_back(w.value);
  EXPECT_EQ(ch2, (std::vector<uint8_t>{0x81})) << "the line counter byte, sent as the unit";
  EXPECT_EQ(dma->channels[2].table_addr, 0x7002);
  EXPECT_EQ(dma->channels[2].line_counter, 0x55);  // its entry then loaded at $7001
  // Clearing the bit stops the channel.
  dma_startDma(dma, 0x01, true);
  EXPECT_EQ(dma->channels[2].hdma_active, 0);
  dma_hdma_pending_init_set(dma, 0x81);
  EXPECT_EQ(dma_hdma_pending_init_get(dma), 0x81);
  EXPECT_EQ(dma_hdma_pending_init_get(nullptr), 0);
}

TEST_F(HdmaTest, FirstLinePrimingTransfersAndRestoresTheChannel) {
  bus.put(0x7E7800, {0x02, 0x31, 0x00});
  setup_channel(3, 0x00, 0x21, 0x7E7800, 0);
  enable(0x08);
  DmaChannel before = dma->channels[3];
  bus.bbus_writes.clear();
  dma_primeHdmaFirstLine(dma);
  ASSERT_EQ(bus.bbus_writes.size(), 1u);
  EXPECT_EQ(bus.bbus_writes[0].value, 0x31);
  EXPECT_EQ(0, memcmp(&before, &dma->channels[3], sizeof(DmaChannel)));
  auto lines = run_lines(1);
  EXPECT_EQ(values(lines[0]), (std::vector<uint8_t>{0x31}));

  // A table whose first line ends it: the priming leaves it running.
  bus.put(0x7E7900, {0x01, 0x32, 0x00});
  setup_channel(5, 0x00, 0x21, 0x7E7900, 0);
  enable(0x20);
  dma_primeHdmaFirstLine(dma);
  lines = run_lines(2);
  EXPECT_EQ(values(lines[0]), (std::vector<uint8_t>{0x32}));
  EXPECT_TRUE(lines[1].empty());
  EXPECT_EQ(dma->channels[5].terminated, 1);
}

TEST_F(HdmaTest, OamDataUnitsLandAtTheHighTableEveryLine) {
  g_hdma_oamdata_at_10c = 1;
  bus.put(0x7E7A00, {0x83, 0x10, 0x11, 0x20, 0x21, 0x30, 0x31, 0x00});
  setup_channel(0, 0x02, 0x04, 0x7E7A00, 0);  // two bytes to $2104
  enable(0x01);
  Ppu* ppu = bus.ppu();
  for (int line = 0; line < 3; line++) {
    ppu->oam_addr = 0x33;  // whatever the CPU left behind
    ppu->oam_in_high = 0;
    run_lines(1);
    EXPECT_EQ(ppu->oam_high[24], 0x10 + 0x10 * line) << line;
    EXPECT_EQ(ppu->oam_high[25], 0x11 + 0x10 * line) << line;
  }
  EXPECT_EQ(ppu->oam[0x33], 0);
  g_hdma_oamdata_at_10c = 0;
}

TEST_F(HdmaTest, MasterClockEstimate) {
  EXPECT_EQ(dma_hdmaMasterEstimate(dma), 0u);
  setup_channel(0, 0x01, 0x40, 0x7E0000, 0);  // 2 bytes
  setup_channel(1, 0x44, 0x40, 0x7E0000, 0);  // 4 bytes, indirect
  dma_startDma(dma, 0x03, true);
  EXPECT_EQ(dma_hdmaMasterEstimate(dma), 224u * (3 * 8 + 5 * 8 + 16) + 4160u);
}

// The beam's line (dma_doHdma_clocks) answers from the unit's summaries of
// the switches, the ended tables and the line's time: after any mix of
// HDMAEN, DMAP and other channel stores, frame starts, lines, a reset and a
// snapshot load, its time and the channels it steps are what the channels
// themselves say.
TEST_F(HdmaTest, TheBeamsLineFollowsTheChannelsThroughEveryChange) {
  // Tables of one-line entries to end after a few lines, in two kinds.
  for (int c = 0; c < 8; c++) {
    const uint32_t table = 0x7E6000 + 0x100 * c;
    bus.put(table, {uint8_t(1 + c % 3), 0x10, 0x11, 0x12, 0x13, 0x01, 0x20, 0x21, 0x22, 0x23, 0x00});
    setup_channel(c, 0x00, uint8_t(0x40 + c), table, 0);
  }
  uint32_t seed = 0x2545F491u;
  auto pick = [&](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  std::vector<uint8_t> buf(kDmaSectionSize);
  for (int step = 0; step < 6000; step++) {
    const uint32_t op = pick(100);
    const int c = int(pick(8));
    if (op < 20) {
      dma_startDma(dma, uint8_t(pick(256) & pick(256)), true);
    } else if (op < 40) {  // DMAP: the modes and table kinds of the example tables
      static const uint8_t kDmap[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x40, 0x41, 0x44, 0x08, 0x80};
      dma_write(dma, uint16_t(0x4300 | c << 4), kDmap[pick(sizeof(kDmap))]);
    } else if (op < 45) {
      dma_write_word(dma, uint16_t(0x4300 | c << 4), uint16_t(0x4000 | pick(5)));  // DMAP and BBAD at once
    } else if (op < 50) {
      dma_write(dma, uint16_t(0x4307 | c << 4), 0x7E);  // indirect bank
    } else if (op < 58) {
      dma_initHdma(dma);
    } else if (op < 60) {
      const DmaChannel before = dma->channels[c];
      dma_primeHdmaFirstLine(dma);
      EXPECT_EQ(0, memcmp(&before, &dma->channels[c], sizeof(DmaChannel))) << step;
    } else if (op < 61) {
      dma_reset(dma);
    } else if (op < 64) {  // a snapshot of another unit's state loaded over this one
      Dma* other = dma_init(&bus.snes);
      const bool same_switches = pick(2);  // other modes under the same switches
      for (int k = 0; k < 8; k++) {
        other->channels[k] = dma->channels[(k + 3) & 7];
        other->channels[k].hdma_active = same_switches ? dma->channels[k].hdma_active : uint8_t(pick(2));
        other->channels[k].terminated = uint8_t(pick(2));
      }
      StateStream out = StateStreamMemory(buf.data(), buf.size(), true);
      dma_saveload(other, &out);
      dma_free(other);
      StateStream in = StateStreamMemory(buf.data(), buf.size(), false);
      dma_saveload(dma, &in);
      ASSERT_FALSE(in.error);
    }
    if (pick(2)) continue;  // changes pile up between lines too
    // The line as the channels say it goes: each enabled channel's time,
    // the units of those whose tables run and whose unit is due, and a step
    // of those whose tables run (their counter, or the next entry).
    uint32_t expected = 0;
    size_t units = 0;
    for (const DmaChannel& ch : dma->channels) {
      if (!ch.hdma_active) continue;
      expected += 8 + 8 * transferLength[ch.mode] + (ch.indirect ? 16 : 0);
      if (!ch.terminated && ch.do_transfer) units += transferLength[ch.mode];
    }
    if (expected) expected += kSnesHdmaLineOverhead;
    DmaChannel before[8];
    memcpy(before, dma->channels, sizeof(before));
    bus.bbus_writes.clear();
    ASSERT_EQ(dma_doHdma_clocks(dma), expected) << step;
    EXPECT_EQ(bus.bbus_writes.size(), units) << step;
    for (int k = 0; k < 8; k++) {
      const DmaChannel& now = dma->channels[k];
      if (!before[k].hdma_active || before[k].terminated)
        EXPECT_EQ(0, memcmp(&before[k], &now, sizeof(DmaChannel))) << step << " channel " << k;
      else
        EXPECT_TRUE(now.line_counter != before[k].line_counter || now.table_addr != before[k].table_addr)
            << step << " channel " << k;
    }
    if (::testing::Test::HasFailure()) break;
  }
}

// ---------------------------------------------------------------- snapshot section

TEST_F(DmaTest, SnapshotRoundTripAndLegacyLayout) {
  setup_channel(3, 0x43, 0x22, 0x7E1234, 0x0456);
  dma->channels[3].unit_index = 2;
  dma->wait_clocks = 0x01020304;
  dma->busy = 1;
  dma->hdma_init_pending = 0x55;
  std::vector<uint8_t> buf(kDmaSectionSize + 8);
  StateStream ss = StateStreamMemory(buf.data(), buf.size(), true);
  dma_saveload(dma, &ss);
  ASSERT_FALSE(ss.error);
  ASSERT_EQ(ss.pos, kDmaSectionSize);
  EXPECT_EQ(buf[3 * 26 + 16], 3);      // channel 3 mode
  EXPECT_EQ(buf[210], 0x04);           // wait_clocks after two pad bytes
  EXPECT_EQ(buf[214], 1);              // busy

  Dma* other = dma_init(nullptr);
  StateStream in = StateStreamMemory(buf.data(), buf.size(), false);
  dma_saveload(other, &in);
  ASSERT_FALSE(in.error);
  EXPECT_EQ(in.pos, kDmaSectionSize);
  EXPECT_EQ(0, memcmp(other->channels, dma->channels, sizeof(dma->channels)));
  EXPECT_EQ(other->wait_clocks, 0x01020304u);
  EXPECT_EQ(other->busy, 1);
  EXPECT_EQ(other->hdma_init_pending, 0);  // not part of the section

  // The older 216-byte section, recognised by the PPU header right after it.
  std::vector<uint8_t> legacy(216 + 8, 0);
  memcpy(legacy.data(), buf.data(), 208);
  legacy[208] = 0x44;  // wait_clocks directly after the channels
  legacy[212] = 1;
  memcpy(legacy.data() + 216, "PPU0\x60\x04\x01\x00", 8);
  Dma* old = dma_init(nullptr);
  StateStream lin = StateStreamMemory(legacy.data(), legacy.size(), false);
  dma_saveload(old, &lin);
  ASSERT_FALSE(lin.error);
  EXPECT_EQ(lin.pos, 216u);
  EXPECT_EQ(old->wait_clocks, 0x44u);
  EXPECT_EQ(old->busy, 1);
  EXPECT_EQ(old->channels[3].a_addr, 0x1234);

  // Without the PPU header 216 bytes ahead it is the current layout.
  legacy[216] = 'X';
  lin = StateStreamMemory(legacy.data(), legacy.size(), false);
  dma_saveload(old, &lin);
  EXPECT_EQ(lin.pos, kDmaSectionSize);
  dma_free(old);
  dma_free(other);
}

TEST_F(DmaTest, SnapshotLoadKeepsTableIndexesInRange) {
  std::vector<uint8_t> buf(kDmaSectionSize, 0xFF);
  Dma* d = dma_init(&bus.snes);
  StateStream in = StateStreamMemory(buf.data(), buf.size(), false);
  dma_saveload(d, &in);
  ASSERT_FALSE(in.error);
  for (const DmaChannel& ch : d->channels) {
    EXPECT_EQ(ch.mode, 7);
    EXPECT_EQ(ch.unit_index, 3);
  }
  // A corrupt section must still run without reading outside its tables.
  d->busy = 1;
  d->wait_clocks = 0;
  for (DmaChannel& ch : d->channels) {
    ch.size = 2;
    ch.b_addr = 0x40;
  }
  int steps = 0;
  while (dma_cycle(d) && steps < 1000) steps++;
  EXPECT_LT(steps, 1000);
  dma_free(d);
}

}  // namespace
