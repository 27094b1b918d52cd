// Native block moves on the real machine with the DRAM refresh charge and
// the beam running: long moves cross many refresh lines (the line's pause
// taken between two bytes), with and without HDMA, entered right after a
// watchdog check as the work-RAM stub enters them. Each must end as the
// interpreter's MVN/MVP steps end on the same bytes: registers, clocks,
// memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runtime/cpu_state.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"
#include "runtime/routine_kit.h"
#include "runtime/snes_setup.h"
#include "snes/snes.h"
#include "tests/support/guest_machine.h"
#include "tests/support/rom_fixture.h"

namespace {

constexpr uint16_t kSite = 0x8000;  // the move's bytes in bank $00, the stop after them

struct Move {
  const char* what;
  bool up, x8, hdma;
  uint16_t a, x, y;
  uint8_t dst, src;
  uint64_t start;  // the guest clock at the move
  uint32_t credit = 0;  // lines the watchdog leaves to charge in line (0: its usual stride)
};

std::vector<uint8_t> image(const Move& m) {
  RomBuilder rom(RomBuilder::LoROM, 2 << 20);
  rom.title("BLOCK MOVES");
  rom.put(kSite, {uint8_t(m.up ? 0x54 : 0x44), m.dst, m.src, 0xEA});
  std::vector<uint8_t> tiles(0x8000);
  for (size_t i = 0; i < tiles.size(); i++) tiles[i] = uint8_t(i * 7 + (i >> 8));
  rom.put(0x278000, tiles);
  return rom.build();
}

// A fresh machine with the move's registers, HDMA channel 0 (one byte to
// CGADD a line from a table in bank $7F) enabled or not, the watchdog
// checked at the start as an entry checks it; then the move natively or in
// the interpreter, the end settled.
guest_machine::GuestState run(const Move& m, bool native) {
  Snes* machine = guest_machine::boot(image(m));
  EXPECT_NE(machine, nullptr);
  if (!machine) return {};
  for (uint32_t i = 0; i < 0x20000; i++) g_ram[i] = uint8_t(i ^ (i >> 9));
  g_ram[0x1F000] = 0xFF;  // the HDMA table: repeat, 127 lines
  snes_write(machine, 0x4300, 0x00);
  snes_write(machine, 0x4301, 0x21);
  snes_write(machine, 0x4302, 0x00);
  snes_write(machine, 0x4303, 0xF0);
  snes_write(machine, 0x4304, 0x7F);
  snes_write(machine, 0x420C, m.hdma ? 0x01 : 0x00);
  g_cpu.master_cycles = m.start;
  guest_machine::settle_clock(&g_cpu);
  g_cpu.P = uint8_t(0x04 | (m.x8 ? 0x10 : 0));  // m = 0: A counts 16 bits
  cpu_p_to_mirrors(&g_cpu);
  g_cpu.A = m.a;
  g_cpu.X = m.x;
  g_cpu.Y = m.y;
  g_cpu.PB = 0;
  g_cpu.DB = 0x12;
  // A frame the watchdog counts in, with all but `credit` checks of its
  // stride used up.
  if (m.credit) {
    WatchdogFrameStart();
    snes_frame_counter = 1;
    for (uint32_t i = 0; i + m.credit < 10000; i++) WatchdogCheck();
  }
  WatchdogCheck();
  if (native) {
    while (!kit_block_move(&g_cpu, m.dst, m.src, m.up, kSite)) {
    }
  } else {
    guest_machine::interpret_to(&g_cpu, kSite, kSite + 3);
  }
  guest_machine::settle_clock(&g_cpu);
  snes_frame_counter = 0;
  guest_machine::GuestState state = guest_machine::capture(g_cpu);
  guest_machine::free_machine(machine);
  return state;
}

TEST(BlockMoveOnTheMachine, EndsAsTheInterpretersStepsAcrossRefreshLinesAndHdma) {
  const Move moves[] = {
      {"a tile from SlowROM", true, false, false, 0x001F, 0x8000, 0x0CF0, 0x00, 0x27, 2915},
      {"a tile from SlowROM, late in the line", true, false, false, 0x001F, 0x8120, 0x0D30, 0x00, 0x27, 1300},
      {"1 KiB from the ROM: 40 lines", true, false, false, 0x03FF, 0x8000, 0x0400, 0x7E, 0x27, 1},
      {"8 KiB within work RAM", true, false, false, 0x1FFF, 0x2000, 0x6000, 0x7F, 0x7E, 700},
      {"32 KiB from bank $A7: 1,250 lines", true, false, false, 0x7FFF, 0x8000, 0x0000, 0x7F, 0xA7, 77},
      {"1 KiB from the ROM past the watchdog's line credit", true, false, false, 0x03FF, 0x8000, 0x0400, 0x7E, 0x27, 1,
       12},
      {"down, 3 KiB", false, false, false, 0x0BFF, 0x9FFF, 0x4FFF, 0x7E, 0x27, 500},
      {"into the byte after its source", true, false, false, 0x0600, 0x0300, 0x0301, 0x7E, 0x7E, 1000},
      {"8-bit indexes wrapping", true, true, false, 0x0400, 0x0010, 0x0080, 0x7F, 0x7E, 321},
      {"HDMA, a tile", true, false, true, 0x001F, 0x8000, 0x0CF0, 0x00, 0x27, 2915},
      {"HDMA, 1 KiB from the ROM", true, false, true, 0x03FF, 0x8000, 0x0400, 0x7E, 0x27, 1},
      {"HDMA, 8 KiB within work RAM", true, false, true, 0x1FFF, 0x2000, 0x6000, 0x7F, 0x7E, 700},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    const guest_machine::GuestState interpreted = run(m, false);
    const guest_machine::GuestState native = run(m, true);
    EXPECT_EQ(guest_machine::differs(native, interpreted), "");
    EXPECT_EQ(native.a, 0xFFFF);
    // The refresh ran, and HDMA where it is on: the move took more than
    // its own time.
    const uint64_t own = uint64_t(m.a + 1) * 52;
    EXPECT_GT(native.master, m.start + own + (m.a + 1) / 30);
    if (m.hdma) {
      Move without = m;
      without.hdma = false;
      EXPECT_GT(native.master, run(without, true).master);
    }
  }
}

// Short moves of the lengths around each of the copy's steps up to past a
// tile (1-9, 15-17, 31-33, 40), ROM into work RAM and
// within work RAM both ways, overlapping by less than their length (each
// byte read before it is stored over, as the interpreter's steps read it).
TEST(BlockMoveOnTheMachine, ShortMovesEndAsTheInterpretersSteps) {
  for (uint16_t n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 31, 32, 33, 40}) {
    const Move moves[] = {
        {"from the ROM", true, false, false, uint16_t(n - 1), uint16_t(0x8003 + n), 0x0CF1, 0x00, 0x27, 2915},
        {"up into the bytes before its source", true, false, false, uint16_t(n - 1), 0x0305, 0x0302, 0x7E, 0x7E, 1000},
        {"down into the bytes after its source", false, false, false, uint16_t(n - 1), 0x0340, 0x0343, 0x7E, 0x7E,
         1000},
    };
    for (const Move& m : moves) {
      SCOPED_TRACE(testing::Message() << m.what << ", " << n << " bytes");
      EXPECT_EQ(guest_machine::differs(run(m, true), run(m, false)), "");
    }
  }
}

// The work-RAM stub (MVN, RTL at $00:0199) called by a JSL and run in a
// pass under a deadline, as the frame driver runs a frame: natively through
// the stub's row, or its bytes in the interpreter. The state where the pass
// stopped: at the stub with the bytes moved so far, or at the sentinel.
struct Stop {
  bool at_sentinel;
  uint16_t a, x, y;
  uint64_t master;
  uint32_t moved_crc;
};
Stop pass(const Move& m, bool native, uint64_t deadline) {
  Snes* machine = guest_machine::boot(image(m));
  EXPECT_NE(machine, nullptr);
  if (!machine) return {};
  for (uint32_t i = 0; i < 0x20000; i++) g_ram[i] = uint8_t(i ^ (i >> 9));
  const uint8_t stub[4] = {0x54, m.dst, m.src, 0x6B};
  for (int i = 0; i < 4; i++) g_ram[0x0199 + i] = stub[i];
  snes_write(machine, 0x420C, 0x00);
  g_cpu.master_cycles = m.start;
  guest_machine::settle_clock(&g_cpu);
  g_cpu.P = uint8_t(0x04 | (m.x8 ? 0x10 : 0));
  cpu_p_to_mirrors(&g_cpu);
  g_cpu.A = m.a;
  g_cpu.X = m.x;
  g_cpu.Y = m.y;
  g_cpu.DB = 0x12;
  const uint32_t sentinel = guest_machine::push_return(&g_cpu, 0x000199, 3, false);
  if (!native) cpu_select_interpreted_program();
  interp_bridge_add_pre_opcode_hook(sentinel, guest_machine::stop_hook);
  const bool at_sentinel = guest_machine::pass_to(&g_cpu, 0x000199, sentinel, m.start + deadline);
  interp_bridge_set_pre_opcode_hook(0, nullptr);
  guest_machine::select_rows(nullptr);
  uint32_t crc = 0;
  for (uint32_t i = 0; i <= m.a; i++) crc = crc * 31 + g_ram[(uint32_t(m.dst & 1) << 16) | uint16_t(m.y + i)];
  const Stop stop{at_sentinel, g_cpu.A, g_cpu.X, g_cpu.Y, g_cpu.master_cycles, crc};
  guest_machine::free_machine(machine);
  return stop;
}

// Deadlines all over a move that crosses refresh lines: the native stub
// stops where the interpreter stops, on the same byte and clock.
TEST(BlockMoveOnTheMachine, ADeadlineStopsTheStubsMoveWhereTheInterpreterStops) {
  const Move moves[] = {
      {"a tile from SlowROM", true, false, false, 0x001F, 0x8000, 0x0CF0, 0x00, 0x27, 2915},
      {"1 KiB from the ROM", true, false, false, 0x03FF, 0x8000, 0x0400, 0x7E, 0x27, 1},
      {"down, 3 KiB within work RAM", false, false, false, 0x0BFF, 0x3FFF, 0x4FFF, 0x7F, 0x7E, 500},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    const uint64_t span = uint64_t(m.a + 1) * 52 + (m.a + 1) / 20 + 200;
    int inside = 0;
    for (uint64_t d = 7; d < span; d += span / 97 + 1) {
      SCOPED_TRACE(testing::Message() << "deadline " << d << " clocks in");
      const Stop n = pass(m, true, d), i = pass(m, false, d);
      // The stub's return is no place the native step polls: a deadline
      // that falls due in the last byte stops the interpreter before it and
      // the native pass after it.
      if (i.a == 0xFFFF && !i.at_sentinel) continue;
      EXPECT_EQ(n.at_sentinel, i.at_sentinel);
      EXPECT_EQ(n.a, i.a);
      EXPECT_EQ(n.x, i.x);
      EXPECT_EQ(n.y, i.y);
      EXPECT_EQ(n.master, i.master);
      EXPECT_EQ(n.moved_crc, i.moved_crc);
      if (!n.at_sentinel && n.a != m.a) inside++;
    }
    EXPECT_GT(inside, 20);
  }
}

}  // namespace
