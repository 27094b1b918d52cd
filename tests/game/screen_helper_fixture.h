// What the bank-$83 screen helper tests share: the registers a screen
// call starts with and the machine's own register writes.
#pragma once
#include <cstdint>

#include "runtime/recomp_hw.h"
#include "snes/snes.h"
#include "tests/game/frame_wait_stand_in.h"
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
    at_master(uint64_t(line) * kSnesClocksPerLine + clocks);
    game_doubles::reg_log().clear();
  }
};
