// The menu sprite and slide-hook reset: Oam_ResetMenuSprites and
// Menu_ResetSlideHooks.
//
// Oam_ResetMenuSprites rebuilds MenuOamBuffer from scratch: all 128 sprites
// at X = -255 ($01 with X bit 8), Y 1, tile 0, attributes 0, small; the
// cursor pair 119 and 127 large at X $1D0, Y $5E (attributes $3E and $0A);
// MenuCursor parked off the left edge (Oam_InitCursorSpritesLong); sprites
// 104-111 below the screen (Y $EF) with their start tiles (the animation
// tile table) and attributes (MenuSpriteAttrTable), X bit 8 clear;
// MenuSpriteAnim from MenuSpriteAnimStart; MenuSpriteFastTimer 1; tiles and
// X bytes of sprites 100-103. Then a frame wait (which steps the cursor's
// tiles only: it is at its target), the sprite table to OAM and NMITIMEN
// $81. m = 1 (set at entry), x = 0. Menu_InitScreen runs on into it.
//
// Menu_ResetSlideHooks hides sprites 4-11 (every byte $01, X bit 8 set,
// small) and puts the default panel slide steps back into SlideBackHook
// ($E286) and SlideFwdHook ($E23B); X and Y are kept, A's low byte is $55.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define MENU_SPRITES(ROW)                                                                                   \
  ROW(Oam_ResetMenuSprites, 0x00D2B0, Oam_ResetMenuSprites, kM1X0, FASTROM, CALL)                           \
  ROW(Oam_ResetMenuSprites_D2BA, 0x00D2BA, Oam_ResetMenuSprites, kM1X0, ONE, CALL) /* the fill loop */     \
  ROW(Oam_ResetMenuSprites_D361, 0x00D361, Oam_ResetMenuSprites, kM1X0, ONE, CALL) /* after the wait */    \
  ROW(Menu_ResetSlideHooks, 0x00D4F6, Menu_ResetSlideHooks, kM1X0, FASTROM, CALL)
KIT_FAMILY(MenuSprites, "menu sprite and slide-hook reset", MENU_SPRITES)
