// The menu graphics reset: Menu_HideSpritesAndReloadGfx and
// Menu_ResetScreenGfx.
//
// Both put the menus' sprite and palette state back after something else
// used it, without the full screen set-up; P is saved and restored around
// them (m = 1, x = 0 at entry), A's low byte is $63 and X = 0 on return.
// - Menu_HideSpritesAndReloadGfx, one frame: high-table bytes $0C18-$0C1C
//   and $0C1E = $55 (sprites 96-115 and 120-123 left of the screen, small),
//   a frame wait, the sprite table to OAM, the player colour and palette $1C
//   at $D0, OBSEL $63.
// - Menu_ResetScreenGfx, three frames: HDMA off, a frame wait,
//   Oam_ResetMenuSprites (its own wait; NMI and the pads' read on), the
//   sprite table again, another wait and upload, the player colour,
//   palettes $1C at $D0 and $05 at $E0, OBSEL $63.
// The return points after the frame waits and the sprite reset are entries.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define MENU_GFX_RESET(ROW)                                                                                     \
  ROW(Menu_HideSpritesAndReloadGfx, 0x00F4A2, Menu_HideSpritesAndReloadGfx, kM1X0, FASTROM, CALL)               \
  ROW(Menu_HideSpritesAndReloadGfx_F4BC, 0x00F4BC, Menu_HideSpritesAndReloadGfx, kM1X0, ONE, CALL) /* wait */   \
  ROW(Menu_ResetScreenGfx, 0x00F4D3, Menu_ResetScreenGfx, kM1X0, FASTROM, CALL)                                 \
  ROW(Menu_ResetScreenGfx_F4DC, 0x00F4DC, Menu_ResetScreenGfx, kM1X0, ONE, CALL) /* after the first wait */     \
  ROW(Menu_ResetScreenGfx_F4DF, 0x00F4DF, Menu_ResetScreenGfx, kM1X0, ONE, CALL) /* after the sprite reset */   \
  ROW(Menu_ResetScreenGfx_F4E5, 0x00F4E5, Menu_ResetScreenGfx, kM1X0, ONE, CALL) /* after the second wait */
KIT_FAMILY(MenuGfxReset, "menu graphics reset", MENU_GFX_RESET)
