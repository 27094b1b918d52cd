// The menus' pad latch: Input_ReadPads.
//
// Once a frame, early in the vertical blank (as a rule right after
// WaitVBlank), the menus send the sprite shadow to OAM (Oam_Upload) and copy
// the two words of the pads' automatic read, JOY1 and JOY2, through X into
// PadState1 and PadState2 as they stand: no history, no edges, no mask, the
// pad-ignore bits of SaveFlags not consulted. m = 1, x = 0 (the words pass
// through X); on return X holds the JOY2 word and N and Z describe it, C, V,
// I and D are the caller's, A is what Oam_Upload leaves ($0402), Y, DB and D
// are unchanged. Input_ReadPadsL ($80:D1D7) is the JSL stub of the bank $80
// copy.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define MENU_PAD_LATCH(ROW)                                               \
  ROW(Input_ReadPadsL, 0x80D1D7, Input_ReadPadsL, kM1X0, ONE, CALL)       \
  ROW(Input_ReadPads, 0x00D1DB, Input_ReadPads, kM1X0, FASTROM, CALL)
KIT_FAMILY(MenuPadLatch, "menu pad latch", MENU_PAD_LATCH)
