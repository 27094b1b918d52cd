// The register record and the paced bus: reset values, flag forms, access
// times by region, work-RAM wrap, register routing, open bus, save RAM,
// cartridge windows and the address write log.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/guest_ops.h"
#include "runtime/routine_kit.h"
#include "tests/runtime/kit_fixture.h"

namespace {

using kit_doubles::reg_log;

// A cartridge for the seam: records what reaches it, answers $C0 | low
// offset bits, maps ROM LoROM-style over a small image.
struct FakeCart {
  uint32_t bus_addr = 0;
  std::vector<uint32_t> reads, writes;
  std::vector<uint8_t> rom = std::vector<uint8_t>(0x10000, 0);
};
FakeCart* g_fake;

uint8_t fake_read(void* cart, uint8_t bank, uint16_t offset) {
  static_cast<FakeCart*>(cart)->reads.push_back(uint32_t(bank) << 16 | offset);
  return uint8_t(0xC0 | (offset & 0x0F));
}
void fake_write(void* cart, uint8_t bank, uint16_t offset, uint8_t value) {
  static_cast<FakeCart*>(cart)->writes.push_back(uint32_t(bank) << 16 | offset);
}
const uint8_t* fake_rom_ptr(void* cart, uint8_t bank, uint16_t offset) {
  FakeCart* c = static_cast<FakeCart*>(cart);
  if (offset < 0x8000) return nullptr;
  return &c->rom[((uint32_t(bank & 0x7F) << 15) | (offset & 0x7FFF)) % c->rom.size()];
}

class BusTest : public KitTest {
 protected:
  void connect(RecompBoard board) {
    g_fake = &cart_;
    RecompBusBackend b{};
    b.snes = &cart_;  // any non-null machine
    b.cart = &cart_;
    b.board = board;
    b.cpu_bus_addr = &cart_.bus_addr;
    b.cart_read = fake_read;
    b.cart_write = fake_write;
    b.cart_rom_ptr = fake_rom_ptr;
    b.rom = cart_.rom.data();
    b.rom_size = uint32_t(cart_.rom.size());
    cpu_bus_connect(&b);
  }
  void give_sram(size_t size) {
    sram_.assign(size, 0);
    set_save_ram(sram_.data(), uint32_t(size));
  }
  FakeCart cart_;
  std::vector<uint8_t> sram_;
};

TEST_F(BusTest, ResetValuesAndFlagForms) {
  EXPECT_EQ(s->S, 0x01FF);
  EXPECT_EQ(s->P, 0x34);
  EXPECT_EQ(s->m, 1);
  EXPECT_EQ(s->x, 1);
  EXPECT_EQ(s->e, 1);
  EXPECT_EQ(s->flag_i, 1);
  EXPECT_EQ(s->flag_c | s->flag_z | s->flag_d | s->flag_v | s->flag_n, 0);
  EXPECT_EQ(s->ram, g_ram);

  cpu_mirrors_to_p(s);
  EXPECT_EQ(s->P, 0x34);
  s->flag_c = 2;  // any nonzero byte packs as a set bit
  s->flag_n = 1;
  cpu_mirrors_to_p(s);
  EXPECT_EQ(s->P, 0xB5);
  s->P = 0xCB;
  cpu_p_to_mirrors(s);
  EXPECT_EQ((s->flag_n << 7 | s->flag_v << 6 | s->m << 5 | s->x << 4 | s->flag_d << 3 | s->flag_i << 2 |
             s->flag_z << 1 | s->flag_c),
            0xCB);
  EXPECT_EQ(s->e, 1);  // untouched

  s->A = 0x12FF;
  s->m = 1;
  cpu_write_a_m(s, 0x5634);
  EXPECT_EQ(s->A, 0x1234);
  s->m = 0;
  cpu_write_a_m(s, 0x5634);
  EXPECT_EQ(s->A, 0x5634);
}

// A whole new P (PLP, RTI) leaves the records as unpacking it does, for
// every P: in the usual modes (native, the flag bytes stored at once) with
// X and Y cut to a byte where x is set, and outside them in emulation mode
// with m and x held set; for a body on the record and for one that keeps
// A, X, Y and N, V, Z, C in a record of its own (those go there).
TEST_F(BusTest, ANewPLeavesTheRecordAsUnpackingIt) {
  for (const bool usual : {true, false})
    for (const bool own : {false, true})
      for (int p = 0; p < 256; p++) {
        SCOPED_TRACE(testing::Message() << (usual ? "usual modes" : "emulation mode")
                                        << (own ? ", own record" : "") << ", P = " << p);
        CpuState want = *s;
        want.e = usual ? 0 : 1;
        want.P = uint8_t(usual ? p : p | 0x30);
        cpu_p_to_mirrors(&want);
        s->e = want.e;
        CpuState body = *s;
        kit::GuestOps ops(s);
        if (own && kit::kKitOwnRecords) ops.s = &body;
        ops.usual_modes = usual;
        ops.s->X = 0x1234;
        ops.s->Y = 0x5678;
        ops.set_p(uint8_t(p));
        EXPECT_EQ(s->P, want.P);
        EXPECT_EQ(std::vector<uint8_t>({s->m, s->x, s->e, s->flag_i, s->flag_d}),
                  std::vector<uint8_t>({want.m, want.x, want.e, want.flag_i, want.flag_d}));
        EXPECT_EQ(std::vector<uint8_t>({ops.s->flag_n, ops.s->flag_v, ops.s->flag_z, ops.s->flag_c}),
                  std::vector<uint8_t>({want.flag_n, want.flag_v, want.flag_z, want.flag_c}));
        EXPECT_EQ(ops.s->X, want.x ? 0x34 : 0x1234);
        EXPECT_EQ(ops.s->Y, want.x ? 0x78 : 0x5678);
      }
}

TEST_F(BusTest, AccessTimeByRegion) {
  struct Case {
    uint32_t address;
    uint32_t slow, fast;  // MEMSEL 0, MEMSEL 1
  };
  const Case cases[] = {
      {0x7E1234, 8, 8},  {0x401234, 8, 8},  {0xC00000, 8, 6},  {0xFFFFFF, 8, 6},  {0x808000, 8, 6},
      {0xBFFFFF, 8, 6},  {0x008000, 8, 8},  {0x3FFFFF, 8, 8},  {0x001FFF, 8, 8},  {0x802000, 6, 6},
      {0x003FFF, 6, 6},  {0x004000, 12, 12}, {0x0041FF, 12, 12}, {0x004200, 6, 6}, {0x005FFF, 6, 6},
      {0x006000, 8, 8},  {0x807FFF, 8, 8},
  };
  for (const Case& c : cases) {
    g_memsel = 0;
    EXPECT_EQ(cpu_region_speed(c.address), c.slow) << std::hex << c.address;
    g_memsel = 1;
    EXPECT_EQ(cpu_region_speed(c.address), c.fast) << std::hex << c.address;
  }
}

TEST_F(BusTest, PacedFormsChargeBeforeTheAccess) {
  // A word charges both bytes' regions.
  s->master_cycles = 0;
  cpu_read16_paced(s, 0x00, 0x3FFF);
  EXPECT_EQ(s->master_cycles, 18u);  // 6 + 12
  s->master_cycles = 0;
  cpu_read16_paced(s, 0x00, 0x1FFF);
  EXPECT_EQ(s->master_cycles, 14u);  // 8 + 6, high byte from the register at $2000
  s->master_cycles = 0;
  cpu_write16_paced(s, 0x7E, 0x0010, 0xBEEF);
  EXPECT_EQ(s->master_cycles, 16u);
  g_memsel = 1;
  s->master_cycles = 0;
  cpu_read8_paced(s, 0x80, 0x8000);
  EXPECT_EQ(s->master_cycles, 6u);
  s->master_cycles = 0;
  cpu_read8_paced(s, 0x00, 0x8000);
  EXPECT_EQ(s->master_cycles, 8u);

  // The register layer sees the clock at the start of the block (the
  // instruction's start, where KIT_AT_INSTRUCTION moves it; as an
  // interpreted instruction's accesses all see its own start), and the
  // clock goes on after the access with its time in it. Work RAM and ROM
  // go by the clock.
  reg_log().clear();
  s->master_cycles = 1000;
  s->block_start_master = 990;
  cpu_write8_paced(s, 0x00, 0x2100, 0x0F);
  cpu_read8_paced(s, 0x80, 0x4212);
  EXPECT_EQ(s->master_cycles, 1012u);
  cpu_write16_paced(s, 0x00, 0x4016, 0x0001);  // 12 + 12
  ASSERT_EQ(reg_log().size(), 3u);
  EXPECT_EQ(reg_log()[0].master, 990u);
  EXPECT_EQ(reg_log()[1].master, 990u);
  EXPECT_EQ(reg_log()[2].kind, 'W');
  EXPECT_EQ(reg_log()[2].master, 990u);
  EXPECT_EQ(s->master_cycles, 1036u);
  // Unpaced forms charge nothing.
  cpu_read8(s, 0x00, 0x2137);
  cpu_write16(s, 0x7F, 0x0000, 1);
  EXPECT_EQ(s->master_cycles, 1036u);
}

// A refresh line fallen due between a block's header and a register
// access in the block pauses the CPU before the access, as it pauses an
// interpreted run after the instruction before: whether or not a header
// armed the line as its next event. Near a run's deadline no header arms
// one (every header takes the event step), and a run stopped there must
// see its accesses at the clocks of a run that goes on.
TEST_F(BusTest, ARefreshLineDueBeforeARegisterAccessPausesTheCpuFirstWithOrWithoutAnArmedEvent) {
  kit_doubles::watchdog_hook = [] { g_cpu.master_cycles += kRefreshPauseClocks; };
  struct Case {
    const char* what;
    uint64_t upto, phase;  // the charge's state
    bool armed;            // the line armed as the header's next event
    bool paused;
  };
  const Case cases[] = {
      {"due before the access, armed", 1000, 1300, true, true},
      {"due before the access, no event armed", 1000, 1300, false, true},
      {"due at the access's clock, no event armed", 1000, kRefreshLineClocks - 100, false, true},
      {"due a clock after the access, no event armed", 1000, kRefreshLineClocks - 101, false, false},
      {"refresh not started", 0, 1300, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reg_log().clear();
    kit_doubles::watchdog_calls = 0;
    g_refresh_charged_upto = c.upto;
    g_hot_path.refresh_phase = c.phase;
    g_kit_next_event = {};
    if (c.armed) g_kit_next_event = {c.upto, c.upto + kRefreshLineClocks - c.phase, 0};
    s->block_start_master = 1100;
    s->master_cycles = 1110;
    cpu_write8_paced(s, 0x00, 0x2140, 0x5A);
    ASSERT_EQ(reg_log().size(), 1u);
    const uint64_t pause = c.paused ? kRefreshPauseClocks : 0;
    EXPECT_EQ(kit_doubles::watchdog_calls, c.paused ? 1u : 0u);
    EXPECT_EQ(reg_log()[0].master, 1100u + pause);
    EXPECT_EQ(s->master_cycles, 1110u + pause + 6u);
  }
}

// A register access that pays a refresh line leaves the next line armed as
// the next block header's event step would arm it: that header takes no
// step for the line just paid, and the next line falls due a line after it.
TEST_F(BusTest, ARefreshLinePaidAtARegisterAccessArmsTheNextLine) {
  kit_doubles::watchdog_hook = [] {
    g_cpu.master_cycles += kRefreshPauseClocks;  // the pause is time of the line
    g_refresh_charged_upto = g_cpu.master_cycles;
    g_hot_path.refresh_phase = kRefreshPauseClocks;
  };
  kit_deadline_reached(s);  // a first poll finds the deadline's diagnostics off
  ASSERT_FALSE(g_hot_path.deadline_diag);
  g_refresh_charged_upto = 1000;
  g_hot_path.refresh_phase = 1300;
  g_kit_next_event = {};
  s->block_start_master = 1100;
  s->master_cycles = 1110;
  cpu_write8_paced(s, 0x00, 0x2140, 0x5A);
  EXPECT_EQ(kit_doubles::watchdog_calls, 1u);
  EXPECT_EQ(s->master_cycles, 1110u + kRefreshPauseClocks + 6u);
  EXPECT_FALSE(kit_next_event_due(s));
  EXPECT_EQ(g_kit_next_event.end, 1100u + kRefreshLineClocks);
  // An access with no line due leaves the event as it stands.
  s->block_start_master = s->master_cycles;
  s->master_cycles += 8;
  cpu_write8_paced(s, 0x00, 0x2140, 0x5B);
  EXPECT_EQ(kit_doubles::watchdog_calls, 1u);
  EXPECT_EQ(g_kit_next_event.end, 1100u + kRefreshLineClocks);
}

TEST_F(BusTest, WorkRamWordsWrapWithinTheBank) {
  g_ram[0xFFFF] = 0x34;
  g_ram[0x0000] = 0x12;
  g_ram[0x10000] = 0x99;
  EXPECT_EQ(cpu_read16(s, 0x7E, 0xFFFF), 0x1234);
  EXPECT_EQ(cpu_read16_paced(s, 0x7E, 0xFFFF), 0x1234);
  EXPECT_EQ(s->open_bus, 0x12);

  cpu_write16_paced(s, 0x7F, 0xFFFF, 0xABCD);
  EXPECT_EQ(g_ram[0x1FFFF], 0xCD);
  EXPECT_EQ(g_ram[0x10000], 0xAB);
  EXPECT_EQ(g_ram[0x00000], 0x12);

  // The low-RAM mirror of system banks; bank $40 is not work RAM.
  cpu_write8(s, 0xBF, 0x1234, 0x77);
  EXPECT_EQ(g_ram[0x1234], 0x77);
  EXPECT_EQ(cpu_read8(s, 0x7E, 0x1234), 0x77);

  // A word at $00:1FFF takes its high byte from the register at $2000.
  kit_doubles::reg_values()[0x2000] = 0x5A;
  g_ram[0x1FFF] = 0x11;
  EXPECT_EQ(cpu_read16(s, 0x00, 0x1FFF), 0x5A11);
  reg_log().clear();
  cpu_write16(s, 0x00, 0x1FFF, 0x6622);
  EXPECT_EQ(g_ram[0x1FFF], 0x22);
  ASSERT_EQ(reg_log().size(), 1u);
  EXPECT_EQ(reg_log()[0].kind, 'w');
  EXPECT_EQ(reg_log()[0].address, 0x2000);
  EXPECT_EQ(reg_log()[0].value, 0x66);
}

TEST_F(BusTest, RegistersCountAndRouteWords) {
  cpu_read8(s, 0x00, 0x2137);
  EXPECT_EQ(g_main_cpu_cycles_estimate, 256u);
  EXPECT_EQ(g_bridge->apu_pace_cycles_estimate, 0u);
  kit_doubles::reg_values()[0x2140] = 0xAA;
  kit_doubles::reg_values()[0x2141] = 0xBB;
  EXPECT_EQ(cpu_read16(s, 0x00, 0x2140), 0xBBAA);  // one word read of the APU ports, counted once
  EXPECT_EQ(g_main_cpu_cycles_estimate, 512u);
  EXPECT_EQ(g_bridge->apu_pace_cycles_estimate, 256u);
  EXPECT_EQ(s->open_bus, 0xBB);
  cpu_write16_paced(s, 0x80, 0x2140, 0x1234);
  EXPECT_EQ(g_bridge->apu_pace_cycles_estimate, 512u);

  // Other registers: two byte reads, the second given the first as open bus.
  reg_log().clear();
  s->open_bus = 0x3C;
  EXPECT_EQ(cpu_read16(s, 0x00, 0x4214), 0x3C3C);
  ASSERT_EQ(reg_log().size(), 2u);
  EXPECT_EQ(reg_log()[0].address, 0x4214);
  EXPECT_EQ(reg_log()[1].address, 0x4215);
  EXPECT_EQ(g_main_cpu_cycles_estimate, 1024u);
}

// Until the machine wiring and the bridge's runs hand over their functions
// the kit answers as no machine and no interpreter would: every register
// the open bus, writes lost, ROM a bank of zeros, a call without a native
// entry run nowhere. A record with some fields given takes those and keeps
// the stand-ins for the rest.
TEST_F(BusTest, WithNothingHandedOverTheKitAnswersAsNoMachine) {
  kit_link_machine(nullptr);
  kit_link_interpreter(nullptr);
  kit_doubles::reg_values()[0x2137] = 0x77;
  kit_doubles::set_rom(std::vector<uint8_t>(0x8000, 0xEA));
  s->open_bus = 0x5A;
  EXPECT_EQ(cpu_read8(s, 0x00, 0x2137), 0x5A);
  EXPECT_EQ(cpu_read16(s, 0x00, 0x2140), 0x5A5A);
  cpu_write8(s, 0x00, 0x2100, 0x0F);
  cpu_write16(s, 0x00, 0x2140, 0x1234);
  EXPECT_EQ(cpu_read8(s, 0x80, 0x8000), 0x00);
  EXPECT_EQ(cpu_read16(s, 0x80, 0xFFFE), 0x0000);
  EXPECT_EQ(cpu_dispatch_call_pc(s, 0x009000, 0x008000), 0u);
  EXPECT_TRUE(reg_log().empty());
  EXPECT_TRUE(kit_doubles::tier_calls().empty());

  KitMachineLinks reads_only{};
  reads_only.read_reg_open_bus = ReadRegOpenBus;
  kit_link_machine(&reads_only);
  EXPECT_EQ(cpu_read8(s, 0x00, 0x2137), 0x77);
  cpu_write8(s, 0x00, 0x2100, 0x0F);
  ASSERT_EQ(reg_log().size(), 1u);
  EXPECT_EQ(reg_log()[0].kind, 'r');
}

// The SA-1 watches the CPU's bus address: on its board native code's
// work-RAM accesses note it too, at the same price.
TEST_F(BusTest, OnTheSa1BoardWorkRamAccessesNoteTheBusAddress) {
  connect(kBoardSa1);
  const uint64_t m0 = s->master_cycles;
  cpu_write8_paced(s, 0x7F, 0x2000, 0x5A);
  EXPECT_EQ(cart_.bus_addr, 0x7F2000u);
  EXPECT_EQ(cpu_read8_paced(s, 0x80, 0x0100), 0x00);
  EXPECT_EQ(cart_.bus_addr, 0x800100u);
  EXPECT_EQ(cpu_read8_paced(s, 0x7F, 0x2000, 0x11), 0x5A);
  EXPECT_EQ(cart_.bus_addr, 0x7F2000u);
  EXPECT_EQ(s->open_bus, 0x5A);
  EXPECT_EQ(s->master_cycles - m0, 24u);
}

// A native read that meets open bus finds the byte the bus carried before
// it (the instruction's last byte); work RAM and ROM answer themselves.
TEST_F(BusTest, APacedReadOfOpenBusFindsTheByteBeforeIt) {
  connect(kBoardLoRom);
  cart_.rom[0] = 0xA9;
  kit_doubles::set_rom(cart_.rom);
  g_ram[0x0100] = 0x77;
  s->open_bus = 0x5D;
  EXPECT_EQ(cpu_read8_paced(s, 0x00, 0x6000, 0x42), 0x42);
  EXPECT_EQ(cpu_read16_paced(s, 0x00, 0x6000, 0x24), 0x2424);
  EXPECT_EQ(cpu_read8_paced(s, 0x00, 0x0100, 0x42), 0x77);
  EXPECT_EQ(cpu_read8_paced(s, 0x00, 0x8000, 0x42), 0xA9);
  EXPECT_EQ(s->open_bus, 0xA9);
}

// A long pointer ([dp], [dp],Y) is read in one step while its three bytes
// lie in low work RAM: value, time, open bus and the bus address as three
// paced reads leave them, at the end of low RAM, across into the registers,
// wrapping in bank 0 and on the SA-1 board, whose coprocessor reads the bus
// address every access notes.
TEST_F(BusTest, LongPointersReadAsThreePacedBytes) {
  for (const RecompBoard board : {kBoardLoRom, kBoardSa1}) {
    connect(board);
    cart_.rom[0x7FFE] = 0x31;  // $00:FFFE-$FFFF
    cart_.rom[0x7FFF] = 0x32;
    kit_doubles::set_rom(cart_.rom);
    cpu_read8_paced(s, 0, 0);  // the bus's diagnostic switches looked up
    for (const uint16_t at : {0x0080, 0x1FFD, 0x1FFE, 0x1FFF, 0xFFFE, 0xFFFF}) {
      SCOPED_TRACE(testing::Message() << "board " << int(board) << ", pointer at $" << std::hex << at);
      for (int i = 0; i < 3; i++) g_ram[uint16_t(at + i) & 0x1FFF] = uint8_t(0x41 + i);
      g_ram[0] = 0x51;
      s->master_cycles = 100;
      s->open_bus = 0;
      cart_.bus_addr = 0;
      uint32_t expect = cpu_read8_paced(s, 0, at, 0x5E);
      expect |= uint32_t(cpu_read8_paced(s, 0, uint16_t(at + 1))) << 8;
      expect |= uint32_t(cpu_read8_paced(s, 0, uint16_t(at + 2))) << 16;
      const uint64_t master = s->master_cycles;
      const uint8_t open_bus = s->open_bus;
      const uint32_t bus_addr = cart_.bus_addr;
      s->master_cycles = 100;
      s->open_bus = 0;
      cart_.bus_addr = 0;
      kit::GuestOps ops(s);
      EXPECT_EQ(ops.pointer24(at, 0x5E), expect);
      EXPECT_EQ(s->master_cycles, master);
      EXPECT_EQ(s->open_bus, open_bus);
      if (board == kBoardSa1) {  // elsewhere nothing reads it
        EXPECT_EQ(cart_.bus_addr, bus_addr);
      }
    }
  }
}

// Word pushes and pulls, and read-modify-write of memory, take a short way
// on low work RAM (and work RAM for read-modify-write) where nothing
// watches the bus: they leave memory, S, the clock, the open bus and the
// bus address as their byte accesses through the bus do - at both ends of
// low RAM, across into the registers, in emulation mode's page 1, at the
// wrap of bank $7E, in ROM, and on the SA-1 board, whose coprocessor reads
// the bus address every access notes.
TEST_F(BusTest, WordStackAccessesAndReadModifyWriteAsTheirBytes) {
  struct Seen {
    std::vector<uint8_t> ram;
    uint16_t s, value;
    uint64_t master;
    uint8_t open_bus;
    uint32_t bus_addr;
    bool operator==(const Seen&) const = default;
  };
  const auto fill = [] {
    for (uint32_t i = 0; i < kWorkRamSize; i++) g_ram[i] = uint8_t(i * 29 + 7);
  };
  const auto seen = [&](uint16_t value) {
    return Seen{std::vector<uint8_t>(g_ram, g_ram + kWorkRamSize), s->S, value, s->master_cycles, s->open_bus,
                cart_.bus_addr};
  };
  const auto start = [&](uint16_t sp, uint8_t e) {
    fill();
    s->S = sp;
    s->e = e;
    s->master_cycles = 100;
    s->open_bus = 0;
    cart_.bus_addr = 0;
  };
  for (const RecompBoard board : {kBoardLoRom, kBoardSa1}) {
    connect(board);
    kit_doubles::set_rom(cart_.rom);
    cpu_read8_paced(s, 0, 0);  // the bus's diagnostic switches looked up
    for (const uint8_t e : {0, 1}) {
      for (const uint16_t sp : {0x0000, 0x0001, 0x0100, 0x01FF, 0x1FFD, 0x1FFE, 0x1FFF, 0x2000}) {
        SCOPED_TRACE(testing::Message() << "board " << int(board) << ", e " << int(e) << ", S $" << std::hex << sp);
        kit::GuestOps ops(s);
        start(sp, e);
        ops.push8(0xAB);
        ops.push8(0xCD);
        const Seen pushed = seen(0);
        start(sp, e);
        ops.push16(0xABCD);
        EXPECT_EQ(seen(0), pushed);

        start(sp, e);
        const uint8_t lo = ops.pull8();
        const Seen pulled = seen(uint16_t(lo | ops.pull8() << 8));
        start(sp, e);
        const uint16_t v = ops.pull16();
        EXPECT_EQ(seen(v), pulled);
      }
    }
    s->e = 0;
    s->DB = 0;
    s->flag_c = 1;
    for (const uint32_t at : {0x000080u, 0x001FFEu, 0x001FFFu, 0x7E1234u, 0x7EFFFFu, 0x7FFFFFu, 0x008000u}) {
      for (const int m : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "board " << int(board) << ", m " << m << ", at $" << std::hex << at);
        const uint8_t bank = uint8_t(at >> 16);
        const uint16_t offset = uint16_t(at);
        s->m = uint8_t(m);
        // INC, then ROR (carry in), as their reads and writes (a word
        // stored high byte first); the bus carries the address's bank byte,
        // the instruction's last.
        start(0x01FF, 0);
        for (int op = 0; op < 2; op++) {
          const bool c = s->flag_c;
          if (m) {
            const uint8_t b = cpu_read8_paced(s, bank, offset, bank);
            cpu_write8_paced(s, bank, offset, uint8_t(op == 0 ? b + 1 : (b >> 1 | (c ? 0x80 : 0))));
            if (op == 1) s->flag_c = b & 1;
          } else {
            uint16_t w;
            if (offset == 0xFFFF) {  // the word's high byte in the next bank
              w = uint16_t(cpu_read8_paced(s, bank, offset, bank) | cpu_read8_paced(s, uint8_t(bank + 1), 0) << 8);
            } else {
              w = cpu_read16_paced(s, bank, offset, bank);
            }
            const uint16_t out = uint16_t(op == 0 ? w + 1 : (w >> 1 | (c ? 0x8000 : 0)));
            const uint8_t high_bank = offset == 0xFFFF ? uint8_t(bank + 1) : bank;
            cpu_write8_paced(s, high_bank, uint16_t(offset + 1), uint8_t(out >> 8));
            cpu_write8_paced(s, bank, offset, uint8_t(out));
            if (op == 1) s->flag_c = w & 1;
          }
        }
        const Seen bytes = seen(s->flag_c);
        start(0x01FF, 0);
        s->flag_c = 1;
        kit::GuestOps ops(s);
        ops.inc(kit::lng(at));
        ops.ror(kit::lng(at));
        EXPECT_EQ(seen(s->flag_c), bytes);
        s->flag_c = 1;
      }
    }
  }
}

// Every way native code and the bus store to work RAM marks the page of
// what it stored (a mark covers its page and the two bytes after it), so
// that a rollback blob saved or loaded next copies those pages: every byte
// that changed must lie under a mark.
TEST_F(BusTest, EveryWorkRamStoreMarksWhatItChanged) {
  connect(kBoardLoRom);
  kit_doubles::set_rom(cart_.rom);
  cpu_read8_paced(s, 0, 0);  // the bus's diagnostic switches looked up
  const auto covered = [](uint32_t i) {
    const uint32_t page = i >> kWramPageShift, in_page = i & ((1u << kWramPageShift) - 1);
    return g_wram_written.page[page] || (page && in_page < kWrittenSpill && g_wram_written.page[page - 1]);
  };
  struct Store {
    const char* name;
    void (*run)(CpuState* s);
  };
  const Store stores[] = {
      {"byte", [](CpuState* s) { cpu_write8(s, 0x7E, 0x11FF, 0x5A); }},
      {"word across a page", [](CpuState* s) { cpu_write16(s, 0x7F, 0x21FF, 0x5AA5); }},
      {"paced byte, low RAM mirror", [](CpuState* s) { cpu_write8_paced(s, 0x80, 0x03FF, 0x5A); }},
      {"paced word", [](CpuState* s) { cpu_write16_paced(s, 0x7E, 0x45FF, 0x5AA5); }},
      {"full byte", [](CpuState* s) { cpu_write8_full(s, 0x7F, 0x6000, 0x5A); }},
      {"full word, low RAM", [](CpuState* s) { cpu_write16_full(s, 0x00, 0x05FF, 0x5AA5); }},
      {"full word wrapping in the bank", [](CpuState* s) { cpu_write16_full(s, 0x7E, 0xFFFF, 0x5AA5); }},
      {"three-byte push", [](CpuState* s) {
         s->S = 0x0400;
         kit::GuestOps ops(s);
         ASSERT_TRUE(ops.push_in_line(0xA5A55A, 3));
       }},
      {"read-modify-write word", [](CpuState* s) {
         s->m = 0;
         kit::GuestOps ops(s);
         ops.inc(kit::lng(0x7E09FF));
       }},
      {"block move up", [](CpuState* s) {
         s->x = 0, s->A = 0x0FFF, s->X = 0x8000, s->Y = 0x3F80;
         for (int parts = 0; parts < 100 && !kit_block_move(s, 0x7F, 0x00, true, 0x8000); parts++) {
         }
       }},
      {"block move of a tile across a page", [](CpuState* s) {
         s->x = 0, s->A = 0x001F, s->X = 0x1000, s->Y = 0x21F0;
         for (int parts = 0; parts < 100 && !kit_block_move(s, 0x7E, 0x7E, true, 0x8000); parts++) {
         }
       }},
      {"block move down", [](CpuState* s) {
         s->x = 0, s->A = 0x02FF, s->X = 0x9000, s->Y = 0x1FFF;
         for (int parts = 0; parts < 100 && !kit_block_move(s, 0x00, 0x00, false, 0x8000); parts++) {
         }
       }},
  };
  for (uint32_t i = 0; i < cart_.rom.size(); i++) cart_.rom[i] = uint8_t(i * 3 + 1);
  for (const Store& store : stores) {
    SCOPED_TRACE(store.name);
    for (uint32_t i = 0; i < kWorkRamSize; i++) g_ram[i] = uint8_t(i * 29 + 7);
    const std::vector<uint8_t> before(g_ram, g_ram + kWorkRamSize);
    std::memset(g_wram_written.page, 0, sizeof g_wram_written.page);
    s->e = 0;
    s->m = s->x = 1;
    s->DB = 0;
    store.run(s);
    int changed = 0;
    for (uint32_t i = 0; i < kWorkRamSize; i++) {
      if (g_ram[i] == before[i]) continue;
      changed++;
      EXPECT_TRUE(covered(i)) << "byte $" << std::hex << i << " changed without a mark";
    }
    EXPECT_GT(changed, 0);
  }
}

// An absolute operand's offset is a constant of the body and its bank the
// data bank: below the low-RAM mirror's end the in-line way takes the
// mirror from one test of the bank. Each access at such an offset, in
// every kind of bank (the mirror's, $7E-$7F, ROM and the cartridge's
// banks with bit 6 set) and with or without the bus known plain, leaves
// what the full way leaves. A word at $1FFF takes its high byte from $2000
// (open bus, no work RAM), a byte there its own.
template <uint16_t Offset> struct KnownOffset {
  enum Kind { kRead8, kRead16, kWrite8, kWrite16, kKinds };
  static uint32_t run(CpuState* s, Kind kind, bool full, bool usual) {
    s->open_bus = uint8_t(Offset >> 8);  // the operand's last byte, fetched before the access
    kit::GuestOps ops(s);
    ops.usual_modes = usual;
    const kit::Ea e = ops.ea(kit::ab(Offset));
    switch (kind) {
      case kRead8: return full ? cpu_read8_paced_full(s, s->DB, Offset) : ops.rd8(e);
      case kRead16: return full ? cpu_read16_paced_full(s, s->DB, Offset) : ops.rd16(e);
      case kWrite8: full ? cpu_write8_paced_full(s, s->DB, Offset, 0xA5) : ops.wr8(e, 0xA5); return 0;
      case kWrite16: full ? cpu_write16_paced_full(s, s->DB, Offset, 0x5AA6) : ops.wr16(e, 0x5AA6); return 0;
      case kKinds: break;
    }
    return 0;
  }
};
TEST_F(BusTest, AbsoluteOperandsAtAKnownOffsetLeaveWhatTheFullWayDoes) {
  connect(kBoardLoRom);
  for (uint32_t i = 0; i < cart_.rom.size(); i++) cart_.rom[i] = uint8_t(i * 3 + 1);
  kit_doubles::set_rom(cart_.rom);
  cpu_read8_paced(s, 0, 0);  // the bus's diagnostic switches looked up
  struct Seen {
    uint32_t value;
    std::vector<uint8_t> ram;
    uint8_t open_bus;
    uint64_t master;
  };
  const auto once = [&](auto run, int kind, uint8_t bank, bool full, bool usual) {
    // (no period of a power of two: banks $7E and $7F and each page read apart)
    for (uint32_t i = 0; i < kWorkRamSize; i++) g_ram[i] = uint8_t(i * 29 + (i >> 16) * 11 + 7);
    s->e = 0;
    s->DB = bank;
    s->master_cycles = 100;
    const uint32_t v = run(s, kind, full, usual);
    return Seen{v, std::vector<uint8_t>(g_ram, g_ram + kWorkRamSize), s->open_bus, s->master_cycles};
  };
  const auto each = [&](auto run, const char* offset) {
    for (const uint8_t bank : {0x00, 0x3F, 0x40, 0x7D, 0x7E, 0x7F, 0x80, 0xBF, 0xC0, 0xFF}) {
      for (int kind = 0; kind < 4; kind++) {
        for (const bool usual : {false, true}) {
          SCOPED_TRACE(testing::Message() << "$" << std::hex << int(bank) << ":" << offset << " kind " << kind
                                          << (usual ? " usual modes" : ""));
          const Seen full = once(run, kind, bank, true, usual);
          const Seen in_line = once(run, kind, bank, false, usual);
          EXPECT_EQ(in_line.value, full.value);
          EXPECT_EQ(in_line.open_bus, full.open_bus);
          EXPECT_EQ(in_line.master, full.master);
          EXPECT_TRUE(in_line.ram == full.ram) << "work RAM differs";
        }
      }
    }
  };
  const auto kinds = [](auto known) {
    using K = decltype(known);
    return [](CpuState* s, int kind, bool full, bool usual) {
      return K::run(s, typename K::Kind(kind), full, usual);
    };
  };
  each(kinds(KnownOffset<0x0000>{}), "0000");
  each(kinds(KnownOffset<0x0123>{}), "0123");
  each(kinds(KnownOffset<0x1FFE>{}), "1FFE");
  each(kinds(KnownOffset<0x1FFF>{}), "1FFF");
  each(kinds(KnownOffset<0x2000>{}), "2000");
}

TEST_F(BusTest, LoRomOpenBusSaveRamAndRom) {
  connect(kBoardLoRom);
  give_sram(0x2000);
  cart_.rom[0] = 0xA9;
  cart_.rom[1] = 0x42;
  kit_doubles::set_rom(cart_.rom);

  // $00:6000 on LoROM: the previous open-bus byte, left unchanged.
  s->open_bus = 0x5D;
  EXPECT_EQ(cpu_read8(s, 0x00, 0x6000), 0x5D);
  EXPECT_EQ(s->open_bus, 0x5D);
  EXPECT_EQ(cart_.bus_addr, 0x006000u);  // every access notes the cartridge

  // Save RAM mirrors every 8 KB over $70-$7D.
  cpu_write8_paced(s, 0x77, 0x0005, 0xE1);
  EXPECT_EQ(sram_[5], 0xE1);
  EXPECT_EQ(cpu_read8(s, 0x70, 0x2005), 0xE1);
  EXPECT_EQ(cpu_read8(s, 0x7D, 0x0005), 0xE1);
  EXPECT_EQ(cpu_read8(s, 0xF0, 0x0005), 0xE1);
  sram_[0] = 0x31;
  EXPECT_EQ(cpu_read8(s, 0x70, 0x0000), 0x31);
  EXPECT_EQ(cpu_read8(s, 0x71, 0x2000), 0x31);
  EXPECT_EQ(cpu_sram_offset(0x70, 0x8000), -1);

  // ROM through RomPtr; a write there changes nothing but the open bus.
  EXPECT_EQ(cpu_read16(s, 0x80, 0x8000), 0x42A9);
  cpu_write8(s, 0x80, 0x8000, 0x00);
  EXPECT_EQ(s->open_bus, 0x00);
  EXPECT_EQ(cpu_read8(s, 0x00, 0x8000), 0xA9);
  EXPECT_EQ(sram_[0], 0x31);
  EXPECT_TRUE(cart_.writes.empty());
}

TEST_F(BusTest, NoMachineMeansNoSaveRamMapping) {
  give_sram(0x2000);  // published, but without a machine nothing maps it
  EXPECT_EQ(cpu_sram_offset(0x70, 0x0000), -1);
  kit_doubles::set_rom(std::vector<uint8_t>(0x8000, 0xEE));
  EXPECT_EQ(cpu_read8(s, 0x70, 0x0000), 0xEE);
  EXPECT_EQ(cpu_read8(s, 0x00, 0x6000), 0xEE);  // no LoROM open-bus window without a cartridge
}

TEST_F(BusTest, SaveRamOffsetsByBoard) {
  give_sram(0x2000);
  connect(kBoardHiRom);
  EXPECT_EQ(cpu_sram_offset(0x00, 0x6000), 0);
  EXPECT_EQ(cpu_sram_offset(0x81, 0x6001), 1);  // (1 << 13 | 1) & $1FFF
  EXPECT_EQ(cpu_sram_offset(0x40, 0x6000), -1);
  connect(kBoardDsp1);
  EXPECT_EQ(cpu_sram_offset(0x20, 0x7005), 0x1005);
  EXPECT_EQ(cpu_sram_offset(0x00, 0x6000), -1);
  connect(kBoardSa1);
  EXPECT_EQ(cpu_sram_offset(0x70, 0x0000), -1);  // reached through the cartridge
}

// Native code's paced reads and stores of save RAM leave what the bus's
// full way does: the bytes (a word's high byte wrapping round the 8 KB
// mirror, or past the window's end at $7FFF to what the bus finds there),
// the time by region and MEMSEL, the open bus and the bus address.
TEST_F(BusTest, PacedSaveRamAccessesLeaveWhatTheFullWayDoes) {
  struct Case {
    RecompBoard board;
    uint8_t bank;
    uint16_t offset;
  };
  const Case cases[] = {
      {kBoardLoRom, 0x70, 0x0000}, {kBoardLoRom, 0x7D, 0x1FFF},  // the word wraps round the mirror
      {kBoardLoRom, 0x70, 0x7FFF},                                // its high byte is ROM
      {kBoardLoRom, 0xF3, 0x1234}, {kBoardHiRom, 0x20, 0x6000}, {kBoardHiRom, 0xBF, 0x7FFF},
      {kBoardDsp1, 0x20, 0x7FFE},  {kBoardDsp1, 0xA0, 0x7FFF},
  };
  for (const uint8_t memsel : {0, 1})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "board " << int(c.board) << " $" << std::hex << int(c.bank) << ":"
                                      << c.offset << " MEMSEL " << int(memsel));
      connect(c.board);
      for (size_t i = 0; i < cart_.rom.size(); i++) cart_.rom[i] = uint8_t(i * 5 + 1);
      kit_doubles::set_rom(cart_.rom);
      g_memsel = memsel;
      const uint16_t next = uint16_t(c.offset + 1);
      const uint32_t clocks8 = cpu_region_speed(c.bank, c.offset);
      const uint32_t clocks16 = clocks8 + cpu_region_speed(c.bank, next);
      const auto fill = [&] {
        give_sram(0x2000);
        for (size_t i = 0; i < sram_.size(); i++) sram_[i] = uint8_t(i * 7 + 3);
      };
      for (const int n : {1, 2}) {
        fill();
        s->open_bus = 0x11;
        const uint16_t want = n == 1 ? cpu_read8_full(s, c.bank, c.offset) : cpu_read16_full(s, c.bank, c.offset);
        const uint8_t want_bus = s->open_bus;
        const uint32_t want_addr = cart_.bus_addr;
        s->open_bus = 0x11;
        cart_.bus_addr = 0;
        s->master_cycles = 100;
        const uint16_t got =
            n == 1 ? cpu_read8_paced_full(s, c.bank, c.offset) : cpu_read16_paced_full(s, c.bank, c.offset);
        EXPECT_EQ(got, want) << n << "-byte read";
        EXPECT_EQ(s->open_bus, want_bus);
        EXPECT_EQ(s->master_cycles, 100u + (n == 1 ? clocks8 : clocks16));
        EXPECT_EQ(cart_.bus_addr, want_addr);

        fill();
        if (n == 1) cpu_write8_full(s, c.bank, c.offset, 0xA5);
        else cpu_write16_full(s, c.bank, c.offset, 0x5AA5);
        const std::vector<uint8_t> want_sram = sram_;
        const uint8_t want_store_bus = s->open_bus;
        const uint32_t want_store_addr = cart_.bus_addr;
        fill();
        cart_.bus_addr = 0;
        s->open_bus = 0x11;
        s->master_cycles = 100;
        if (n == 1) cpu_write8_paced_full(s, c.bank, c.offset, 0xA5);
        else cpu_write16_paced_full(s, c.bank, c.offset, 0x5AA5);
        EXPECT_EQ(sram_, want_sram) << n << "-byte store";
        EXPECT_EQ(s->open_bus, want_store_bus);
        EXPECT_EQ(cart_.bus_addr, want_store_addr);
        EXPECT_EQ(s->master_cycles, 100u + (n == 1 ? clocks8 : clocks16));
      }
    }
}

// Native code's in-line save-RAM accesses (the pages the full way learns
// for the cartridge and save RAM as they stand) leave what the full way
// does: value, bytes, time, open bus, bus address and pace-log lines, on
// each board's window, in a mirror, at a page's end, a mirror's wrap and the
// window's end, with a save RAM too small for a page, and with a pace log
// on; and none answers from a page learnt for a save RAM, size or board
// that is no longer the bus's.
class InLineSaveRamTest : public BusTest {
 protected:
  // kSram*: the accesses of an operand the generator marks as one of the
  // save-RAM window (Ea::sram), which look at the learnt pages in line.
  enum Kind {
    kRead8,
    kRead16,
    kWrite8,
    kWrite16,
    kOpsRead8,
    kOpsRead16,
    kOpsWrite16,
    kOpsWrite16HighFirst,
    kSramRead8,
    kSramRead16,
    kSramWrite8,
    kSramWrite16,
  };
  struct Seen {
    uint32_t value;
    std::vector<uint8_t> sram;
    uint8_t open_bus;
    uint64_t master;
    uint32_t bus_addr;
    std::string log;
    bool operator==(const Seen&) const = default;
  };
  void fill(uint8_t seed) {
    // (no period of a power of two: each mirror and page reads apart)
    for (size_t i = 0; i < sram_.size(); i++) sram_[i] = uint8_t(i * 7 + (i >> 8) * 13 + seed);
  }
  // One access from the same state: the full way or the in-line one.
  Seen access(Kind kind, bool full, uint8_t bank, uint16_t offset, uint8_t seed = 3) {
    fill(seed);
    s->open_bus = 0x11;
    s->master_cycles = 100;
    cart_.bus_addr = 0;
    kit::GuestOps ops(s);
    ops.usual_modes = usual_modes_;
    const kit::Ea e{uint32_t(bank) << 16 | offset, false, 0x11};
    const kit::Ea marked{e.a, false, 0x11, true};
    uint32_t v = 0;
    ::testing::internal::CaptureStderr();
    switch (kind) {
      case kRead8: v = full ? cpu_read8_paced_full(s, bank, offset) : cpu_read8_paced(s, bank, offset); break;
      case kRead16: v = full ? cpu_read16_paced_full(s, bank, offset) : cpu_read16_paced(s, bank, offset); break;
      case kWrite8:
        full ? cpu_write8_paced_full(s, bank, offset, 0xA5) : cpu_write8_paced(s, bank, offset, 0xA5);
        break;
      case kWrite16:
        full ? cpu_write16_paced_full(s, bank, offset, 0x5AA6) : cpu_write16_paced(s, bank, offset, 0x5AA6);
        break;
      case kOpsRead8: v = full ? cpu_read8_paced_full(s, bank, offset) : ops.rd8(e); break;
      case kOpsRead16: v = full ? cpu_read16_paced_full(s, bank, offset) : ops.rd16(e); break;
      case kOpsWrite16:
        full ? cpu_write16_paced_full(s, bank, offset, 0x5AA6) : ops.wr16(e, 0x5AA6);
        break;
      case kOpsWrite16HighFirst:
        if (full) {
          cpu_write8_paced_full(s, bank, uint16_t(offset + 1), 0x5A);
          cpu_write8_paced_full(s, bank, offset, 0xA6);
        } else {
          ops.wr16_high_first(e, 0x5AA6);
        }
        break;
      case kSramRead8: v = full ? cpu_read8_paced_full(s, bank, offset) : ops.rd8(marked); break;
      case kSramRead16: v = full ? cpu_read16_paced_full(s, bank, offset) : ops.rd16(marked); break;
      case kSramWrite8: full ? cpu_write8_paced_full(s, bank, offset, 0xA5) : ops.wr8(marked, 0xA5); break;
      case kSramWrite16: full ? cpu_write16_paced_full(s, bank, offset, 0x5AA6) : ops.wr16(marked, 0x5AA6); break;
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    return {v, sram_, s->open_bus, s->master_cycles, cart_.bus_addr, log};
  }
  static constexpr Kind kKinds[] = {kRead8,     kRead16,     kWrite8,     kWrite16,
                                    kOpsRead8,  kOpsRead16,  kOpsWrite16, kOpsWrite16HighFirst,
                                    kSramRead8, kSramRead16, kSramWrite8, kSramWrite16};
  // The body's operations as in the usual modes, where the bus is known
  // plain (a generated body sets it only then).
  bool usual_modes_ = false;
  // Every kind at bank:offset, once to learn the page, then compared.
  void same_as_full(uint8_t bank, uint16_t offset, const char* what) {
    for (const Kind kind : kKinds) {
      SCOPED_TRACE(testing::Message() << what << " kind " << int(kind) << " at $" << std::hex << int(bank) << ":"
                                      << offset);
      access(kind, false, bank, offset);
      const Seen full = access(kind, true, bank, offset);
      const Seen in_line = access(kind, false, bank, offset);
      EXPECT_EQ(in_line.value, full.value);
      EXPECT_EQ(in_line.sram, full.sram);
      EXPECT_EQ(in_line.open_bus, full.open_bus);
      EXPECT_EQ(in_line.master, full.master);
      EXPECT_EQ(in_line.bus_addr, full.bus_addr);
      EXPECT_EQ(in_line.log, full.log);
    }
  }
  bool learnt(uint8_t bank, uint16_t offset) const {
    return g_recomp_sram_pages.page[uint32_t(bank) << 3 | offset >> 12] != nullptr;
  }
  void setup(RecompBoard board, size_t sram_size) {
    connect(board);
    for (size_t i = 0; i < cart_.rom.size(); i++) cart_.rom[i] = uint8_t(i * 5 + 1);
    kit_doubles::set_rom(cart_.rom);
    give_sram(sram_size);
  }
};

TEST_F(InLineSaveRamTest, AccessesLeaveWhatTheFullWayDoes) {
  struct Case {
    RecompBoard board;
    size_t sram_size;
    uint8_t bank;
    uint16_t offset;
    bool learns;  // the page is one run of save RAM
  };
  const Case cases[] = {
      {kBoardLoRom, 0x2000, 0x77, 0x000C, true},  {kBoardLoRom, 0x2000, 0x77, 0x0FFF, true},  // a page's end
      {kBoardLoRom, 0x2000, 0x77, 0x1FFF, true},                                            // the mirror wraps
      {kBoardLoRom, 0x2000, 0x70, 0x7FFF, true},                                            // high byte ROM
      {kBoardLoRom, 0x2000, 0x7D, 0x5432, true},  {kBoardLoRom, 0x8000, 0xF7, 0x6FFE, true},
      {kBoardLoRom, 0x0800, 0x77, 0x07FF, false},  // 2 KiB: no page is one run
      {kBoardLoRom, 0x0800, 0x77, 0x0123, false},  {kBoardHiRom, 0x2000, 0x20, 0x6000, true},
      {kBoardHiRom, 0x2000, 0xBF, 0x7FFF, true},  {kBoardHiRom, 0x2000, 0x81, 0x6FFF, true},
      {kBoardDsp1, 0x2000, 0x20, 0x7FFE, true},
  };
  for (const uint8_t memsel : {0, 1})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "board " << int(c.board) << " save RAM $" << std::hex << c.sram_size
                                      << " MEMSEL " << int(memsel));
      setup(c.board, c.sram_size);
      g_memsel = memsel;
      same_as_full(c.bank, c.offset, "plain");
      EXPECT_EQ(learnt(c.bank, c.offset), c.learns);
      usual_modes_ = true;
      same_as_full(c.bank, c.offset, "usual modes");
      usual_modes_ = false;

      // With a pace log on, every access goes the full way (and logs).
      setenv("VELKOR_PACELOG", "1", 1);
      recomp_hw_reset_diagnostics();
      same_as_full(c.bank, c.offset, "pace log");
      unsetenv("VELKOR_PACELOG");
      recomp_hw_reset_diagnostics();
    }
}

TEST_F(InLineSaveRamTest, NoPageOutlivesTheSaveRamOrBoardItWasLearntFor) {
  const auto learn_77 = [&] {
    setup(kBoardLoRom, 0x2000);
    access(kRead16, false, 0x77, 0x100C);  // (the first reads the diagnostic switches)
    access(kRead16, false, 0x77, 0x100C);
    ASSERT_TRUE(learnt(0x77, 0x100C));
  };
  // Another buffer of the same size: the new one's bytes.
  learn_77();
  std::vector<uint8_t> other(0x2000, 0);
  set_save_ram(other.data(), g_sram_size);
  for (const Kind kind : kKinds) {
    SCOPED_TRACE(testing::Message() << "other buffer, kind " << int(kind));
    std::fill(other.begin(), other.end(), 0x44);
    const Seen got = access(kind, false, 0x77, 0x100C);
    const std::vector<uint8_t> mine = other;
    std::fill(other.begin(), other.end(), 0x44);
    const Seen full = access(kind, true, 0x77, 0x100C);
    EXPECT_EQ(got.value, full.value);
    EXPECT_EQ(got.sram, full.sram);  // the old buffer untouched
    EXPECT_EQ(mine, other);
  }
  // The same buffer, smaller: its mirror.
  learn_77();
  set_save_ram(g_sram, 0x800);
  for (const Kind kind : kKinds) {
    SCOPED_TRACE(testing::Message() << "smaller, kind " << int(kind));
    const Seen got = access(kind, false, 0x77, 0x100C);
    EXPECT_EQ(got, access(kind, true, 0x77, 0x100C));
  }
  // Another board: $77:100C is no save RAM on HiROM.
  learn_77();
  connect(kBoardHiRom);
  for (const Kind kind : kKinds) {
    SCOPED_TRACE(testing::Message() << "HiROM, kind " << int(kind));
    const Seen got = access(kind, false, 0x77, 0x100C);
    EXPECT_EQ(got, access(kind, true, 0x77, 0x100C));
  }
  // A new mapping generation of the cartridge: learnt again from nothing.
  uint32_t generation = 1;
  setup(kBoardLoRom, 0x2000);
  RecompBusBackend b = g_recomp_bus;
  b.mapping_generation = &generation;
  cpu_bus_connect(&b);
  access(kRead16, false, 0x77, 0x100C);
  ASSERT_TRUE(learnt(0x77, 0x100C));
  generation++;
  EXPECT_EQ(recomp_bus_detail::sram_page(0x77, 0x100C), nullptr);
}

// The marked long operands address as the plain ones (the index carried
// into the next bank, a word across a page's end or out of the window, an
// index into ROM) and their loads and stores leave what theirs do.
TEST_F(InLineSaveRamTest, MarkedLongOperandsLeaveWhatThePlainOnesDo) {
  struct Case {
    uint32_t base;
    uint16_t x;
  };
  const Case cases[] = {
      {0x77000C, 0x0000}, {0x770FF0, 0x000E},  // a word at a page's end
      {0x77FFF0, 0x0014},                      // into bank $78
      {0x7D7FFF, 0x0000},                      // the window's end: the high byte is ROM
      {0xF00000, 0x8000},                      // ROM
      {0x701FF0, 0x0004},
  };
  setup(kBoardLoRom, 0x8000);
  access(kRead16, false, 0x77, 0x0000);  // (the first reads the diagnostic switches)
  struct After {
    uint16_t a;
    uint8_t n, z, c, open_bus;
    uint64_t master;
    std::vector<uint8_t> sram;
    bool operator==(const After&) const = default;
  };
  const auto run = [&](bool marked, const Case& c, bool m8, bool store) {
    fill(5);
    s->A = 0x1234;
    s->X = c.x;
    s->flag_c = 1;
    s->open_bus = 0x11;
    s->master_cycles = 100;
    s->m = m8;
    kit::GuestOps ops(s);
    if (store) {
      marked ? ops.sta<0, 16>(kit::sram_lngx(c.base)) : ops.sta<0, 16>(kit::lngx(c.base));
    } else {
      marked ? ops.adc<0, 16>(kit::sram_lngx(c.base)) : ops.adc<0, 16>(kit::lngx(c.base));
    }
    return After{s->A, s->flag_n, s->flag_z, s->flag_c, s->open_bus, s->master_cycles, sram_};
  };
  for (const Case& c : cases)
    for (const bool m8 : {false, true})
      for (const bool store : {false, true}) {
        SCOPED_TRACE(testing::Message() << std::hex << "$" << c.base << ",X X=$" << c.x << (m8 ? " 8" : " 16")
                                        << (store ? " store" : " load"));
        run(true, c, m8, store);  // learns the page
        const After plain = run(false, c, m8, store);
        EXPECT_EQ(run(true, c, m8, store), plain);
      }
}

TEST_F(BusTest, CartridgeWindowsByBoard) {
  connect(kBoardSa1);
  cpu_read8(s, 0x00, 0x8000);
  cpu_read8(s, 0xC0, 0x1234);
  cpu_write16(s, 0x40, 0x0000, 0x1234);
  EXPECT_EQ(cart_.reads, (std::vector<uint32_t>{0x008000, 0xC01234}));
  EXPECT_EQ(cart_.writes, (std::vector<uint32_t>{0x400000, 0x400001}));
  EXPECT_EQ(cpu_read8(s, 0x7E, 0x0000), 0);  // work RAM stays direct

  // DSP-1: the window at $6000-$7FFF of banks $00-$1F/$80-$9F; a word at
  // $7FFF takes its high byte from $8000 through the plain bus.
  connect(kBoardDsp1);
  kit_doubles::set_rom(std::vector<uint8_t>(0x8000, 0x77));
  cart_.reads.clear();
  EXPECT_EQ(cpu_read16(s, 0x80, 0x7FFF), 0x77CF);
  EXPECT_EQ(cart_.reads, (std::vector<uint32_t>{0x807FFF}));
  cpu_read8(s, 0x20, 0x6000);  // not the DSP window: save RAM or ROM
  EXPECT_EQ(cart_.reads.size(), 1u);

  connect(kBoardCx4);
  cart_.reads.clear();
  cpu_read8(s, 0x3F, 0x7000);
  cpu_read8(s, 0x40, 0x7000);
  EXPECT_EQ(cart_.reads, (std::vector<uint32_t>{0x3F7000}));
}

TEST_F(BusTest, RomWordAtTheEndOfTheImageStaysInside) {
  std::vector<uint8_t> image(0x8000, 0x10);
  image.back() = 0x20;
  kit_doubles::set_rom(image);
  connect(kBoardLoRom);
  RecompBusBackend b = g_recomp_bus;  // the cartridge's image is the one RomPtr answers from
  b.rom = kit_doubles::rom().data();
  b.rom_size = uint32_t(kit_doubles::rom().size());
  cpu_bus_connect(&b);
  // $00:FFFF is the image's last byte; the high byte comes from $00:0000's
  // ROM mapping instead of from past the end of the buffer.
  EXPECT_EQ(cpu_read16(s, 0x00, 0xFFFF), 0x1020);
}

// A [dp],Y read through a pointer a body keeps (kit::KitLongPointerSeen)
// that points into plain ROM learns the run of pages the paced reads know
// and reads from it as the plain form does: value, time (FastROM by MEMSEL
// in banks $80-$FF), open bus, at a page's last word, across into the next
// page and where a word leaves the page. After the cartridge's mapping
// changes (here to a board whose ROM is no plain page), or another
// cartridge is connected at the same generation, the read follows the new
// mapping.
TEST_F(BusTest, ALongPointerIntoRomReadsAsThePlainFormUntilTheMappingChanges) {
  std::vector<uint8_t> image(0x40000);
  for (size_t i = 0; i < image.size(); i++) image[i] = uint8_t(i * 7 + (i >> 8) * 13 + 1);
  kit_doubles::set_rom(image);
  uint32_t generation = 5;
  FakeCart other;
  const auto connect_rom = [&](RecompBoard board, FakeCart* cart) {
    connect(board);
    RecompBusBackend b = g_recomp_bus;
    b.cart = cart;
    // The cartridge's bytes are the ones the machine's ROM pointer answers
    // from, so the paced reads learn their pages.
    b.cart_rom_ptr = [](void*, uint8_t bank, uint16_t offset) -> const uint8_t* {
      return offset < 0x8000 ? nullptr : g_kit_machine.rom_ptr(uint32_t(bank) << 16 | offset);
    };
    b.mapping_generation = &generation;
    cpu_bus_connect(&b);
  };
  connect_rom(kBoardLoRom, &cart_);
  cpu_read8_paced(s, 0, 0);  // the bus's diagnostic switches looked up
  struct Read {
    uint16_t value;
    uint8_t open_bus;
    uint64_t master;
    bool operator==(const Read&) const = default;
  };
  const auto read = [&](kit::KitLongPointerSeen* seen, bool m8, uint16_t y) {
    s->Y = y;
    s->open_bus = 0x11;
    s->master_cycles = 100;
    kit::GuestOps ops(s);
    ops.usual_modes = true;
    uint16_t v;
    if (seen) v = m8 ? ops.get_m<8>(kit::indly(0x4F, *seen)) : ops.get_m<16>(kit::indly(0x4F, *seen));
    else v = m8 ? ops.get_m<8>(kit::indly(0x4F)) : ops.get_m<16>(kit::indly(0x4F));
    return Read{v, s->open_bus, s->master_cycles};
  };
  const auto point = [&](uint32_t at) {
    for (int i = 0; i < 3; i++) g_ram[0x4F + i] = uint8_t(at >> (8 * i));
    g_ram[0x52] = 0x9C;
  };
  struct Case {
    uint32_t pointer;
    uint16_t y;
  };
  const Case cases[] = {
      {0x02B32F, 0x0001}, {0x82B32F, 0x04FE},  // within the page
      {0x82B000, 0x0FFE},                      // the page's last word
      {0x82B000, 0x0FFF},                      // a word across into the next page
      {0x82B000, 0x1004},                      // in the next page
      {0x82FF00, 0x00FF},                      // a word out of the bank
      {0x02B32F, 0x5000},                      // past the bank's end
  };
  for (const uint8_t memsel : {0, 1})
    for (const bool m8 : {true, false})
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "pointer $" << c.pointer << " Y=$" << c.y << " MEMSEL "
                                        << int(memsel) << (m8 ? " 8" : " 16"));
        g_memsel = memsel;
        point(c.pointer);
        kit::KitLongPointerSeen seen;
        read(&seen, m8, c.y);  // learns the pointer (and the page it read)
        read(&seen, m8, uint16_t(c.y + 2));
        const Read plain = read(nullptr, m8, c.y);
        EXPECT_EQ(read(&seen, m8, c.y), plain);
      }

  // The page learnt and read through the seen way ...
  g_memsel = 0;
  point(0x82B32F);
  kit::KitLongPointerSeen seen;
  read(&seen, true, 0x0010);
  ASSERT_GT(seen.rom_room, 0x10u);
  EXPECT_EQ(read(&seen, true, 0x0010).value, image[0x1332F + 0x10]);
  g_memsel = 1;  // MEMSEL set since: FastROM's time
  EXPECT_EQ(read(&seen, false, 0x0020), read(nullptr, false, 0x0020));
  g_memsel = 0;
  // ... then the mapping changes: the read is the new board's.
  generation++;
  connect_rom(kBoardSa1, &cart_);
  cart_.reads.clear();
  const Read after = read(&seen, true, 0x0010);
  EXPECT_EQ(cart_.reads, (std::vector<uint32_t>{0x82B33F}));
  EXPECT_EQ(after, read(nullptr, true, 0x0010));

  // Learnt again on LoROM, then another cartridge at the same generation.
  connect_rom(kBoardLoRom, &cart_);
  generation++;
  read(&seen, true, 0x0010);
  ASSERT_GT(seen.rom_room, 0x10u);
  connect_rom(kBoardSa1, &other);
  const Read on_other = read(&seen, true, 0x0010);
  EXPECT_EQ(other.reads, (std::vector<uint32_t>{0x82B33F}));
  EXPECT_EQ(on_other, read(nullptr, true, 0x0010));
}

TEST_F(BusTest, StageWindowHookSeesStoresIntoItsWindow) {
  std::vector<std::pair<uint32_t, uint32_t>> seen;
  static std::vector<std::pair<uint32_t, uint32_t>>* out;
  out = &seen;
  cpu_set_stage_window_store_hook([](uint32_t offset, uint32_t pc) { out->push_back({offset, pc}); });
  g_bridge->interp_wlog_pc24 = 0x80ABCD;
  cpu_write8_paced(s, 0x7E, 0x1E72, 1);
  cpu_write8(s, 0x00, 0x1E71, 1);       // outside for bytes
  cpu_write16(s, 0x00, 0x1E71, 1);      // inside for words
  cpu_write16_paced(s, 0x7E, 0x1E74, 1);  // passed as $1E75
  cpu_write8(s, 0x7F, 0x1E72, 1);       // bank $7F is another byte
  cpu_set_stage_window_store_hook(nullptr);
  cpu_write8(s, 0x7E, 0x1E73, 1);
  EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, uint32_t>>{
                      {0x1E72, 0x80ABCD}, {0x1E71, 0x80ABCD}, {0x1E75, 0x80ABCD}}));
}

TEST_F(BusTest, AddressWriteLogLinesAndCap) {
  const std::string path = ::testing::TempDir() + "kit_wlog_addr.txt";
  setenv("VELKOR_WLOG_ADDR", ("1000:10FF:" + path).c_str(), 1);
  setenv("VELKOR_WLOG_ADDR_CAP", "3", 1);
  recomp_hw_reset_diagnostics();
  snes_frame_counter = 7;
  g_last_recomp_func = "Demo_Writer_M1X1";
  cpu_write8_paced(s, 0x7E, 0x1000, 0xAB);
  cpu_write16(s, 0x00, 0x10FE, 0x1234);
  cpu_write8(s, 0x7E, 0x1100, 0x01);  // outside the range
  wlog_addr_note_direct(0x11010, 0x5C, "wmdata");
  cpu_write8(s, 0x7E, 0x1001, 0x02);  // past the cap
  unsetenv("VELKOR_WLOG_ADDR");
  unsetenv("VELKOR_WLOG_ADDR_CAP");
  recomp_hw_reset_diagnostics();  // closes the file

  std::ifstream f(path);
  std::stringstream text;
  text << f.rdbuf();
  EXPECT_EQ(text.str(),
            "f7      7E:1000=AB w1 Demo_Writer_M1X1\n"
            "f7      00:10FE=1234 w2 Demo_Writer_M1X1\n"
            "f7      7F:1010=5C w1 Demo_Writer_M1X1 via=wmdata\n");
  std::remove(path.c_str());
  EXPECT_EQ(g_ram[0x1000], 0xAB);  // the logged writes still happened
}

TEST_F(BusTest, AddressWriteLogHaltEndsTheRun) {
  const std::string path = ::testing::TempDir() + "kit_wlog_halt.txt";
  EXPECT_EXIT(
      {
        setenv("VELKOR_WLOG_ADDR", ("0000:FFFF:" + path).c_str(), 1);
        setenv("VELKOR_WLOG_ADDR_HALT", "10001:80", 1);
        recomp_hw_reset_diagnostics();
        cpu_write16(&g_cpu, 0x7F, 0x0000, 0x7F00);  // high byte $7F at $10001: below the minimum
        cpu_write16(&g_cpu, 0x7F, 0x0000, 0x8000);
      },
      ::testing::ExitedWithCode(42), "HALT: write of 80 to g_ram\\[10001\\]");
  std::remove(path.c_str());
}

TEST_F(BusTest, PaceLogAndScopedWriteLog) {
  setenv("VELKOR_PACELOG", "1", 1);
  recomp_hw_reset_diagnostics();
  snes_frame_counter = 4;
  ::testing::internal::CaptureStderr();
  cpu_read8_paced(s, 0x7E, 0x0010);
  cpu_write16_paced(s, 0x00, 0x4200, 0x0101);
  cpu_read8(s, 0x7E, 0x0010);  // unpaced: not logged
  const std::string err = ::testing::internal::GetCapturedStderr();
  unsetenv("VELKOR_PACELOG");
  EXPECT_EQ(err, "[pace] f=4 r8 b=$7E a=$0010 sp=8\n[pace] f=4 w16 b=$00 a=$4200 sp=12\n");

  // A scope opens at the push of a routine with the prefix and closes with
  // its pop; only scopes that wrote count.
  const std::string path = ::testing::TempDir() + "kit_wlog_scope.txt";
  setenv("VELKOR_WLOG", path.c_str(), 1);
  setenv("VELKOR_WLOG_FUNC_PREFIX", "Upload_", 1);
  setenv("VELKOR_WLOG_MAXCALLS", "1", 1);
  recomp_hw_reset_diagnostics();
  s->A = 0x1234;
  RecompStackPush("Menu_Loop");
  cpu_write8(s, 0x7E, 0x0001, 0x01);  // outside any scope
  RecompStackPush("Upload_Tiles_M0X0");
  RecompStackPush("Helper");
  cpu_write16_paced(s, 0x00, 0x2118, 0xBEEF);
  RecompStackPop();
  cpu_write8(s, 0x7E, 0x0002, 0x02);
  RecompStackPop();  // closes the scope
  RecompStackPush("Upload_Again");  // the one scope allowed has been used
  cpu_write8(s, 0x7E, 0x0003, 0x03);
  RecompStackPop();
  RecompStackPop();
  unsetenv("VELKOR_WLOG");
  unsetenv("VELKOR_WLOG_FUNC_PREFIX");
  unsetenv("VELKOR_WLOG_MAXCALLS");
  recomp_hw_reset_diagnostics();
  std::ifstream f(path);
  std::stringstream text;
  text << f.rdbuf();
  EXPECT_EQ(text.str(),
            "# CALL 0 Upload_Tiles_M0X0 A=1234 X=0000 Y=0000 M=1 Xf=1 DB=00 PB=00\n"
            "00:2118=BEEF w2\n"
            "7E:0002=02 w1\n"
            "# EXIT 0 A=1234 X=0000 Y=0000 M=1 Xf=1 DB=00\n");
  std::remove(path.c_str());
  EXPECT_EQ(g_recomp_stack_top, 0);
}

}  // namespace
