// The player colour palette: a palette resource into CGRAM from colour $F0
// (the last sprite palette) through Res_LoadToCgram.
//
// | SaveGameMode (16-bit) | resource |
// | 1 (one-player race) | MenuP1Profile + 6, its low byte (6-21 for profiles 0-15) |
// | anything else, $0101 too | 2 |
//
// PHP, 16-bit A, the load with A and X 16-bit, PLP: P comes back whole; A,
// X and Y are what the loader leaves. No wait, no blank: the caller times
// it. Pal_LoadPlayerColor (JSR, x = 0, m either) and its long stub
// Pal_LoadPlayerColorLong (JSR, RTL), which the menus call; the bank $03
// copies come through the table only (with m = 0 it would serve them
// through the bank $83 rows anyway, so both banks' rows carry it).
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SCREEN_PLAYER_PALETTE(ROW)                                                                          \
  ROW(Pal_LoadPlayerColorLong, 0x0391F7, Pal_LoadPlayerColorLong, kM1X0 | kM0X0, FASTROM, CALL) \
  ROW(Pal_LoadPlayerColor, 0x0391FB, Pal_LoadPlayerColor, kM1X0 | kM0X0, FASTROM, CALL)
KIT_FAMILY(ScreenPlayerPalette, "player colour palette", SCREEN_PLAYER_PALETTE)
