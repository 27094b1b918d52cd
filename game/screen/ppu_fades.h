// The award screens' frame wait and fades.
//
// - Ppu_WaitVBlank: returns at the start of the next vertical blank, never
//   in the one it was called in. It polls HVBJOY itself (NMI may be off, as
//   on the award screens) and calls Snd_SendQueuedCommand before every
//   poll: first while a blank in progress runs out, then until the next one
//   begins. P comes back whole (PHP, SEP #$20 ... PLP); X, Y, DB kept; A's
//   low byte is the last HVBJOY read. Unlike the menus' WaitVBlank it sets
//   its own accumulator width and steps no cursor. Banks $03 and $83, m
//   either (the game calls the bank $03 copy with m = 1 only, but the table
//   would serve its m = 0 through the bank $83 row anyway), and the two
//   resume points inside the bank $03 loop; a yield in the bank $83 copy
//   resumes at the bank $03 row of the same offset or in the interpreter,
//   which end alike.
// - Ppu_FadeIn: INIDISP 1, 2, ... 15, each at the start of its own blank
//   (15 waits); DP $00 ends $0F.
// - Ppu_FadeOut: INIDISP 14 ... 0, then $FF in the sixteenth blank and $80
//   (forced blank) right behind it; DP $00 ends $FF.
//   Both fades: bank $83 only, x = 0 (16-bit index immediates), P kept,
//   Y = $FFFF on return.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SCREEN_PPU_FADES(ROW)                                                                      \
  ROW(Ppu_WaitVBlank, 0x03A923, Ppu_WaitVBlank, kM0X0 | kM1X0, FASTROM, POLL)                     \
  ROW(Ppu_WaitVBlank_A933, 0x03A933, Ppu_WaitVBlank, kM1X0, ONE, POLL) /* the second loop */       \
  ROW(Ppu_WaitVBlank_A938, 0x03A938, Ppu_WaitVBlank, kM1X0, ONE, POLL) /* PLP, RTS */              \
  ROW(Ppu_FadeIn, 0x83A4D2, Ppu_FadeIn, kM1X0, ONE, CALL)                                          \
  ROW(Ppu_FadeOut, 0x83A4E9, Ppu_FadeOut, kM1X0, ONE, CALL)
KIT_FAMILY(ScreenPpuFades, "award screen frame wait and fades", SCREEN_PPU_FADES)
