// The list menus' sprite tile cycling: Menu_CycleSpriteTiles.
//
// Once a frame the vertical list menus step SaveSpriteCycle (save RAM, 16
// bits) down by one, 0 wrapping to 13, and show tile
// SpriteCycleTileTable[c] on sprites 64, 66 and 68 and tile [c + 7] on 65
// and 67 (their tile bytes in MenuOamBuffer only); 14 calls make a turn. Only
// a counter below 0 wraps: a damaged one of 15 to $8000 reads past the 21
// bytes as the ROM does. A, X, Y and P come back as they were. m = 1, x = 0.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define MENU_SPRITE_CYCLE(ROW) ROW(Menu_CycleSpriteTiles, 0x00EB0D, Menu_CycleSpriteTiles, kM1X0, FASTROM, CALL)
KIT_FAMILY(MenuSpriteCycle, "menu sprite tile cycling", MENU_SPRITE_CYCLE)
