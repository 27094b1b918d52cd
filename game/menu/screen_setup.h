// The menu screen set-up: Menu_InitScreen.
//
// Builds the standard menu screen from nothing, in a fixed sequence: a frame
// wait, the menu background colours (Pal_UploadBgPalettes), forced blank,
// Sys_InitVars, thirteen PPU registers (mode 3, BG1 and BG2 maps and
// characters, main screen BG1 + BG2 + sprites, sub screen sprites, colour
// math adding the sub screen at half, no windows, VMAIN $80, OBSEL $63),
// palette resources 1 at $70, the player colour (Pal_LoadPlayerColorLong) and
// $1C at $D0, six VRAM resources ($59 $6000, $5B $7D00, $4D $0000, $46 $2000,
// $44 $31A0, $45 $3D80), then on into Oam_ResetMenuSprites (no call: its RTS
// returns from here), which leaves NMI and the pads' auto-read on. The
// display stays blanked. m = 1, x = 0 at entry; the loads run with m = 0,
// so the return points after them are M0X0 entries.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define MENU_SCREEN_SETUP(ROW)                                                                  \
  ROW(Menu_InitScreen, 0x00D1FD, Menu_InitScreen, kM1X0, FASTROM, CALL)                         \
  ROW(Menu_InitScreen_D200, 0x00D200, Menu_InitScreen, kM1X0, ONE, CALL) /* after the wait */   \
  ROW(Menu_InitScreen_D203, 0x00D203, Menu_InitScreen, kM1X0, ONE, CALL) /* after the colours */ \
  ROW(Menu_InitScreen_D26A, 0x00D26A, Menu_InitScreen, kM0X0, ONE, CALL) /* after load $59 */   \
  ROW(Menu_InitScreen_D274, 0x00D274, Menu_InitScreen, kM0X0, ONE, CALL) /* after load $5B */   \
  ROW(Menu_InitScreen_D27E, 0x00D27E, Menu_InitScreen, kM0X0, ONE, CALL) /* after load $4D */   \
  ROW(Menu_InitScreen_D288, 0x00D288, Menu_InitScreen, kM0X0, ONE, CALL) /* after load $46 */   \
  ROW(Menu_InitScreen_D292, 0x00D292, Menu_InitScreen, kM0X0, ONE, CALL) /* after load $44 */   \
  ROW(Menu_InitScreen_D29C, 0x00D29C, Menu_InitScreen, kM0X0, ONE, CALL) /* after load $45 */
KIT_FAMILY(MenuScreenSetup, "menu screen set-up", MENU_SCREEN_SETUP)
