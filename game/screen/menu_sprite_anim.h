// The menu sprite animation: one step of the menus' animated sprites per
// call, into the sprite shadow MenuOamBuffer (the next upload shows it).
//
// Two dividers: MenuIdleTimer's low byte (DP $89, 2-0) gives the slow step
// every third call, MenuSpriteFastTimer (DP $8B, 1-0) the fast step every
// second; a call runs neither, one or both (slow first). Every counter
// counts down and reloads when bit 7 comes up after its decrement.
//
// | step | counters | writes |
// | slow | MenuSpritePairPhase $0193 (7-0), $0194 (7-0, when $0193 wraps), MenuSpriteAnimState $0191 (7-0) | tiles of sprites 96/97, 98/99, 112-114 |
// | fast | MenuSpriteAnim[0-7] (19-0), MenuSpriteAnimState $0192 (19-0) | tiles of sprites 104-111, X of sprites 100-103 |
//
// The tables (game/rom_tables.h) are read from the ROM, indexed by the
// counters unchecked: a counter above its range reads the bytes behind.
// JSL, x = 0; A (at the entry width; a step clears the hidden high byte),
// X and P come back, N and Z as the pulled A gives them; Y is $FFFF after a
// fast step. Banks $83 and $03, m either (the bank $03 copy is called with
// m = 0 only, but the table would serve its m = 1 through the bank $83 row
// anyway).
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SCREEN_MENU_SPRITE_ANIM(ROW)                                                               \
  ROW(Menu_AnimateSprites, 0x039A1E, Menu_AnimateSprites, kM0X0 | kM1X0, FASTROM, CALL)
KIT_FAMILY(ScreenMenuSpriteAnim, "menu sprite animation", SCREEN_MENU_SPRITE_ANIM)
