// The menu cursor hiding: Menu_HideCursor.
//
// Sends the menu cursor away when a screen leaves its menu: MenuCursor's
// target words become $FD00 (X) and $0700 (Y), and the cursor step of the
// frame waits glides the pair there (the shown position is not touched).
// X is saved and restored (N and Z from its pull); A, Y, D, DB, the other
// flags and the widths are kept. m = 1, x = 0.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define MENU_CURSOR_HIDE(ROW) ROW(Menu_HideCursor, 0x0098A4, Menu_HideCursor, kM1X0, FASTROM, CALL)
KIT_FAMILY(MenuCursorHide, "menu cursor hiding", MENU_CURSOR_HIDE)
