// The power-on logo: Boot_ShowLogo.
//
// One still picture on BG2 (m = 1, x = 0; forced blank, NMI off and the
// menu video mode as Menu_InitVideo leaves them): a frame wait, the menu
// background colours (Pal_UploadBgPalettes), the cursor block reset, then
// in forced blank BG2SC = $13, BG12NBA = $23, the logo palette (resource
// $1F to CGRAM 0), tilemap ($50 to VRAM $1000) and characters ($4A to VRAM
// $2000), TM = $02, TS = 0; a fade-in, a hold of 111 frame waits at
// brightness 14 and a fade-out. 127 vertical blanks in all, whatever the
// pads do. Returns in forced blank with Y = $FFFF.
//
// The return point of every call is an entry (bank $00): a frame's deadline
// falls inside the waits, and the logo goes on natively after them.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define BOOT_LOGO(ROW)                                               \
  ROW(Boot_ShowLogo, 0x00B07D, Boot_ShowLogo, kM1X0, FASTROM, CALL)  \
  ROW(Boot_ShowLogo_B082, 0x00B082, Boot_ShowLogo, kM1X0, ONE, CALL) \
  ROW(Boot_ShowLogo_B085, 0x00B085, Boot_ShowLogo, kM1X0, ONE, CALL) \
  ROW(Boot_ShowLogo_B0AA, 0x00B0AA, Boot_ShowLogo, kM1X0, ONE, CALL) \
  ROW(Boot_ShowLogo_B0B3, 0x00B0B3, Boot_ShowLogo, kM1X0, ONE, CALL) \
  ROW(Boot_ShowLogo_B0C0, 0x00B0C0, Boot_ShowLogo, kM1X0, ONE, CALL) \
  ROW(Boot_ShowLogo_B0C6, 0x00B0C6, Boot_ShowLogo, kM1X0, ONE, CALL) \
  ROW(Boot_ShowLogo_B0CC, 0x00B0CC, Boot_ShowLogo, kM1X0, ONE, CALL)
KIT_FAMILY(BootLogo, "boot logo", BOOT_LOGO)
