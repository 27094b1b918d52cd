// The list menus: Menu_RunVertical and the track picker's Menu_RunVerticalAlt.
//
// A one-column menu the caller has drawn: one pass a frame (sprite tile
// step, frame wait, pad latch), leaving on cancel (Y, X) or confirm (B,
// Start, A) with A = MenuChoice and MenuDoneFlag = 1; the caller tests the
// pads again to tell the two apart. Down or Select moves one item down, Up
// one item up, each wrapping at the ends with the cursor sound; a move sets
// MenuMoveLatch and a pass with no direction clears it, so a held direction
// moves once. The cursor's target X is the item's signed byte of the table
// at MenuItemTable (DB) x 128; its target Y steps one row ($0180) per move,
// and the set-up and the wraps place it outright: (24 x item + 88) x 16
// here, (24 x item + 72) x 16 in the track picker's copy, which also clears
// SavePickerFlag on every pass past the exit tests. The set-up indexes the
// table with the whole MenuChoice word, the moves step its low byte.
// m = 1, x = 0 at every entry; the return points after the frame wait are
// entries.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define MENU_LIST_MENUS(ROW)                                                                             \
  ROW(Menu_RunVerticalFromTop, 0x00B927, Menu_RunVerticalFromTop, kM1X0, FASTROM, CALL)                  \
  ROW(Menu_RunVertical, 0x00B929, Menu_RunVerticalFromTop, kM1X0, FASTROM, CALL)                         \
  ROW(Menu_VerticalLoop, 0x00B965, Menu_RunVerticalFromTop, kM1X0, FASTROM, CALL)                        \
  ROW(Menu_VerticalLoop_B96B, 0x00B96B, Menu_RunVerticalFromTop, kM1X0, ONE, CALL) /* after the wait */  \
  ROW(Menu_RunVerticalAlt, 0x00BA55, Menu_RunVerticalAlt, kM1X0, FASTROM, CALL)                          \
  ROW(Menu_VerticalLoopAlt, 0x00BA8F, Menu_RunVerticalAlt, kM1X0, FASTROM, CALL)                         \
  ROW(Menu_VerticalLoopAlt_BA97, 0x00BA97, Menu_RunVerticalAlt, kM1X0, ONE, CALL) /* after the wait */
KIT_FAMILY(MenuListMenus, "list menus", MENU_LIST_MENUS)
