// The interpreter bridge's bus on the real machine: the interpreter record
// built from CpuState and back, access timing, the progress epochs and the
// value cache, word accesses and what they decline, the APU debt, the
// cooperative yield and the clean-up of abandoned runs.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/interp816.h"
#include "snes/apu.h"
#include "snes/cart.h"
#include "snes/ppu.h"
#include "snes/sa1.h"
#include "tests/runtime/bridge_fixture.h"
#include "tests/support/asm816.h"

namespace {

using bridge_doubles::calls;

struct Epochs {
  uint64_t write, continuous, volatile_, progress;
  static Epochs now() {
    return {g_bridge->interp_bridge_write_epoch, g_bridge->interp_continuous_read_epoch,
            g_bridge_bus->interp_volatile_read_epoch, g_bridge->interp_dynamic_progress_epoch};
  }
  Epochs since(const Epochs& before) const {
    return {write - before.write, continuous - before.continuous, volatile_ - before.volatile_,
            progress - before.progress};
  }
  bool operator==(const Epochs&) const = default;
};

class BridgeBusTest : public MachineTest {
 protected:
  uint8_t read(uint32_t a) { return bridge_bus_read(s, a); }
  void write(uint32_t a, uint8_t v) { bridge_bus_write(s, a, v); }
};

// ---------------------------------------------------------------- register record

TEST_F(BridgeBusTest, InterpreterRecordIsBuiltFromTheFlagBytes) {
  g_cpu.A = 0x1234;
  g_cpu.X = 0x0056;
  g_cpu.Y = 0x789A;
  g_cpu.S = 0x1FF0;
  g_cpu.D = 0x0300;
  g_cpu.DB = 0x7E;
  g_cpu.PB = 0x12;
  g_cpu.P = 0x00;  // deliberately out of step: the flag bytes count
  g_cpu.flag_c = 5;
  g_cpu.flag_z = 0;
  g_cpu.flag_v = 1;
  g_cpu.flag_n = 0;
  g_cpu.flag_i = 1;
  g_cpu.flag_d = 0;
  g_cpu.m = 2;
  g_cpu.x = 0;
  g_cpu.e = 0;
  Interp816State st;
  std::memset(&st, 0xCC, sizeof st);
  interp_bridge_build_state(&st, s, 0x80A123);
  EXPECT_EQ(st.user, s);
  EXPECT_EQ(st.read, bridge_bus_read);
  EXPECT_EQ(st.write, bridge_bus_write);
  EXPECT_EQ(st.read16, bridge_bus_read_word);
  EXPECT_EQ(st.write16, bridge_bus_write_word);
  EXPECT_EQ(st.a, 0x1234);
  EXPECT_EQ(st.x, 0x0056);
  EXPECT_EQ(st.y, 0x789A);
  EXPECT_EQ(st.sp, 0x1FF0);
  EXPECT_EQ(st.dp, 0x0300);
  EXPECT_EQ(st.db, 0x7E);
  EXPECT_EQ(st.pb, 0x80);  // from the entry address
  EXPECT_EQ(st.pc, 0xA123);
  EXPECT_EQ(st.c, 1);
  EXPECT_EQ(st.z, 0);
  EXPECT_EQ(st.v, 1);
  EXPECT_EQ(st.i, 1);
  EXPECT_EQ(st.mf, 1);
  EXPECT_EQ(st.xf, 0);
  EXPECT_EQ(st.e, 0);
  EXPECT_EQ(st.irqWanted + st.nmiWanted + st.waiting + st.stopped + st.cyclesUsed, 0);
  EXPECT_EQ(st.brkReport, 1);

  // Back into CpuState: P rebuilt; open bus, clocks and the return kind stay.
  st.a = 0xAAAA;
  st.pb = 0x81;
  st.n = 1;
  st.c = 0;
  g_cpu.open_bus = 0x5D;
  g_cpu.master_cycles = 777;
  g_cpu.host_return_valid = 3;
  sync_interp_to_cpu(&st, s);
  EXPECT_EQ(g_cpu.A, 0xAAAA);
  EXPECT_EQ(g_cpu.PB, 0x81);
  EXPECT_EQ(g_cpu.P, 0x80 | 0x40 | 0x20 | 0x04);
  EXPECT_EQ(g_cpu.flag_c, 0);
  EXPECT_EQ(g_cpu.flag_n, 1);
  EXPECT_EQ(g_cpu.m, 1);
  EXPECT_EQ(g_cpu.open_bus, 0x5D);
  EXPECT_EQ(g_cpu.master_cycles, 777u);
  EXPECT_EQ(g_cpu.host_return_valid, 3);

  // And loaded again: pc stays where the run is.
  g_cpu.X = 0x4321;
  st.pc = 0x9999;
  sync_cpu_to_interp(s, &st);
  EXPECT_EQ(st.x, 0x4321);
  EXPECT_EQ(st.pc, 0x9999);
}

// Every combination of the nine flags goes across as the flags stand (P in
// its bit order, each flag byte, m x e), the bytes around them untouched;
// so does a flag byte that is neither 0 nor 1 (one the state's load may
// leave), byte for byte with P built from the bytes as they are.
TEST(BridgeRegisterRecord, TheFlagsGoAcrossInEveryCombination) {
  for (int f = 0; f < 512; f++) {
    Interp816State st{};
    st.c = f & 1, st.z = f >> 1 & 1, st.v = f >> 2 & 1, st.n = f >> 3 & 1, st.i = f >> 4 & 1;
    st.d = f >> 5 & 1, st.xf = f >> 6 & 1, st.mf = f >> 7 & 1, st.e = f >> 8 & 1;
    CpuState c;
    std::memset(&c, 0xA5, sizeof c);
    sync_interp_to_cpu(&st, &c);
    const int p = st.c | st.z << 1 | st.i << 2 | st.d << 3 | st.xf << 4 | st.mf << 5 | st.v << 6 | st.n << 7;
    ASSERT_EQ(c.P, p) << "flags " << f;
    ASSERT_EQ((std::vector<int>{c.flag_n, c.flag_v, c.flag_z, c.flag_c, c.flag_i, c.flag_d, c.m, c.x, c.e}),
              (std::vector<int>{st.n, st.v, st.z, st.c, st.i, st.d, st.mf, st.xf, st.e}))
        << "flags " << f;
    ASSERT_EQ(c.host_return_valid, 0xA5);
    ASSERT_EQ(c.open_bus, 0xA5);
  }
  for (uint8_t Interp816State::*flag : {&Interp816State::c, &Interp816State::n, &Interp816State::mf,
                                         &Interp816State::e}) {
    Interp816State st{};
    st.z = 1;
    st.*flag = 2;
    CpuState c{};
    sync_interp_to_cpu(&st, &c);
    EXPECT_EQ(c.P, uint8_t(st.c | st.z << 1 | st.mf << 5 | st.n << 7));
    EXPECT_EQ((std::vector<int>{c.flag_n, c.flag_z, c.flag_c, c.m, c.e}),
              (std::vector<int>{st.n, st.z, st.c, st.mf, st.e}));
  }
}

// ---------------------------------------------------------------- timing

TEST_F(BridgeBusTest, AccessTimeIsCountedOnlyWhileAnInstructionRuns) {
  read(0x808000);
  write(0x7E0000, 1);
  EXPECT_EQ(g_bridge->interp_bus_cycles, 0u);
  EXPECT_EQ(g_bridge->interp_bus_master, 0u);

  g_bridge->interp_bus_timing_active = 1;
  g_memsel = 1;
  read(0x808000);  // FastROM: 6
  read(0x008000);  // 8
  read(0x001000);  // work RAM: 8
  write(0x004300, 0);  // 6
  read(0x004016);  // 12
  uint16_t v;
  EXPECT_TRUE(bridge_bus_read_word(s, 0x004214, 0x004215, &v));  // 6 + 6
  EXPECT_EQ(g_bridge->interp_bus_cycles, 7u);
  EXPECT_EQ(g_bridge->interp_bus_master, 6u + 8 + 8 + 6 + 12 + 12);
  EXPECT_EQ(g_cpu.master_cycles, 0u);  // the run core charges the instruction
}

// Work RAM and plain ROM go through a page table learnt once; what the
// table keeps must not go stale: the FastROM speed follows MEMSEL on pages
// already learnt, a store hook takes work-RAM stores to the full path, and
// another CPU record's work RAM gets its own pages.
TEST_F(BridgeBusTest, PagedAccessesFollowMemselHooksAndTheWorkRamBuffer) {
  g_bridge->interp_bus_timing_active = 1;
  g_memsel = 0;
  const uint32_t addresses[] = {0x808000, 0xC01000, 0x008000, 0x408000, 0x801000, 0x7E1000};
  for (uint32_t a : addresses) read(a);  // learn the pages at SlowROM speed
  EXPECT_EQ(g_bridge->interp_bus_master, 6u * 8);
  g_bridge->interp_bus_master = 0;
  g_memsel = 1;
  for (uint32_t a : addresses) read(a);
  EXPECT_EQ(g_bridge->interp_bus_master, 6u + 6 + 8 + 8 + 8 + 8);
  g_bridge->interp_bus_timing_active = 0;

  static int hook_calls;
  hook_calls = 0;
  write(0x001E72, 1);  // the page is learnt before the hook comes
  cpu_set_stage_window_store_hook([](uint32_t, uint32_t) { hook_calls++; });
  write(0x001E72, 2);
  write(0x7E1E73, 3);
  cpu_set_stage_window_store_hook(nullptr);
  EXPECT_EQ(hook_calls, 2);
  EXPECT_EQ(g_ram[0x1E72], 2);
  EXPECT_EQ(g_ram[0x1E73], 3);

  std::vector<uint8_t> other_ram(kWorkRamSize, 0);
  CpuState other;
  cpu_state_init(&other, other_ram.data());
  g_ram[0x10] = 0x55;
  bridge_bus_write(&other, 0x7E0010, 0xAB);
  EXPECT_EQ(other_ram[0x10], 0xAB);
  EXPECT_EQ(bridge_bus_read(&other, 0x000010), 0xAB);
  EXPECT_EQ(other.open_bus, 0xAB);
  EXPECT_EQ(read(0x7E0010), 0x55);  // and back to the machine's own
  EXPECT_EQ(g_ram[0x10], 0x55);

  // The same record given a new buffer reads and stores there.
  std::vector<uint8_t> new_ram(kWorkRamSize, 0x77);
  cpu_state_init(&other, new_ram.data());
  EXPECT_EQ(bridge_bus_read(&other, 0x000010), 0x77);
  bridge_bus_write(&other, 0x7F0010, 0xCD);
  EXPECT_EQ(new_ram[0x10010], 0xCD);
  EXPECT_EQ(other_ram[0x10010], 0x00);
}

// ---------------------------------------------------------------- epochs and the value cache

TEST_F(BridgeBusTest, ReadsAdvanceTheEpochsByAddressClass) {
  struct Case {
    uint32_t address;
    const char* what;
    Epochs want;  // write, continuous, volatile, progress on a first read
  };
  const Case cases[] = {
      {0x7E1000, "work RAM in its own bank", {0, 0, 0, 0}},
      {0x001000, "the low-RAM mirror", {0, 1, 0, 1}},
      {0x808000, "ROM", {0, 0, 0, 0}},
      {0xC00000, "ROM above bank $C0", {0, 0, 0, 0}},
      {0x006000, "open bus on a LoROM board", {0, 0, 1, 0}},
      {0x700000, "save RAM", {0, 0, 1, 0}},
      {0x002100, "a write-only PPU register", {0, 0, 1, 0}},
      {0x002137, "a PPU read port", {0, 1, 1, 1}},
      {0x804212, "HVBJOY in bank $80", {0, 1, 1, 1}},
      {0x004016, "joypad port 1", {0, 1, 1, 1}},
      {0x003000, "the Super FX window", {0, 1, 1, 1}},
      {0x004300, "a DMA register", {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    interp_bridge_reset_dynamic_cache();
    const Epochs before = Epochs::now();
    read(c.address);
    const Epochs d = Epochs::now().since(before);
    EXPECT_EQ(d.write, c.want.write) << c.what;
    EXPECT_EQ(d.continuous, c.want.continuous) << c.what;
    EXPECT_EQ(d.volatile_, c.want.volatile_) << c.what;
    EXPECT_EQ(d.progress, c.want.progress) << c.what;
  }
}

// ROM on the plain boards comes from page tables the bridge and native
// code's paced bus learn; every byte (ROM, its mirrors, save RAM and open
// bus in between) must read and count as the cartridge itself answers,
// through either, also after another cartridge of
// the other layout (and a size that mirrors) takes its place, and after a
// load of the same size, where the allocator may hand the new machine,
// cartridge and ROM the old ones' addresses.
TEST_F(BridgeBusTest, RomReadsAgreeWithTheCartridgeOnEveryBoardAndReload) {
  auto patterned = [](RomBuilder::Layout layout, size_t size, uint8_t salt, uint32_t sram_kb, bool sa1 = false) {
    RomBuilder rom(layout, size);
    rom.title("ROM PAGES").sram_kb(sram_kb);
    if (sa1) rom.map_mode(0x23).chipset(0x35);
    std::vector<uint8_t> image = rom.build();
    for (size_t i = 0; i < image.size(); i++)
      if ((i & 0x7FFF) < 0x7FB0) image[i] = uint8_t(i * 7 + (i >> 15) * 13 + salt);  // leave the header alone
    return image;
  };
  struct Board {
    const char* what;
    std::vector<uint8_t> image;
  };
  const Board boards[] = {
      {"LoROM 2 MiB", patterned(RomBuilder::LoROM, 2 << 20, 0, 8)},
      {"HiROM 1 MiB (mirrored)", patterned(RomBuilder::HiROM, 1 << 20, 0, 8)},
      {"LoROM 512 KiB", patterned(RomBuilder::LoROM, 512 << 10, 0, 8)},
      {"LoROM 512 KiB, other bytes", patterned(RomBuilder::LoROM, 512 << 10, 0x5A, 8)},
      {"LoROM 512 KiB without save RAM", patterned(RomBuilder::LoROM, 512 << 10, 0x33, 0)},
      {"HiROM 512 KiB", patterned(RomBuilder::HiROM, 512 << 10, 0x33, 0)},
      {"HiROM 512 KiB, other bytes", patterned(RomBuilder::HiROM, 512 << 10, 0x77, 0)},
      {"SA-1 1 MiB", patterned(RomBuilder::LoROM, 1 << 20, 0x21, 8, true)},
  };
  auto sweep = [&](const char* what) {
    for (uint32_t bank = 0; bank < 0x100; bank++) {
      if ((bank & 0xFE) == 0x7E) continue;
      for (uint32_t offset = 0; offset < 0x10000; offset += 0x1FF) {
        const uint32_t a = bank << 16 | offset;
        if (!(bank & 0x40) && offset < 0x8000) continue;  // work RAM and registers
        const uint8_t* rom = cart_getRomPtr(g_snes->cart, uint8_t(bank), uint16_t(offset));
        const uint64_t volatile_before = g_bridge_bus->interp_volatile_read_epoch;
        const uint8_t got = read(a);
        ASSERT_EQ(g_bridge_bus->interp_volatile_read_epoch - volatile_before, rom ? 0u : 1u)
            << what << std::hex << " $" << a;
        if (rom) {
          ASSERT_EQ(got, *rom) << what << std::hex << " $" << a;
          ASSERT_EQ(s->open_bus, *rom) << what << std::hex << " $" << a;
          // Native code's paced reads, which learn the same pages for
          // themselves: the byte, its time and the open bus; a word inside
          // a page.
          const uint64_t before = g_cpu.master_cycles;
          ASSERT_EQ(cpu_read8_paced(&g_cpu, uint8_t(bank), uint16_t(offset), 0x00), *rom) << what << std::hex << " $" << a;
          ASSERT_EQ(g_cpu.open_bus, *rom) << what << std::hex << " $" << a;
          ASSERT_EQ(g_cpu.master_cycles - before, cpu_region_speed(a)) << what << std::hex << " $" << a;
          if (const uint8_t* next = cart_getRomPtr(g_snes->cart, uint8_t(bank), uint16_t(offset + 1));
              next && (offset & 0xFFF) != 0xFFF) {
            ASSERT_EQ(cpu_read16_paced(&g_cpu, uint8_t(bank), uint16_t(offset), 0x00), *rom | *next << 8)
                << what << std::hex << " $" << a;
            ASSERT_EQ(g_cpu.open_bus, *next) << what << std::hex << " $" << a;
          }
        }
      }
    }
  };
  for (const Board& b : boards) {
    ASSERT_NE(SnesInit(b.image.data(), b.image.size()), nullptr) << b.what;
    sweep(b.what);
  }
  // A hand edit of the board, announced: the same ROM and save RAM (the
  // same addresses and sizes) mapped the other way, and back.
  Cart* cart = g_snes->cart;
  cart->kind = kCartLoRom;
  cart_mapping_changed();
  sweep("the HiROM image mapped as LoROM");
  cart->kind = kCartHiRom;
  cart_mapping_changed();
  sweep("and as HiROM again");
}

// An SA-1 board's shared registers, I-RAM and BW-RAM, read by the bridge the
// short way, must leave what the full way through the bus leaves (a pace
// log sends every read there): the byte, the open bus, the bus address the
// SA-1 follows, the epochs and the value cache, the register count, and the
// open bus the read leaves in the SA-1's latch (the SA-1 reads it back from
// its unmapped bank $70).
TEST_F(BridgeBusTest, Sa1MemoryReadsLeaveWhatTheFullPathLeaves) {
  RomBuilder rom(RomBuilder::LoROM, 1 << 20);
  rom.title("SA1 READS").sram_kb(64).map_mode(0x23).chipset(0x35);
  const std::vector<uint8_t> image = rom.build();
  ASSERT_NE(SnesInit(image.data(), image.size()), nullptr);
  Sa1* sa1 = g_snes->cart->sa1;
  ASSERT_NE(sa1, nullptr);
  bridge_bus_write(s, 0x002229, 0xFF);  // I-RAM writable by the CPU
  bridge_bus_write(s, 0x002226, 0x80);  // BW-RAM writable
  for (uint32_t i = 0; i < 0x800; i++) bridge_bus_write(s, 0x003000 + i, uint8_t(i * 5 + 1));
  for (uint32_t i = 0; i < 0x100; i++) bridge_bus_write(s, 0x400000 + i * 0x1F3, uint8_t(i * 3 + 7));
  bridge_bus_write(s, 0x006123, 0x42);
  struct State {
    uint8_t value, open_bus, latch;
    uint32_t bus_address;
    Epochs epochs;
    uint64_t estimate;
    bool operator==(const State&) const = default;
  };
  auto read_once = [&](uint32_t a, bool full) {
    interp_bridge_reset_dynamic_cache();
    s->open_bus = 0x5A;
    g_snes->cart->cpu_bus_addr = 0;
    const uint64_t estimate = g_main_cpu_cycles_estimate;
    const uint8_t flags = g_hot_path.bus_flags;
    if (full) g_hot_path.bus_flags = uint8_t(flags | kBusPaceLog);
    State st{};
    st.value = read(a);
    g_hot_path.bus_flags = flags;
    st.open_bus = s->open_bus;
    st.bus_address = g_snes->cart->cpu_bus_addr;
    st.epochs = Epochs::now();
    st.estimate = g_main_cpu_cycles_estimate - estimate;
    st.latch = sa1_bus_read(sa1, 0x700000);
    return st;
  };
  const uint32_t addresses[] = {0x003000, 0x003123, 0x0032FF, 0x003300, 0x0037FF, 0x013502, 0x803456,
                                0x002200, 0x002300, 0x00230E, 0x0023FF, 0x006000, 0x006123, 0x017E02,
                                0xBF7FFF, 0x400000, 0x4001F3, 0x41FFFF, 0x4F1234, 0x600010, 0x008000};
  for (uint32_t a : addresses) {
    const State quick = read_once(a, false);
    const State full = read_once(a, true);
    EXPECT_EQ(quick.value, full.value) << std::hex << "$" << a;
    EXPECT_EQ(quick.open_bus, full.open_bus) << std::hex << "$" << a;
    EXPECT_EQ(quick.latch, full.latch) << std::hex << "$" << a;
    EXPECT_EQ(quick.bus_address, full.bus_address) << std::hex << "$" << a;
    EXPECT_TRUE(quick.epochs == full.epochs) << std::hex << "$" << a;
    EXPECT_EQ(quick.estimate, full.estimate) << std::hex << "$" << a;
  }
  // The bytes themselves: I-RAM and BW-RAM as written.
  EXPECT_EQ(read(0x003123), uint8_t(0x123 * 5 + 1));
  EXPECT_EQ(read(0x4001F3), uint8_t(1 * 3 + 7));
  EXPECT_EQ(read(0x006123), 0x42);
}

TEST_F(BridgeBusTest, ProgressNeedsAChangedValue) {
  g_ram[0x1000] = 5;
  read(0x001000);
  const Epochs before = Epochs::now();
  read(0x001000);
  read(0x001000);
  EXPECT_EQ(Epochs::now().since(before).continuous, 2u);
  EXPECT_EQ(Epochs::now().since(before).progress, 0u);
  g_ram[0x1000] = 6;
  read(0x001000);
  EXPECT_EQ(Epochs::now().since(before).progress, 1u);
  // Work RAM in bank $7E is not watched at all.
  g_ram[0x1000] = 7;
  read(0x7E1000);
  EXPECT_EQ(Epochs::now().since(before).progress, 1u);

  // Two polls of HVBJOY with the same answer: progress at most once.
  const Epochs poll = Epochs::now();
  const uint8_t a = read(0x004212), b = read(0x004212);
  const Epochs d = Epochs::now().since(poll);
  EXPECT_EQ(d.continuous, 2u);
  ASSERT_EQ(a, b);
  EXPECT_EQ(d.progress, 1u);  // the first poll's value is new, the second's is not
  EXPECT_EQ(g_bridge->bridge_dynamic_values[(0x4212 ^ 0x42) & 63].address, 0x004212u);
}

TEST_F(BridgeBusTest, CacheSlotsAreSharedByAddressHash) {
  // The slot of an address is its low six bits XOR those of its high byte
  // and of its bank: $00:0010 and $10:0000 share slot $10.
  g_ram[0x0010] = 1;
  read(0x000010);
  const BridgeDynamicValue& slot = g_bridge->bridge_dynamic_values[0x10];
  EXPECT_EQ(slot.address, 0x000010u);
  EXPECT_EQ(slot.value, 1);
  EXPECT_EQ(slot.valid, 1);
  const uint64_t progress = g_bridge->interp_dynamic_progress_epoch;
  read(0x100000);  // bank $10 offset 0: low RAM, the same value $00 elsewhere
  EXPECT_EQ(slot.address, 0x100000u);
  EXPECT_EQ(g_bridge->interp_dynamic_progress_epoch, progress + 1);  // a new address is progress
  interp_bridge_reset_dynamic_cache();
  EXPECT_EQ(slot.valid, 0);
  EXPECT_EQ(g_bridge->interp_dynamic_progress_epoch, 0u);
}

TEST_F(BridgeBusTest, WritesCountAndReachTheBus) {
  write(0x7E2000, 0x11);
  write(0x002100, 0x0F);
  write(0x702000, 0x22);
  EXPECT_EQ(g_bridge->interp_bridge_write_epoch, 3u);
  EXPECT_EQ(g_ram[0x2000], 0x11);
  EXPECT_EQ(g_ppu->inidisp, 0x0F);
  EXPECT_EQ(g_sram[0], 0x22);
  // Bank $7E at an APU port's offset is work RAM, not a port.
  write(0x7E2140, 0x33);
  EXPECT_EQ(g_ram[0x2140], 0x33);
  EXPECT_TRUE(calls.port_writes.empty());
  EXPECT_EQ(calls.apu_syncs, 0);
}

// ---------------------------------------------------------------- APU ports and the debt

TEST_F(BridgeBusTest, PortWritePaysTheDebtFirstAndSyncsAfter) {
  g_bridge->apu_pending_master = 1000;
  g_cpu.master_cycles = 50000;
  const double owed_before = g_snes->apu_owed;
  write(0x002141, 0x77);
  EXPECT_EQ(g_bridge->apu_pending_master, 0u);
  EXPECT_EQ(g_bridge->apu_last_sync_master, 50000u);
  // 1000 master clocks are 47.816 APU clocks: 47 run, the fraction stays owed.
  EXPECT_NEAR(g_snes->apu_owed, std::fmod(owed_before + 1000 * 17088.0 / 357368.0, 1.0), 1e-9);
  ASSERT_EQ(calls.port_writes.size(), 1u);
  EXPECT_EQ(calls.port_writes[0].port, 1);
  EXPECT_EQ(calls.apu_syncs, 2);  // the payment, then the write

  // Without debt a port write syncs once.
  write(0x802142, 0x01);
  EXPECT_EQ(calls.apu_syncs, 3);
}

TEST_F(BridgeBusTest, PortReadPaysTheDebtFirst) {
  g_bridge->apu_pending_master = 2000;
  g_snes->apu->out_ports[0] = 0xAA;
  const Epochs before = Epochs::now();
  EXPECT_EQ(read(0x002140), 0xAA);
  EXPECT_EQ(g_bridge->apu_pending_master, 0u);
  EXPECT_EQ(calls.apu_syncs, 2);  // the payment, then the port read itself
  EXPECT_EQ(Epochs::now().since(before).continuous, 1u);
}

TEST_F(BridgeBusTest, DebtIsRecordedElsewhereWhenTheTimelineClocksTheApu) {
  g_extended_frame_timing = 1;
  g_bridge->apu_frame_time_valid = 1;
  g_snes->apu->anchors_valid = 1;
  g_snes->apu_owed = 0;
  g_bridge->apu_pending_master = 5000;
  g_cpu.master_cycles = 123456;
  bridge_apu_flush(s);
  EXPECT_EQ(g_bridge->apu_pending_master, 0u);
  EXPECT_EQ(g_bridge->apu_last_sync_master, 123456u);
  EXPECT_EQ(g_snes->apu_owed, 0.0);  // nothing owed by the machine
  EXPECT_EQ(calls.apu_syncs, 1);

  // Without valid anchors the machine is owed the time.
  g_snes->apu->anchors_valid = 0;
  g_bridge->apu_pending_master = 357368;
  bridge_apu_flush(s);
  EXPECT_EQ(calls.apu_syncs, 2);
  EXPECT_EQ(g_bridge->apu_pending_master, 0u);
}

TEST_F(BridgeBusTest, FlushThresholdSwitch) {
  struct Case {
    const char* value;  // null: unset
    uint64_t threshold;
  };
  const Case cases[] = {{nullptr, 16384}, {"", 16384}, {"-5", 0}, {"0x10", 16}, {"010", 8}, {"4096", 4096}};
  for (const Case& c : cases) {
    if (c.value) setenv("VELKOR_LLE_APU_FLUSH_THRESH", c.value, 1);
    else unsetenv("VELKOR_LLE_APU_FLUSH_THRESH");
    interp_bridge_bus_reset_switches();
    EXPECT_EQ(bridge_apu_flush_threshold(), c.threshold) << (c.value ? c.value : "(unset)");
  }
  unsetenv("VELKOR_LLE_APU_FLUSH_THRESH");
  interp_bridge_bus_reset_switches();

  // Debt accumulates below the threshold and is paid when it reaches it.
  bridge_apu_debt_add(s, 16000);
  EXPECT_EQ(g_bridge->apu_pending_master, 16000u);
  EXPECT_EQ(calls.apu_syncs, 0);
  bridge_apu_debt_add(s, 384);
  EXPECT_EQ(g_bridge->apu_pending_master, 0u);
  EXPECT_EQ(calls.apu_syncs, 1);

  // A threshold of 0 pays after every instruction.
  setenv("VELKOR_LLE_APU_FLUSH_THRESH", "-5", 1);
  interp_bridge_bus_reset_switches();
  bridge_apu_debt_add(s, 6);
  EXPECT_EQ(g_bridge->apu_pending_master, 0u);
  EXPECT_EQ(calls.apu_syncs, 2);
  unsetenv("VELKOR_LLE_APU_FLUSH_THRESH");
}

TEST_F(BridgeBusTest, NoApuSwitchDropsTheDebt) {
  setenv("VELKOR_INTERP_NOAPU", "", 1);  // present, even empty
  interp_bridge_bus_reset_switches();
  const double owed = g_snes->apu_owed;
  g_bridge->apu_pending_master = 90000;
  write(0x002140, 1);
  EXPECT_EQ(g_bridge->apu_pending_master, 0u);
  EXPECT_EQ(g_snes->apu_owed, owed);
  EXPECT_EQ(calls.apu_syncs, 1);  // only the write's own sync
  g_bridge->apu_pending_master = 90000;
  bridge_apu_flush(s);
  EXPECT_EQ(g_bridge->apu_pending_master, 0u);
  EXPECT_EQ(calls.apu_syncs, 1);
  unsetenv("VELKOR_INTERP_NOAPU");
}

TEST_F(BridgeBusTest, Sa1BoardKeepsInterpretedTimeOutOfTheDebt) {
  // The debt rule asks the cartridge; an SA-1 board with its chip present
  // and the frame timeline on (without extended timing) clocks the APU.
  Cart* cart = g_snes->cart;
  const uint8_t kind = cart->kind;
  Sa1* chip = cart->sa1;
  cart->kind = kCartSa1;
  cart->sa1 = reinterpret_cast<Sa1*>(cart);  // any non-null chip; it is not called
  g_bridge->apu_frame_time_valid = 1;
  bridge_apu_debt_add(s, 500);
  EXPECT_EQ(g_bridge->apu_pending_master, 0u);
  g_bridge->apu_frame_time_valid = 0;
  bridge_apu_debt_add(s, 500);
  EXPECT_EQ(g_bridge->apu_pending_master, 500u);
  cart->kind = kind;
  cart->sa1 = chip;
}

TEST_F(BridgeBusTest, ApuPortDiagnosticsLogWritesAndChangedReads) {
  setenv("VELKOR_APU_PORT_DIAG", "1", 1);
  setenv("VELKOR_REGWRITE_DIAG", "1", 1);
  interp_bridge_bus_reset_switches();
  g_cpu.master_cycles = 42;
  ::testing::internal::CaptureStderr();
  write(0x002141, 0x5A);
  EXPECT_TRUE(bridge_bus_write_word(s, 0x002140, 0x002141, 0x1234, false));
  uint16_t v;
  g_snes->apu->out_ports[0] = 1;
  bridge_bus_read_word(s, 0x002140, 0x002141, &v);
  bridge_bus_read_word(s, 0x002140, 0x002141, &v);  // unchanged: not logged again
  write(0x7E0000, 1);  // not a register offset: not logged
  const std::string err = ::testing::internal::GetCapturedStderr();
  unsetenv("VELKOR_APU_PORT_DIAG");
  unsetenv("VELKOR_REGWRITE_DIAG");
  interp_bridge_bus_reset_switches();
  EXPECT_EQ(err,
            "[regwrite] -> $2141 = 5A\n"
            "[apu_port] write $2141=5A master=42\n"
            "[regwrite]    $2141 done\n"
            "[apu_port] writew $2140=1234 master=42\n"
            "[apu_port] read $2140=0001 pc-master=42 pending=0\n")
      << err;
}

// ---------------------------------------------------------------- word callbacks

TEST_F(BridgeBusTest, WordCallbacksDeclineWhatTheInterpreterMustSplit) {
  struct Case {
    uint32_t lo, hi;
    bool rmw;
    const char* what;
  };
  const Case declined[] = {
      {0x7E1FFF, 0x7E2000, false, "work RAM across a page edge"},
      {0x7FFFFF, 0x800000, false, "the end of work RAM"},
      {0x7E0000, 0x7E0002, false, "work RAM, not consecutive"},
      {0x80FFFF, 0x810000, false, "ROM across a bank"},
      {0x002140, 0x002141, true, "read-modify-write"},
      {0x002140, 0x002142, false, "not consecutive"},
      {0x001FFF, 0x002000, false, "below the registers"},
      {0x005FFF, 0x006000, false, "past $5FFE"},
      {0x006000, 0x006001, false, "open bus window"},
      {0x700000, 0x700001, false, "save RAM"},
      {0x402140, 0x402141, false, "bank with bit 6 set"},
  };
  for (const Case& c : declined) {
    const Epochs before = Epochs::now();
    EXPECT_FALSE(bridge_bus_write_word(s, c.lo, c.hi, 0xABCD, c.rmw)) << c.what;
    if (!c.rmw) {
      uint16_t out = 0x5555;
      EXPECT_FALSE(bridge_bus_read_word(s, c.lo, c.hi, &out)) << c.what;
      EXPECT_EQ(out, 0x5555) << c.what;
    }
    const Epochs d = Epochs::now().since(before);
    EXPECT_EQ(d.write + d.continuous + d.volatile_ + d.progress, 0u) << c.what;
  }
  EXPECT_TRUE(calls.port_writes.empty());
}

// A word inside one page of work RAM or plain ROM is one call that leaves
// the machine as its two byte accesses do: the bytes, the time (FastROM
// too), the open bus, the bus detail's address, the epochs, the value cache
// of the low-RAM mirror and the DMA watch; a read-modify-write store goes
// high byte first. Reads also serve the interpreter's operand fetches.
TEST_F(BridgeBusTest, WordsInsideAPageAreTheirTwoByteAccesses) {
  struct Seen {
    uint8_t lo, hi, open_bus;
    uint16_t value;
    uint32_t bus_address;
    uint64_t cycles, master;
    Epochs epochs;
    uint64_t cache;  // the value cache's slots folded
    int8_t dma_watch;
    bool operator==(const Seen&) const = default;
  };
  enum Kind { kRead, kFetch, kStore, kRmwStore };
  struct Case {
    uint32_t lo;
    Kind kind;
    const char* what;
  };
  const Case cases[] = {
      {0x7E0100, kRead, "work RAM"},        {0x7F1234, kStore, "work RAM, store"},
      {0x7E0100, kRmwStore, "work RAM, read-modify-write"},
      {0x000100, kRead, "the low-RAM mirror"}, {0x801FFE, kStore, "the mirror in bank $80, store"},
      {0x000100, kRmwStore, "the mirror, read-modify-write"},
      {0x808000, kRead, "FastROM"},         {0x008000, kFetch, "SlowROM, operand fetch"},
      {0x7E2000, kFetch, "work RAM, operand fetch"},
  };
  Cart* cart = g_snes->cart;
  auto run = [&](const Case& c, bool as_word) {
    interp_bridge_reset_dynamic_cache();
    g_bridge->interp_bus_cycles = g_bridge->interp_bus_master = 0;
    g_bridge_bus->bridge_dma_watch = 0;  // a DMA started: later writes mark it followed
    g_ram[c.lo & 0xFFFF] = 0x12;  // the low-RAM and bank $7E bytes
    g_ram[(c.lo & 0xFFFF) + 1] = 0x34;
    Seen seen{};
    const uint32_t hi = c.lo + 1;
    const Epochs before = Epochs::now();
    if (c.kind == kRead || c.kind == kFetch) {
      if (as_word) {
        bool (*word)(void*, uint32_t, uint32_t, uint16_t*) = c.kind == kRead ? bridge_bus_read_word : bridge_bus_fetch_word;
        EXPECT_TRUE(word(s, c.lo, hi, &seen.value)) << c.what;
      } else {
        const uint8_t low = read(c.lo);
        seen.value = uint16_t(low | read(hi) << 8);
      }
    } else if (as_word) {
      EXPECT_TRUE(bridge_bus_write_word(s, c.lo, hi, 0xBEEF, c.kind == kRmwStore)) << c.what;
    } else if (c.kind == kRmwStore) {
      write(hi, 0xBE);
      write(c.lo, 0xEF);
    } else {
      write(c.lo, 0xEF);
      write(hi, 0xBE);
    }
    seen.epochs = Epochs::now().since(before);
    const uint8_t* byte = (c.lo & 0xFF0000) >= 0x7E0000 && (c.lo & 0xFF0000) <= 0x7F0000 ? &g_ram[c.lo - 0x7E0000]
                          : (c.lo & 0xFFFF) < 0x2000 ? &g_ram[c.lo & 0x1FFF]
                                                     : cart_getRomPtr(cart, uint8_t(c.lo >> 16), uint16_t(c.lo));
    seen.lo = byte[0];
    seen.hi = byte[1];
    seen.open_bus = s->open_bus;
    seen.bus_address = cart->cpu_bus_addr;
    seen.cycles = g_bridge->interp_bus_cycles;
    seen.master = g_bridge->interp_bus_master;
    seen.dma_watch = g_bridge_bus->bridge_dma_watch;
    for (const BridgeDynamicValue& e : g_bridge->bridge_dynamic_values)
      seen.cache = seen.cache * 31 + (e.valid ? (uint64_t(e.address) << 8 | e.value) : 0);
    return seen;
  };
  g_bridge->interp_bus_timing_active = 1;
  g_memsel = 1;
  for (const Case& c : cases) {
    run(c, false);  // the pages learnt
    const Seen bytes = run(c, false);
    const Seen word = run(c, true);
    EXPECT_EQ(word, bytes) << c.what;
    EXPECT_EQ(word.bus_address, c.kind == kRmwStore ? c.lo : c.lo + 1) << c.what;
  }
}

TEST_F(BridgeBusTest, WordStoreToAnApuPortIsOneBusWriteAndOneSync) {
  EXPECT_TRUE(bridge_bus_write_word(s, 0x802140, 0x802141, 0x1234, false));
  EXPECT_EQ(g_bridge->interp_bridge_write_epoch, 1u);
  ASSERT_EQ(calls.port_writes.size(), 2u);
  EXPECT_EQ(calls.port_writes[0].port, 1);  // port 1 first
  EXPECT_EQ(calls.port_writes[0].value, 0x12);
  EXPECT_EQ(calls.port_writes[1].port, 0);
  EXPECT_EQ(calls.port_writes[1].value, 0x34);
  EXPECT_EQ(calls.apu_syncs, 1);

  // Other registers: one 16-bit bus write as well.
  EXPECT_TRUE(bridge_bus_write_word(s, 0x004204, 0x004205, 5000, false));
  WriteReg(0x4206, 10);
  uint16_t q = 0;
  const Epochs before = Epochs::now();
  EXPECT_TRUE(bridge_bus_read_word(s, 0x004214, 0x004215, &q));
  EXPECT_EQ(q, 500);
  const Epochs d = Epochs::now().since(before);
  EXPECT_EQ(d.volatile_, 1u);
  EXPECT_EQ(d.continuous, 0u);  // not a watched address
}

TEST_F(BridgeBusTest, WordReadOfWatchedRegistersFillsTheCacheForBothBytes) {
  g_snes->apu->out_ports[0] = 0x34;
  g_snes->apu->out_ports[1] = 0x12;
  g_bridge->apu_pending_master = 10;
  uint16_t v = 0;
  const Epochs before = Epochs::now();
  EXPECT_TRUE(bridge_bus_read_word(s, 0x002140, 0x002141, &v));
  EXPECT_EQ(v, 0x1234);
  EXPECT_EQ(g_bridge->apu_pending_master, 0u);
  const Epochs d = Epochs::now().since(before);
  EXPECT_EQ(d.continuous, 1u);
  EXPECT_EQ(d.volatile_, 1u);
  EXPECT_EQ(d.progress, 2u);
  const BridgeDynamicValue& lo = g_bridge->bridge_dynamic_values[(0x2140 ^ 0x21) & 63];
  const BridgeDynamicValue& hi = g_bridge->bridge_dynamic_values[(0x2141 ^ 0x21) & 63];
  EXPECT_EQ(lo.address, 0x002140u);
  EXPECT_EQ(lo.value, 0x34);
  EXPECT_EQ(hi.address, 0x002141u);
  EXPECT_EQ(hi.value, 0x12);
  EXPECT_TRUE(bridge_bus_read_word(s, 0x002140, 0x002141, &v));
  EXPECT_EQ(Epochs::now().since(before).progress, 2u);  // unchanged values
}

// The interpreter on the bridge's bus: 16-bit stores and read-modify-write.
TEST_F(BridgeBusTest, InterpreterStoresThroughTheBridge) {
  Asm816Program p = asm816_assemble(R"(
            clc
            xce
            rep #$30
            .a16
            lda #$1234
            sta $2140          ; one 16-bit bus write
            inc $2140          ; read-modify-write: two byte writes, high first
            sta $7e0100        ; long store to work RAM: two byte writes
            stp
  )", 0x7E2000);
  ASSERT_TRUE(p.ok()) << p.error;
  ASSERT_TRUE(p.write(g_ram, sizeof g_ram, 0x7E0000));
  g_snes->apu->out_ports[0] = 0xFF;
  g_snes->apu->out_ports[1] = 0x00;
  Interp816State st;
  interp_bridge_build_state(&st, s, 0x7E2000);
  for (int i = 0; i < 16 && !st.stopped; i++) interp816_runOpcode(&st);
  ASSERT_TRUE(st.stopped);
  ASSERT_EQ(calls.port_writes.size(), 4u);
  EXPECT_EQ(calls.port_writes[0].port, 1);
  EXPECT_EQ(calls.port_writes[1].port, 0);
  // INC of the ports' $00FF gives $0100, stored high byte first.
  EXPECT_EQ(calls.port_writes[2].port, 1);
  EXPECT_EQ(calls.port_writes[2].value, 0x01);
  EXPECT_EQ(calls.port_writes[3].port, 0);
  EXPECT_EQ(calls.port_writes[3].value, 0x00);
  EXPECT_EQ(g_ram[0x0100], 0x34);
  EXPECT_EQ(g_ram[0x0101], 0x12);
  // One for STA $2140, two for the INC, two for the long store.
  EXPECT_EQ(g_bridge->interp_bridge_write_epoch, 5u);
}

// ---------------------------------------------------------------- cooperative yield and abandoned runs

TEST_F(BridgeBusTest, CooperativeYieldInASchedulerRunSetsTheResumeAddress) {
  g_bridge->interp_bridge_depth = 1;
  g_bridge->lle_sched_depth = 1;
  g_bridge->lle_resume_pc24 = 0x808000;
  g_bridge->apu_pending_master = 100;
  Interp816State st;
  g_cpu.A = 0;
  interp_bridge_build_state(&st, s, 0x80C000);
  st.a = 0xBEEF;
  st.sp = 0x1FE0;
  const uint64_t ring = interp_bridge_resume_total();
  EXPECT_EQ(bridge_cooperative_yield(s, &st, 0x80C000, -2, kResumeStablePoll), 1u);
  EXPECT_EQ(interp_bridge_lle_resume_pc(), 0x80C000u);
  EXPECT_EQ(g_bridge->lle_unwind_active, 0u);
  EXPECT_EQ(g_cpu.A, 0xBEEF);
  EXPECT_EQ(g_bridge->apu_pending_master, 0u);
  ResumeRingEntry e;
  ASSERT_TRUE(interp_bridge_resume_get(ring, &e));
  EXPECT_EQ(e.previous, 0x808000u);
  EXPECT_EQ(e.next, 0x80C000u);
  EXPECT_EQ(e.s, 0x1FE0);
  EXPECT_EQ(e.site, kResumeStablePoll);
  EXPECT_EQ(e.kind, kResumeSet);
  EXPECT_EQ(e.bridge_depth, 1);
  EXPECT_EQ(e.sched_depth, 1);
}

TEST_F(BridgeBusTest, CooperativeYieldInAPlainRunArmsAnUnwindForTheDepthBelow) {
  g_bridge->interp_bridge_depth = 3;
  g_bridge->lle_sched_depth = 1;
  g_bridge->lle_resume_pc24 = 0x808000;
  g_bridge->lle_unwind_active = 1;
  g_bridge->lle_unwind_pc24 = 0x80B000;
  Interp816State st;
  interp_bridge_build_state(&st, s, 0x80D000);
  const uint64_t ring = interp_bridge_resume_total();
  EXPECT_EQ(bridge_cooperative_yield(s, &st, 0x80D000, 0, kResumeJoypadWait), 1u);
  EXPECT_EQ(g_bridge->lle_unwind_active, 1u);
  EXPECT_EQ(g_bridge->lle_unwind_pc24, 0x80D000u);
  EXPECT_EQ(g_bridge->lle_unwind_owner_depth, 2);
  EXPECT_EQ(g_bridge->lle_unwind_is_deadline, 0u);
  EXPECT_EQ(g_bridge->lle_resume_pc24, 0x808000u);  // untouched
  ResumeRingEntry e;
  ASSERT_TRUE(interp_bridge_resume_get(ring, &e));
  EXPECT_EQ(e.previous, 0x80B000u);
  EXPECT_EQ(e.kind, kResumeUnwindArm);
  EXPECT_EQ(e.site, kResumeJoypadWait);
}

TEST_F(BridgeBusTest, AbandonedRunsLeaveNothingArmed) {
  g_bridge->interp_bridge_depth = 4;
  g_bridge->lle_sched_depth = 2;
  g_bridge->interp_bounce_owner_depth = 3;
  g_bridge->interp_bounce_recomp_base = 7;
  g_bridge->interp_owner_exit_valid = 1;
  g_bridge->sched_yield_pc = 0x808000;
  g_bridge->lle_unwind_active = 1;
  g_bridge->lle_unwind_owner_depth = 2;
  g_bridge->dispatch_handoff_depth = 1;
  g_bridge->dispatch_handoff_missed = 1;
  g_interp_apu_driving = 1;
  g_bridge->lle_resume_pc24 = 0x80ABCD;
  g_bridge->lle_wai_yield = 1;
  g_bridge->apu_pending_master = 99;
  g_bridge->interp_bridge_write_epoch = 5;
  interp_bridge_abandon_runs();
  EXPECT_EQ(g_bridge->interp_bridge_depth, 0);
  EXPECT_EQ(g_bridge->lle_sched_depth, 0);
  EXPECT_EQ(g_bridge->interp_bounce_owner_depth, 0);
  EXPECT_EQ(g_bridge->interp_bounce_recomp_base, -1);
  EXPECT_EQ(g_bridge->interp_owner_exit_valid, 0);
  EXPECT_EQ(g_bridge->sched_yield_pc, 0u);
  EXPECT_EQ(g_bridge->lle_unwind_active, 0u);
  EXPECT_EQ(g_bridge->lle_unwind_owner_depth, 0);
  EXPECT_EQ(g_bridge->dispatch_handoff_depth, 0);
  EXPECT_EQ(g_bridge->dispatch_handoff_missed, 0u);
  EXPECT_EQ(g_interp_apu_driving, 0u);
  EXPECT_EQ(g_bridge->lle_resume_pc24, 0x80ABCDu);
  EXPECT_EQ(g_bridge->lle_wai_yield, 1u);
  EXPECT_EQ(g_bridge->apu_pending_master, 99u);
  EXPECT_EQ(g_bridge->interp_bridge_write_epoch, 5u);
}

}  // namespace
