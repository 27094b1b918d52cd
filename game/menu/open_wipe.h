// The screen-open wipe: Screen_OpenWipe.
//
// Opens a screen its caller has drawn with two HDMA line tables copied
// afresh from ROM into WipeWork at every call: channel 5 writes BG1VOFS
// (entries of line count, low, high; from $0C70), channel 6 INIDISP (line
// count, value; from $0CB8). After the wipe sound and a frame wait HDMAEN
// is $60; then 75 passes of a frame wait, the sprite upload and three more
// lines for the first bands of both tables (odd passes counted from 1) or
// the second bands (even ones); after one more wait HDMA is off, INIDISP
// $0F and BG1VOFS 0. 77 frame waits; no time-out. Returns with m = 1,
// A = $0F, X = $004B, Y = $FFFF. Screen_OpenWipeL ($80:E2B9) is its JSL
// stub. The return points after the frame waits are entries.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define MENU_OPEN_WIPE(ROW)                                                                        \
  ROW(Screen_OpenWipeL, 0x80E2B9, Screen_OpenWipeL, kM1X0, ONE, CALL)                              \
  ROW(Screen_OpenWipe, 0x00E2BD, Screen_OpenWipe, kM1X0, FASTROM, CALL)                            \
  ROW(Screen_OpenWipe_E30F, 0x00E30F, Screen_OpenWipe, kM1X0, ONE, CALL) /* after the first wait */ \
  ROW(Screen_OpenWipe_E31F, 0x00E31F, Screen_OpenWipe, kM1X0, ONE, CALL) /* a pass, after its wait */ \
  ROW(Screen_OpenWipe_E356, 0x00E356, Screen_OpenWipe, kM1X0, ONE, CALL) /* after the last wait */
KIT_FAMILY(MenuOpenWipe, "screen-open wipe", MENU_OPEN_WIPE)
