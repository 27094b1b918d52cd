// The menus' frame wait and cursor step: WaitVBlank and Menu_UpdateCursor.
//
// Every menu loop, fade and screen set-up waits for its frame here. The wait
// keeps the sound command queue moving (a JSL to Snd_SendQueuedCommand
// before every HVBJOY poll), lets a vertical blank in progress run out,
// waits for the next one to begin, then steps the menu cursor once and
// returns early in that vertical blank: never in the one it was called in.
// m = 1, x = 0 at entry; on return A and X are changed (X the cursor's
// animation step), Y, the widths, C, V, I and D are the caller's, N = 1 and
// Z = 0 (the last HVBJOY read). There is no time-out: a frame's deadline
// yields inside either loop, and the return points of the JSLs, the second
// loop and the cursor call are entries of their own.
//
// WaitVBlankLong (JSL) runs the wait of its own bank and returns by RTL.
//
// Menu_UpdateCursor: CursorAnimCounter counts 31 down to 0 and shows tile
// CursorTileTable[counter / 2] on the cursor pair (sprites 119 and 127 of
// MenuOamBuffer). Each axis of MenuCursor (current, target, two copies of the
// last step, in sixteenths of a pixel) that is not at its target moves a
// quarter of the difference, rounded down; X gives both sprites' X bytes and
// X bit 8 (127 is 7 pixels right, its bit 8 the sign of X + $0070), Y their Y
// bytes (119 at Y / 16 - 18, 127 seven lower). An axis at rest writes
// nothing of its sprites. P comes back as it was.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define MENU_FRAME_WAIT(ROW)                                                                             \
  ROW(WaitVBlankLong, 0x00FAC5, WaitVBlankLong, kM1X0, FASTROM, CALL)                                    \
  ROW(WaitVBlankLong_FAC8, 0x00FAC8, WaitVBlankLong, kM1X0, ONE, CALL) /* after the JSR */               \
  ROW(WaitVBlank, 0x00FAC9, WaitVBlank, kM1X0, FASTROM, POLL)                                            \
  ROW(WaitVBlank_FACD, 0x00FACD, WaitVBlank, kM1X0, ONE, POLL)   /* after the first loop's JSL */       \
  ROW(WaitVBlank_FAD2, 0x00FAD2, WaitVBlank, kM1X0, ONE, POLL)   /* the second loop */                  \
  ROW(WaitVBlank_FAD6, 0x00FAD6, WaitVBlank, kM1X0, ONE, POLL)   /* after the second loop's JSL */      \
  ROW(WaitVBlank_FADB, 0x00FADB, WaitVBlank, kM1X0, ONE, POLL)   /* the cursor step */                  \
  ROW(Menu_UpdateCursor, 0x00FADF, Menu_UpdateCursor, kM1X0, FASTROM, CALL)
KIT_FAMILY(MenuFrameWait, "menu frame wait and cursor", MENU_FRAME_WAIT)
