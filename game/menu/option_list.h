// The option list: Menu_DrawOptionList.
//
// Puts a list menu's texts on screen: X names the option list in bank DB
// (MenuItemCount + 1 words, each the address of a control-coded text).
// TilemapBuffer is blanked to $004C (Vram_ClearRegions), the texts are drawn
// into it last entry first (DrawText; the lower entry wins a shared cell),
// and after a frame wait the 2 KB go to the hidden map at BgBackVramAddr
// (Vram_UploadTilemapAtA8), which the panel slide then brings into view:
// Slide_Forward when ScreenResult is 1, else Slide_Back. EntryIndex keeps the
// list, TilemapVramAddr the back map of the moment of entry. m = 1, x = 0.
// The return points after DrawText, the wait and the two slides are entries.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define MENU_OPTION_LIST(ROW)                                                                       \
  ROW(Menu_DrawOptionList, 0x00EF37, Menu_DrawOptionList, kM1X0, FASTROM, CALL)                     \
  ROW(Menu_DrawOptionList_EF58, 0x00EF58, Menu_DrawOptionList, kM1X0, ONE, CALL) /* after a text */ \
  ROW(Menu_DrawOptionList_EF62, 0x00EF62, Menu_DrawOptionList, kM1X0, ONE, CALL) /* after the wait */ \
  ROW(Menu_DrawOptionList_EF6E, 0x00EF6E, Menu_DrawOptionList, kM1X0, ONE, CALL) /* after Slide_Back */ \
  ROW(Menu_DrawOptionList_EF72, 0x00EF72, Menu_DrawOptionList, kM1X0, ONE, CALL) /* after Slide_Forward */
KIT_FAMILY(MenuOptionList, "option list", MENU_OPTION_LIST)
