// The options menu: Options_Main.
//
// A mode of the main loop (entered with m = 0, x = 0): the five texts of
// the option list ($B659) drawn and slid in (Menu_DrawOptionList,
// ScreenResult 1 forward), then the vertical list menu from item 0. Item 4,
// or cancel held on any item, leaves: TilemapVramAddr = BgBackVramAddr,
// MenuDoneFlag = 0, MenuSlidFlag = 1, so that the next MainMenu_Draw draws
// the main menu off screen and slides it back; A = 1. Items 0-3 call the
// routine of the table at $B6AD through JumpVector (m = 0, x = 0); its A
// $FF runs the list menu again as it stands, any other value becomes
// ScreenResult and the list is drawn again (forward when 1, else back).
// The records menu's leave item goes past this routine to the main loop's
// top. The return points after the list drawing, the list menu and the
// item routine are entries (m = 1, x = 0); bank $00 only.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define MENU_OPTIONS_MENU(ROW)                                                                     \
  ROW(Options_Main, 0x00B611, Options_Main, kM0X0, ONE, CALL)                                      \
  ROW(Options_Main_B627, 0x00B627, Options_Main, kM1X0, ONE, CALL) /* after the list's drawing */ \
  ROW(Options_Main_B62A, 0x00B62A, Options_Main, kM1X0, ONE, CALL) /* after the list menu */      \
  ROW(Options_Main_B644, 0x00B644, Options_Main, kM1X0, ONE, CALL) /* after the item routine */
KIT_FAMILY(MenuOptionsMenu, "options menu", MENU_OPTIONS_MENU)
