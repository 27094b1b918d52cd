// What the bank-$83 screen helper tests share: the registers and the beam
// as the screens leave them for a call (the deadline sweep is GameTest's
// yields_end_alike).
#pragma once
#include <cstdint>

#include "runtime/recomp_hw.h"
#include "snes/snes.h"
#include "tests/support/game_fixture.h"

class ScreenHelperTest : public GameTest {
 protected:
  // A register write of the machine's own, outside the call's log.
  void machine_write(uint16_t address, uint8_t value) { cpu_write8(&cpu(), 0x00, address, value); }
  // The registers as the award screens and menus leave them for a call:
  // m as given, x = 0, P's other bits, A $1234, X $5678, Y $9ABC, DB $80,
  // NMI and pad reading off (HVBJOY's busy bit stays clear).
  void screen_state(bool m8, uint8_t p_bits) {
    widths(m8, false);
    set_p(uint8_t((cpu().P & 0x30) | p_bits));
    cpu().A = 0x1234;
    cpu().X = 0x5678;
    cpu().Y = 0x9ABC;
    cpu().DB = 0x80;
    machine_write(0x4200, 0x00);
  }
  // The machine and the guest clock at `line` of frame 0 (plus `clocks`),
  // the register log emptied.
  void start_at_line(uint32_t line, uint64_t clocks = 0) {
    const uint64_t start = uint64_t(line) * kSnesClocksPerLine + clocks;
    snes_sync_master_clock(machine(), start);
    cpu().master_cycles = start;
    game_doubles::reg_log().clear();
  }
};

// WaitVBlankLong, for $80:FAC5 (m = 1, x = 0): returns at the start of the
// next vertical blank.
inline constexpr const char* kWaitVBlankLongStandIn = R"(
          jsr wait
          rtl
  wait:
  still:  lda $4212
          bmi still
  blank:  lda $4212
          bpl blank
          rts
)";
