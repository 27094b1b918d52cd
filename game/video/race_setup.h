// The race video set-up and the race sprite table.
//
// Race_InitVideo (m = 1, x = 0; DB reaching the I/O registers; behind the
// long stub Race_InitVideo_Long, which the race driver calls when a race
// begins): SEI, NMITIMEN 0 (NMI, timers and auto-read off, not turned on
// again here), the race's direct-page long pointers - DP $73-$75 :=
// $80:85A4, `ResDirectory` := $82:B32F, `NmiVector` := $80:8610 (the race
// NMI handler) - VMAIN $80, VMADD 0, HDMAEN 0, then Vram_Clear_Long and
// Cgram_Clear_Long. Returns with m = 1, x = 0, I set, N = 0 and Z = 1 (from
// the VMADD value; both clears keep P), C, V and D as at entry, A's low
// byte $80, X = Y = 0.
//
// Oam_InitBuffer (m = 0, x = 1 or m = 1, x = 0; DB reaching work RAM; by
// JSR from the race state set-up and the podium scene): `RaceOamBuffer`
// with every sprite off screen - sprite 0 X $E0, Y $00; sprites 1-127 X
// $E0, Y $E0, tile $00, attributes kept; every high-table byte $55 (X bit
// 8, small) - then the reserved sprites 96-99 at their starting places and
// their high-table byte `RaceReservedHigh`: $A5, or $E5 (sprite 99 off
// screen too) when bit 3 of `SaveRaceMode` is clear and `SaveRaceKind` is
// 2-$80. Returns with m = 0, x = 0, A = $00A5 or $00E5, Y = $00FF.
//
// Oam_InitBuffer has a row in both banks: $82:D76D (Oam_InitBuffer_FastRom)
// for the race code and $02:D76D for the bank-$02 race state set-up (the
// dispatch lookup gives that row the m = 1, x = 0 variant of its FastROM
// twin in any case). The slow-bank copy in bank $02 also has resume rows:
// the stub's RTL, the return from the VRAM clear and the sprite loop. A yield anywhere else
// inside these routines goes on in the interpreter.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define VIDEO_RACE_SETUP(ROW)                                                                            \
  ROW(Race_InitVideo_Long, 0x82D731, Race_InitVideo_Long, kM1X0, ONE, CALL)                              \
  ROW(Race_InitVideo_Long_D734, 0x02D734, Race_InitVideo_Long, kM1X0, ONE, CALL) /* the stub's RTL */    \
  ROW(Race_InitVideo, 0x82D735, Race_InitVideo, kM1X0, ONE, CALL)                                        \
  ROW(Race_InitVideo_D768, 0x02D768, Race_InitVideo, kM1X0, ONE, CALL)        /* after the VRAM clear */ \
  ROW(Oam_InitBuffer, 0x02D76D, Oam_InitBuffer, kM0X1 | kM1X0, FASTROM, CALL) /* and $82:D76D */         \
  ROW(Oam_InitBuffer_D778, 0x02D778, Oam_InitBuffer, kM0X0, ONE, CALL)        /* the sprite loop */
KIT_FAMILY(VideoRaceSetup, "race video set-up and sprite table", VIDEO_RACE_SETUP)
