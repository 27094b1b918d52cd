// The register and scroll resets around a race.
//
// - Ppu_ResetAllRegisters: SEI, then 84 fixed byte writes to the PPU and
//   CPU registers, NMITIMEN, INIDISP ($80, forced blank) and HDMAEN first;
//   everything but VMAIN, the VRAM address and data ports, the read-only
//   registers and the DMA channels. Leaves A = $0001, m = 0, x = 1, N = Z =
//   0, I set; C, V, D, DB, D and S kept. NMI stays off and the screen
//   blank: the next screen's set-up turns them on. Reached by JSR, and by
//   JMP from the pause menu: then its RTS returns to the pause menu's
//   caller (the jump hands on its return context). Rows M1X0, M0X0 and
//   M0X1 in both banks (one body: it sets m at once and reads no index);
//   the FastROM callers use only M0X1, but the table would serve the others
//   at a bank $83 address through the bank $03 row anyway.
// - Ppu_ResetBgScroll: the menu maps back at VRAM $1000 (shown) and $1400
//   (hidden), DP $90 and $92 zero, BG1 and BG2 scrolls zero (two zero bytes
//   to each register). JSL, m = 1, x = 0; X ends $1400, A and Y kept.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SCREEN_REGISTER_RESET(ROW)                                                                         \
  ROW(Ppu_ResetAllRegisters, 0x03F940, Ppu_ResetAllRegisters, kM1X0 | kM0X0 | kM0X1, FASTROM, CALL)       \
  ROW(Ppu_ResetBgScroll, 0x0389BA, Ppu_ResetBgScroll, kM1X0, FASTROM, CALL)
KIT_FAMILY(ScreenRegisterReset, "register and scroll resets", SCREEN_REGISTER_RESET)
