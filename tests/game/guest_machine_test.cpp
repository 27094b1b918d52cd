// A run's end settled (guest_machine::settle_clock) on a synthetic
// cartridge: time charged in one lump, as a native block charges it, ends on
// the clock the same time ends on when taken step by step with the machine
// following after each, as the interpreter takes it - with the refresh and
// the HDMA of the visible lines passed on the way.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runtime/cpu_state.h"
#include "runtime/snes_setup.h"
#include "snes/snes.h"
#include "tests/support/guest_machine.h"
#include "tests/support/rom_fixture.h"

namespace {

// A fresh machine, HDMA channel 0 (one byte to CGADD a line, repeated for
// 127 lines from a table in work RAM) enabled or not, then `clocks` of the
// CPU's own time from `start`: in steps of 6, the refresh charged and the
// machine brought along after each, or at once. Both ends settled. The
// clock it ends on.
uint64_t run(bool hdma, uint64_t start, uint32_t clocks, bool stepwise) {
  RomBuilder rom(RomBuilder::LoROM, 0x20000);
  rom.title("GUEST CLOCK");
  Snes* machine = guest_machine::boot(rom.build());
  EXPECT_NE(machine, nullptr);
  if (!machine) return 0;
  g_ram[0x0100] = 0xFF;  // repeat, 127 lines; the data bytes are 0
  snes_write(machine, 0x4300, 0x00);
  snes_write(machine, 0x4301, 0x21);
  snes_write(machine, 0x4302, 0x00);
  snes_write(machine, 0x4303, 0x01);
  snes_write(machine, 0x4304, 0x7E);
  snes_write(machine, 0x420C, hdma ? 0x01 : 0x00);
  g_cpu.master_cycles = start;
  guest_machine::settle_clock(&g_cpu);
  if (stepwise) {
    for (uint32_t own = 0; own < clocks; own += 6) {
      g_cpu.master_cycles += 6;
      snes_refresh_charge();
      snes_sync_master_clock(machine, g_cpu.master_cycles);
    }
  } else {
    g_cpu.master_cycles += clocks;
  }
  guest_machine::settle_clock(&g_cpu);
  const uint64_t end = g_cpu.master_cycles;
  guest_machine::free_machine(machine);
  return end;
}

TEST(GuestMachine, ALumpOfTimeSettlesWhereStepsOfItEnd) {
  struct Case {
    const char* what;
    bool hdma;
    uint64_t start;
    uint32_t clocks;
  };
  const Case cases[] = {
      {"no HDMA, a few lines", false, 100, 6000},
      {"HDMA, inside one line, past its HDMA point", true, 100, 1200},
      {"HDMA, a few lines", true, 100, 6000},
      {"HDMA, many lines from mid-line", true, 700, 60000},
  };
  for (const Case& c : cases) {
    const uint64_t steps = run(c.hdma, c.start, c.clocks, true);
    const uint64_t lump = run(c.hdma, c.start, c.clocks, false);
    EXPECT_EQ(lump, steps) << c.what;
    if (c.hdma) {  // the case pays HDMA at all
      EXPECT_GT(steps, run(false, c.start, c.clocks, true)) << c.what;
    }
  }
}

}  // namespace
