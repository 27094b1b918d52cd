// The sprite high bits and the cursor's resting state, in the sprite
// shadow MenuOamBuffer and the cursor record MenuCursor (through DB, $80).
//
// - Oam_SetXHighBit (JSL, m = 1, x = 0; A's low byte = sprite n): ORs the
//   ROM mask OamXHighBitMasks[n AND 3] into high-table byte $0C00 + n / 4;
//   sets, never clears. n is not checked: 128 and up reach past the table
//   ($0C20 on), as the ROM does. X, Y, P kept; A returns $00 and the new
//   byte. Banks $03 and $83.
// - Oam_InitCursorSprites (JSR; its stub Oam_InitCursorSpritesLong, JSL):
//   MenuCursor's shown and target positions to the hidden $FD00 (X) and
//   $0700 (Y), the four motion words to 0. A, X, Y kept; N and Z follow the
//   restored X (PLX). Bank $83 only.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SCREEN_SPRITE_HELPERS(ROW)                                                                 \
  ROW(Oam_SetXHighBit, 0x03961E, Oam_SetXHighBit, kM1X0, FASTROM, CALL)                            \
  ROW(Oam_InitCursorSpritesLong, 0x8399F6, Oam_InitCursorSpritesLong, kM1X0, ONE, CALL)            \
  ROW(Oam_InitCursorSprites, 0x8399FA, Oam_InitCursorSprites, kM1X0, ONE, CALL)
KIT_FAMILY(ScreenSpriteHelpers, "sprite high bits and cursor sprites", SCREEN_SPRITE_HELPERS)
