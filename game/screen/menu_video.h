// Menu video set-up: the picture processor and the sound processor brought
// into the menus' state, at boot, after the title sequence and after every
// race.
//
// Menu_InitVideo (m = 1, x = 0, D = 0, DB reaching the registers; A, X, Y
// not kept): forced blank; bit 1 of `SaveFlags` (the panel-open request)
// cleared; $0185 = $03; all 128 sprites of `MenuOamBuffer` to X = 1, Y = 1
// with X bit 8 set and the small size (high table $55), tile and attribute
// bytes kept; NMITIMEN = 0; sprite palette resource $05 from colour $E0 and
// sprite tiles resource $58 at VRAM $7000 (under the VMAIN in force at
// entry); words $0181 = $003E, $0183 = $8000; sound-data blocks $32, $35,
// $39 and the block list at $03:FBD5 to the sound processor; the commands
// $0102, $08FF, $077F queued; then the menu video mode in 13 register writes
// (VMAIN = $80 among them). It draws nothing and leaves NMI off.
//
// Every call's return address is an entry of its own (the sound uploads
// wait on the sound processor), and so is the head of the sprite loop.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SCREEN_MENU_VIDEO(ROW)                                                                \
  ROW(Menu_InitVideo, 0x00A08B, Menu_InitVideo, kM1X0, FASTROM, CALL)                         \
  ROW(Menu_InitVideo_A0A7, 0x00A0A7, Menu_InitVideo, kM1X0, ONE, CALL) /* sprite loop head */ \
  ROW(Menu_InitVideo_A0DA, 0x00A0DA, Menu_InitVideo, kM1X0, ONE, CALL) /* after the tiles */  \
  ROW(Menu_InitVideo_A0F1, 0x00A0F1, Menu_InitVideo, kM0X0, ONE, CALL) /* after block $32 */  \
  ROW(Menu_InitVideo_A0FA, 0x00A0FA, Menu_InitVideo, kM0X0, ONE, CALL) /* after block $35 */  \
  ROW(Menu_InitVideo_A103, 0x00A103, Menu_InitVideo, kM0X0, ONE, CALL) /* after block $39 */  \
  ROW(Menu_InitVideo_A10A, 0x00A10A, Menu_InitVideo, kM0X0, ONE, CALL) /* after the list */   \
  ROW(Menu_InitVideo_A118, 0x00A118, Menu_InitVideo, kM0X0, ONE, CALL) /* after command 2 */
KIT_FAMILY(ScreenMenuVideo, "menu video set-up", SCREEN_MENU_VIDEO)
