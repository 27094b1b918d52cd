// The register layer and ROM access of native code on the real machine:
// routing to the PPU, the APU ports, the WRAM port, the CPU registers and
// DMA; open bus; word accesses; ROM pointers and their off-rails answer.
#include <cstdio>
#include <string>
#include <vector>

#include "base/mod_hooks.h"
#include "base/state_stream.h"
#include "runtime/kit_m7_multiply.h"
#include "runtime/routine_kit.h"
#include "runtime/runtime_switches.h"
#include "snes/apu.h"
#include "snes/cart.h"
#include "snes/dma.h"
#include "snes/ppu.h"
#include "snes/ppu_vram_heard.h"
#include "snes/ppu_wlog.h"
#include "snes/ws_shadow.h"
#include "tests/runtime/bridge_fixture.h"

namespace {

using bridge_doubles::calls;

class RegsTest : public MachineTest {};

// The whole machine as a save state writes it, for comparing two runs.
std::vector<uint8_t> machine_snapshot() {
  StateStream measure = StateStreamMemory(nullptr, 0, true);
  snes_saveload(g_snes, &measure);
  std::vector<uint8_t> block(measure.pos);
  StateStream ss = StateStreamMemory(block.data(), block.size(), true);
  snes_saveload(g_snes, &ss);
  return block;
}

// After a store pair (or its two stores): g_cpu's clock as the stores
// left it, then the clock after them (which g_cpu takes), the machine's
// clock, the bus's address and the hold.
void pair_end_noted(std::vector<uint64_t>& clocks, uint64_t end) {
  clocks.push_back(g_cpu.master_cycles);
  g_cpu.master_cycles = end;
  clocks.push_back(end);
  clocks.push_back(g_snes->master_clock);
  clocks.push_back(*g_recomp_bus.cpu_bus_addr);
  clocks.push_back(g_kit_dma_hold.clock << 1 | g_kit_dma_hold.followed);
}

// Two machine snapshots alike, or the first byte where they differ.
testing::AssertionResult snapshots_agree(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return testing::AssertionFailure() << "the snapshots' sizes " << a.size() << " and " << b.size();
  size_t first = 0;
  while (first < a.size() && a[first] == b[first]) first++;
  if (first < a.size()) return testing::AssertionFailure() << "the snapshots differ from byte " << first;
  return testing::AssertionSuccess();
}

// The values noted after every pair (`per_pair` of them, the first g_cpu's
// clock between the two stores, 0 where the pair call leaves it unseen)
// alike, or the first that differs.
testing::AssertionResult pair_clocks_agree(const std::vector<uint64_t>& paired,
                                           const std::vector<uint64_t>& one_by_one, size_t per_pair) {
  if (paired.size() != one_by_one.size())
    return testing::AssertionFailure() << "sizes " << paired.size() << " and " << one_by_one.size();
  for (size_t i = 0; i < paired.size(); i++) {
    if (i % per_pair == 0 && (paired[i] == 0 || one_by_one[i] == 0)) continue;
    if (paired[i] != one_by_one[i])
      return testing::AssertionFailure() << "pair " << i / per_pair << " value " << i % per_pair << ": " << paired[i]
                                         << " against " << one_by_one[i];
  }
  return testing::AssertionSuccess();
}

// The PPU write log's entries from `head` on, two words each: the frame,
// line, address and value, then the source.
std::vector<uint64_t> wlog_words_since(uint64_t head) {
  std::vector<uint64_t> words;
  for (uint64_t i = head; i < g_ppu_wlog.head; i++) {
    const RegisterWriteLogEntry& e = g_ppu_wlog.entries[i % kPpuWlogEntries];
    words.push_back(uint64_t(e.frame) << 40 | uint64_t(uint16_t(e.line)) << 24 | uint64_t(e.address) << 8 | e.value);
    words.push_back(e.source);
  }
  return words;
}

std::string raster_dump() {
  std::vector<char> text(1 << 17);
  text.resize(ppu_rasterDebugDump(text.data(), text.size()));
  return std::string(text.begin(), text.end());
}

TEST_F(RegsTest, PpuRegistersThroughTheBusInEverySystemBank) {
  WriteReg(0x2100, 0x0F);
  EXPECT_EQ(g_ppu->inidisp, 0x0F);
  cpu_write8_paced(s, 0x80, 0x2100, 0x8A);
  EXPECT_EQ(g_ppu->inidisp, 0x8A);
  cpu_write8(s, 0x3F, 0x2105, 0x01);
  EXPECT_EQ(g_ppu->bgmode, 0x01);

  // VRAM through the data ports, read back through the read ports.
  WriteReg(0x2115, 0x80);
  WriteReg(0x2116, 0x20);
  WriteReg(0x2117, 0x00);
  cpu_write16(s, 0x00, 0x2118, 0xCAFE);
  EXPECT_EQ(g_ppu->vram[0x20], 0xCAFE);
  WriteReg(0x2116, 0x20);
  WriteReg(0x2117, 0x00);
  EXPECT_EQ(cpu_read16(s, 0x00, 0x2139), 0xCAFE);
}

TEST_F(RegsTest, WritesAndBeamReadsBringTheMachineToTheGuestClock) {
  g_cpu.master_cycles = 5000;
  WriteReg(0x2100, 0x80);
  EXPECT_EQ(g_snes->master_clock, 5000u);
  g_cpu.master_cycles = 9000;
  ReadRegOpenBus(0x2137, 0);
  EXPECT_EQ(g_snes->master_clock, 9000u);

  // HVBJOY follows the guest clock only on a clock-driven beam, and not while
  // the interpreter keeps the APU in step itself.
  g_cpu.master_cycles = 20000;
  snes_set_beam_clock_driven(0);
  ReadRegOpenBus(0x4212, 0);
  EXPECT_EQ(g_snes->master_clock, 9000u);
  snes_set_beam_clock_driven(1);
  g_interp_apu_driving = 1;
  ReadRegOpenBus(0x4212, 0);
  EXPECT_EQ(g_snes->master_clock, 9000u);
  g_interp_apu_driving = 0;
  const uint8_t hvbjoy = ReadRegOpenBus(0x4212, 0);
  snes_set_beam_clock_driven(0);
  EXPECT_EQ(g_snes->master_clock, 20000u);
  EXPECT_EQ(hvbjoy & 0x80, 0);  // line 14: not in vertical blank
}

TEST_F(RegsTest, DivisionAndMultiplicationResultsAreReadyForTheNextRead) {
  cpu_write16_paced(s, 0x00, 0x4204, 1000);
  cpu_write8_paced(s, 0x00, 0x4206, 7);
  EXPECT_EQ(cpu_read16_paced(s, 0x00, 0x4214), 142);
  EXPECT_EQ(cpu_read16_paced(s, 0x00, 0x4216), 6);
  cpu_write8(s, 0x80, 0x4206, 0);  // by zero: quotient $FFFF, remainder the dividend
  EXPECT_EQ(cpu_read16(s, 0x80, 0x4214), 0xFFFF);
  EXPECT_EQ(cpu_read16(s, 0x80, 0x4216), 1000);
  WriteReg(0x4202, 12);
  WriteReg(0x4203, 10);
  EXPECT_EQ(ReadReg(0x4216), 120);
  EXPECT_EQ(ReadReg(0x4217), 0);
}

TEST_F(RegsTest, CpuRegistersDmaAndJoypadStrobe) {
  WriteReg(0x4200, 0x81);
  EXPECT_EQ(g_snes->nmi_enabled, 1);
  EXPECT_EQ(g_snes->auto_joy_enabled, 1);
  WriteReg(0x4016, 1);
  EXPECT_EQ(g_snes->joy_strobe, 1);
  WriteReg(0x4016, 0);

  WriteReg(0x4372, 0x34);
  WriteReg(0x4373, 0x12);
  EXPECT_EQ(g_dma->channels[7].a_addr, 0x1234);
  EXPECT_EQ(ReadReg(0x4372), 0x34);
  EXPECT_EQ(cpu_read16(s, 0x00, 0x4372), 0x1234);

  // MEMSEL and HDMAEN are noted on the way to the machine.
  WriteReg(0x420D, 0xFF);
  EXPECT_EQ(g_memsel, 1);
  WriteReg(0x420D, 0xFE);
  EXPECT_EQ(g_memsel, 0);
  WriteReg(0x420C, 0x06);
  EXPECT_EQ(g_velkor_last_hdmaen, 0x06);
  EXPECT_EQ(g_dma->channels[1].hdma_active, 1);
}

TEST_F(RegsTest, WramDataPort) {
  WriteReg(0x2181, 0x00);
  WriteReg(0x2182, 0x10);
  WriteReg(0x2183, 0x01);
  WriteReg(0x2180, 0x77);
  EXPECT_EQ(g_ram[0x11000], 0x77);
  g_ram[0x11001] = 0x99;
  EXPECT_EQ(ReadReg(0x2180), 0x99);
  EXPECT_EQ(g_snes->wram_port_addr, 0x11002u);
}

TEST_F(RegsTest, UnmappedRegistersAnswerOpenBus) {
  struct Case {
    uint16_t address;
    const char* what;
  };
  const Case cases[] = {
      {0x2181, "WRAM port address (write-only)"}, {0x2000, "MSU-1 while it is off"},
      {0x2007, "MSU-1 while it is off"},          {0x21FF, "B bus beyond the WRAM port"},
      {0x3000, "Super FX window on a LoROM board"}, {0x4000, "old joypad area"},
      {0x4100, "nothing"},                          {0x4380, "beyond the DMA channels"},
      {0x4800, "S-DD1 window on a LoROM board"},    {0x5FFF, "nothing"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadRegOpenBus(c.address, 0x5A), 0x5A) << std::hex << c.address << c.what;
  // Unmapped writes are dropped.
  WriteReg(0x2184, 1);
  WriteReg(0x5000, 1);
  EXPECT_TRUE(calls.port_writes.empty());
}

TEST_F(RegsTest, ApuPortsGoThroughThePortLayer) {
  g_cpu.master_cycles = 1000;
  WriteReg(0x2141, 0x55);
  cpu_write8(s, 0x80, 0x217E, 0x66);  // a mirror of port 2
  ASSERT_EQ(calls.port_writes.size(), 2u);
  EXPECT_EQ(calls.port_writes[0].port, 1);
  EXPECT_EQ(calls.port_writes[0].value, 0x55);
  EXPECT_EQ(calls.port_writes[0].master, 1000u);
  EXPECT_EQ(calls.port_writes[1].port, 2);
  EXPECT_EQ(apu_portQueueDepth(g_snes->apu), 2u);  // queued for their guest time

  g_snes->apu->out_ports[2] = 0x99;
  const int syncs = calls.apu_syncs;
  EXPECT_EQ(ReadRegOpenBus(0x2142, 0), 0x99);
  EXPECT_EQ(calls.apu_syncs, syncs + 1);  // brought level before the answer

  // A 16-bit write delivers port n + 1 before port n.
  calls.port_writes.clear();
  cpu_write16(s, 0x00, 0x2140, 0x1234);
  ASSERT_EQ(calls.port_writes.size(), 2u);
  EXPECT_EQ(calls.port_writes[0].port, 1);
  EXPECT_EQ(calls.port_writes[0].value, 0x12);
  EXPECT_EQ(calls.port_writes[1].port, 0);
  EXPECT_EQ(calls.port_writes[1].value, 0x34);
}

// Mods may consume or change APU port writes; without mods nothing is
// consumed, and the port layer's own observers see every write.
std::vector<uint16_t> g_observed_writes;
bool observe_write(uint16_t address, uint8_t) {
  g_observed_writes.push_back(address);
  return address == 0x2143;  // consumes port 3
}

TEST_F(RegsTest, PortWriteObserversSeeTheAddress) {
  g_observed_writes.clear();
  ASSERT_TRUE(RtlAddApuPortObserver(observe_write));
  WriteReg(0x2142, 1);
  WriteReg(0x2143, 2);
  RtlRemoveApuPortObserver(observe_write);
  EXPECT_EQ(g_observed_writes, (std::vector<uint16_t>{0x2142, 0x2143}));
  ASSERT_EQ(calls.port_writes.size(), 1u);
  EXPECT_EQ(calls.port_writes[0].port, 2);
}

std::vector<uint16_t> g_observed_reads;
bool observe_read(uint16_t address, uint8_t* value) {
  g_observed_reads.push_back(address);
  *value = uint8_t(*value + 1);
  return false;
}

TEST_F(RegsTest, ApuPortWordReadSyncsOnceAndPassesEachByteThroughTheObservers) {
  g_snes->apu->out_ports[3] = 0x11;
  g_snes->apu->out_ports[0] = 0x22;
  g_observed_reads.clear();
  ASSERT_TRUE(RtlAddApuPortReadObserver(observe_read));
  const int syncs = calls.apu_syncs;
  const uint16_t value = ReadRegWord(0x2143);
  RtlRemoveApuPortReadObserver(observe_read);
  EXPECT_EQ(value, 0x2312);  // port 3, then port 0 (wraps)
  EXPECT_EQ(calls.apu_syncs, syncs + 1);
  EXPECT_EQ(g_observed_reads, (std::vector<uint16_t>{0x2143, 0x2144}));
  EXPECT_EQ(g_cpu.open_bus, 0x23);
}

TEST_F(RegsTest, WordReadOfOtherRegistersChainsTheOpenBus) {
  g_cpu.open_bus = 0x3C;
  EXPECT_EQ(ReadRegWord(0x21FF), 0x3C3C);
  WriteReg(0x4204, 0x34);
  WriteReg(0x4205, 0x12);
  WriteReg(0x4206, 1);
  EXPECT_EQ(ReadRegWord(0x4214), 0x1234);
  EXPECT_EQ(g_cpu.open_bus, 0x12);
}

TEST_F(RegsTest, VramWordWritesTakeTheFastPathOnlyWhereItMatchesTwoByteWrites) {
  // Step after the high byte, no remapping: one word at vram_addr & $7FFF.
  WriteReg(0x2115, 0x80);
  g_ppu->vram_addr = 0x8001;
  const uint32_t generation = g_ppu->vram_generation;
  WriteRegWord(0x2118, 0xBEEF);
  EXPECT_EQ(g_ppu->vram[0x0001], 0xBEEF);
  EXPECT_EQ(g_ppu->vram_addr, 0x8002);
  EXPECT_EQ(g_ppu->vram_generation, generation + 1);
  WriteReg(0x2115, 0x81);  // step 32
  g_ppu->vram_addr = 0x8001;
  WriteRegWord(0x2118, 0x1111);
  EXPECT_EQ(g_ppu->vram_addr, 0x8001 + 32);

  // Step after the low byte: the two bytes land on consecutive words, as on
  // the machine.
  WriteReg(0x2115, 0x00);
  g_ppu->vram_addr = 0x0010;
  g_ppu->vram[0x10] = g_ppu->vram[0x11] = 0;
  WriteRegWord(0x2118, 0xBEEF);
  EXPECT_EQ(g_ppu->vram[0x10], 0x00EF);
  EXPECT_EQ(g_ppu->vram[0x11], 0xBE00);
  EXPECT_EQ(g_ppu->vram_addr, 0x0011);

  // Remapped addresses go through the PPU's own address translation.
  WriteReg(0x2115, 0x84);  // step after high, remap mode 1
  g_ppu->vram_addr = 0x0001;
  WriteRegWord(0x2118, 0x4242);
  EXPECT_EQ(g_ppu->vram[0x0008], 0x4242);  // $0001 remapped: (1 & $1F) << 3
  EXPECT_EQ(g_ppu->vram_addr, 0x0002);
}

// A word store to two PPU registers or two DMA channel registers is one
// sync and one store, but only where the first byte's sync reaches the
// guest's clock: a timer IRQ that stops the beam on the way leaves the
// second byte to sync on its own, as two byte stores would, so the machine
// still ends at the guest's clock.
TEST_F(RegsTest, WordStoresToOneUnitSyncTheSecondByteWhereAnIrqStoppedTheFirst) {
  // Each store leaves its value where it is read back: the VRAM address,
  // BG1's vertical scroll (its high byte over the horizontal one's low
  // byte in the shared latch) and channel 0's A-bus address.
  struct Case {
    uint16_t address;
    uint16_t (*read_back)();
  };
  const Case cases[] = {
      {0x2116, [] { return g_ppu->vram_addr; }},
      {0x210D, [] { return g_ppu->bg_vofs[0]; }},
      {0x4302, [] { return dma_transfer_setup(g_snes->dma, 0).a_addr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    for (bool irq : {false, true}) {
      g_cpu.master_cycles = g_snes->master_clock;
      WriteReg(0x4207, 0x40);  // HTIME: dot $40 of every line
      WriteReg(0x4208, 0x00);
      WriteReg(0x4200, irq ? 0x10 : 0x00);
      g_snes->irq_flag = 0;
      // From the start of a line to past the IRQ's dot on it.
      g_cpu.master_cycles = g_snes->master_clock + (kSnesClocksPerLine - g_snes->h_pos);
      WriteReg(0x2100, 0x80);
      const uint64_t target = g_cpu.master_cycles + 0x80 * 4;
      g_cpu.master_cycles = target;
      const uint16_t value = irq ? 0x0321 : 0x0123;
      WriteRegWord(c.address, value);
      EXPECT_EQ(g_snes->master_clock, target);
      EXPECT_EQ(g_snes->irq_flag, irq ? 1 : 0);
      EXPECT_EQ(c.read_back(), value);
      WriteReg(0x4200, 0x00);
    }
  }
}

// The kit's stores by unit (their syncs through the quiet rest of a line,
// the VRAM and DMA word stores in one) leave the machine as the machine's
// own decoder does, every byte synced on its own: the same program of
// stores, each at its own guest clock (some across lines, the H-IRQ's dot
// and into the vertical blank), run both ways on fresh machines, ends in
// the same snapshot, CPU clock (a DMA's time charged to it), MEMSEL and
// HDMAEN note.
TEST_F(RegsTest, UnitStoresLeaveTheMachineAsTheRegisterLayerDoes) {
  enum Field { kPpu, kCpu, kDma, kPpuWord, kCpuWord, kDmaWord };
  struct Store {
    Field field;
    uint16_t address, value;
    uint32_t clocks;  // the guest clock moves on by this much first
  };
  const Store program[] = {
      {kPpu, 0x2100, 0x80, 40},          {kPpu, 0x2115, 0x80, 12},       {kPpuWord, 0x2116, 0x1000, 6},
      {kPpuWord, 0x2118, 0xBEEF, 700},   {kPpu, 0x2118, 0x12, 6},        {kPpu, 0x2119, 0x34, 1500},
      {kPpu, 0x2115, 0x0C, 6},           {kPpuWord, 0x2118, 0x5A5A, 6},  {kPpuWord, 0x210D, 0x0123, 3000},
      {kPpu, 0x2121, 0x10, 6},           {kPpuWord, 0x2122, 0x7FFF, 6},  {kPpuWord, 0x2102, 0x0040, 6},
      {kPpu, 0x2104, 0x99, 6},           {kPpuWord, 0x213E, 0x0102, 6},  {kCpuWord, 0x4207, 0x0060, 6},
      {kCpu, 0x4200, 0x11, 6},           {kCpuWord, 0x4202, 0x0C0B, 20}, {kCpuWord, 0x4204, 0x03E8, 6},
      {kCpu, 0x4206, 0x07, 9000},        {kCpu, 0x420D, 0x01, 6},        {kDmaWord, 0x4300, 0x1801, 6},
      {kDmaWord, 0x4302, 0x0200, 6},     {kDma, 0x4304, 0x7E, 6},        {kDmaWord, 0x4305, 0x0100, 6},
      {kPpuWord, 0x2116, 0x2000, 6},     {kCpu, 0x420B, 0x01, 6},        {kDma, 0x437F, 0x44, 2400},
      {kDmaWord, 0x437E, 0x5566, 6},     {kDmaWord, 0x4305, 0x0040, 6},  {kCpuWord, 0x420A, 0x0100, 6},
      {kCpu, 0x420C, 0x00, 6},           {kCpuWord, 0x421E, 0x0000, 6},  {kCpu, 0x420D, 0x00, 6},
      {kCpu, 0x4200, 0x81, 200000},      {kPpu, 0x2100, 0x0F, 6},
  };
  const auto snapshot = machine_snapshot;
  struct Outcome {
    std::vector<uint8_t> snapshot;
    uint64_t clock;
    uint8_t memsel, hdmaen;
  } outcome[2];
  uint64_t start_clock = 0;
  for (int plain = 0; plain < 2; plain++) {
    // Each way on a fresh machine.
    TearDown();
    SetUp();
    for (uint32_t i = 0; i < 0x200; i++) g_ram[0x0200 + i] = uint8_t(i * 7 + 3);
    start_clock = g_cpu.master_cycles;
    const KitRegisterUnits units = register_units_for(WriteReg, WriteRegWord);
    for (const Store& st : program) {
      g_cpu.master_cycles += st.clocks;
      const bool word = st.field >= kPpuWord;
      if (plain) {
        for (int k = 0; k < (word ? 2 : 1); k++) {
          const uint16_t address = uint16_t(st.address + k);
          const uint8_t value = uint8_t(st.value >> 8 * k);
          snes_sync_master_clock(g_snes, g_cpu.master_cycles);
          if (address == 0x420D) g_memsel = value & 1;
          snes_writeIo(g_snes, address, value);
        }
        continue;
      }
      switch (st.field) {
        case kPpu: units.ppu(st.address, uint8_t(st.value)); break;
        case kCpu: units.cpu(st.address, uint8_t(st.value)); break;
        case kDma: units.dma(st.address, uint8_t(st.value)); break;
        case kPpuWord: units.ppu_word(st.address, st.value); break;
        case kCpuWord: units.cpu_word(st.address, st.value); break;
        case kDmaWord: units.dma_word(st.address, st.value); break;
      }
    }
    outcome[plain] = {snapshot(), g_cpu.master_cycles, g_memsel, g_velkor_last_hdmaen};
  }
  EXPECT_GT(outcome[0].clock, start_clock + 216000 + 8 * 0x140);  // both DMAs charged
  EXPECT_EQ(outcome[0].clock, outcome[1].clock);
  EXPECT_EQ(outcome[0].memsel, outcome[1].memsel);
  EXPECT_EQ(outcome[0].hdmaen, outcome[1].hdmaen);
  EXPECT_TRUE(snapshots_agree(outcome[0].snapshot, outcome[1].snapshot));
}

// The stores on a body's clocks (KitUnitClockStores: the kit's own, which
// call the stores by unit, and the register layer's, with the unit's store
// in line) against the paced unit stores on the record, each way on a fresh
// machine over one program: the clock and the DMA hold after every store,
// the machine, work RAM, the bus address, the register counter and the
// refresh charge. The program takes block starts behind the machine's clock, a
// refresh line due before the store, HDMA running, MDMAEN laying the hold
// (by byte, by the high byte of a word, followed by the next store) and
// lifting it, an H-IRQ stopping a word's first byte, channel stores in the
// quiet rest of a line (bytes and words, one across two channels, a block
// starting at the machine's clock and behind it), and the
// full way: bank $7E (work RAM), bank $C0, the diagnostics unread.
TEST_F(RegsTest, StoresOnABodysClocksLeaveWhatThePacedUnitStoresLeave) {
  enum Kind : uint8_t { kStore, kRefresh, kArmed, kHeader, kDiagnostics };
  struct Step {
    Kind kind;
    uint8_t bytes, bank;
    uint16_t address, value;
    uint32_t gap;   // the clock moves on by this much first
    uint32_t back;  // the instruction's start lies this far behind the clock
  };
  const Step program[] = {
      {kStore, 1, 0x00, 0x2100, 0x80, 40, 10},    {kStore, 2, 0x80, 0x2116, 0x1000, 30, 20},
      {kStore, 2, 0x00, 0x2118, 0xBEEF, 700, 750},  // its start behind the machine's clock
      {kStore, 2, 0x00, 0x4300, 0x1801, 6, 0},    {kStore, 2, 0x00, 0x4302, 0x0300, 6, 0},
      {kStore, 1, 0x00, 0x4304, 0x7E, 6, 0},      {kStore, 2, 0x00, 0x4305, 0x0010, 6, 0},
      {kStore, 1, 0x00, 0x420B, 0x01, 6, 0},      {kStore, 2, 0x00, 0x2116, 0x0400, 0, 0},  // no refresh yet
      {kStore, 1, 0x00, 0x2115, 0x80, 6, 0},      {kRefresh, 0, 0, 0, 1300, 0, 0},            {kStore, 2, 0x00, 0x2118, 0x1111, 100, 50},
      {kStore, 1, 0x00, 0x2115, 0x80, 30, 0},     // the refresh line due
      {kStore, 2, 0x00, 0x4300, 0x1801, 6, 0},    {kStore, 2, 0x00, 0x4302, 0x0200, 6, 0},
      {kStore, 1, 0x00, 0x4304, 0x7E, 6, 0},      {kStore, 2, 0x00, 0x4305, 0x0100, 6, 0},
      {kStore, 1, 0x00, 0x420B, 0x01, 6, 3},      {kStore, 1, 0x00, 0x2100, 0x0F, 0, 0},  // the hold followed
      {kStore, 2, 0x00, 0x4305, 0x0040, 9, 0},    {kStore, 2, 0x00, 0x420A, 0x0100, 6, 0},
      {kStore, 2, 0x00, 0x420B, 0x0000, 6, 0},    {kStore, 1, 0x00, 0x4310, 0x00, 6, 0},
      {kStore, 1, 0x00, 0x4311, 0x0D, 6, 0},      {kStore, 2, 0x00, 0x4312, 0x0400, 6, 0},
      {kStore, 1, 0x00, 0x4314, 0x7E, 6, 0},      {kStore, 1, 0x00, 0x420C, 0x02, 6, 0},
      {kStore, 2, 0x00, 0x2118, 0x2222, 1400, 8},
      // HDMA running: stores inside the rest of the line the last walk noted
      // and stores whose start lies past the line's HDMA point or its end.
      {kStore, 1, 0x00, 0x4316, 0x00, 6, 0},      {kStore, 2, 0x00, 0x4302, 0x0300, 6, 0},
      {kStore, 1, 0x00, 0x2115, 0x80, 6, 4},      {kStore, 2, 0x00, 0x4202, 0x0C0B, 6, 0},
      {kStore, 1, 0x00, 0x4317, 0x00, 300, 0},    {kStore, 1, 0x00, 0x2115, 0x80, 300, 40},
      {kStore, 2, 0x00, 0x4305, 0x0040, 300, 0},  {kStore, 1, 0x00, 0x4316, 0x00, 300, 0},
      // A refresh line short of due at the store's start, due once the HDMA
      // point on the way has taken its time: one of these gaps crosses it.
      {kRefresh, 0, 0, 0, 1364 - 210, 0, 0},      {kStore, 1, 0x00, 0x4316, 0x00, 200, 0},
      {kRefresh, 0, 0, 0, 1364 - 410, 0, 0},      {kStore, 1, 0x00, 0x2115, 0x80, 400, 0},
      {kRefresh, 0, 0, 0, 1364 - 610, 0, 0},      {kStore, 2, 0x00, 0x4202, 0x0C0B, 600, 0},
      {kRefresh, 0, 0, 0, 1364 - 810, 0, 0},      {kStore, 1, 0x00, 0x4316, 0x00, 800, 0},
      {kRefresh, 0, 0, 0, 1364 - 1010, 0, 0},     {kStore, 1, 0x00, 0x4316, 0x00, 1000, 0},
      {kStore, 1, 0x00, 0x2100, 0x0E, 2800, 0},
      {kStore, 1, 0x00, 0x420C, 0x00, 6, 0},      {kStore, 1, 0x7E, 0x2118, 0x44, 6, 0},
      // Long stores to work RAM at a unit's offsets, each bank, both widths.
      {kStore, 2, 0x7E, 0x211E, 0xA5C3, 6, 0},    {kStore, 2, 0x7F, 0x2122, 0x1357, 6, 0},
      {kStore, 1, 0x7F, 0x4202, 0x99, 6, 0},      {kStore, 2, 0x7E, 0x437E, 0x2468, 6, 0},
      {kStore, 2, 0xC0, 0x2118, 0x5566, 6, 0},    {kStore, 2, 0x00, 0x4207, 0x0060, 6, 0},
      {kStore, 1, 0x00, 0x4200, 0x11, 6, 0},      {kStore, 2, 0x00, 0x4202, 0x0C0B, 700, 0},
      {kStore, 2, 0x00, 0x2118, 0x3333, 1200, 6}, {kStore, 1, 0x00, 0x4206, 0x07, 6, 0},
      {kDiagnostics, 0, 0, 0, 0, 0, 0},           {kStore, 2, 0x00, 0x2116, 0x0800, 6, 0},
      {kStore, 1, 0x00, 0x4200, 0x81, 90000, 30}, {kStore, 2, 0x00, 0x4305, 0x0010, 6, 0},
      {kStore, 1, 0x00, 0x420B, 0x01, 6, 0},      {kStore, 2, 0x00, 0x2122, 0x7FFF, 0, 0},
      // Channel stores on one line: the hold followed by a channel's byte, a
      // word across two channels ($431F, $4320) and one of two byte
      // registers ($4316/7: count high, indirect bank).
      {kStore, 1, 0x00, 0x4305, 0x20, 6, 0},      {kStore, 1, 0x00, 0x420B, 0x01, 6, 0},
      {kStore, 1, 0x00, 0x4311, 0x18, 0, 0},      {kStore, 2, 0x00, 0x431F, 0xA55A, 6, 0},
      {kStore, 2, 0x00, 0x4316, 0x7F01, 6, 0},    {kStore, 2, 0x00, 0x4308, 0x1234, 6, 0},
      // Channel stores whose block starts right at the machine's clock and
      // behind it.
      {kStore, 1, 0x00, 0x4311, 0x18, 0, 12},     {kStore, 2, 0x00, 0x4312, 0x0500, 0, 25},
      // A refresh line due where the block headers' next event stands armed
      // for its quick step: the store takes the line's pause and arms the next
      // line's, line after line (each unit, a start behind the clock); a
      // header in between, two lines due at once, and a header at the end.
      {kArmed, 0, 0, 0, 1300, 0, 0},              {kStore, 2, 0x00, 0x2118, 0x7777, 100, 30},
      {kHeader, 0, 0, 0, 0, 200, 0},              {kStore, 1, 0x00, 0x2115, 0x80, 1164, 0},
      {kStore, 2, 0x00, 0x4302, 0x0300, 1364, 10}, {kStore, 1, 0x00, 0x4202, 0x0C, 1300, 0},
      {kHeader, 0, 0, 0, 0, 200, 0},              {kHeader, 0, 0, 0, 0, 1300, 0},
      {kStore, 2, 0x00, 0x2116, 0x0900, 1300, 0}, {kStore, 2, 0x00, 0x2118, 0x8888, 2800, 0},
      {kStore, 1, 0x00, 0x2115, 0x80, 1350, 0},   {kHeader, 0, 0, 0, 0, 1400, 0},
      // The byte stores the common way makes in line, a line due at each:
      // a mode-7 register, the colour ports (the armed event's quick step,
      // then the full way, its start behind the clock).
      {kStore, 1, 0x00, 0x211B, 0x40, 1364, 0},   {kStore, 1, 0x00, 0x2121, 0x05, 1364, 0},
      {kStore, 1, 0x00, 0x2122, 0x1F, 1364, 6},   {kHeader, 0, 0, 0, 0, 200, 0},
      {kRefresh, 0, 0, 0, 1300, 0, 0},            {kStore, 1, 0x00, 0x211C, 0x22, 100, 20},
      {kRefresh, 0, 0, 0, 1300, 0, 0},            {kStore, 1, 0x00, 0x2122, 0x7C, 100, 0},
      // HDMA switched on after the event was armed: the pauses' full way.
      {kArmed, 0, 0, 0, 1200, 0, 0},              {kStore, 1, 0x00, 0x420C, 0x02, 6, 0},
      {kStore, 1, 0x00, 0x2115, 0x80, 300, 0},    {kStore, 1, 0x00, 0x4316, 0x00, 300, 0},
      {kStore, 1, 0x00, 0x420C, 0x00, 6, 0},      {kHeader, 0, 0, 0, 0, 1400, 0},
  };
  const auto snapshot = machine_snapshot;
  const auto by_record = [](const Step& st) {
    switch (kit_register_unit(st.address, st.bytes)) {
      case KitRegUnit::kPpu:
        return st.bytes == 1 ? cpu_write8_paced_unit<KitRegUnit::kPpu>(&g_cpu, st.bank, st.address, uint8_t(st.value))
                             : cpu_write16_paced_unit<KitRegUnit::kPpu>(&g_cpu, st.bank, st.address, st.value);
      case KitRegUnit::kCpu:
        return st.bytes == 1 ? cpu_write8_paced_unit<KitRegUnit::kCpu>(&g_cpu, st.bank, st.address, uint8_t(st.value))
                             : cpu_write16_paced_unit<KitRegUnit::kCpu>(&g_cpu, st.bank, st.address, st.value);
      case KitRegUnit::kDma:
        return st.bytes == 1 ? cpu_write8_paced_unit<KitRegUnit::kDma>(&g_cpu, st.bank, st.address, uint8_t(st.value))
                             : cpu_write16_paced_unit<KitRegUnit::kDma>(&g_cpu, st.bank, st.address, st.value);
      case KitRegUnit::kNone: FAIL() << "no unit at " << st.address;
    }
  };
  const auto clock_store = [](const KitUnitClockStores& t, const Step& st) {
    const KitRegUnit unit = kit_register_unit(st.address, st.bytes);
    const KitUnitClockStore f = unit == KitRegUnit::kPpu ? (st.bytes == 1 ? t.ppu : t.ppu_word)
                                : unit == KitRegUnit::kCpu ? (st.bytes == 1 ? t.cpu : t.cpu_word)
                                                           : (st.bytes == 1 ? t.dma : t.dma_word);
    return f;
  };
  struct Outcome {
    // After every store: the clock, the hold's clock and whether it was
    // followed, the machine's clock.
    std::vector<uint64_t> clocks, holds, machine_clocks;
    std::vector<uint8_t> snapshot;
    KitDmaHold hold;
    uint32_t bus_address;
    uint64_t counter, refresh_upto, refresh_phase;
  } outcome[3];
  const char* const way_name[] = {"the record", "the kit's own", "the register layer's"};
  for (int way = 0; way < 3; way++) {
    SCOPED_TRACE(way_name[way]);
    TearDown();
    SetUp();
    for (uint32_t i = 0; i < 0x200; i++) g_ram[0x0200 + i] = uint8_t(i * 7 + 3);
    const uint8_t table[] = {0x03, 0x11, 0x04, 0x22, 0x02, 0x33, 0x00};
    for (uint32_t i = 0; i < sizeof table; i++) g_ram[0x0400 + i] = table[i];
    // What the kit keeps beside the machine starts afresh too.
    g_kit_dma_hold = {};
    g_refresh_charged_upto = 0;
    g_hot_path.refresh_phase = 0;
    kit_link_unit_clock_stores(nullptr);
    const KitUnitClockStores layer = unit_clock_stores_for(WriteReg, WriteRegWord);
    ASSERT_NE(layer.ppu_word, nullptr);
    const KitUnitClockStores& t = way == 1 ? g_kit_unit_clock_stores : layer;
    const uint64_t counter = g_main_cpu_cycles_estimate;
    Outcome& o = outcome[way];
    for (const Step& st : program) {
      g_cpu.master_cycles += st.gap;
      if (st.kind == kRefresh) {
        g_refresh_charged_upto = g_cpu.master_cycles;
        g_hot_path.refresh_phase = st.value;
        kit_next_event_reset();
        continue;
      }
      if (st.kind == kArmed) {
        kit_deadline_reached(&g_cpu);  // a first poll finds the deadline's diagnostics off
        snes_refresh_state_set(st.value, g_cpu.master_cycles);
        WatchdogCheck();  // the line credit
        kit_next_event_arm();
        EXPECT_NE(g_kit_next_event.line_end, 0u) << "armed for the quick step";
        continue;
      }
      if (st.kind == kHeader) {
        // A block header: the quick step where the event stands armed for
        // it, else the full step.
        g_cpu.block_start_master = g_cpu.master_cycles;
        if (kit_next_event_due_at(g_cpu.master_cycles)) {
          if (const uint64_t after = kit_event_quick(g_cpu.master_cycles)) g_cpu.master_cycles = after;
          else kit_event_step(&g_cpu);
        }
        o.clocks.push_back(g_cpu.master_cycles);
        continue;
      }
      if (st.kind == kDiagnostics) {
        recomp_hw_reset_diagnostics();
        continue;
      }
      const uint64_t block_start = g_cpu.master_cycles - st.back;
      if (way == 0) {
        g_cpu.block_start_master = block_start;
        by_record(st);
      } else {
        g_cpu.master_cycles = clock_store(t, st)(&g_cpu, g_cpu.master_cycles, block_start, st.bank, st.address, st.value);
      }
      o.clocks.push_back(g_cpu.master_cycles);
      o.holds.push_back(g_kit_dma_hold.clock << 1 | g_kit_dma_hold.followed);
      o.machine_clocks.push_back(g_snes->master_clock);
    }
    o.snapshot = snapshot();
    o.hold = g_kit_dma_hold;
    o.bus_address = *g_recomp_bus.cpu_bus_addr;
    o.counter = g_main_cpu_cycles_estimate - counter;
    snes_refresh_state_get(&o.refresh_phase, &o.refresh_upto);  // as the last header leaves it
  }
  EXPECT_GT(outcome[0].clocks.back(), outcome[0].clocks.front() + 8 * 0x150);  // the DMAs charged
  for (int way = 1; way < 3; way++) {
    SCOPED_TRACE(way_name[way]);
    EXPECT_EQ(outcome[way].clocks, outcome[0].clocks);
    EXPECT_EQ(outcome[way].holds, outcome[0].holds);
    EXPECT_EQ(outcome[way].machine_clocks, outcome[0].machine_clocks);
    EXPECT_EQ(outcome[way].hold.clock, outcome[0].hold.clock);
    EXPECT_EQ(outcome[way].hold.followed, outcome[0].hold.followed);
    EXPECT_EQ(outcome[way].bus_address, outcome[0].bus_address);
    EXPECT_EQ(outcome[way].counter, outcome[0].counter);
    EXPECT_EQ(outcome[way].refresh_upto, outcome[0].refresh_upto);
    EXPECT_EQ(outcome[way].refresh_phase, outcome[0].refresh_phase);
    EXPECT_TRUE(snapshots_agree(outcome[way].snapshot, outcome[0].snapshot));
  }
}

// The race list's transfer slots on a body's clocks: per slot the count's
// low byte, the bank byte and the source word to channel 0, VMADD, MDMAEN,
// as the tile transfer list makes them one after another. The register
// layer's stores (a channel store made in line, MDMAEN's own way, the
// machine's start of a work-RAM channel into VRAM) against the paced unit
// stores on the record, each on a fresh machine, from every start across a
// line, with HDMA off and on and a refresh line falling due at several
// points of the run: the clock and the hold after every store, the
// machine, the bus address, the register counter and the refresh charge.
// A third way makes the bank byte and the source word, and VMADD and an
// MDMAEN of the same block (with the next slot's count right after it
// where that lies in the block too), as the register layer's pairs and
// threes of one call (kit_block_stores.h): the same, but for the clocks
// and holds between the stores of one call, which no one sees. A fourth
// makes a whole slot - the bank byte and the source word, and VMADD,
// MDMAEN and the next count of the block after - as the tile list's one
// call where it can (the source pair handed over with the three), with no
// event due at VMADD's block or with the event armed as a header's step
// leaves it (the pair alone made where it is due), else as the third.
TEST_F(RegsTest, TransferSlotsOnABodysClocksLeaveWhatThePacedUnitStoresLeave) {
  struct Store {
    uint8_t bytes;
    uint16_t address, value;
    uint32_t gap;   // the clock moves on by this much first
    int32_t back;   // the block's start lies this far behind the clock (past it where negative)
    bool same_block;  // the next store lies in this one's block
  };
  std::vector<Store> program = {{2, 0x4300, 0x1801, 6, 0, false}, {1, 0x2115, 0x80, 6, 0, false},
                                {1, 0x4306, 0x00, 6, 0, false}};
  for (uint16_t slot = 0; slot < 24; slot++) {
    // From slot 12 on, MDMAEN in VMADD's block right after it (LDX # between
    // them), as the tile list has it.
    const bool start_in_block = slot >= 12;
    program.push_back({1, 0x4305, 0x20, 0, 0, false});  // right after the last MDMAEN: the hold followed
    // Now and then a block whose start lies past its first store's access:
    // the pair's second store then starts past the first's start.
    const bool start_past = slot % 6 == 5;
    program.push_back({1, 0x4304, 0x7E, 30, start_past ? -40 : 4, true});
    // From slot 18 on, the source word's read as the tile list's (a word
    // of low work RAM).
    program.push_back({2, 0x4302, uint16_t(0x0200 + 0x20 * (slot % 12)), slot >= 18 ? 16u : 22u, 0, false});
    program.push_back({2, 0x2116, uint16_t(0x1000 + 0x10 * slot), 30, start_past ? -46 : 6, start_in_block});
    // From slot 18 on, the next slot's count in MDMAEN's block right
    // after it, as the tile list has it.
    program.push_back({1, 0x420B, 0x01, start_in_block ? 0u : 18u, 0, slot >= 18});
  }
  // The word right after the byte in one block, the hold followed by the
  // byte.
  program.push_back({1, 0x4305, 0x20, 0, 0, true});
  program.push_back({2, 0x4302, 0x0300, 0, 0, false});
  const auto by_record = [](const Store& st) {
    switch (kit_register_unit(st.address, st.bytes)) {
      case KitRegUnit::kPpu:
        return st.bytes == 1 ? cpu_write8_paced_unit<KitRegUnit::kPpu>(&g_cpu, 0x00, st.address, uint8_t(st.value))
                             : cpu_write16_paced_unit<KitRegUnit::kPpu>(&g_cpu, 0x00, st.address, st.value);
      case KitRegUnit::kCpu: return cpu_write8_paced_unit<KitRegUnit::kCpu>(&g_cpu, 0x00, st.address, uint8_t(st.value));
      case KitRegUnit::kDma:
        return st.bytes == 1 ? cpu_write8_paced_unit<KitRegUnit::kDma>(&g_cpu, 0x00, st.address, uint8_t(st.value))
                             : cpu_write16_paced_unit<KitRegUnit::kDma>(&g_cpu, 0x00, st.address, st.value);
      case KitRegUnit::kNone: break;
    }
  };
  const auto by_layer = [](const KitUnitClockStores& t, const Store& st, uint64_t block_start) {
    const KitRegUnit unit = kit_register_unit(st.address, st.bytes);
    const KitUnitClockStore f = unit == KitRegUnit::kPpu ? (st.bytes == 1 ? t.ppu : t.ppu_word)
                                : unit == KitRegUnit::kCpu ? t.cpu
                                                           : (st.bytes == 1 ? t.dma : t.dma_word);
    return f(&g_cpu, g_cpu.master_cycles, block_start, 0x00, st.address, st.value);
  };
  // The pair of one call that makes this store and the next, if any.
  const auto pair_of = [](const KitUnitClockStores& t, const Store& st, const Store& next) -> KitUnitClockStoreTwo {
    if (!st.same_block) return nullptr;
    if (st.address == 0x4304 && st.bytes == 1 && next.address == 0x4302 && next.bytes == 2) return t.channel_source;
    if (st.address == 0x2116 && next.address == 0x420B) return t.vmadd_mdmaen;
    return nullptr;
  };
  const auto snapshot = machine_snapshot;
  struct Outcome {
    std::vector<uint64_t> clocks, holds;
    std::vector<uint8_t> snapshot;
    uint32_t bus_address;
    uint64_t counter, refresh_upto, refresh_phase;
    uint32_t pairs = 0, threes = 0, slots = 0;
  };
  constexpr uint64_t kUnseen = ~uint64_t(0);  // the clock and hold between a pair's stores

  const uint32_t refresh_phases[] = {0, 700, 1300};  // none due, due part-way, due at the first store
  for (const bool hdma : {false, true}) {
    for (uint32_t lead = 0; lead < 1364; lead += 62) {
      for (const uint32_t phase : refresh_phases) {
        SCOPED_TRACE(testing::Message() << "HDMA " << hdma << ", start " << lead << " into the run, refresh " << phase);
        Outcome outcome[4];
        for (int way = 0; way < 4; way++) {
          TearDown();
          SetUp();
          for (uint32_t i = 0; i < 0x200; i++) g_ram[0x0200 + i] = uint8_t(i * 7 + 3);
          const uint8_t table[] = {0x03, 0x11, 0x04, 0x22, 0x70, 0x33, 0x00};
          for (uint32_t i = 0; i < sizeof table; i++) g_ram[0x0400 + i] = table[i];
          g_kit_dma_hold = {};
          g_refresh_charged_upto = 0;
          g_hot_path.refresh_phase = 0;
          kit_link_unit_clock_stores(nullptr);
          const KitUnitClockStores layer = unit_clock_stores_for(WriteReg, WriteRegWord);
          if (hdma) {
            const Store on[] = {{1, 0x4310, 0x00, 6, 0, false}, {1, 0x4311, 0x0D, 6, 0, false},
                                {2, 0x4312, 0x0400, 6, 0, false}, {1, 0x4314, 0x7E, 6, 0, false},
                                {1, 0x420C, 0x02, 6, 0, false}};
            for (const Store& st : on) {
              g_cpu.master_cycles += st.gap;
              by_record(st);
            }
          }
          g_cpu.master_cycles += lead;
          g_refresh_charged_upto = g_cpu.master_cycles;
          g_hot_path.refresh_phase = phase;
          const uint64_t counter = g_main_cpu_cycles_estimate;
          Outcome& o = outcome[way];
          uint64_t block_start = 0;
          for (size_t i = 0; i < program.size(); i++) {
            const Store& st = program[i];
            g_cpu.master_cycles += st.gap;
            if (i == 0 || !program[i - 1].same_block) block_start = uint64_t(int64_t(g_cpu.master_cycles) - st.back);
            const KitUnitClockStoreTwo pair = i + 1 < program.size() ? pair_of(layer, st, program[i + 1]) : nullptr;
            // The whole slot: the pair's clocks as its way in line leaves
            // them, VMADD's block after it.
            if (way == 3 && pair == layer.channel_source && st.back >= 0 && i + 4 < program.size() &&
                program[i + 1].gap == 16 && program[i + 2].same_block && program[i + 2].back >= 0 &&
                program[i + 3].same_block && program[i + 4].address == 0x4305 && program[i + 4].gap == 0) {
              const Store &source = program[i + 1], &vmadd = program[i + 2], &enable = program[i + 3],
                          &count = program[i + 4];
              // No event due at the slot's header on every other start,
              // else the event armed as a header's step leaves it.
              if (lead / 62 % 2 == 0) g_kit_next_event.end = ~uint64_t(0);
              else kit_next_event_arm();
              const uint64_t source_clock = g_cpu.master_cycles;
              const uint64_t clock = source_clock + 6 + 16 + 12 + vmadd.gap;
              const uint64_t vmadd_start = clock - uint64_t(vmadd.back);
              const uint64_t end = layer.vmadd_mdmaen_channel(
                  &g_cpu, clock, vmadd_start, 0x00,
                  uint32_t(vmadd_start - source_clock) << 24 | uint32_t(st.value) << 16 | count.address,
                  uint32_t(count.value) << 24 | uint32_t(enable.value) << 16 | vmadd.value,
                  uint32_t(source.value) << 16 | uint32_t(st.back) << 8 | enable.gap);
              if (end == 1) {  // the pair alone: the rest as the third way makes it
                g_cpu.master_cycles = source_clock + 6 + 16 + 12;
                o.clocks.push_back(kUnseen);
                o.holds.push_back(kUnseen);
                o.clocks.push_back(g_cpu.master_cycles);
                o.holds.push_back(g_kit_dma_hold.clock << 1 | g_kit_dma_hold.followed);
                i++;
                continue;
              }
              if (end != 0) {
                o.slots++;
                for (int unseen = 0; unseen < 4; unseen++) {
                  o.clocks.push_back(kUnseen);
                  o.holds.push_back(kUnseen);
                }
                g_cpu.master_cycles = end;
                o.clocks.push_back(g_cpu.master_cycles);
                o.holds.push_back(g_kit_dma_hold.clock << 1 | g_kit_dma_hold.followed);
                i += 4;
                continue;
              }
            }
            if (way == 0) {
              g_cpu.block_start_master = block_start;
              by_record(st);
            } else if (way >= 2 && pair == layer.vmadd_mdmaen && program[i + 1].same_block &&
                       program[i + 2].address == 0x4305 && program[i + 2].bytes == 1 && program[i + 2].gap == 0) {
              const Store &next = program[i + 1], &count = program[i + 2];
              g_cpu.master_cycles = layer.vmadd_mdmaen_channel(
                  &g_cpu, g_cpu.master_cycles, block_start, 0x00, count.address,
                  uint32_t(count.value) << 24 | uint32_t(next.value) << 16 | st.value, next.gap);
              o.threes++;
              for (int unseen = 0; unseen < 2; unseen++) {
                o.clocks.push_back(kUnseen);
                o.holds.push_back(kUnseen);
              }
              i += 2;
            } else if (way >= 2 && pair) {
              const Store& next = program[i + 1];
              const uint64_t end = pair(&g_cpu, g_cpu.master_cycles, block_start, 0x00,
                                        uint32_t(next.address) << 16 | st.address,
                                        uint32_t(next.value) << 16 | st.value, next.gap);
              ASSERT_NE(end, 0u);
              o.pairs++;
              o.clocks.push_back(kUnseen);
              o.holds.push_back(kUnseen);
              g_cpu.master_cycles = end;
              i++;
            } else {
              g_cpu.master_cycles = by_layer(layer, st, block_start);
            }
            o.clocks.push_back(g_cpu.master_cycles);
            o.holds.push_back(g_kit_dma_hold.clock << 1 | g_kit_dma_hold.followed);
          }
          o.snapshot = snapshot();
          o.bus_address = *g_recomp_bus.cpu_bus_addr;
          o.counter = g_main_cpu_cycles_estimate - counter;
          o.refresh_upto = g_refresh_charged_upto;
          o.refresh_phase = g_hot_path.refresh_phase;
        }
        EXPECT_GT(outcome[0].clocks.back(), outcome[0].clocks.front() + 24 * 8 * 0x21);  // the DMAs charged
        EXPECT_EQ(outcome[2].pairs, 30u);
        EXPECT_EQ(outcome[2].threes, 6u);
        if (!hdma && lead / 62 % 2 == 0) {
          EXPECT_GT(outcome[3].slots, 0u);
        }
        for (const int way : {1, 2, 3}) {
          SCOPED_TRACE(way == 1 ? "the stores one by one" : way == 2 ? "the pairs" : "the slots");
          Outcome& o = outcome[way];
          for (size_t i = 0; i < o.clocks.size(); i++) {
            if (o.clocks[i] != kUnseen) continue;
            o.clocks[i] = outcome[0].clocks[i];
            o.holds[i] = outcome[0].holds[i];
          }
          EXPECT_EQ(o.clocks, outcome[0].clocks);
          EXPECT_EQ(o.holds, outcome[0].holds);
          EXPECT_EQ(o.bus_address, outcome[0].bus_address);
          EXPECT_EQ(o.counter, outcome[0].counter);
          EXPECT_EQ(o.refresh_upto, outcome[0].refresh_upto);
          EXPECT_EQ(o.refresh_phase, outcome[0].refresh_phase);
          ASSERT_TRUE(snapshots_agree(o.snapshot, outcome[0].snapshot));
        }
      }
    }
  }
}

// The register layer's PPU word stores on a body's clocks take VMADD and
// the VRAM data ports in line: against the paced unit stores on the record
// (the same clocks, machine, write log, raster fields, VRAM generation) and
// against the byte stores the interpreter makes (the same VRAM, address,
// read latch, and what the VRAM write log's hook and a mod watching VRAM
// hear), in every VMAIN step, remapped or not, with each listener in turn,
// and with the write log's ring wrapping inside a store's two entries.
namespace vram_heard {
std::vector<std::pair<uint32_t, uint8_t>> hook;
std::vector<uint16_t> mod;
void on_hook(uint32_t address, uint8_t value) { hook.push_back({address, value}); }
void on_mod(uint16_t word) { mod.push_back(word); }
}  // namespace vram_heard

TEST_F(RegsTest, PpuWordStoresOnABodysClocksMatchTheRecordAndTheByteStores) {
  enum Listener : uint8_t { kNone, kRaster, kHook, kMod, kLogOff };
  struct Case {
    uint8_t vmain;
    Listener listener;
    uint32_t wrap = 0;  // the write log starting this many entries short of its ring's end (0: where it stands)
  };
  const Case cases[] = {
      {0x80, kNone},   {0x81, kNone}, {0x00, kNone}, {0x01, kNone}, {0x84, kNone}, {0x88, kNone},
      {0x8C, kNone},   {0x04, kNone}, {0x80, kRaster}, {0x00, kRaster}, {0x80, kHook}, {0x00, kHook},
      {0x80, kMod},    {0x00, kMod},  {0x80, kLogOff}, {0x80, kNone, 2}, {0x80, kNone, 3}, {0x00, kNone, 4},
  };
  struct Store {
    uint16_t address, value;
    uint32_t gap;
  };
  // A data word whose sync walks and notes the line, VMADD and data words
  // on it, a data word on the next line, VMADD with bit 15 set, then two
  // other registers.
  const Store program[] = {{0x2118, 0x1111, 40},   {0x2116, 0x1234, 30}, {0x2118, 0xBEEF, 30}, {0x2118, 0x0102, 30},
                           {0x2118, 0x3333, 1400}, {0x2116, 0x8123, 30}, {0x2118, 0xA55A, 30}, {0x2118, 0x5AA5, 30},
                           {0x2122, 0x7C1F, 30},   {0x210D, 0x0123, 30}};
  struct Outcome {
    std::vector<uint64_t> clocks;
    std::vector<uint8_t> snapshot;
    std::vector<uint16_t> vram;
    uint16_t vram_addr, latch;
    uint32_t generation;
    std::vector<RegisterWriteLogEntry> wlog;
    std::string raster;
    std::vector<std::pair<uint32_t, uint8_t>> hook;
    std::vector<uint16_t> mod;
  };
  const auto run = [&](const Case& c, int way) {
    TearDown();
    SetUp();
    for (uint32_t i = 0; i < 0x8000; i++) g_ppu->vram[i] = uint16_t(i * 0x9E37 + 5);
    g_kit_dma_hold = {};
    g_refresh_charged_upto = 0;
    ppu_wlog_set_kept(c.listener != kLogOff);
    if (c.listener == kRaster) ppu_rasterBegin(g_ppu);
    if (c.listener == kHook) ppu_set_vram_write_log_hook(vram_heard::on_hook);
    if (c.listener == kMod) {
      ModHooks hooks;
      hooks.on_vram_write = vram_heard::on_mod;
      mod_hooks_install(hooks);
    }
    vram_heard::hook.clear();
    vram_heard::mod.clear();
    const KitUnitClockStores layer = unit_clock_stores_for(WriteReg, WriteRegWord);
    Outcome o;
    if (c.wrap) g_ppu_wlog.head = kPpuWlogEntries - c.wrap;
    WriteReg(0x2115, c.vmain);
    const uint32_t generation = g_ppu->vram_generation;
    const uint64_t head = g_ppu_wlog.head;
    for (const Store& st : program) {
      g_cpu.master_cycles += st.gap;
      if (way == 0) {
        g_cpu.block_start_master = g_cpu.master_cycles;
        cpu_write16_paced_unit<KitRegUnit::kPpu>(&g_cpu, 0x00, st.address, st.value);
      } else if (way == 1) {
        const uint64_t at = g_cpu.master_cycles;
        g_cpu.master_cycles = layer.ppu_word(&g_cpu, at, at, 0x00, st.address, st.value);
      } else {
        WriteReg(st.address, uint8_t(st.value));
        WriteReg(uint16_t(st.address + 1), uint8_t(st.value >> 8));
      }
      o.clocks.push_back(g_cpu.master_cycles);
    }
    o.snapshot = machine_snapshot();
    o.vram.assign(g_ppu->vram, g_ppu->vram + 0x8000);
    o.vram_addr = g_ppu->vram_addr;
    o.latch = g_ppu->vram_read_latch;
    o.generation = g_ppu->vram_generation - generation;
    for (uint64_t i = head; i < g_ppu_wlog.head; i++) o.wlog.push_back(g_ppu_wlog.entries[i % kPpuWlogEntries]);
    char dump[4096];
    o.raster.assign(dump, ppu_rasterDebugDump(dump, sizeof dump));
    o.hook = vram_heard::hook;
    o.mod = vram_heard::mod;
    ppu_set_vram_write_log_hook(nullptr);
    mod_hooks_install(ModHooks{});
    ppu_rasterReset();
    ppu_wlog_set_kept(true);
    return o;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "VMAIN $" << std::hex << int(c.vmain) << " listener " << int(c.listener)
                                    << " wrap " << c.wrap);
    const Outcome record = run(c, 0), layer = run(c, 1), bytes = run(c, 2);
    EXPECT_EQ(layer.clocks, record.clocks);
    EXPECT_EQ(layer.snapshot, record.snapshot);
    ASSERT_EQ(layer.wlog.size(), record.wlog.size());
    for (size_t i = 0; i < record.wlog.size(); i++) {
      EXPECT_EQ(layer.wlog[i].address, record.wlog[i].address) << i;
      EXPECT_EQ(layer.wlog[i].value, record.wlog[i].value) << i;
      EXPECT_EQ(layer.wlog[i].line, record.wlog[i].line) << i;
    }
    EXPECT_EQ(layer.raster, record.raster);
    if (c.listener == kRaster) {
      EXPECT_NE(record.raster.find("\"r\":\"0x2117\""), std::string::npos) << record.raster;
    }
    for (const Outcome* o : {&record, &layer}) {
      EXPECT_GE(o->generation, 6u);  // every data word counted
      EXPECT_EQ(o->vram, bytes.vram);
      EXPECT_EQ(o->vram_addr, bytes.vram_addr);
      EXPECT_EQ(o->latch, bytes.latch);
      EXPECT_EQ(o->hook, bytes.hook);
      EXPECT_EQ(o->mod, bytes.mod);
    }
    // Each listener heard every data byte; the log kept both VMADD bytes.
    EXPECT_EQ(bytes.hook.size(), c.listener == kHook ? 12u : 0u);
    EXPECT_EQ(bytes.mod.size(), c.listener == kMod ? 12u : 0u);
    EXPECT_EQ(record.wlog.empty(), c.listener == kLogOff);
  }
}

// VMADD and then a VRAM data word made by one call (the pair of a body's
// block, KitUnitClockStores::vmadd_vram_word), with the caller's part where
// the call leaves a store to it (what GuestOps::vmadd_vram_word does),
// against the same two word stores on a body's clocks one by one, each way
// on a fresh machine over one program of 240 pairs: gaps that put the pairs
// at every offset of a line (the beam's line ends, a refresh line falling
// due before either store, for some pairs between the two), the first
// store's instruction starting far behind the machine's clock, a general
// DMA's hold at either store's clock, the machine standing past VMADD's
// access, banks $00 and $80, VMADD with bit 15 set; in every VMAIN step,
// remapped or not, with each listener and the widescreen shadow in turn.
// After every pair: the clock, g_cpu's clock the stores left, the machine's
// clock, the bus address and the hold; at the end the machine, VRAM, the
// address, the latch, the VRAM generation, the write log, the raster fields, what the hook and
// the mod heard, the shadow, the bus address and the register counter.
// The same for the pair with a work-RAM read's 16 clocks between the two
// stores (KitUnitClockStores::vmadd_vram_word_across), which makes both or
// neither.
TEST_F(RegsTest, AVmaddAndVramWordPairMakesWhatItsTwoStoresMake) {
  enum Listener : uint8_t { kNone, kRaster, kHook, kMod, kLogOff, kShadow };
  struct Case {
    uint8_t vmain;
    Listener listener;
    // The block headers' next event armed for its quick step, the refresh
    // lines falling due as the clock runs on (the pauses paid by the quick
    // step while the line credit lasts, then the full way).
    bool armed = false;
  };
  const Case cases[] = {
      {0x80, kNone}, {0x81, kNone}, {0x00, kNone}, {0x01, kNone},   {0x84, kNone},  {0x8C, kNone},   {0x04, kNone},
      {0x80, kRaster}, {0x80, kHook}, {0x00, kHook}, {0x80, kMod}, {0x80, kLogOff}, {0x80, kShadow}, {0x00, kShadow},
      {0x80, kNone, true}, {0x00, kNone, true}, {0x80, kHook, true},
  };
  struct Pair {
    uint16_t address, word;
    uint32_t before;     // the clock moves on by this much first
    uint32_t rest, gap;  // the data word's rest of the block's charge, VMADD's rest less it
    uint8_t bank;
    int hold;  // a general DMA's hold laid at VMADD's clock (1) or the data word's (2)
    bool refresh;  // a refresh line falls due between VMADD's start and the data word's
    bool ahead;    // the machine stands past VMADD's access, short of the data word's end
  };
  const uint32_t gaps[] = {24, 30, 54};
  std::vector<Pair> program;
  for (uint32_t k = 0; k < 240; k++) {
    Pair p;
    p.address = uint16_t(0x1000 + k * 7) | (k % 17 == 3 ? 0x8000 : 0);
    p.word = uint16_t(k * 0x1357 + 0x0101);
    p.before = 30 + (k * 181) % 1500;
    p.rest = k % 23 == 5 ? 760 : k % 2 ? 12 : 40;
    p.gap = gaps[k % 3];
    p.bank = k % 5 == 0 ? 0x80 : 0x00;
    p.hold = k % 31 == 7 ? 1 : k % 31 == 19 ? 2 : 0;
    p.refresh = k % 13 == 6;
    p.ahead = k % 29 == 11;
    program.push_back(p);
  }
  struct Outcome {
    std::vector<uint64_t> clocks;  // after every pair (see above)
    std::vector<uint8_t> snapshot;
    std::vector<uint16_t> vram;
    uint16_t vram_addr, latch;
    uint32_t generation, bus_address;
    uint64_t counter;
    std::vector<RegisterWriteLogEntry> wlog;
    std::string raster;
    std::vector<std::pair<uint32_t, uint8_t>> hook;
    std::vector<uint16_t> mod;
    std::vector<uint16_t> shadow;
    uint32_t made[3] = {};  // the pair call's answers: neither, VMADD only, both
    uint32_t paused = 0;    // pairs the call made both of, a refresh line paid on the way
    uint64_t refresh_upto = 0, refresh_phase = 0, next_event = 0;
  };
  const auto run = [&](const Case& c, bool paired, uint32_t read) {
    TearDown();
    SetUp();
    for (uint32_t i = 0; i < 0x8000; i++) g_ppu->vram[i] = uint16_t(i * 0x9E37 + 5);
    g_kit_dma_hold = {};
    ppu_wlog_set_kept(c.listener != kLogOff);
    if (c.listener == kRaster) ppu_rasterBegin(g_ppu);
    if (c.listener == kHook) ppu_set_vram_write_log_hook(vram_heard::on_hook);
    if (c.listener == kMod) {
      ModHooks hooks;
      hooks.on_vram_write = vram_heard::on_mod;
      mod_hooks_install(hooks);
    }
    if (c.listener == kShadow) {
      WriteReg(0x2107, 0x11);  // BG1's map at $1000, two screens wide
      WsShadowReset();
      WsShadowSetWorld(0, 256 + 16, 0);
      WsShadowFrame(g_ppu);
    }
    vram_heard::hook.clear();
    vram_heard::mod.clear();
    g_ppu_mods_vram = {};  // each run starts with what the PPU knows of the mod hooks the same
    const KitUnitClockStores layer = unit_clock_stores_for(WriteReg, WriteRegWord);
    Outcome o;
    WriteReg(0x2115, c.vmain);
    const uint32_t generation = g_ppu->vram_generation;
    const uint64_t head = g_ppu_wlog.head, counter = g_main_cpu_cycles_estimate;
    g_cpu.master_cycles += 100;
    g_refresh_charged_upto = g_cpu.master_cycles;
    g_hot_path.refresh_phase = 0;
    if (c.armed) {
      kit_deadline_reached(&g_cpu);  // a first poll finds the deadline's diagnostics off
      snes_refresh_state_set(0, g_cpu.master_cycles);
      WatchdogCheck();  // the line credit
      kit_next_event_arm();
      EXPECT_NE(g_kit_next_event.line_end, 0u) << "armed for the quick step";
    }
    for (const Pair& p : program) {
      g_cpu.master_cycles += p.before;
      const uint64_t clock = g_cpu.master_cycles, start = clock - p.rest - p.gap;
      if (p.hold) g_kit_dma_hold = {p.hold == 1 ? clock : clock + 12 + read, true};
      if (p.ahead) snes_sync_master_clock(g_snes, clock + 18);
      if (p.refresh && !c.armed) {
        g_refresh_charged_upto = start;
        g_hot_path.refresh_phase = kRefreshLineClocks - (p.gap + 6);
      }
      const uint32_t words = uint32_t(p.word) << 16 | p.address;
      const uint64_t upto = g_refresh_charged_upto;
      uint64_t end = !paired ? 0
                     : read  ? layer.vmadd_vram_word_across(&g_cpu, clock, start, p.bank, words, p.gap, read)
                             : layer.vmadd_vram_word(&g_cpu, clock, start, p.bank, words, p.gap);
      if (paired) o.made[end > 1 ? 2 : end]++;
      if (end > 1 && g_refresh_charged_upto != upto) o.paused++;
      if (end <= 1) {
        const uint64_t after =
            (end == 1 ? clock + 12 : layer.ppu_word(&g_cpu, clock, start, p.bank, 0x2116, p.address)) + read;
        o.clocks.push_back(g_cpu.master_cycles);
        end = layer.ppu_word(&g_cpu, after, after - p.rest, p.bank, 0x2118, p.word);
      } else {
        o.clocks.push_back(0);  // g_cpu's clock between the stores is not seen
      }
      pair_end_noted(o.clocks, end);
      g_kit_dma_hold = {};
    }
    o.snapshot = machine_snapshot();
    o.vram.assign(g_ppu->vram, g_ppu->vram + 0x8000);
    o.vram_addr = g_ppu->vram_addr;
    o.latch = g_ppu->vram_read_latch;
    o.generation = g_ppu->vram_generation - generation;
    o.bus_address = *g_recomp_bus.cpu_bus_addr;
    o.counter = g_main_cpu_cycles_estimate - counter;
    o.refresh_upto = g_refresh_charged_upto;
    o.refresh_phase = g_hot_path.refresh_phase;
    o.next_event = g_kit_next_event.end;
    for (uint64_t i = head; i < g_ppu_wlog.head; i++) o.wlog.push_back(g_ppu_wlog.entries[i % kPpuWlogEntries]);
    char dump[4096];
    o.raster.assign(dump, ppu_rasterDebugDump(dump, sizeof dump));
    o.hook = vram_heard::hook;
    o.mod = vram_heard::mod;
    if (c.listener == kShadow) {
      for (uint32_t col = 0; col < 64; col++)
        for (uint32_t row = 0; row < 32; row++) {
          uint16_t entry = 0;
          o.shadow.push_back(WsShadowLookupWorldTile(0, col, row, &entry) ? entry : 0xFFFF);
        }
      WsShadowReset();
      WsShadowFrame(g_ppu);
    }
    ppu_set_vram_write_log_hook(nullptr);
    mod_hooks_install(ModHooks{});
    ppu_rasterReset();
    ppu_wlog_set_kept(true);
    g_refresh_charged_upto = 0;
    kit_next_event_reset();
    return o;
  };
  for (const Case& c : cases)
    for (const uint32_t read : {0u, 16u}) {
      SCOPED_TRACE(testing::Message() << "VMAIN $" << std::hex << int(c.vmain) << " listener " << int(c.listener)
                                      << " read " << std::dec << read << (c.armed ? " armed" : ""));
      const Outcome one_by_one = run(c, false, read), paired = run(c, true, read);
      ASSERT_TRUE(pair_clocks_agree(paired.clocks, one_by_one.clocks, 6));
      EXPECT_EQ(paired.vram, one_by_one.vram);
      EXPECT_EQ(paired.vram_addr, one_by_one.vram_addr);
      EXPECT_EQ(paired.latch, one_by_one.latch);
      EXPECT_EQ(paired.generation, one_by_one.generation);
      EXPECT_EQ(paired.bus_address, one_by_one.bus_address);
      EXPECT_EQ(paired.counter, one_by_one.counter);
      EXPECT_EQ(paired.refresh_upto, one_by_one.refresh_upto);
      EXPECT_EQ(paired.refresh_phase, one_by_one.refresh_phase);
      EXPECT_EQ(paired.next_event, one_by_one.next_event);
      ASSERT_EQ(paired.wlog.size(), one_by_one.wlog.size());
      for (size_t i = 0; i < paired.wlog.size(); i++) {
        EXPECT_EQ(paired.wlog[i].address, one_by_one.wlog[i].address) << i;
        EXPECT_EQ(paired.wlog[i].value, one_by_one.wlog[i].value) << i;
        EXPECT_EQ(paired.wlog[i].line, one_by_one.wlog[i].line) << i;
        EXPECT_EQ(paired.wlog[i].frame, one_by_one.wlog[i].frame) << i;
      }
      EXPECT_EQ(paired.raster, one_by_one.raster);
      EXPECT_EQ(paired.hook, one_by_one.hook);
      EXPECT_EQ(paired.mod, one_by_one.mod);
      EXPECT_EQ(paired.shadow, one_by_one.shadow);
      EXPECT_TRUE(snapshots_agree(paired.snapshot, one_by_one.snapshot));
      // The program meets every answer of the pair call where VMADD can go in
      // line (no remapping, no raster recorder); with the read between, only
      // both or neither, and both only where no one but the write log
      // listens to the data word. The listeners hear every data byte.
      const bool heard = c.listener == kHook || c.listener == kMod || c.listener == kShadow;
      if (c.listener != kRaster && (c.vmain & 0x0C) == 0 && !(read && heard)) {
        EXPECT_GT(paired.made[0], 0u);
        if (read) EXPECT_EQ(paired.made[1], 0u);
        else EXPECT_GT(paired.made[1], 0u);
        EXPECT_GT(paired.made[2], 60u);
        // The quick step pays a refresh line inside the call, the read
        // between or not.
        if (c.armed && !heard) {
          EXPECT_GT(paired.paused, 0u);
        }
      } else {
        EXPECT_EQ(paired.made[0], program.size());
      }
      EXPECT_EQ(one_by_one.hook.size(), c.listener == kHook ? 2 * program.size() : 0u);
      EXPECT_EQ(one_by_one.mod.size(), c.listener == kMod ? 2 * program.size() : 0u);
      EXPECT_EQ(one_by_one.wlog.empty(), c.listener == kLogOff);
    }
}

// A row of VMADD and data word pairs made by one call (the register layer's
// row, KitUnitClockStores::vmadd_vram_row: a tile row's loop) against the same pairs made one at a
// time by the pair's call and the caller's part (what GuestOps::
// vmadd_vram_word does), and a row of data words alone
// (KitUnitClockStores::vram_word_row) against the word stores one by one,
// each way on a fresh machine over one program of
// rows: 1 to 12 or 32 pairs of 40 to 90 master clocks each from every
// offset of a line (rows on a line no store has walked to yet make none,
// or a row of data words the words before the line's end; a row is made
// across the quiet lines after a noted one), a
// general DMA's hold at a pair's clock or VMADD's end, a refresh line
// falling due at a pair of the row (and, with the headers' event armed,
// the lines falling due as the clock runs: one due by the last pair alone,
// or by a data word of a row of them, is paid in the row), the machine past the first VMADD's start, a pair
// whose data word starts after the next VMADD's start, bank $80; in VMAIN
// steps after either byte, with the raster recorder, the write log off and
// a VRAM hook. After every row the clocks, the machine's clock, the bus
// address, the hold and the refresh state; at the end the machine, VRAM, the
// address, the latch, the VRAM generation, the write log and the register
// counter.
TEST_F(RegsTest, ARowOfVmaddAndVramWordPairsMakesWhatThePairsMake) {
  enum Listener : uint8_t { kNone, kRaster, kHook, kLogOff };
  struct Case {
    uint8_t vmain;
    Listener listener;
    bool words;          // rows of data words alone
    bool wrap = false;   // the write log's ring ends among the first rows' entries
    bool armed = false;  // the block headers' next event armed: refresh lines fall due as the clock runs
  };
  const Case cases[] = {{0x80, kNone, false},  {0x00, kNone, false},  {0x81, kNone, false}, {0x80, kRaster, false},
                        {0x80, kHook, false},  {0x80, kLogOff, false}, {0x80, kNone, true},  {0x00, kNone, true},
                        {0x81, kNone, true},   {0x80, kRaster, true}, {0x80, kHook, true},  {0x80, kLogOff, true},
                        {0x80, kNone, false, true},
                        {0x80, kNone, false, false, true},
                        {0x00, kNone, false, false, true},
                        {0x80, kNone, true, false, true},
                        {0x00, kNone, true, false, true}};
  struct Row {
    uint32_t n, per, rest, gap, before;
    uint8_t bank;
    int hold;       // a general DMA's hold at pair `n / 2`'s clock (1) or its VMADD's end (2)
    bool refresh;   // a refresh line falls due at pair `n / 2`
    bool ahead;     // the machine stands past the first VMADD's start
  };
  std::vector<Row> program;
  for (uint32_t k = 0; k < 200; k++) {
    Row r;
    r.n = k % 9 == 2 ? 32 : 1 + (k * 7) % 12;
    r.per = 40 + (k * 13) % 51;
    r.rest = k % 3 ? 12 : 30;
    r.gap = k % 11 == 4 ? 80 : k % 2 ? 18 : 24;  // 80: the data word starts after the next VMADD
    r.before = k % 7 == 3 ? 30 + (k * 181) % 1400 : 30 + (k * 37) % 200;
    r.bank = k % 5 == 0 ? 0x80 : 0x00;
    r.hold = k % 17 == 7 ? 1 : k % 17 == 12 ? 2 : 0;
    r.refresh = k % 13 == 6;
    r.ahead = k % 19 == 9;
    program.push_back(r);
  }
  struct Outcome {
    std::vector<uint64_t> clocks;
    std::vector<uint8_t> snapshot;
    std::vector<uint16_t> vram;
    uint16_t vram_addr, latch;
    uint32_t generation, bus_address;
    uint64_t counter;
    std::vector<RegisterWriteLogEntry> wlog;
    std::vector<std::pair<uint32_t, uint8_t>> hook;
    uint32_t rows_made = 0, rows_left = 0, rows_cut = 0;  // rows of data words may make their first words
    uint32_t rows_crossing = 0;  // rows made whose beam crossed to the next line
    uint32_t rows_paused = 0;    // rows made that paid a refresh line
  };
  const auto run = [&](const Case& c, bool rows) {
    TearDown();
    SetUp();
    for (uint32_t i = 0; i < 0x8000; i++) g_ppu->vram[i] = uint16_t(i * 0x9E37 + 5);
    g_kit_dma_hold = {};
    ppu_wlog_set_kept(c.listener != kLogOff);
    if (c.listener == kRaster) ppu_rasterBegin(g_ppu);
    if (c.listener == kHook) ppu_set_vram_write_log_hook(vram_heard::on_hook);
    vram_heard::hook.clear();
    g_ppu_mods_vram = {};
    const KitUnitClockStores layer = unit_clock_stores_for(WriteReg, WriteRegWord);
    const KitUnitClockStoreRow row = layer.vmadd_vram_row;
    const KitUnitClockStoreWords words_row = unit_clock_stores_for(WriteReg, WriteRegWord).vram_word_row;
    Outcome o;
    WriteReg(0x2115, c.vmain);
    const uint32_t generation = g_ppu->vram_generation;
    if (c.wrap) {
      // 9 entries short of the ring's end: the second row's straddle it.
      uint64_t at = (g_ppu_wlog.head | (kPpuWlogEntries - 1)) - 8;
      if (at < g_ppu_wlog.head) at += kPpuWlogEntries;
      g_ppu_wlog.head = at;
    }
    if (c.wrap) {
      // 9 entries short of the ring's end: the second row's straddle it.
      uint64_t at = (g_ppu_wlog.head | (kPpuWlogEntries - 1)) - 8;
      if (at < g_ppu_wlog.head) at += kPpuWlogEntries;
      g_ppu_wlog.head = at;
    }
    const uint64_t head = g_ppu_wlog.head, counter = g_main_cpu_cycles_estimate;
    g_cpu.master_cycles += 100;
    g_refresh_charged_upto = g_cpu.master_cycles;
    g_hot_path.refresh_phase = 0;
    if (c.armed) {
      kit_deadline_reached(&g_cpu);  // a first poll finds the deadline's diagnostics off
      snes_refresh_state_set(0, g_cpu.master_cycles);
      WatchdogCheck();  // the line credit
      kit_next_event_arm();
      EXPECT_NE(g_kit_next_event.line_end, 0u) << "armed for the quick step";
    }
    uint32_t serial = 0;
    for (const Row& r : program) {
      g_cpu.master_cycles += r.before;
      const uint64_t clock = g_cpu.master_cycles;
      const uint64_t mid = clock + uint64_t(r.n / 2) * r.per;
      if (r.hold) g_kit_dma_hold = {r.hold == 1 ? mid : mid + 12, true};
      if (r.refresh && !c.armed) g_hot_path.refresh_phase = kRefreshLineClocks - 4;
      std::vector<uint32_t> words;
      std::vector<uint16_t> data;
      for (uint32_t j = 0; j < r.n; j++, serial++) {
        words.push_back(uint32_t(serial * 0x1357 + 0x0101) << 16 | uint16_t(0x1000 + serial * 3));
        data.push_back(uint16_t(words.back() >> 16));
      }
      // A row of data words alone: word j at `clock` plus j * per, its
      // start `rest` before its clock (the hold, the refresh line and the
      // machine ahead as for the pairs).
      const uint32_t gap = c.words ? 0 : r.gap;
      if (r.ahead) snes_sync_master_clock(g_snes, clock - r.rest - gap + 6);
      if (r.refresh && !c.armed) g_refresh_charged_upto = mid - r.rest - gap;
      uint64_t end = 0;
      if (c.words) {
        // The words the row made (the first ones), then the rest one by one.
        uint32_t made = 0;
        if (rows) {
          const uint32_t line = g_snes->v_pos;
          const uint64_t upto = g_refresh_charged_upto;
          end = words_row(&g_cpu, clock, clock - r.rest, r.bank, data.data(), r.n, r.per);
          made = end ? uint32_t((end - clock - 12) / r.per + 1) : 0;
          (made == r.n ? o.rows_made : made ? o.rows_cut : o.rows_left)++;
          if (made && g_snes->v_pos != line) o.rows_crossing++;
          if (made && g_refresh_charged_upto != upto) o.rows_paused++;
        }
        uint64_t at = clock;
        for (uint32_t j = made; j < r.n; j++) {
          if (j) at = end + (r.per - 12);
          end = layer.ppu_word(&g_cpu, at, at - r.rest, r.bank, 0x2118, data[j]);
          g_cpu.master_cycles = end;
        }
      } else if (rows) {
        const uint32_t line = g_snes->v_pos;
        const uint64_t upto = g_refresh_charged_upto;
        end = row(&g_cpu, clock, clock - r.rest - r.gap, r.bank, words.data(), r.n, r.per, r.gap);
        (end ? o.rows_made : o.rows_left)++;
        if (end && g_snes->v_pos != line) o.rows_crossing++;
        if (end && g_refresh_charged_upto != upto) o.rows_paused++;
      }
      if (!end) {
        uint64_t at = clock;
        for (uint32_t j = 0; j < r.n; j++) {
          // The pair as GuestOps::vmadd_vram_word makes it, then the rest of
          // the iteration up to the next pair's clock.
          if (j) at = end + (r.per - 24);
          const uint64_t start = at - r.rest - r.gap;
          end = layer.vmadd_vram_word(&g_cpu, at, start, r.bank, words[j], r.gap);
          if (end <= 1) {
            const uint64_t after =
                end == 1 ? at + 12 : layer.ppu_word(&g_cpu, at, start, r.bank, 0x2116, uint16_t(words[j]));
            end = layer.ppu_word(&g_cpu, after, after - r.rest, r.bank, 0x2118, uint16_t(words[j] >> 16));
          }
          g_cpu.master_cycles = end;
        }
      }
      g_cpu.master_cycles = end;
      o.clocks.push_back(end);
      o.clocks.push_back(g_snes->master_clock);
      o.clocks.push_back(*g_recomp_bus.cpu_bus_addr);
      o.clocks.push_back(g_kit_dma_hold.clock << 1 | g_kit_dma_hold.followed);
      o.clocks.push_back(g_refresh_charged_upto);
      o.clocks.push_back(g_hot_path.refresh_phase);
      o.clocks.push_back(g_kit_next_event.end);
      o.clocks.push_back(g_kit_next_event.line_end);
      g_kit_dma_hold = {};
    }
    o.snapshot = machine_snapshot();
    o.vram.assign(g_ppu->vram, g_ppu->vram + 0x8000);
    o.vram_addr = g_ppu->vram_addr;
    o.latch = g_ppu->vram_read_latch;
    o.generation = g_ppu->vram_generation - generation;
    o.bus_address = *g_recomp_bus.cpu_bus_addr;
    o.counter = g_main_cpu_cycles_estimate - counter;
    for (uint64_t i = head; i < g_ppu_wlog.head; i++) o.wlog.push_back(g_ppu_wlog.entries[i % kPpuWlogEntries]);
    o.hook = vram_heard::hook;
    ppu_set_vram_write_log_hook(nullptr);
    ppu_rasterReset();
    ppu_wlog_set_kept(true);
    g_refresh_charged_upto = 0;
    return o;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "VMAIN $" << std::hex << int(c.vmain) << " listener " << int(c.listener)
                                    << (c.words ? " data words alone" : "") << (c.wrap ? " the log's ring ending" : "")
                                    << (c.armed ? " armed" : ""));
    const Outcome apart = run(c, false), rows = run(c, true);
    EXPECT_EQ(rows.clocks, apart.clocks);
    EXPECT_EQ(rows.vram, apart.vram);
    EXPECT_EQ(rows.vram_addr, apart.vram_addr);
    EXPECT_EQ(rows.latch, apart.latch);
    EXPECT_EQ(rows.generation, apart.generation);
    EXPECT_EQ(rows.bus_address, apart.bus_address);
    EXPECT_EQ(rows.counter, apart.counter);
    ASSERT_EQ(rows.wlog.size(), apart.wlog.size());
    for (size_t i = 0; i < rows.wlog.size(); i++) {
      EXPECT_EQ(rows.wlog[i].address, apart.wlog[i].address) << i;
      EXPECT_EQ(rows.wlog[i].value, apart.wlog[i].value) << i;
      EXPECT_EQ(rows.wlog[i].line, apart.wlog[i].line) << i;
      EXPECT_EQ(rows.wlog[i].frame, apart.wlog[i].frame) << i;
      EXPECT_EQ(rows.wlog[i].source, apart.wlog[i].source) << i;
    }
    EXPECT_EQ(rows.hook, apart.hook);
    EXPECT_TRUE(snapshots_agree(rows.snapshot, apart.snapshot));
    // Rows are made where no one but the write log hears the data words
    // and no raster recorder takes VMADD; elsewhere every row is left.
    if (c.listener == kNone || c.listener == kLogOff || (c.words && c.listener == kRaster)) {
      EXPECT_GT(rows.rows_made, 40u);
      EXPECT_GT(rows.rows_left + rows.rows_cut, 40u);
      if (c.words) {
        EXPECT_GT(rows.rows_cut, 10u);
      }
      EXPECT_GT(rows.rows_crossing, 0u);
      // Armed, a refresh line due by a row's last pair alone, or by a data
      // word of a row of them, is paid in the row.
      if (c.armed) {
        EXPECT_GT(rows.rows_paused, 5u);
      }
    } else {
      EXPECT_EQ(rows.rows_made + rows.rows_cut, 0u);
    }
  }
}

// Two mode-7 or colour port byte stores made by one call (KitUnitClockStores::m7_pair)
// against the same two made one by one with the register layer's byte
// store (the second at the clock the first left, its start that less its
// rest), on a fresh machine each, over 240 pairs: starts all over a line
// (the beam leaving the quiet stretch before either store or between them),
// the same register twice and two registers (colour words, CGADD then a
// data byte, a colour byte then a mode-7 one), instructions starting behind
// the clock, a first at its block's start, a refresh line due before the
// first or between the two, the machine past the first's access, a general
// DMA's hold at either store's clock, banks $00, $80 and $C0; the raster
// recorder taking writes, and the write log off. After every pair: the
// clocks, the machine's clock, the bus address, the hold, the six
// registers and their latch, the colour port and the last colour word; at
// the end the machine, the write log, the
// raster field and the register counter.
TEST_F(RegsTest, AModeSevenStorePairMakesWhatItsTwoStoresMake) {
  enum Listener : uint8_t { kNone, kRaster, kLogOff };
  struct Pair {
    uint8_t reg, reg2, value, value2;
    uint32_t before;     // the clock moves on by this much first
    uint32_t rest, gap;  // the second's rest of the block's charge, the first's start before the second's
    uint8_t bank;
    int hold;      // a general DMA's hold laid at the first's clock (1) or the second's (2)
    int refresh;   // a refresh line due by the first's start (1) or between the two (2)
    bool ahead;    // the machine stands past the first's access
  };
  // Mode-7 registers, then the colour ports: a data word's two bytes, the
  // address and a byte, and one of each kind.
  const uint8_t regs[][2] = {{0x1B, 0x1B}, {0x1C, 0x1C}, {0x1B, 0x1C}, {0x1F, 0x20}, {0x1D, 0x1E},
                             {0x20, 0x20}, {0x22, 0x22}, {0x21, 0x22}, {0x22, 0x1B}};
  constexpr uint32_t kRegPairs = sizeof regs / sizeof regs[0];
  const uint32_t gaps[] = {24, 30, 66};
  std::vector<Pair> program;
  for (uint32_t k = 0; k < 240; k++) {
    Pair p;
    p.reg = regs[k % kRegPairs][0];
    p.reg2 = regs[k % kRegPairs][1];
    p.value = uint8_t(k * 37 + 5);
    p.value2 = uint8_t(k * 91 + 3);
    p.before = 30 + (k * 181) % 1500;
    p.rest = k % 23 == 5 ? 760 : k % 2 ? 12 : 40;
    p.gap = gaps[k % 3] + (k % 19 == 4 ? 90 : 0);  // a start behind its instruction's (a block's start)
    p.bank = k % 5 == 0 ? 0x80 : k % 37 == 9 ? 0xC0 : 0x00;
    p.hold = k % 31 == 7 ? 1 : k % 31 == 19 ? 2 : 0;
    p.refresh = k % 13 == 6 ? 2 : k % 17 == 2 ? 1 : 0;
    p.ahead = k % 29 == 11;
    program.push_back(p);
  }
  struct Outcome {
    std::vector<uint64_t> clocks;  // after every pair (see above)
    std::vector<uint8_t> snapshot;
    std::vector<uint64_t> wlog;
    std::string raster;
    uint64_t counter;
    uint32_t made[3] = {};  // the pair call's answers: neither, the first only, both
  };
  const auto run = [&](Listener listener, bool paired) {
    TearDown();
    SetUp();
    g_kit_dma_hold = {};
    ppu_rasterReset();
    ppu_wlog_set_kept(listener != kLogOff);
    if (listener == kRaster) ppu_rasterBegin(g_ppu);
    const KitUnitClockStores layer = unit_clock_stores_for(WriteReg, WriteRegWord);
    Outcome o;
    const uint64_t head = g_ppu_wlog.head, counter = g_main_cpu_cycles_estimate;
    g_cpu.master_cycles += 100;
    g_refresh_charged_upto = g_cpu.master_cycles;
    g_hot_path.refresh_phase = 0;
    for (const Pair& p : program) {
      g_cpu.master_cycles += p.before;
      const uint64_t clock = g_cpu.master_cycles, start = clock + 6 - p.rest - p.gap;
      if (p.hold) g_kit_dma_hold = {p.hold == 1 ? clock : clock + 6, true};
      if (p.ahead) snes_sync_master_clock(g_snes, clock + 9);
      if (p.refresh) {
        g_refresh_charged_upto = start;
        g_hot_path.refresh_phase = p.refresh == 1 ? kRefreshLineClocks : kRefreshLineClocks - (p.gap - 3);
      }
      const uint32_t bytes = uint32_t(p.value2) << 24 | uint32_t(p.value) << 16 | uint32_t(p.reg2) << 8 | p.reg;
      uint64_t end = paired ? layer.m7_pair(&g_cpu, clock, start, p.bank, bytes, p.rest) : 0;
      if (paired) o.made[end > 1 ? 2 : end]++;
      if (end <= 1) {
        const uint64_t after =
            end == 1 ? clock + 6 : layer.ppu(&g_cpu, clock, start, p.bank, uint16_t(0x2100 | p.reg), p.value);
        o.clocks.push_back(g_cpu.master_cycles);
        end = layer.ppu(&g_cpu, after, after - p.rest, p.bank, uint16_t(0x2100 | p.reg2), p.value2);
      } else {
        o.clocks.push_back(0);  // g_cpu's clock between the stores is not seen
      }
      pair_end_noted(o.clocks, end);
      for (int r = 0; r < 4; r++) o.clocks.push_back(uint16_t(g_ppu->m7_matrix[r]));
      o.clocks.push_back(uint64_t(g_ppu->m7x) << 24 | uint64_t(g_ppu->m7y) << 8 | g_ppu->m7_latch);
      o.clocks.push_back(uint64_t(g_ppu->cgram_addr) << 16 | uint64_t(g_ppu->cgram_second) << 8 |
                         g_ppu->cgram_low_latch);
      o.clocks.push_back(uint64_t(g_ppu->cgram[uint8_t(g_ppu->cgram_addr - 1)]));
      g_kit_dma_hold = {};
    }
    o.snapshot = machine_snapshot();
    o.wlog = wlog_words_since(head);
    o.raster = raster_dump();
    o.counter = g_main_cpu_cycles_estimate - counter;
    ppu_rasterReset();
    ppu_wlog_set_kept(true);
    g_refresh_charged_upto = 0;
    return o;
  };
  for (const Listener listener : {kNone, kRaster, kLogOff}) {
    SCOPED_TRACE(testing::Message() << "listener " << int(listener));
    const Outcome one_by_one = run(listener, false), paired = run(listener, true);
    ASSERT_TRUE(pair_clocks_agree(paired.clocks, one_by_one.clocks, 13));
    EXPECT_EQ(paired.wlog, one_by_one.wlog);
    EXPECT_EQ(paired.raster, one_by_one.raster);
    EXPECT_EQ(paired.counter, one_by_one.counter);
    EXPECT_TRUE(snapshots_agree(paired.snapshot, one_by_one.snapshot));
    // The program meets every answer of the pair call but with the raster
    // recorder taking writes (the first never goes in line).
    if (listener != kRaster) {
      EXPECT_GT(paired.made[0], 0u);
      EXPECT_GT(paired.made[1], 0u);
      EXPECT_GT(paired.made[2], 60u);
    } else {
      EXPECT_EQ(paired.made[0], program.size());
    }
    EXPECT_EQ(one_by_one.wlog.empty(), listener == kLogOff);
  }
}

// A colour word's two data bytes and then CGADD made by one call (the pair's
// link with the first register byte marked, KitUnitClockStores::m7_pair),
// where it makes none the pair's call and CGADD's store after it, against
// the three made one by one with the register layer's byte store (each at
// the clock the one before left, its start that less its rest), on a fresh
// machine each, over 240 groups: starts all over a line, instructions
// starting behind the clock, a refresh line due before the first or before
// the second or the third, the machine past the first's access, a general
// DMA's hold at any of the three clocks, banks $00, $80 and $C0, the colour
// port left between a word's bytes; the raster recorder taking writes, and
// the write log off. After every group: the clocks, the machine's clock,
// the bus address, the hold, the colour port and the colour written; at the
// end the machine, the write log, the raster field and the register counter.
TEST_F(RegsTest, AColourWordAndTheAddressAfterItMakeWhatTheirStoresMake) {
  enum Listener : uint8_t { kNone, kRaster, kLogOff };
  struct Group {
    uint8_t low, high, address;
    uint32_t before;             // the clock moves on by this much first
    uint32_t rest2, rest3, gap;  // the second's and the third's rest, the first's start before the second's
    uint8_t bank;
    int hold;     // a general DMA's hold laid at the first's clock (1), the second's (2) or the third's (3)
    int refresh;  // a refresh line due by the first's start (1), the second's (2) or the third's (3)
    bool ahead;   // the machine stands past the first's access
    bool odd;     // a data byte stored before the group, so that its first byte ends a word
  };
  std::vector<Group> program;
  for (uint32_t k = 0; k < 240; k++) {
    Group g;
    g.low = uint8_t(k * 37 + 5);
    g.high = uint8_t(k * 91 + 3);
    g.address = uint8_t(k * 53 + 17);
    g.before = 30 + (k * 181) % 1500;
    g.rest2 = k % 23 == 5 ? 760 : k % 2 ? 12 : 40;
    g.rest3 = k % 3 == 0 ? 12 : k % 3 == 1 ? 4 : 26 + (k % 17 == 8 ? 900 : 0);
    g.gap = k % 2 ? 30 : 24 + (k % 19 == 4 ? 90 : 0);
    g.bank = k % 5 == 0 ? 0x80 : k % 37 == 9 ? 0xC0 : 0x00;
    g.hold = k % 31 == 7 ? 1 : k % 31 == 19 ? 2 : k % 31 == 26 ? 3 : 0;
    g.refresh = k % 13 == 6 ? 2 : k % 17 == 2 ? 1 : k % 11 == 3 ? 3 : 0;
    g.ahead = k % 29 == 11;
    g.odd = k % 41 == 13;
    program.push_back(g);
  }
  struct Outcome {
    std::vector<uint64_t> clocks;  // after every group (see above)
    std::vector<uint8_t> snapshot;
    std::vector<uint64_t> wlog;
    std::string raster;
    uint64_t counter;
    uint32_t made[2] = {};  // the call's answers: none, the three
  };
  const auto run = [&](Listener listener, bool grouped) {
    TearDown();
    SetUp();
    g_kit_dma_hold = {};
    ppu_rasterReset();
    ppu_wlog_set_kept(listener != kLogOff);
    if (listener == kRaster) ppu_rasterBegin(g_ppu);
    const KitUnitClockStores layer = unit_clock_stores_for(WriteReg, WriteRegWord);
    Outcome o;
    const uint64_t head = g_ppu_wlog.head, counter = g_main_cpu_cycles_estimate;
    g_cpu.master_cycles += 100;
    g_refresh_charged_upto = g_cpu.master_cycles;
    g_hot_path.refresh_phase = 0;
    for (const Group& g : program) {
      g_cpu.master_cycles += g.before;
      if (g.odd) {
        g_cpu.master_cycles = layer.ppu(&g_cpu, g_cpu.master_cycles, g_cpu.master_cycles, 0x00, 0x2122, 0x5A);
        g_cpu.master_cycles += 40;
      }
      const uint64_t clock = g_cpu.master_cycles, start = clock + 6 - g.rest2 - g.gap;
      if (g.hold) g_kit_dma_hold = {clock + 6 * uint64_t(g.hold - 1), true};
      if (g.ahead) snes_sync_master_clock(g_snes, clock + 9);
      if (g.refresh) {
        g_refresh_charged_upto = start;
        const uint32_t by = g.refresh == 1 ? 0 : g.refresh == 2 ? g.gap - 3 : g.gap + 3;
        g_hot_path.refresh_phase = kRefreshLineClocks - by;
      }
      uint64_t end = 0;
      if (grouped) {
        end = layer.colour_word_address(&g_cpu, clock, start, g.bank,
                                        uint32_t(g.high) << 24 | uint32_t(g.low) << 16 | uint32_t(g.address) << 8,
                                        g.rest3 << 16 | g.rest2);
        o.made[end != 0]++;
        if (!end) {
          // As the body makes them then: the pair's call, then CGADD's store.
          const uint32_t bytes = uint32_t(g.high) << 24 | uint32_t(g.low) << 16 | 0x2222;
          const uint64_t pair = layer.m7_pair(&g_cpu, clock, start, g.bank, bytes, g.rest2);
          uint64_t after2 = pair;
          if (pair <= 1) {
            const uint64_t after = pair == 1 ? clock + 6 : layer.ppu(&g_cpu, clock, start, g.bank, 0x2122, g.low);
            after2 = layer.ppu(&g_cpu, after, after - g.rest2, g.bank, 0x2122, g.high);
          }
          end = layer.ppu(&g_cpu, after2, after2 - g.rest3, g.bank, 0x2121, g.address);
        }
      } else {
        const uint64_t after = layer.ppu(&g_cpu, clock, start, g.bank, 0x2122, g.low);
        const uint64_t after2 = layer.ppu(&g_cpu, after, after - g.rest2, g.bank, 0x2122, g.high);
        end = layer.ppu(&g_cpu, after2, after2 - g.rest3, g.bank, 0x2121, g.address);
      }
      pair_end_noted(o.clocks, end);
      o.clocks.push_back(uint64_t(g_ppu->cgram_addr) << 16 | uint64_t(g_ppu->cgram_second) << 8 |
                         g_ppu->cgram_low_latch);
      for (int c = 0; c < 256; c++) o.clocks.push_back(g_ppu->cgram[c]);
      g_kit_dma_hold = {};
    }
    o.snapshot = machine_snapshot();
    o.wlog = wlog_words_since(head);
    o.raster = raster_dump();
    o.counter = g_main_cpu_cycles_estimate - counter;
    ppu_rasterReset();
    ppu_wlog_set_kept(true);
    g_refresh_charged_upto = 0;
    return o;
  };
  for (const Listener listener : {kNone, kRaster, kLogOff}) {
    SCOPED_TRACE(testing::Message() << "listener " << int(listener));
    const Outcome one_by_one = run(listener, false), grouped = run(listener, true);
    ASSERT_EQ(grouped.clocks, one_by_one.clocks);
    EXPECT_EQ(grouped.wlog, one_by_one.wlog);
    EXPECT_EQ(grouped.raster, one_by_one.raster);
    EXPECT_EQ(grouped.counter, one_by_one.counter);
    EXPECT_TRUE(snapshots_agree(grouped.snapshot, one_by_one.snapshot));
    // The program meets both answers but with the raster recorder taking
    // writes (which the call leaves to the stores).
    if (listener != kRaster) {
      EXPECT_GT(grouped.made[0], 20u);
      EXPECT_GT(grouped.made[1], 60u);
    } else {
      EXPECT_EQ(grouped.made[1], 0u);
    }
    EXPECT_EQ(one_by_one.wlog.empty(), listener == kLogOff);
  }
}

// The two product reads ($21`reg`, then $21`reg2`) one by one by the PPU's
// read on a body's clocks, the second `rest2` after the first's end: the
// clock after both and the two bytes (the first's low).
KitClockRead product_reads_one_by_one(const KitUnitClockReads& reads, uint64_t clock, uint64_t start, uint8_t bank,
                                      uint8_t reg, uint8_t reg2, uint32_t rest2) {
  const KitClockRead first = reads.ppu(&g_cpu, clock, start, bank, uint16_t(0x2100 | reg), 0x21);
  const KitClockRead second = reads.ppu(&g_cpu, first.clock, first.clock - rest2, bank, uint16_t(0x2100 | reg2), 0x21);
  return {second.clock, uint8_t(first.value) | uint64_t(uint8_t(second.value)) << 8};
}

// Two product reads made by one call (KitUnitClockReads::m7_product_pair)
// against the same two made one by one with the register layer's byte read
// (the second at the clock the first left, its start that less its rest),
// on a fresh machine each, over 200 pairs: each order of the three bytes,
// starts all over a line, a start behind the clock (a block's start), a
// refresh line due by the first's start or by the second's, the machine
// past the first's access, HDMA switched on, banks $00, $80 and $C0, and
// factors that change before every pair. After every pair: the values, the
// clocks, the machine's clock and the bus address; at the end the machine
// and the register counter.
TEST_F(RegsTest, AModeSevenProductReadPairReadsWhatItsTwoReadsRead) {
  struct Pair {
    uint8_t reg, reg2;
    int16_t a;
    uint8_t b;
    uint32_t before, rest, back;  // the clock moves on first; the second's rest; the first's start before its clock
    uint8_t bank;
    int refresh;  // a refresh line due by the first's start (1) or by the second's (2)
    bool ahead, hdma;
  };
  const uint8_t regs[][2] = {{0x36, 0x35}, {0x35, 0x36}, {0x34, 0x35}, {0x36, 0x34}, {0x34, 0x34}};
  std::vector<Pair> program;
  for (uint32_t k = 0; k < 200; k++) {
    Pair p;
    p.reg = regs[k % 5][0];
    p.reg2 = regs[k % 5][1];
    p.a = int16_t(k * 4111 + 77);
    p.b = uint8_t(k * 53 + 9);
    p.before = 40 + (k * 181) % 1500;
    p.rest = k % 2 ? 12 : 30;
    p.back = k % 3 == 0 ? 40 : k % 19 == 4 ? 130 : 20;
    p.bank = k % 5 == 0 ? 0x80 : k % 37 == 9 ? 0xC0 : 0x00;
    p.refresh = k % 13 == 6 ? 2 : k % 17 == 2 ? 1 : 0;
    p.ahead = k % 29 == 11;
    p.hdma = k % 41 == 20;
    program.push_back(p);
  }
  struct Outcome {
    std::vector<uint64_t> clocks;  // after every pair (see above)
    std::vector<uint8_t> snapshot;
    uint64_t counter;
    uint32_t made[2] = {};  // the pair call's answers: neither, both
  };
  const auto run = [&](bool paired) {
    TearDown();
    SetUp();
    const KitUnitClockReads layer = unit_clock_reads_for(ReadRegOpenBus);
    Outcome o;
    const uint64_t counter = g_main_cpu_cycles_estimate;
    g_cpu.master_cycles += 100;
    g_refresh_charged_upto = g_cpu.master_cycles;
    g_hot_path.refresh_phase = 0;
    for (const Pair& p : program) {
      g_cpu.master_cycles += p.before;
      g_ppu->m7_matrix[0] = p.a;
      g_ppu->m7_matrix[1] = int16_t(uint16_t(p.b) << 8 | 0x5A);
      const uint64_t clock = g_cpu.master_cycles, start = clock - p.back;
      if (p.ahead) snes_sync_master_clock(g_snes, clock + 9);
      if (p.refresh) {
        g_refresh_charged_upto = clock - p.back;
        g_hot_path.refresh_phase = p.refresh == 1 ? kRefreshLineClocks : kRefreshLineClocks - 1;
      }
      g_velkor_last_hdmaen = p.hdma ? 1 : 0;
      KitClockRead r{0, 0};
      if (paired) {
        r = layer.m7_product_pair(&g_cpu, clock, start, p.bank, uint32_t(0x2100 | p.reg2) << 16 | (0x2100 | p.reg),
                                  p.rest);
        o.made[r.clock != 0]++;
      }
      if (r.clock == 0) {
        r = product_reads_one_by_one(layer, clock, start, p.bank, p.reg, p.reg2, p.rest);
      }
      g_velkor_last_hdmaen = 0;
      o.clocks.push_back(r.value);
      pair_end_noted(o.clocks, r.clock);
    }
    o.snapshot = machine_snapshot();
    o.counter = g_main_cpu_cycles_estimate - counter;
    g_refresh_charged_upto = 0;
    return o;
  };
  const Outcome one_by_one = run(false), paired = run(true);
  EXPECT_EQ(paired.clocks, one_by_one.clocks);
  EXPECT_EQ(paired.counter, one_by_one.counter);
  EXPECT_TRUE(snapshots_agree(paired.snapshot, one_by_one.snapshot));
  // The program meets both answers, and reads the products it set up.
  EXPECT_GT(paired.made[0], 10u);
  EXPECT_GT(paired.made[1], 50u);
  EXPECT_EQ(one_by_one.clocks[0], uint8_t(uint32_t(int32_t(program[0].a) * int8_t(program[0].b)) >> 16) |
                                      uint64_t(uint8_t(uint32_t(int32_t(program[0].a) * int8_t(program[0].b)) >> 8))
                                          << 8);
}

// A mode-7 store and the two product reads after it made by one call
// (KitUnitClockReads::m7_store_product) against the PPU's unit store and the
// two reads one by one (each at the clock the one before left, its start
// that less its rest), on a fresh machine each, over 240 triples: M7A's and
// M7B's byte, each order of the product bytes, starts all over a line, a
// start behind the clock, a refresh line due by the store's start or by a
// read's, the machine past the store's access, HDMA switched on, banks
// $00, $80 and $C0. After every triple: the
// values, the clocks and the bus address; at the end the machine (the
// matrix and its latch among it) and the register counter.
TEST_F(RegsTest, AModeSevenStoreAndProductReadsMakeWhatTheyMakeOneByOne) {
  struct Triple {
    uint8_t store, value, reg, reg2;
    uint32_t before, rest1, rest2, back;  // the clock moves on first; the reads' rests; the store's start before its clock
    uint8_t bank;
    int refresh;  // a refresh line due by the store's start (1), the first read's (2) or the second's (3)
    bool ahead, hdma;
  };
  const uint8_t regs[][2] = {{0x36, 0x35}, {0x35, 0x36}, {0x34, 0x35}, {0x36, 0x34}};
  std::vector<Triple> program;
  for (uint32_t k = 0; k < 240; k++) {
    Triple t;
    t.store = k % 7 == 3 ? 0x1B : 0x1C;
    t.value = uint8_t(k * 97 + 13);
    t.reg = regs[k % 4][0];
    t.reg2 = regs[k % 4][1];
    t.before = 40 + (k * 181) % 1500;
    t.rest2 = k % 2 ? 12 : 30;
    t.rest1 = t.rest2 + (k % 3 ? 18 : 36);
    t.back = t.rest1 + (k % 5 == 0 ? 40 : 18);
    t.bank = k % 5 == 0 ? 0x80 : k % 37 == 9 ? 0xC0 : 0x00;
    t.refresh = k % 13 == 6 ? 3 : k % 17 == 2 ? 2 : k % 19 == 5 ? 1 : 0;
    t.ahead = k % 29 == 11;
    t.hdma = k % 41 == 20;
    program.push_back(t);
  }
  struct Outcome {
    std::vector<uint64_t> clocks;
    std::vector<uint8_t> snapshot;
    uint64_t counter;
    uint32_t made[2] = {};  // the call's answers: the store alone, all three
  };
  const auto run = [&](bool fused) {
    TearDown();
    SetUp();
    const KitUnitClockReads reads = unit_clock_reads_for(ReadRegOpenBus);
    const KitUnitClockStores stores = unit_clock_stores_for(WriteReg, WriteRegWord);
    Outcome o;
    const uint64_t counter = g_main_cpu_cycles_estimate;
    g_cpu.master_cycles += 100;
    g_refresh_charged_upto = g_cpu.master_cycles;
    g_hot_path.refresh_phase = 0;
    for (const Triple& t : program) {
      g_cpu.master_cycles += t.before;
      const uint64_t clock = g_cpu.master_cycles, start = clock - t.back;
      if (t.ahead) snes_sync_master_clock(g_snes, clock + 9);
      if (t.refresh) {
        g_refresh_charged_upto = start;
        const uint64_t at = t.refresh == 1 ? start : t.refresh == 2 ? clock + 6 - t.rest1 : clock + 12 - t.rest2;
        g_hot_path.refresh_phase = uint32_t(kRefreshLineClocks - (at - start));
      }
      g_velkor_last_hdmaen = t.hdma ? 1 : 0;
      KitClockRead r{0, 0};
      bool all = false;
      if (fused) {
        r = reads.m7_store_product(&g_cpu, clock, start, t.bank,
                                   uint32_t(t.value) << 24 | uint32_t(t.store) << 16 | uint32_t(t.reg2) << 8 | t.reg,
                                   t.rest2 << 16 | t.rest1);
        all = (r.value & 0x10000) != 0;
        o.made[all]++;
        r.value &= 0xFFFF;
      } else {
        r.clock = stores.ppu(&g_cpu, clock, start, t.bank, uint16_t(0x2100 | t.store), t.value);
      }
      if (!all) {
        r = product_reads_one_by_one(reads, r.clock, r.clock - t.rest1, t.bank, t.reg, t.reg2, t.rest2);
      }
      g_velkor_last_hdmaen = 0;
      o.clocks.push_back(r.value);
      pair_end_noted(o.clocks, r.clock);
    }
    o.snapshot = machine_snapshot();
    o.counter = g_main_cpu_cycles_estimate - counter;
    g_refresh_charged_upto = 0;
    return o;
  };
  const Outcome one_by_one = run(false), fused = run(true);
  EXPECT_EQ(fused.clocks, one_by_one.clocks);
  EXPECT_EQ(fused.counter, one_by_one.counter);
  EXPECT_TRUE(snapshots_agree(fused.snapshot, one_by_one.snapshot));
  // The program meets both answers.
  EXPECT_GT(fused.made[0], 10u);
  EXPECT_GT(fused.made[1], 100u);
}


// A multiply's whole group made by one call (m7_group_for: the two stores,
// the third and the product reads) against the two calls the body makes
// without it (KitUnitClockStores::m7_pair and KitUnitClockReads::
// m7_store_product, each answer taken as the body takes it: a store the
// pair call leaves, reads left to the body one by one), on a fresh machine
// each, over 240 groups: M7A's and M7B's bytes, each order of the product
// bytes, starts all over a line, a start behind the clock, a refresh line
// due by the first store's start, the second's, the third's or a read's,
// a general DMA's hold at the first's clock or the third's, a work-RAM
// read's time between the second store and the third, the machine
// past the first's access, HDMA switched on, banks $00, $80 and $C0, and
// the write log on and off; and the same groups with the block headers'
// next event armed for the quick step, the refresh lines falling due as
// the clock runs on (by any of the five accesses' starts, one or two lines
// at once, the line credit running out). After every group: the values, the
// clocks and the bus address; at the end the machine, the write log's
// entries, the register counter and the refresh charge. Where the call
// makes nothing, the body's two calls make the group.
TEST_F(RegsTest, AMultiplysWholeGroupMakesWhatThePairAndTheStoreAndReadsMake) {
  struct Group {
    uint8_t reg, reg2, reg3, read, read2, value, value2, value3;
    uint8_t gap;                         // a work-RAM read's clocks between the second store and the third
    uint32_t before;                     // the clock moves on first
    uint32_t back, rest2, rest3, rest4, rest5;  // the first's start before its clock; the rests after it
    uint8_t bank;
    int refresh;  // a refresh line due by the first's start (1), the second's (2), the third's (3), a read's (4)
    int hold;     // a general DMA's hold at the first's clock (1) or the third's (2)
    bool ahead, hdma;
  };
  const uint8_t reads[][2] = {{0x36, 0x35}, {0x35, 0x36}, {0x34, 0x35}, {0x36, 0x34}};
  std::vector<Group> program;
  for (uint32_t k = 0; k < 240; k++) {
    Group g;
    g.reg = g.reg2 = k % 7 == 3 ? 0x1C : 0x1B;
    g.reg3 = k % 5 == 2 ? 0x1B : 0x1C;
    g.read = reads[k % 4][0];
    g.read2 = reads[k % 4][1];
    g.value = uint8_t(k * 37 + 5);
    g.value2 = uint8_t(k * 91 + 3);
    g.value3 = uint8_t(k * 97 + 13);
    g.gap = k % 3 == 1 ? 8 : 0;
    g.before = 40 + (k * 181) % 1500;
    g.rest5 = k % 2 ? 12 : 30;
    g.rest4 = g.rest5 + (k % 3 ? 18 : 36);
    g.rest3 = g.rest4 + 18;
    g.rest2 = g.rest3 + (k % 11 == 4 ? 760 : 18);
    g.back = g.rest2 + (k % 5 == 0 ? 40 : 18);
    g.bank = k % 5 == 0 ? 0x80 : k % 37 == 9 ? 0xC0 : 0x00;
    g.refresh = k % 13 == 6 ? 4 : k % 17 == 2 ? 3 : k % 19 == 5 ? 2 : k % 23 == 7 ? 1 : 0;
    g.hold = k % 31 == 7 ? 1 : k % 31 == 19 ? 2 : 0;
    g.ahead = k % 29 == 11;
    g.hdma = k % 41 == 20;
    program.push_back(g);
  }
  struct Outcome {
    std::vector<uint64_t> clocks;
    std::vector<uint8_t> snapshot;
    std::vector<uint64_t> wlog;
    uint64_t counter;
    uint64_t refresh_upto, refresh_phase, next_event, line_end;
    uint32_t made[3] = {};  // the group call's answers: nothing, the stores alone, all five
    uint32_t paid = 0;      // all five made by the call with a refresh line paid among them
  };
  const auto run = [&](bool log, bool grouped, bool armed) {
    TearDown();
    SetUp();
    g_kit_dma_hold = {};
    ppu_wlog_set_kept(log);
    const KitUnitClockReads layer_reads = unit_clock_reads_for(ReadRegOpenBus);
    const KitUnitClockStores layer_stores = unit_clock_stores_for(WriteReg, WriteRegWord);
    const KitM7GroupRead group = m7_group_for(ReadRegOpenBus, WriteReg);
    Outcome o;
    const uint64_t head = g_ppu_wlog.head, counter = g_main_cpu_cycles_estimate;
    g_cpu.master_cycles += 100;
    g_refresh_charged_upto = g_cpu.master_cycles;
    g_hot_path.refresh_phase = 0;
    if (armed) {
      kit_deadline_reached(&g_cpu);  // a first poll finds the deadline's diagnostics off
      snes_refresh_state_set(0, g_cpu.master_cycles);
      WatchdogCheck();  // the line credit
      kit_next_event_arm();
      EXPECT_NE(g_kit_next_event.line_end, 0u) << "armed for the quick step";
    }
    for (const Group& g : program) {
      g_cpu.master_cycles += g.before;
      const uint64_t clock = g_cpu.master_cycles, start = clock - g.back;
      if (g.ahead) snes_sync_master_clock(g_snes, clock + 9);
      if (g.refresh && !armed) {
        g_refresh_charged_upto = start;
        const uint64_t at = g.refresh == 1   ? start
                            : g.refresh == 2 ? clock + 6 - g.rest2
                            : g.refresh == 3 ? clock + 12 + g.gap - g.rest3
                                             : clock + 18 + g.gap - g.rest4;
        g_hot_path.refresh_phase = uint32_t(kRefreshLineClocks - (at > start ? at - start : 0));
      }
      if (g.hold) g_kit_dma_hold = {g.hold == 1 ? clock : clock + 12 + g.gap, true};
      g_velkor_last_hdmaen = g.hdma ? 1 : 0;
      const uint32_t regs3 = uint32_t(g.value3) << 24 | uint32_t(g.reg3) << 16 | uint32_t(g.read2) << 8 | g.read;
      KitClockRead r{0, 0};
      if (grouped) {
        const uint64_t upto = g_refresh_charged_upto;
        r = group(&g_cpu, clock, start, uint32_t(g.gap) << 8 | g.bank,
                  uint64_t(regs3) << 32 | uint32_t(g.value2) << 24 | uint32_t(g.value) << 16 |
                      uint32_t(g.reg2) << 8 | g.reg,
                  uint64_t(g.rest5) << 48 | uint64_t(g.rest4) << 32 | g.rest3 << 16 | g.rest2);
        o.made[r.value & 0x10000 ? 2 : r.value ? 1 : 0]++;
        if ((r.value & 0x10000) && g_refresh_charged_upto != upto) o.paid++;
      }
      if (!r.value) {
        // The pair, then the third and the reads, each answer as the body takes it.
        uint64_t end = layer_stores.m7_pair(&g_cpu, clock, start, g.bank,
                                            uint32_t(g.value2) << 24 | uint32_t(g.value) << 16 |
                                                uint32_t(g.reg2) << 8 | g.reg,
                                            g.rest2);
        if (end <= 1) {
          const uint64_t after = end == 1 ? clock + 6
                                          : layer_stores.ppu(&g_cpu, clock, start, g.bank,
                                                             uint16_t(0x2100 | g.reg), g.value);
          end = layer_stores.ppu(&g_cpu, after, after - g.rest2, g.bank, uint16_t(0x2100 | g.reg2), g.value2);
        }
        end += g.gap;
        r = layer_reads.m7_store_product(&g_cpu, end, end - g.rest3, g.bank, regs3, g.rest5 << 16 | g.rest4);
      }
      if (!(r.value & 0x10000))
        r = product_reads_one_by_one(layer_reads, r.clock, r.clock - g.rest4, g.bank, g.read, g.read2, g.rest5);
      g_velkor_last_hdmaen = 0;
      g_kit_dma_hold = {};
      o.clocks.push_back(r.value & 0xFFFF);
      pair_end_noted(o.clocks, r.clock);
    }
    o.snapshot = machine_snapshot();
    o.wlog = wlog_words_since(head);
    o.counter = g_main_cpu_cycles_estimate - counter;
    o.refresh_upto = g_refresh_charged_upto;
    o.refresh_phase = g_hot_path.refresh_phase;
    o.next_event = g_kit_next_event.end;
    o.line_end = g_kit_next_event.line_end;
    ppu_wlog_set_kept(true);
    g_refresh_charged_upto = 0;
    kit_next_event_reset();
    return o;
  };
  for (const bool armed : {false, true}) {
    for (const bool log : {true, false}) {
      SCOPED_TRACE(testing::Message() << "write log " << log << ", next event armed " << armed);
      const Outcome apart = run(log, false, armed), grouped = run(log, true, armed);
      EXPECT_EQ(grouped.clocks, apart.clocks);
      EXPECT_EQ(grouped.wlog, apart.wlog);
      EXPECT_EQ(grouped.counter, apart.counter);
      EXPECT_TRUE(snapshots_agree(grouped.snapshot, apart.snapshot));
      EXPECT_EQ(grouped.refresh_upto, apart.refresh_upto);
      EXPECT_EQ(grouped.refresh_phase, apart.refresh_phase);
      EXPECT_EQ(grouped.next_event, apart.next_event);
      EXPECT_EQ(grouped.line_end, apart.line_end);
      EXPECT_EQ(apart.wlog.empty(), !log);
      // The program meets both answers (the call makes all five or
      // nothing), and with the event armed the call pays refresh lines
      // itself.
      EXPECT_GT(grouped.made[0], 10u);
      EXPECT_EQ(grouped.made[1], 0u);
      EXPECT_GT(grouped.made[2], 60u);
      if (armed) {
        EXPECT_GT(grouped.paid, 20u);
      }
    }
  }
}

// The mode-7 and colour port stores on a body's clocks (the register
// layer's take the matrix, the centre and their latch, CGADD and CGDATA in
// line) against the paced unit stores on the record, each way on a fresh
// machine over one program: after every step the clock and the machine's
// clock, the mode-7 registers and the colour port's state; at the end the
// machine, the register write log's entries, the raster recorder's field,
// the bus address and the register counter. The program writes all six
// registers (the centre's high bits past its 13), the registers beside
// them, colour words and lone low bytes, stores in one block and across a
// line (the beam walks), a start behind the machine's clock, a refresh line
// due, a store right after a general DMA's, an HDMA channel feeding M7A
// over the stores, the raster recorder taking writes, the write log off,
// and banks $80, $7E (work RAM) and $C0; then the other registers, which
// the register layer also stores in line (a scroll, VMAIN, VMADD and the
// VRAM data ports byte by byte, INIDISP) on the same ways.
TEST_F(RegsTest, ModeSevenAndColourStoresOnABodysClocksLeaveWhatThePacedUnitStoresLeave) {
  enum Kind : uint8_t { kStore, kRefresh, kRecord, kWlog };
  struct Step {
    Kind kind;
    uint8_t bytes, bank;
    uint16_t address, value;
    uint32_t gap;   // the clock moves on by this much first
    uint32_t back;  // the instruction's start lies this far behind the clock
  };
  const Step program[] = {
      {kStore, 1, 0x00, 0x211B, 0x34, 40, 0},     {kStore, 1, 0x00, 0x211B, 0x12, 6, 6},  // one block
      {kStore, 1, 0x80, 0x211C, 0x9A, 6, 12},     {kStore, 1, 0x00, 0x211D, 0x01, 6, 0},
      {kStore, 1, 0x00, 0x211E, 0x80, 6, 0},      {kStore, 1, 0x00, 0x211F, 0xFF, 6, 0},
      {kStore, 1, 0x00, 0x211F, 0xFF, 6, 0},      {kStore, 1, 0x00, 0x2120, 0xE5, 6, 0},
      {kStore, 1, 0x00, 0x211A, 0xC0, 6, 0},      {kStore, 1, 0x00, 0x2121, 0x10, 6, 0},
      {kStore, 1, 0x00, 0x2122, 0x1F, 6, 0},      {kStore, 1, 0x80, 0x2122, 0x7C, 6, 6},  // a colour word
      {kStore, 1, 0x00, 0x2122, 0x3E, 6, 0},      {kStore, 1, 0x00, 0x2122, 0x5A, 1400, 0},  // across a line
      {kStore, 1, 0x00, 0x2122, 0x11, 700, 750},  {kStore, 1, 0x00, 0x2121, 0x10, 6, 0},  // behind the machine
      {kStore, 1, 0x00, 0x2122, 0x22, 6, 0},      // a lone low byte, then the address again
      {kStore, 1, 0x00, 0x2120, 0x3C, 6, 0},      {kStore, 1, 0x00, 0x211B, 0x77, 1400, 0},  // across a line
      {kStore, 1, 0x00, 0x211B, 0x88, 2800, 8},   {kStore, 1, 0x00, 0x211C, 0x05, 700, 750},  // behind the machine
      {kRefresh, 0, 0, 0, 1300, 0, 0},            {kStore, 1, 0x00, 0x211C, 0x66, 100, 50},   // the refresh line due
      {kRefresh, 0, 0, 0, 1300, 0, 0},            {kStore, 1, 0x00, 0x2122, 0x44, 100, 50},
      {kRefresh, 0, 0, 0, 1300, 0, 0},            {kStore, 1, 0x00, 0x2121, 0x12, 100, 0},
      {kStore, 2, 0x00, 0x4300, 0x1801, 30, 0},   {kStore, 2, 0x00, 0x4302, 0x0300, 6, 0},
      {kStore, 1, 0x00, 0x4304, 0x7E, 6, 0},      {kStore, 2, 0x00, 0x4305, 0x0010, 6, 0},
      {kStore, 1, 0x00, 0x420B, 0x01, 6, 3},      {kStore, 1, 0x00, 0x211D, 0x0F, 0, 0},  // the hold followed
      {kStore, 1, 0x00, 0x211E, 0x21, 20, 0},     {kStore, 2, 0x00, 0x4305, 0x0010, 6, 0},
      {kStore, 1, 0x00, 0x420B, 0x01, 6, 3},      {kStore, 1, 0x00, 0x2122, 0x0F, 0, 0},  // the hold followed
      {kStore, 1, 0x00, 0x420B, 0x01, 6, 3},      {kStore, 1, 0x00, 0x2121, 0x14, 0, 0},
      {kStore, 1, 0x00, 0x4310, 0x00, 6, 0},
      {kStore, 1, 0x00, 0x4311, 0x1B, 6, 0},      {kStore, 2, 0x00, 0x4312, 0x0400, 6, 0},
      {kStore, 1, 0x00, 0x4314, 0x7E, 6, 0},      {kStore, 1, 0x00, 0x420C, 0x02, 6, 0},
      {kStore, 1, 0x00, 0x211B, 0x44, 1400, 8},   {kStore, 1, 0x00, 0x211B, 0x45, 1400, 0},  // HDMA feeds M7A
      {kStore, 1, 0x00, 0x2122, 0x66, 1400, 8},   {kStore, 1, 0x00, 0x2122, 0x03, 6, 0},
      {kStore, 1, 0x00, 0x2121, 0x16, 1400, 0},
      {kStore, 1, 0x00, 0x420C, 0x00, 6, 0},      {kRecord, 0, 0, 0, 1, 0, 0},
      {kStore, 1, 0x00, 0x211B, 0x56, 1400, 0},   {kStore, 1, 0x00, 0x211B, 0x57, 6, 0},
      {kStore, 1, 0x00, 0x211F, 0x12, 2800, 0},   {kStore, 1, 0x00, 0x2121, 0x18, 6, 0},
      {kStore, 1, 0x00, 0x2122, 0x77, 6, 0},      {kStore, 1, 0x00, 0x2122, 0x01, 1400, 0},
      {kStore, 1, 0x00, 0x2115, 0x02, 6, 0},      {kRecord, 0, 0, 0, 0, 0, 0},
      {kWlog, 0, 0, 0, 0, 0, 0},                  {kStore, 1, 0x00, 0x211C, 0x99, 6, 0},
      {kStore, 1, 0x00, 0x211C, 0x9B, 1400, 0},   {kStore, 1, 0x00, 0x2121, 0x1A, 6, 0},
      {kStore, 1, 0x00, 0x2122, 0x55, 6, 0},      {kStore, 1, 0x00, 0x2115, 0x81, 6, 0},
      {kWlog, 0, 0, 0, 1, 0, 0},
      {kStore, 1, 0x7E, 0x211B, 0x21, 6, 0},      {kStore, 1, 0xC0, 0x211B, 0x43, 6, 0},
      {kStore, 1, 0x7E, 0x2122, 0x21, 6, 0},      {kStore, 1, 0xC0, 0x2122, 0x43, 6, 0},
      {kStore, 1, 0x7E, 0x2121, 0x1C, 6, 0},      {kStore, 1, 0xC0, 0x2121, 0x1E, 6, 0},
      // The other registers: a scroll's two writes, VMAIN across a line,
      // VMADD and the VRAM data ports byte by byte, one behind the
      // machine, INIDISP, a refresh line due, HDMA over a scroll, the
      // raster recorder taking writes, work RAM at a register's offset.
      // VMAIN in line first: each step's size, a remapping, either byte.
      {kStore, 1, 0x00, 0x2115, 0x01, 6, 0},      {kStore, 1, 0x00, 0x2115, 0x0E, 6, 0},
      {kStore, 1, 0x00, 0x2115, 0x83, 6, 6},
      {kStore, 1, 0x00, 0x210E, 0x4F, 6, 0},      {kStore, 1, 0x00, 0x210E, 0x00, 6, 0},
      {kStore, 1, 0x80, 0x2115, 0x80, 1400, 0},   {kStore, 1, 0x00, 0x2116, 0x20, 6, 0},
      {kStore, 1, 0x00, 0x2117, 0x18, 6, 0},      {kStore, 1, 0x00, 0x2118, 0x34, 6, 0},
      {kStore, 1, 0x00, 0x2119, 0x12, 6, 6},      {kStore, 1, 0x00, 0x2119, 0x56, 700, 750},
      {kStore, 1, 0x00, 0x2100, 0x8F, 6, 0},      {kRefresh, 0, 0, 0, 1300, 0, 0},
      {kStore, 1, 0x00, 0x210D, 0x11, 100, 50},   {kStore, 1, 0x00, 0x4310, 0x00, 6, 0},
      {kStore, 1, 0x00, 0x4311, 0x1B, 6, 0},      {kStore, 1, 0x00, 0x420C, 0x02, 6, 0},
      {kStore, 1, 0x00, 0x210E, 0x22, 1400, 8},   {kStore, 1, 0x00, 0x2118, 0x77, 1400, 0},
      {kStore, 1, 0x00, 0x420C, 0x00, 6, 0},      {kRecord, 0, 0, 0, 1, 0, 0},
      {kStore, 1, 0x00, 0x210E, 0x33, 6, 0},      {kStore, 1, 0x00, 0x2119, 0x44, 1400, 0},
      {kStore, 1, 0x00, 0x2100, 0x0F, 6, 0},      {kRecord, 0, 0, 0, 0, 0, 0},
      {kStore, 1, 0x7E, 0x210E, 0x21, 6, 0},      {kStore, 1, 0xC0, 0x2110, 0x43, 6, 0},
      {kStore, 1, 0x00, 0x2120, 0x01, 90000, 30},
  };
  const auto snapshot = machine_snapshot;
  const auto by_record = [](const Step& st) {
    switch (kit_register_unit(st.address, st.bytes)) {
      case KitRegUnit::kPpu:
        return cpu_write8_paced_unit<KitRegUnit::kPpu>(&g_cpu, st.bank, st.address, uint8_t(st.value));
      case KitRegUnit::kCpu:
        return st.bytes == 1 ? cpu_write8_paced_unit<KitRegUnit::kCpu>(&g_cpu, st.bank, st.address, uint8_t(st.value))
                             : cpu_write16_paced_unit<KitRegUnit::kCpu>(&g_cpu, st.bank, st.address, st.value);
      case KitRegUnit::kDma:
        return st.bytes == 1 ? cpu_write8_paced_unit<KitRegUnit::kDma>(&g_cpu, st.bank, st.address, uint8_t(st.value))
                             : cpu_write16_paced_unit<KitRegUnit::kDma>(&g_cpu, st.bank, st.address, st.value);
      case KitRegUnit::kNone: FAIL() << "no unit at " << st.address;
    }
  };
  const auto clock_store = [](const KitUnitClockStores& t, const Step& st) {
    const KitRegUnit unit = kit_register_unit(st.address, st.bytes);
    return unit == KitRegUnit::kPpu   ? t.ppu
           : unit == KitRegUnit::kCpu ? (st.bytes == 1 ? t.cpu : t.cpu_word)
                                      : (st.bytes == 1 ? t.dma : t.dma_word);
  };
  struct Outcome {
    // After every store: the clock, the machine's clock, the six registers
    // and the latch, the colour port (address, byte, latch) and the words
    // the program writes. The log: frame, line, address and value; source.
    std::vector<uint64_t> clocks, machine_clocks, m7, colour, wlog;
    std::vector<uint64_t> vram;  // the VRAM address and the two words the program writes
    std::vector<uint8_t> snapshot;
    std::string raster;
    uint32_t bus_address;
    uint64_t counter;
  } outcome[3];
  const char* const way_name[] = {"the record", "the kit's own", "the register layer's"};
  for (int way = 0; way < 3; way++) {
    SCOPED_TRACE(way_name[way]);
    TearDown();
    SetUp();
    const uint8_t table[] = {0x03, 0x11, 0x04, 0x22, 0x02, 0x33, 0x00};
    for (uint32_t i = 0; i < sizeof table; i++) g_ram[0x0400 + i] = table[i];
    g_kit_dma_hold = {};
    g_refresh_charged_upto = 0;
    g_hot_path.refresh_phase = 0;
    ppu_rasterReset();
    ppu_wlog_set_kept(true);
    kit_link_unit_clock_stores(nullptr);
    const KitUnitClockStores layer = unit_clock_stores_for(WriteReg, WriteRegWord);
    const KitUnitClockStores& t = way == 1 ? g_kit_unit_clock_stores : layer;
    const uint64_t counter = g_main_cpu_cycles_estimate, wlog_head = g_ppu_wlog.head;
    Outcome& o = outcome[way];
    for (const Step& st : program) {
      g_cpu.master_cycles += st.gap;
      switch (st.kind) {
        case kRefresh:
          g_refresh_charged_upto = g_cpu.master_cycles;
          g_hot_path.refresh_phase = st.value;
          continue;
        case kRecord:
          if (st.value) ppu_rasterBegin(g_ppu);
          else o.raster = raster_dump();
          continue;
        case kWlog: ppu_wlog_set_kept(st.value != 0); continue;
        case kStore: break;
      }
      const uint64_t block_start = g_cpu.master_cycles - st.back;
      if (way == 0) {
        g_cpu.block_start_master = block_start;
        by_record(st);
      } else {
        g_cpu.master_cycles = clock_store(t, st)(&g_cpu, g_cpu.master_cycles, block_start, st.bank, st.address, st.value);
      }
      o.clocks.push_back(g_cpu.master_cycles);
      o.machine_clocks.push_back(g_snes->master_clock);
      for (int r = 0; r < 4; r++) o.m7.push_back(uint16_t(g_ppu->m7_matrix[r]));
      o.m7.push_back(uint64_t(g_ppu->m7x) << 24 | uint64_t(g_ppu->m7y) << 8 | g_ppu->m7_latch);
      o.colour.push_back(uint64_t(g_ppu->cgram_addr) << 16 | uint64_t(g_ppu->cgram_second) << 8 | g_ppu->cgram_low_latch);
      for (int c = 0x10; c < 0x1C; c++) o.colour.push_back(g_ppu->cgram[c]);
      o.vram.push_back(uint64_t(g_ppu->vram_addr) << 32 | uint64_t(g_ppu->vram[0x1820]) << 16 | g_ppu->vram[0x1821]);
    }
    for (uint64_t i = wlog_head; i < g_ppu_wlog.head; i++) {
      const RegisterWriteLogEntry& e = g_ppu_wlog.entries[i & (kPpuWlogEntries - 1)];
      o.wlog.push_back(uint64_t(e.frame) << 40 | uint64_t(uint16_t(e.line)) << 24 | uint64_t(e.address) << 8 | e.value);
      o.wlog.push_back(e.source);
    }
    o.snapshot = snapshot();
    o.bus_address = *g_recomp_bus.cpu_bus_addr;
    o.counter = g_main_cpu_cycles_estimate - counter;
    ppu_rasterReset();
  }
  // What the program set: M7A, M7B, M7C and M7D over the latch, the
  // centre's 13 bits.
  ASSERT_GE(outcome[0].m7.size(), 8 * 5u);
  EXPECT_EQ(outcome[0].m7[5 * 4 + 0], 0x1234u);
  EXPECT_EQ(outcome[0].m7[5 * 4 + 1], 0x9A12u);
  EXPECT_EQ(outcome[0].m7[5 * 4 + 2], 0x019Au);
  EXPECT_EQ(outcome[0].m7[5 * 4 + 3], 0x8001u);
  EXPECT_EQ(outcome[0].m7[5 * 7 + 4], uint64_t(0x1FFF) << 24 | uint64_t(0x05FF) << 8 | 0xE5);
  EXPECT_NE(outcome[0].raster.find("\"r\":\"0x211B\""), std::string::npos);
  // The colour words: $10 the first pair, $11 the pair across the line,
  // both standing after the second (the address at $12, no byte waiting).
  ASSERT_EQ(outcome[0].colour.size(), outcome[0].clocks.size() * 13);
  bool both_words = false;
  for (size_t i = 0; i < outcome[0].colour.size(); i += 13)
    both_words |= outcome[0].colour[i] == (0x12u << 16 | 0x3E) && outcome[0].colour[i + 1] == 0x7C1Fu &&
                  outcome[0].colour[i + 2] == 0x5A3Eu;
  EXPECT_TRUE(both_words);
  EXPECT_GT(outcome[0].wlog.size(), 2 * 20u);
  // The VRAM data bytes: $1820 the word, $1821 the high byte behind the
  // machine (the address stepping after the high byte).
  bool vram_word = false;
  for (const uint64_t v : outcome[0].vram) vram_word |= v == (uint64_t(0x1822) << 32 | uint64_t(0x1234) << 16 | 0x5600);
  EXPECT_TRUE(vram_word);
  for (int way = 1; way < 3; way++) {
    SCOPED_TRACE(way_name[way]);
    EXPECT_EQ(outcome[way].clocks, outcome[0].clocks);
    EXPECT_EQ(outcome[way].machine_clocks, outcome[0].machine_clocks);
    EXPECT_EQ(outcome[way].m7, outcome[0].m7);
    EXPECT_EQ(outcome[way].colour, outcome[0].colour);
    EXPECT_EQ(outcome[way].vram, outcome[0].vram);
    EXPECT_EQ(outcome[way].wlog, outcome[0].wlog);
    EXPECT_EQ(outcome[way].raster, outcome[0].raster);
    EXPECT_EQ(outcome[way].bus_address, outcome[0].bus_address);
    EXPECT_EQ(outcome[way].counter, outcome[0].counter);
    EXPECT_TRUE(snapshots_agree(outcome[way].snapshot, outcome[0].snapshot));
  }
}

// A body's long store to bank $7E or $7F at a register's offset (`sta
// $7E211E`) is a work-RAM store, made in line: against the unit's way on
// the record (which stores work RAM at once in those banks), on a fresh
// machine each, the bytes, their written marks, the clock, the open bus and
// the machine - bytes and words at PPU, CPU and DMA offsets of both banks,
// the first store with the bus's diagnostics unread (the full way) and the
// rest on a plain bus, in the usual modes and out of them. Work RAM's ways
// leave the bus address alone (only the SA-1 reads it, and on its board
// every access takes the full way), so it is not compared.
template <uint32_t A, int N> void body_long_store(bool usual_modes, uint16_t v) {
  kit::GuestOps ops(&g_cpu);
  ops.usual_modes = usual_modes;
  if constexpr (N == 1) ops.wr8(ops.ea(kit::lng(A)), uint8_t(v));
  else ops.wr16(ops.ea(kit::lng(A)), v);
}
template <uint32_t A, int N> void record_long_store(uint16_t v) {
  constexpr KitRegUnit unit = kit_register_unit(uint16_t(A), N);
  if constexpr (N == 1) cpu_write8_paced_unit<unit>(&g_cpu, uint8_t(A >> 16), uint16_t(A), uint8_t(v));
  else cpu_write16_paced_unit<unit>(&g_cpu, uint8_t(A >> 16), uint16_t(A), v);
}
TEST_F(RegsTest, LongStoresToWorkRamAtARegistersOffsetLeaveWhatTheUnitsWayLeaves) {
  struct Case {
    const char* name;
    void (*body)(bool, uint16_t);
    void (*record)(uint16_t);
  };
  const Case cases[] = {
      {"word $7E:211E (M7E)", body_long_store<0x7E211E, 2>, record_long_store<0x7E211E, 2>},
      {"byte $7E:2118 (VMDATAL)", body_long_store<0x7E2118, 1>, record_long_store<0x7E2118, 1>},
      {"word $7F:2122 (CGDATA)", body_long_store<0x7F2122, 2>, record_long_store<0x7F2122, 2>},
      {"byte $7F:4202 (WRMPYA)", body_long_store<0x7F4202, 1>, record_long_store<0x7F4202, 1>},
      {"word $7E:420B (MDMAEN)", body_long_store<0x7E420B, 2>, record_long_store<0x7E420B, 2>},
      {"word $7E:437E (a channel)", body_long_store<0x7E437E, 2>, record_long_store<0x7E437E, 2>},
      {"byte $7F:4300 (DMAP0)", body_long_store<0x7F4300, 1>, record_long_store<0x7F4300, 1>},
  };
  const auto snapshot = machine_snapshot;
  struct Outcome {
    std::vector<uint64_t> clocks;
    std::vector<uint8_t> open_bus, ram, marks, machine;
    uint64_t counter;
  };
  const uint16_t values[] = {0xA5C3, 0x1357, 0x0001};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome outcome[2];
    for (int way = 0; way < 2; way++) {
      TearDown();
      SetUp();
      for (uint32_t i = 0; i < kWorkRamSize; i++) g_ram[i] = uint8_t(i * 29 + 7);
      g_wram_written = {};
      const uint64_t counter = g_main_cpu_cycles_estimate;
      Outcome& o = outcome[way];
      for (int k = 0; k < 3; k++) {
        if (k == 0) {
          EXPECT_NE(g_hot_path.bus_flags & kBusDiagUnread, 0u) << "the first store takes the full way";
        }
        g_cpu.master_cycles += 40;
        g_cpu.block_start_master = g_cpu.master_cycles;
        if (way == 0) c.record(values[k]);
        else c.body(k == 2, values[k]);
        o.clocks.push_back(g_cpu.master_cycles);
        o.open_bus.push_back(g_cpu.open_bus);
      }
      o.ram.assign(g_ram, g_ram + kWorkRamSize);
      o.marks.assign(g_wram_written.page, g_wram_written.page + kWrittenPages);
      o.machine = snapshot();
      o.counter = g_main_cpu_cycles_estimate - counter;
    }
    EXPECT_EQ(outcome[1].clocks, outcome[0].clocks);
    EXPECT_EQ(outcome[1].open_bus, outcome[0].open_bus);
    EXPECT_EQ(outcome[1].counter, outcome[0].counter);
    EXPECT_TRUE(outcome[1].ram == outcome[0].ram) << "work RAM differs";
    EXPECT_EQ(outcome[1].marks, outcome[0].marks);
    EXPECT_TRUE(outcome[1].machine == outcome[0].machine) << "the machines differ";
  }
}

// The reads on a body's clocks (KitUnitClockReads: the kit's own, which
// call the register layer's read handed over, and the layer's, with the
// unit's read in line) against the paced full reads on the record, each way
// on a fresh machine over one program: after every read the value, the
// clock, the open bus, the bus address and the machine's clock; at the end
// the machine, the register counter and the refresh charge. The program reads the
// mode-7 product, the divider and multiplier, the status registers (their
// undriven bits from the data bus, the flags they clear), the H/V counter
// latch and the counters it holds, HVBJOY on a beam the guest's clock drives
// and one it does not, a joypad word, VRAM through its read port and a DMA
// channel; with block starts behind the machine's clock (one with a refresh
// line due only at the machine's clock), a refresh line due, HDMA running,
// banks $80, $BF, $7E (work RAM) and $C0, and the diagnostics unread.
TEST_F(RegsTest, ReadsOnABodysClocksLeaveWhatThePacedReadsLeave) {
  enum Kind : uint8_t { kStore, kRead, kRefresh, kArmed, kHeader, kDiagnostics, kBeamDriven };
  struct Step {
    Kind kind;
    uint8_t bytes, bank;
    uint16_t address, value;  // a read's value: the data bus before it
    uint32_t gap;             // the clock moves on by this much first
    uint32_t back;            // the instruction's start lies this far behind the clock
  };
  const Step program[] = {
      {kStore, 1, 0x00, 0x211B, 0x34, 40, 0},     {kStore, 1, 0x00, 0x211B, 0x12, 6, 0},
      {kStore, 1, 0x00, 0x211C, 0x9A, 6, 0},      {kRead, 2, 0x00, 0x2134, 0x21, 6, 4},
      {kRead, 1, 0x80, 0x2136, 0x21, 6, 0},       {kStore, 1, 0x00, 0x211C, 0x05, 700, 0},
      {kRead, 2, 0x00, 0x2134, 0x21, 6, 750},      // its start behind the machine's clock
      {kStore, 2, 0x00, 0x4204, 0x03E8, 6, 0},    {kStore, 1, 0x00, 0x4206, 0x07, 6, 0},
      {kRead, 2, 0x00, 0x4214, 0x42, 6, 0},       {kRead, 1, 0xBF, 0x4216, 0x42, 6, 0},
      {kRead, 1, 0x00, 0x4217, 0x42, 6, 0},       {kStore, 2, 0x00, 0x4202, 0x0C0B, 6, 0},
      {kRead, 2, 0x00, 0x4216, 0x42, 20, 0},      {kRead, 1, 0x00, 0x4210, 0x42, 6, 0},
      {kRead, 1, 0x00, 0x4211, 0x42, 6, 0},       {kRead, 2, 0x00, 0x4210, 0xFF, 6, 0},
      {kRead, 1, 0x00, 0x4212, 0x42, 400, 0},     {kBeamDriven, 0, 0, 0, 1, 0, 0},
      {kRead, 1, 0x00, 0x4212, 0x42, 900, 30},    {kRead, 1, 0x00, 0x2137, 0x21, 1300, 0},
      {kRead, 1, 0x00, 0x213C, 0x21, 6, 0},       {kRead, 1, 0x00, 0x213C, 0x21, 6, 0},
      {kRead, 2, 0x00, 0x213D, 0x21, 6, 0},       {kRead, 1, 0x00, 0x213F, 0x21, 6, 0},
      {kRead, 1, 0x00, 0x2121, 0x21, 6, 0},       // a write-only register
      {kRead, 2, 0x00, 0x4218, 0x42, 6, 0},       {kStore, 1, 0x00, 0x2115, 0x80, 6, 0},
      {kStore, 2, 0x00, 0x2116, 0x0000, 6, 0},    {kRead, 2, 0x00, 0x2139, 0x21, 6, 0},
      {kRead, 2, 0x00, 0x2139, 0x21, 6, 0},       {kStore, 2, 0x00, 0x4302, 0x1234, 6, 0},
      {kRead, 1, 0x00, 0x4303, 0x43, 6, 0},       {kRead, 2, 0x00, 0x4302, 0x43, 6, 0},
      {kRefresh, 0, 0, 0, 1300, 0, 0},            {kRead, 2, 0x00, 0x2134, 0x21, 100, 50},  // the refresh line due
      {kRead, 1, 0x00, 0x4214, 0x42, 30, 0},      {kStore, 1, 0x00, 0x4310, 0x00, 6, 0},
      {kStore, 1, 0x00, 0x4311, 0x0D, 6, 0},      {kStore, 2, 0x00, 0x4312, 0x0400, 6, 0},
      {kStore, 1, 0x00, 0x4314, 0x7E, 6, 0},      {kStore, 1, 0x00, 0x420C, 0x02, 6, 0},
      {kRead, 2, 0x00, 0x2134, 0x21, 300, 0},     // HDMA running, no refresh line due
      {kRead, 2, 0x00, 0x2134, 0x21, 1400, 8},    {kRead, 1, 0x00, 0x4212, 0x42, 2800, 0},
      {kStore, 1, 0x00, 0x420C, 0x00, 6, 0},      {kStore, 1, 0x00, 0x2121, 0x00, 100, 0},
      // A refresh line due at the machine's clock, not yet at the block start behind it.
      {kRefresh, 0, 0, 0, 1354, 0, 30},           {kRead, 1, 0x00, 0x2134, 0x21, 20, 50},
      {kRead, 1, 0x7E, 0x2134, 0x21, 6, 0},
      {kRead, 2, 0x7F, 0x4216, 0x42, 6, 0},       {kRead, 2, 0xC0, 0x2134, 0x21, 6, 0},
      // A refresh line due where the block headers' next event stands armed
      // for its quick step: the read takes the line's pause and arms the
      // next line's, line after line (each unit, a start behind the clock);
      // a header in between, two lines due at once, and a header at the end.
      {kArmed, 0, 0, 0, 1300, 0, 0},              {kRead, 2, 0x00, 0x2134, 0x21, 100, 30},
      {kHeader, 0, 0, 0, 0, 200, 0},              {kRead, 1, 0x00, 0x4214, 0x42, 1164, 0},
      {kRead, 2, 0x00, 0x4302, 0x43, 1364, 10},   {kRead, 1, 0x00, 0x4212, 0x42, 1300, 0},
      {kHeader, 0, 0, 0, 0, 200, 0},              {kHeader, 0, 0, 0, 0, 1300, 0},
      {kRead, 2, 0x00, 0x2139, 0x21, 1300, 0},    {kRead, 1, 0x00, 0x2137, 0x21, 2800, 0},
      {kRead, 2, 0x00, 0x4216, 0x42, 1350, 0},    {kHeader, 0, 0, 0, 0, 1400, 0},
      // HDMA switched on after the event was armed: the pauses' full way.
      {kArmed, 0, 0, 0, 1200, 0, 0},              {kStore, 1, 0x00, 0x420C, 0x02, 6, 0},
      {kRead, 1, 0x00, 0x2134, 0x21, 300, 0},     {kRead, 2, 0x00, 0x4302, 0x43, 300, 0},
      {kStore, 1, 0x00, 0x420C, 0x00, 6, 0},      {kHeader, 0, 0, 0, 0, 1400, 0},
      {kBeamDriven, 0, 0, 0, 0, 0, 0},            {kDiagnostics, 0, 0, 0, 0, 0, 0},
      {kRead, 2, 0x00, 0x4214, 0x42, 6, 0},       {kRead, 1, 0x00, 0x4212, 0x42, 90000, 30},
      {kRead, 2, 0x00, 0x2134, 0x21, 6, 0},
  };
  const auto snapshot = machine_snapshot;
  const auto clock_read = [](const KitUnitClockReads& t, const Step& st) {
    const KitRegUnit unit = kit_register_unit(st.address, st.bytes);
    return unit == KitRegUnit::kPpu   ? (st.bytes == 1 ? t.ppu : t.ppu_word)
           : unit == KitRegUnit::kCpu ? (st.bytes == 1 ? t.cpu : t.cpu_word)
                                      : (st.bytes == 1 ? t.dma : t.dma_word);
  };
  struct Outcome {
    // After every read: the value, the clock, the open bus, the bus
    // address, the machine's clock.
    std::vector<uint64_t> values, clocks, open_bus, bus_addresses, machine_clocks;
    std::vector<uint8_t> snapshot;
    uint64_t counter, refresh_upto, refresh_phase;
  } outcome[3];
  const char* const way_name[] = {"the record", "the kit's own", "the register layer's"};
  for (int way = 0; way < 3; way++) {
    SCOPED_TRACE(way_name[way]);
    TearDown();
    SetUp();
    for (uint32_t i = 0; i < 0x200; i++) g_ram[0x0200 + i] = uint8_t(i * 7 + 3);
    for (uint32_t i = 0; i < 0x100; i++) g_ram[0x02100 + i] = uint8_t(i * 5 + 1);  // $7E:2100
    for (uint32_t i = 0; i < 0x100; i++) g_ram[0x14200 + i] = uint8_t(i * 3 + 2);  // $7F:4200
    const uint8_t table[] = {0x03, 0x11, 0x04, 0x22, 0x02, 0x33, 0x00};
    for (uint32_t i = 0; i < sizeof table; i++) g_ram[0x0400 + i] = table[i];
    for (uint16_t w = 0; w < 4; w++) g_ppu->vram[w] = uint16_t(0x1111 * (w + 1));
    g_kit_dma_hold = {};
    g_refresh_charged_upto = 0;
    g_hot_path.refresh_phase = 0;
    kit_link_unit_clock_reads(nullptr);
    const KitUnitClockReads layer = unit_clock_reads_for(ReadRegOpenBus);
    ASSERT_NE(layer.ppu_word, nullptr);
    const KitUnitClockReads& t = way == 1 ? g_kit_unit_clock_reads : layer;
    const uint64_t counter = g_main_cpu_cycles_estimate;
    Outcome& o = outcome[way];
    for (const Step& st : program) {
      g_cpu.master_cycles += st.gap;
      switch (st.kind) {
        case kRefresh:
          g_refresh_charged_upto = g_cpu.master_cycles - st.back;
          g_hot_path.refresh_phase = st.value;
          kit_next_event_reset();
          continue;
        case kArmed:
          kit_deadline_reached(&g_cpu);  // a first poll finds the deadline's diagnostics off
          snes_refresh_state_set(st.value, g_cpu.master_cycles);
          WatchdogCheck();  // the line credit
          kit_next_event_arm();
          EXPECT_NE(g_kit_next_event.line_end, 0u) << "armed for the quick step";
          continue;
        case kHeader:
          // A block header: the quick step where the event stands armed for
          // it, else the full step.
          g_cpu.block_start_master = g_cpu.master_cycles;
          if (kit_next_event_due_at(g_cpu.master_cycles)) {
            if (const uint64_t after = kit_event_quick(g_cpu.master_cycles)) g_cpu.master_cycles = after;
            else kit_event_step(&g_cpu);
          }
          o.clocks.push_back(g_cpu.master_cycles);
          continue;
        case kDiagnostics: recomp_hw_reset_diagnostics(); continue;
        case kBeamDriven: snes_set_beam_clock_driven(st.value); continue;
        case kStore:
          g_cpu.block_start_master = g_cpu.master_cycles;
          if (st.bytes == 1) cpu_write8_paced_full(&g_cpu, st.bank, st.address, uint8_t(st.value));
          else cpu_write16_paced_full(&g_cpu, st.bank, st.address, st.value);
          continue;
        case kRead: break;
      }
      const uint64_t block_start = g_cpu.master_cycles - st.back;
      const uint8_t bus = uint8_t(st.value);
      uint16_t value;
      if (way == 0) {
        g_cpu.block_start_master = block_start;
        g_cpu.open_bus = bus;
        value = st.bytes == 1 ? cpu_read8_paced_full(&g_cpu, st.bank, st.address)
                              : cpu_read16_paced_full(&g_cpu, st.bank, st.address);
      } else {
        const KitClockRead r = clock_read(t, st)(&g_cpu, g_cpu.master_cycles, block_start, st.bank, st.address, bus);
        g_cpu.master_cycles = r.clock;
        value = uint16_t(r.value);
        EXPECT_EQ(r.value >> 16, 0u);
        g_cpu.open_bus = uint8_t(value >> 8 * (st.bytes - 1));  // what the body leaves
      }
      o.values.push_back(value);
      o.clocks.push_back(g_cpu.master_cycles);
      o.open_bus.push_back(g_cpu.open_bus);
      o.bus_addresses.push_back(*g_recomp_bus.cpu_bus_addr);
      o.machine_clocks.push_back(g_snes->master_clock);
    }
    o.snapshot = snapshot();
    o.counter = g_main_cpu_cycles_estimate - counter;
    snes_refresh_state_get(&o.refresh_phase, &o.refresh_upto);  // as the last header leaves it
  }
  // The program reads what it set up: the products and the quotient.
  ASSERT_GE(outcome[0].values.size(), 4u);
  EXPECT_EQ(outcome[0].values[0], uint16_t(0x1234 * -102));  // M7B is signed
  EXPECT_EQ(outcome[0].values[3], 1000 / 7);
  for (int way = 1; way < 3; way++) {
    SCOPED_TRACE(way_name[way]);
    EXPECT_EQ(outcome[way].values, outcome[0].values);
    EXPECT_EQ(outcome[way].clocks, outcome[0].clocks);
    EXPECT_EQ(outcome[way].open_bus, outcome[0].open_bus);
    EXPECT_EQ(outcome[way].bus_addresses, outcome[0].bus_addresses);
    EXPECT_EQ(outcome[way].machine_clocks, outcome[0].machine_clocks);
    EXPECT_EQ(outcome[way].counter, outcome[0].counter);
    // The refresh state as a later charge reads it: the clock of the last
    // line's refresh point (how far the phase was moved on to a header's
    // clock without a line changes nothing there).
    EXPECT_EQ(outcome[way].refresh_upto != 0, outcome[0].refresh_upto != 0);
    EXPECT_EQ(outcome[way].refresh_upto - outcome[way].refresh_phase,
              outcome[0].refresh_upto - outcome[0].refresh_phase);
    EXPECT_TRUE(snapshots_agree(outcome[way].snapshot, outcome[0].snapshot));
  }
}

namespace unit_log {
std::vector<std::string> stores;
void note(const char* who, uint16_t address, uint16_t value) {
  char line[40];
  std::snprintf(line, sizeof line, "%s %04X=%04X", who, address, value);
  stores.push_back(line);
}
void ppu(uint16_t a, uint8_t v) { note("ppu", a, v); }
void cpu(uint16_t a, uint8_t v) { note("cpu", a, v); }
void dma(uint16_t a, uint8_t v) { note("dma", a, v); }
void ppu_word(uint16_t a, uint16_t v) { note("ppu_word", a, v); }
void cpu_word(uint16_t a, uint16_t v) { note("cpu_word", a, v); }
void dma_word(uint16_t a, uint16_t v) { note("dma_word", a, v); }
void write(uint16_t a, uint8_t v) { note("write", a, v); }
void write_word(uint16_t a, uint16_t v) { note("write_word", a, v); }
uint8_t read(uint16_t a, uint8_t bus) {
  note("read", a, bus);
  return uint8_t(a);
}
}  // namespace unit_log

// Native code's paced stores reach each register through its unit's store
// where both bytes lie in the unit, else through the register layer's plain
// function; each byte takes 6 master clocks. A program that wraps the
// register layer gets its wrap in every field, and kit_link_machine puts
// the stand-ins back (they call what it handed over).
TEST_F(RegsTest, PacedStoresReachEachRegisterThroughItsUnit) {
  KitMachineLinks links = g_kit_machine;
  links.write_reg = unit_log::write;
  links.write_reg_word = unit_log::write_word;
  kit_link_machine(&links);
  const KitRegisterUnits logged{unit_log::ppu,      unit_log::cpu,      unit_log::dma,
                                unit_log::ppu_word, unit_log::cpu_word, unit_log::dma_word};
  kit_link_register_units(&logged);
  cpu_bus_settle();  // the diagnostics read: no store takes the full way for them
  struct Case {
    int bytes;
    uint16_t address;
    const char* store;
  };
  const Case cases[] = {
      {1, 0x2100, "ppu 2100=00A5"},      {1, 0x213F, "ppu 213F=00A5"},      {1, 0x2140, "write 2140=00A5"},
      {1, 0x2180, "write 2180=00A5"},    {1, 0x4200, "cpu 4200=00A5"},      {1, 0x420B, "cpu 420B=00A5"},
      {1, 0x421F, "cpu 421F=00A5"},      {1, 0x4220, "write 4220=00A5"},    {1, 0x4300, "dma 4300=00A5"},
      {1, 0x437F, "dma 437F=00A5"},      {1, 0x4380, "write 4380=00A5"},    {2, 0x2118, "ppu_word 2118=C3A5"},
      {2, 0x213E, "ppu_word 213E=C3A5"}, {2, 0x213F, "write_word 213F=C3A5"}, {2, 0x2140, "write_word 2140=C3A5"},
      {2, 0x4202, "cpu_word 4202=C3A5"}, {2, 0x421E, "cpu_word 421E=C3A5"}, {2, 0x421F, "write_word 421F=C3A5"},
      {2, 0x4302, "dma_word 4302=C3A5"}, {2, 0x437E, "dma_word 437E=C3A5"}, {2, 0x437F, "write_word 437F=C3A5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.store);
    for (uint8_t bank : {0x00, 0x80, 0xBF}) {
      unit_log::stores.clear();
      const uint64_t before = g_cpu.master_cycles;
      if (c.bytes == 1) cpu_write8_paced(s, bank, c.address, 0xA5);
      else cpu_write16_paced(s, bank, c.address, 0xC3A5);
      EXPECT_EQ(g_cpu.master_cycles - before, 6u * c.bytes);
      EXPECT_EQ(g_cpu.open_bus, c.bytes == 1 ? 0xA5 : 0xC3);
      ASSERT_EQ(unit_log::stores.size(), 1u);
      EXPECT_EQ(unit_log::stores[0], c.store);
    }
  }
  // The stores on a body's clocks reach the units handed over too; a wrapped
  // layer gives none of its own.
  unit_log::stores.clear();
  g_kit_unit_clock_stores.ppu_word(&g_cpu, g_cpu.master_cycles, g_cpu.master_cycles, 0x00, 0x2118, 0x1234);
  g_kit_unit_clock_stores.cpu(&g_cpu, g_cpu.master_cycles, g_cpu.master_cycles, 0x80, 0x4202, 0x56);
  EXPECT_EQ(unit_log::stores, (std::vector<std::string>{"ppu_word 2118=1234", "cpu 4202=0056"}));
  const KitUnitClockStores wrapped_clock = unit_clock_stores_for(unit_log::write, unit_log::write_word);
  for (auto f : {wrapped_clock.ppu, wrapped_clock.cpu, wrapped_clock.dma, wrapped_clock.ppu_word, wrapped_clock.cpu_word,
                 wrapped_clock.dma_word})
    EXPECT_EQ(f, nullptr);
  const KitRegisterUnits wrapped = register_units_for(unit_log::write, unit_log::write_word);
  for (auto f : {wrapped.ppu, wrapped.cpu, wrapped.dma}) EXPECT_EQ(f, unit_log::write);
  for (auto f : {wrapped.ppu_word, wrapped.cpu_word, wrapped.dma_word}) EXPECT_EQ(f, unit_log::write_word);
  // The reads on a body's clocks: after kit_link_machine the kit's own,
  // which reach the read handed over; a wrapped layer gives none of its own.
  links.read_reg_open_bus = unit_log::read;
  kit_link_machine(&links);
  unit_log::stores.clear();
  EXPECT_EQ(g_kit_unit_clock_reads.ppu_word(&g_cpu, g_cpu.master_cycles, g_cpu.master_cycles, 0x00, 0x2134, 0x21).value,
            0x3534u);
  EXPECT_EQ(g_kit_unit_clock_reads.cpu(&g_cpu, g_cpu.master_cycles, g_cpu.master_cycles, 0x80, 0x4212, 0x42).value,
            0x12u);
  EXPECT_EQ(unit_log::stores, (std::vector<std::string>{"read 2134=0021", "read 2135=0034", "read 4212=0042"}));
  const KitUnitClockReads wrapped_reads = unit_clock_reads_for(unit_log::read);
  for (auto f : {wrapped_reads.ppu, wrapped_reads.cpu, wrapped_reads.dma, wrapped_reads.ppu_word,
                 wrapped_reads.cpu_word, wrapped_reads.dma_word})
    EXPECT_EQ(f, nullptr);
  unit_log::stores.clear();
  cpu_write8_paced(s, 0x00, 0x2105, 0x01);
  cpu_write16_paced(s, 0x00, 0x4302, 0x1234);
  EXPECT_EQ(unit_log::stores, (std::vector<std::string>{"write 2105=0001", "write_word 4302=1234"}));
  snes_link_kit_machine();
}

TEST_F(RegsTest, VramWordWritesFeedTheWidescreenShadow) {
  // BG1's map at $1000 across two screens; the view in world block 1. A
  // word stored through the register layer, then on a body's clocks (after
  // VMADD, whose sync notes the line: the data word's is answered in line),
  // the address stepping after the high byte (one entry) or the low byte
  // (the two bytes split over two entries).
  const uint16_t address = 0x1000 + 0x400 + 3 * 32 + 6;  // second screen, row 3, column 6
  for (const bool on_clocks : {false, true}) {
    for (const uint8_t vmain : {0x80, 0x00}) {
      SCOPED_TRACE(testing::Message() << "on a body's clocks " << on_clocks << ", VMAIN $" << std::hex << int(vmain));
      TearDown();
      SetUp();
      WriteReg(0x2107, 0x11);  // BG1's map at $1000, two screens wide
      WsShadowReset();
      WsShadowSetWorld(0, 256 + 16, 0);
      WsShadowFrame(g_ppu);
      WriteReg(0x2115, vmain);
      if (on_clocks) {
        const KitUnitClockStores layer = unit_clock_stores_for(WriteReg, WriteRegWord);
        for (const auto& [offset, value] : {std::pair<uint16_t, uint16_t>{0x2116, address}, {0x2118, 0x0CAB}}) {
          const uint64_t at = g_cpu.master_cycles + 30;
          g_cpu.master_cycles = layer.ppu_word(&g_cpu, at, at, 0x00, offset, value);
        }
      } else {
        g_ppu->vram_addr = address;
        WriteRegWord(0x2118, 0x0CAB);
      }
      uint16_t entry = 0;
      EXPECT_EQ(WsShadowLookupWorldTile(0, 32 + 6, 3, &entry), 1);
      EXPECT_EQ(entry, vmain ? 0x0CAB : 0x00AB);
      if (!vmain) {
        EXPECT_EQ(WsShadowLookupWorldTile(0, 32 + 7, 3, &entry), 1);
        EXPECT_EQ(entry, 0x0C00);
      }
      WsShadowReset();
      WsShadowFrame(g_ppu);
      EXPECT_EQ(g_ppu_taps.ws_shadow_feed, 0);
    }
  }
}

TEST_F(RegsTest, WithoutAMachineRegistersAreOpenBusAndRomIsZeros) {
  Snes* keep = g_snes;
  g_snes = nullptr;
  EXPECT_EQ(ReadRegOpenBus(0x2100, 0x33), 0x33);
  EXPECT_EQ(ReadRegOpenBus(0x4214, 0x34), 0x34);
  g_cpu.open_bus = 0x44;
  EXPECT_EQ(ReadRegWord(0x2140), 0x4444);
  WriteReg(0x2140, 1);  // the port layer has no APU to give it to
  WriteReg(0x4200, 0x80);
  WriteRegWord(0x2118, 0x1234);
  const uint8_t* p = RomPtr(0x808000);
  g_snes = keep;
  EXPECT_EQ(p, g_rom);  // off rails answers the start of ROM
  EXPECT_EQ(g_snes->nmi_enabled, 0);
  EXPECT_TRUE(calls.port_writes.empty());
}

// ---------------------------------------------------------------- ROM pointers

TEST_F(RegsTest, RomPointersFollowTheCartridgeMapping) {
  EXPECT_EQ(RomPtr(0x808000), g_rom);
  EXPECT_EQ(RomPtr(0x008002), g_rom + 2);
  EXPECT_EQ(RomPtr(0xBFFFFF), g_rom + 0x1FFFFF);
  EXPECT_EQ(*RomPtr(0xBFFFFF), 0x5E);
  EXPECT_EQ(RomPtr(0x408000), g_rom);  // bank $40 wraps to the start of a 2 MiB image
  EXPECT_EQ(SnesRomPtr(0x808001), g_rom + 1);
  EXPECT_EQ(g_fail, 0);
}

TEST_F(RegsTest, OffRailsAnswersTheStartOfRomAndReportsOnce) {
  setenv("VELKOR_OFFRAILS_STDERR", "1", 1);
  g_cpu.PB = 0x80;
  g_cpu.DB = 0x7E;
  g_cpu.S = 0x1FE0;
  g_last_recomp_func = "Race_Draw";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RomPtr(0x7E1000), g_rom);
  EXPECT_EQ(g_fail, 1);
  EXPECT_EQ(RomPtr(0x701000), g_rom);  // save RAM is no ROM either
  EXPECT_EQ(RomPtr(0x001000), g_rom);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "[off-rails-romptr] addr=$7E1000 PB=$80 DB=$7E S=$1FE0 func=Race_Draw interp=$000000\n");
}

TEST_F(RegsTest, OffRailsMessageSwitch) {
  struct Case {
    const char* value;  // null: unset
    bool prints;
  };
  const Case cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"00", false}, {"1", true}, {"yes", true}};
  for (const Case& c : cases) {
    g_fail = 0;
    if (c.value) setenv("VELKOR_OFFRAILS_STDERR", c.value, 1);
    else unsetenv("VELKOR_OFFRAILS_STDERR");
    runtime_switches_mark_unread();  // the switches are taken at the next look
    ::testing::internal::CaptureStderr();
    RomPtr(0x7F0000);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(!err.empty(), c.prints) << (c.value ? c.value : "(unset)");
    EXPECT_EQ(g_fail, 1);
  }
}

TEST_F(RegsTest, RomWordReadsAtTheEndOfTheImageStayInBounds) {
  // $BF:FFFF and $FF:FFFF are the last byte of the image; the high byte is
  // taken from the address that follows in the bank, never from past the
  // end of the ROM buffer (the sanitizer build checks the reads).
  EXPECT_EQ(cpu_read16(s, 0xBF, 0xFFFF) & 0xFF, 0x5E);
  EXPECT_EQ(cpu_read16_paced(s, 0xFF, 0xFFFF) & 0xFF, 0x5E);
  EXPECT_EQ(cpu_read16(s, 0xFF, 0xFFFF) & 0xFF, 0x5E);
  // The interpreter's word reads of ROM are two byte reads.
  uint16_t out = 0;
  EXPECT_FALSE(bridge_bus_read_word(s, 0xFFFFFF, 0xFF0000, &out));
}

TEST_F(RegsTest, IndirectPointersReachWorkRamAndRom) {
  EXPECT_EQ(IndirPtr_Slow(0x7E0000, 0x10), &g_ram[0x10]);
  EXPECT_EQ(IndirPtr_Slow(0x7EFFFF, 2), &g_ram[0x10001]);  // the 24-bit sum crosses into $7F
  EXPECT_EQ(IndirPtr_Slow(0x001000, 0x10), &g_ram[0x1010]);
  EXPECT_EQ(IndirPtr_Slow(0x811000, 0), &g_ram[0x1000]);  // the low-RAM mirror
  EXPECT_EQ(IndirPtr_Slow(0x808000, 1), g_rom + 1);
  EXPECT_EQ(g_fail, 0);
  EXPECT_EQ(IndirPtr_Slow(0x006000, 0), g_rom);  // nothing there
  EXPECT_EQ(g_fail, 1);
}

TEST_F(RegsTest, UnreachableMarksWorkRam) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(Unreachable(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Unreachable!\n");
  EXPECT_EQ(g_ram[0x1FFFF], 1);
  uint8_t a[4] = {1, 2, 3, 4}, b[4] = {};
  MemCpy(b, a, 4);
  EXPECT_EQ(b[3], 4);
}

}  // namespace
