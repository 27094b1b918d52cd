// The machine bus: work RAM and its data port, B bus, APU ports, CPU and DMA
// registers, and the cartridge behind every write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "snes/apu.h"
#include "snes/cart.h"
#include "snes/snes.h"
#include "snes/superfx.h"
#include "tests/snes/machine_fixture.h"

namespace {

struct WramLog {
  uint32_t address;
  uint8_t value;
  std::string tag;
};
std::vector<WramLog> g_wram_log;

class Bus : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    g_wram_log.clear();
    snes_set_wram_write_log_hook(
        [](uint32_t address, uint8_t value, const char* tag) { g_wram_log.push_back({address, value, tag}); });
    // A 64 KB LoROM cartridge with 8 KB of save RAM; ROM byte n = n & $FF ^ n >> 8.
    std::vector<uint8_t> rom(0x10000);
    for (size_t i = 0; i < rom.size(); i++) rom[i] = uint8_t(i ^ (i >> 8));
    ASSERT_TRUE(cart_load(snes_->cart, kCartLoRom, rom.data(), uint32_t(rom.size()), 0x2000));
  }
};

TEST_F(Bus, WorkRamAndItsMirror) {
  snes_write(snes_, 0x7E1234, 0x11);
  snes_write(snes_, 0x7F0001, 0x22);
  snes_write(snes_, 0x801FFF, 0x33);  // low 8 KB mirror in a system bank
  EXPECT_EQ(wram_[0x1234], 0x11);
  EXPECT_EQ(wram_[0x10001], 0x22);
  EXPECT_EQ(wram_[0x1FFF], 0x33);
  EXPECT_EQ(snes_read(snes_, 0x001234), 0x11);
  EXPECT_EQ(snes_read(snes_, 0x3F1234), 0x11);
  EXPECT_EQ(snes_read(snes_, 0x7FFFFF), 0);
  EXPECT_EQ(snes_read(snes_, 0x7F0001), 0x22);
  // Banks with bit 6 set are cartridge space, even below $2000.
  EXPECT_EQ(snes_read(snes_, 0x401234), cart_read(snes_->cart, 0x40, 0x1234));
  ASSERT_EQ(g_wram_log.size(), 3u);
  EXPECT_EQ(g_wram_log[0].tag, "snes_write");
  EXPECT_EQ(g_wram_log[1].address, 0x10001u);
  EXPECT_EQ(g_wram_log[2].tag, "snes_write_mirror");
}

TEST_F(Bus, WramDataPort) {
  snes_write(snes_, 0x002181, 0xFF);
  snes_write(snes_, 0x002182, 0xFF);
  snes_write(snes_, 0x002183, 0xFF);  // only bit 0 counts
  EXPECT_EQ(snes_->wram_port_addr, 0x1FFFFu);
  snes_write(snes_, 0x002180, 0xAB);  // $1FFFF, then wraps to 0
  EXPECT_EQ(wram_[0x1FFFF], 0xAB);
  EXPECT_EQ(snes_->wram_port_addr, 0u);
  ASSERT_EQ(g_wram_log.size(), 1u);
  EXPECT_EQ(g_wram_log[0].tag, "wmdata");
  wram_[0] = 0x5A;
  wram_[1] = 0x5B;
  EXPECT_EQ(snes_read(snes_, 0x802180), 0x5A);
  EXPECT_EQ(snes_readBBus(snes_, 0x80), 0x5B);
  EXPECT_EQ(snes_->wram_port_addr, 2u);
  // The address registers themselves read 0, like the rest up to $21FF.
  for (uint32_t address : {0x2181u, 0x2183u, 0x21FFu}) EXPECT_EQ(snes_read(snes_, address), 0);
}

TEST_F(Bus, PpuRegistersGoThroughTheBBus) {
  g_calls.ppu_read_value = 0x77;
  EXPECT_EQ(snes_read(snes_, 0x00213F), 0x77);
  snes_write(snes_, 0x802118, 0x12);
  snes_writeBBus(snes_, 0x19, 0x34);
  ASSERT_EQ(g_calls.ppu_writes.size(), 2u);
  EXPECT_EQ(g_calls.ppu_writes[0].address, 0x2118);
  EXPECT_EQ(g_calls.ppu_writes[1].address, 0x2119);
  EXPECT_EQ(g_calls.ppu_reads, std::vector<uint8_t>{0x3F});
}

TEST_F(Bus, ApuPortsSyncBeforeReadingAndQueueWrites) {
  snes_->apu->out_ports[1] = 0xBB;
  snes_->apu->out_ports[3] = 0xDD;
  EXPECT_EQ(snes_read(snes_, 0x002141), 0xBB);
  EXPECT_EQ(snes_read(snes_, 0x00217F), 0xDD);  // mirrors every four
  EXPECT_EQ(snes_readBBus(snes_, 0x45), 0xBB);
  EXPECT_EQ(g_calls.apu_syncs, 3);
  // The read observers may replace the value; they see the $21xx address.
  uint16_t seen = 0;
  g_calls.port_observer = [&](uint16_t address, uint8_t value) {
    seen = address;
    return uint8_t(value + 1);
  };
  EXPECT_EQ(snes_read(snes_, 0x002143), 0xDE);
  EXPECT_EQ(seen, 0x2143);
  snes_write(snes_, 0x002140, 0x01);
  snes_write(snes_, 0x00217E, 0x02);
  snes_writeBBus(snes_, 0x42, 0x03);
  ASSERT_EQ(g_calls.apu_writes.size(), 3u);
  EXPECT_EQ(g_calls.apu_writes[0].address, 0x2140);
  EXPECT_EQ(g_calls.apu_writes[1].address, 0x217E);
  EXPECT_EQ(g_calls.apu_writes[2].address, 0x2142);
  EXPECT_EQ(g_calls.apu_writes[2].value, 0x03);
}

TEST_F(Bus, DmaRegisters) {
  snes_write(snes_, 0x004372, 0x9A);
  EXPECT_EQ(snes_read(snes_, 0x804372), 0x9A);
  // $4380 and up are not DMA registers: cartridge (open here, 0).
  EXPECT_EQ(snes_read(snes_, 0x004380), 0);
}

// $4210-$4212 drive only some of their bits; the rest are the last byte on
// the data bus, so `BIT $4210` takes V from the address byte $42.
TEST_F(Bus, StatusRegistersLeaveUndrivenBitsToTheOpenBus) {
  snes_set_beam_clock_driven(1);  // $4212 answers from the beam as it stands
  struct Case {
    uint16_t reg;
    bool flag;  // the NMI flag ($4210) or the IRQ flag ($4211) set first
    uint8_t open_bus;
    uint8_t want;
  };
  const Case cases[] = {
      {0x4210, false, 0x00, 0x02}, {0x4210, false, 0x42, 0x42}, {0x4210, true, 0xFF, 0xF2},
      {0x4210, true, 0x00, 0x82},  {0x4211, false, 0x42, 0x42}, {0x4211, true, 0xFF, 0xFF},
      {0x4211, true, 0x00, 0x80},  {0x4212, false, 0xFF, 0x3E}, {0x4212, false, 0x42, 0x02},
  };
  for (const Case& c : cases) {
    Place(100, 10);  // a visible line before its horizontal blank, no automatic read
    snes_->auto_joy_timer = 0;
    snes_->nmi_flag = c.reg == 0x4210 && c.flag;
    snes_->in_nmi = 0;
    snes_->irq_flag = c.reg == 0x4211 && c.flag;
    EXPECT_EQ(snes_readIo(snes_, c.reg, c.open_bus), c.want)
        << std::hex << c.reg << " open bus " << int(c.open_bus) << " flag " << c.flag;
  }
  // Reading clears the flag; the version bits stay.
  snes_->nmi_flag = 1;
  snes_readIo(snes_, 0x4210, 0);
  EXPECT_EQ(snes_readIo(snes_, 0x4210, 0), 0x02);
  // The machine's own path (DMA reading the A bus) has no open bus to give.
  EXPECT_EQ(snes_read(snes_, 0x004211) & 0x7F, 0);
}

TEST_F(Bus, EveryWriteEndsInTheCartridge) {
  // LoROM save RAM in banks $70-$7D.
  snes_write(snes_, 0x770005, 0x42);
  EXPECT_EQ(snes_read(snes_, 0x702005), 0x42);
  EXPECT_EQ(snes_->cart->sram[5], 0x42);
  // ROM reads through the bus.
  EXPECT_EQ(snes_read(snes_, 0x008000), 0x00);
  EXPECT_EQ(snes_read(snes_, 0x018123), uint8_t(0x8123 ^ 0x81));
  // $4017 is read-only on the CPU side: a write only reaches the cartridge.
  snes_write(snes_, 0x004017, 0x01);
  EXPECT_EQ(snes_->joy_strobe, 0);
  snes_write(snes_, 0x004016, 0x01);
  EXPECT_EQ(snes_->joy_strobe, 1);
}

// DMA's bulk reads give what snes_read gives byte by byte, on plain LoROM
// and HiROM boards (images of a power-of-two size and not, with and without
// save RAM) from starts at the ends of half-banks, banks and the image, in
// save RAM, the I/O range and work RAM; a board with a chip reads its ROM
// byte by byte.
TEST_F(Bus, ReadRunsAgreeWithSingleReads) {
  struct Board {
    int kind;
    uint32_t rom_size, sram_size;
  };
  const Board boards[] = {{kCartLoRom, 0x20000, 0x2000}, {kCartLoRom, 0x18000, 0},    {kCartHiRom, 0x40000, 0x2000},
                          {kCartHiRom, 0x30000, 0},      {kCartLoRom, 0x4000, 0},     {kCartHiRom, 0x6000, 0},
                          {kCartDsp1, 0x20000, 0}};
  const uint32_t starts[] = {0x008000, 0x00FFF0, 0x01FFFF, 0x03FF00, 0x400000, 0x407FF0, 0x40FFF0, 0x700000,
                             0x7D7FF8, 0x80FFFF, 0x3F7FF0, 0x206000, 0xC0FFF8, 0xC2FF00, 0xFFFFFF, 0x012000,
                             0x004200, 0x001FF0, 0x7E0100, 0x7FFFF0, 0xF00010, 0x5FFFF0, 0x00BFF0, 0xC05FF0};
  for (const Board& b : boards) {
    std::vector<uint8_t> rom(b.rom_size);
    for (size_t i = 0; i < rom.size(); i++) rom[i] = uint8_t(i * 7 ^ (i >> 9));
    ASSERT_TRUE(cart_load(snes_->cart, b.kind, rom.data(), b.rom_size, b.sram_size));
    for (uint32_t i = 0; i < b.sram_size; i++) snes_->cart->sram[i] = uint8_t(0xA5 ^ i);
    for (uint32_t start : starts) {
      SCOPED_TRACE(testing::Message() << "kind " << b.kind << " rom " << b.rom_size << " start " << std::hex << start);
      std::vector<uint8_t> out(0x300, 0xEE);
      const uint32_t n = snes_read_run(snes_, uint8_t(start >> 16), uint16_t(start), uint32_t(out.size()), out.data());
      ASSERT_LE(n, out.size());
      for (uint32_t i = 0; i < n; i++)
        ASSERT_EQ(out[i], snes_read(snes_, (start & 0xFF0000) | uint16_t(start + i))) << "byte " << i;
      const bool plain_rom = b.kind != kCartDsp1 && cart_getRomPtr(snes_->cart, uint8_t(start >> 16), uint16_t(start));
      const bool wram = (start >> 17) == 0x3F || (!(start & 0x400000) && uint16_t(start) < 0x2000);
      EXPECT_EQ(n > 0, plain_rom || wram);
    }
  }
}

// A Super FX board's RAM (banks $70-$71 and the window at $6000-$7FFF of
// the system banks) reads in runs while the CPU owns it, to the end of the
// RAM, the bank or the window; while the GSU runs with the RAM bus, and past
// the end of the RAM, it reads byte by byte.
TEST_F(Bus, SuperFxRamReadsInRunsWhileTheCpuOwnsIt) {
  std::vector<uint8_t> rom(0x80000);
  for (size_t i = 0; i < rom.size(); i++) rom[i] = uint8_t(i * 3 ^ (i >> 8));
  for (uint32_t ram_size : {0x10000u, 0x20000u, 0x18000u}) {
    ASSERT_TRUE(cart_load(snes_->cart, kCartSuperFx, rom.data(), uint32_t(rom.size()), ram_size));
    SuperFx* sfx = snes_->cart->superfx;
    ASSERT_NE(sfx, nullptr);
    for (uint32_t i = 0; i < ram_size; i++) snes_->cart->sram[i] = uint8_t(0x5A ^ i ^ (i >> 11));
    for (bool gsu_owns : {false, true}) {
      if (gsu_owns) {
        sfx->s.sfr |= kSfrGo;
        sfx->s.scmr |= 0x08;
      }
      for (uint32_t start : {0x700000u, 0x70FFF0u, 0x710100u, 0x71FFFFu, 0x006000u, 0x007FF0u, 0x3F7000u, 0x806123u}) {
        SCOPED_TRACE(testing::Message() << "ram " << std::hex << ram_size << " start " << start << " gsu " << gsu_owns);
        std::vector<uint8_t> out(0x300, 0xEE);
        const uint32_t n = snes_read_run(snes_, uint8_t(start >> 16), uint16_t(start), uint32_t(out.size()), out.data());
        ASSERT_LE(n, out.size());
        const bool window = !(start & 0x400000);
        const uint32_t offset = window ? start & 0x1FFF : start & 0x1FFFF;
        EXPECT_EQ(n > 0, !gsu_owns && (offset & sfx->ram_mask) < ram_size);
        for (uint32_t i = 0; i < n; i++)
          ASSERT_EQ(out[i], snes_read(snes_, (start & 0xFF0000) | uint16_t(start + i))) << "byte " << i;
        if (uint16_t(start) >= 0x6000 && uint16_t(start) < 0x8000) {
          EXPECT_LE(n, 0x8000u - uint16_t(start));
        }
        EXPECT_LE(n, 0x10000u - uint16_t(start));
      }
    }
  }
}

TEST_F(Bus, SwapInputBits) {
  EXPECT_EQ(SwapInputBits(0x0001), 0x8000);
  EXPECT_EQ(SwapInputBits(0x0801), 0x8010);
  EXPECT_EQ(SwapInputBits(0x1234), 0x2C48);
  for (uint32_t w = 0; w < 0x10000; w += 97) EXPECT_EQ(SwapInputBits(SwapInputBits(uint16_t(w))), w);
}

}  // namespace
