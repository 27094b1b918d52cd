// Menu palettes and overlay tiles: fixed menu colours and tiles into CGRAM
// and VRAM by DMA channel 7 (or the CGRAM loader), most of them after a
// frame wait and the sprite-table upload, in the same vertical blank.
//
// All run with m = 1, x = 0 and a DB that reaches the registers; no
// arguments, no results; none writes VMAIN or touches work RAM itself.
// - Pal_UploadSpritePalettes (no wait): 255 bytes from $80:A71C to CGRAM
//   from colour 128: colours 128-254, the 255th byte left in the CGDATA
//   latch, colour 255 untouched.
// - Gfx_UploadOverlayTilesA / _B: VMADD $3D80 and channel 7 set up for the
//   1920-byte set ($04:A378 / $04:AAF8), then the frame wait, the sprite
//   upload, and the channel started.
// - Pal_LoadMenuSpritePalettes: wait, sprites, colour resource $23 from
//   colour 0; wait, sprites, resource $24 from colour 64.
// - Pal_UploadBgPalettes: wait, sprites, then 216 bytes from $00:A8C5 to
//   colours 0-107 (CGADD left at 108).
// The return address of every frame wait is an entry of its own.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SCREEN_MENU_PALETTES(ROW)                                                                             \
  ROW(Pal_UploadSpritePalettes, 0x00A6F6, Pal_UploadSpritePalettes, kM1X0, FASTROM, CALL)                     \
  ROW(Gfx_UploadOverlayTilesA, 0x00A81C, Gfx_UploadOverlayTilesA, kM1X0, FASTROM, CALL)                       \
  ROW(Gfx_UploadOverlayTilesA_A840, 0x00A840, Gfx_UploadOverlayTilesA, kM1X0, ONE, CALL) /* after the wait */ \
  ROW(Pal_LoadMenuSpritePalettes, 0x00A849, Pal_LoadMenuSpritePalettes, kM1X0, FASTROM, CALL)                 \
  ROW(Pal_LoadMenuSpritePalettes_A84C, 0x00A84C, Pal_LoadMenuSpritePalettes, kM1X0, ONE, CALL) /* wait 1 */   \
  ROW(Pal_LoadMenuSpritePalettes_A85B, 0x00A85B, Pal_LoadMenuSpritePalettes, kM1X0, ONE, CALL) /* wait 2 */   \
  ROW(Gfx_UploadOverlayTilesB, 0x00A868, Gfx_UploadOverlayTilesB, kM1X0, FASTROM, CALL)                       \
  ROW(Gfx_UploadOverlayTilesB_A88C, 0x00A88C, Gfx_UploadOverlayTilesB, kM1X0, ONE, CALL) /* after the wait */ \
  ROW(Pal_UploadBgPalettes, 0x00A899, Pal_UploadBgPalettes, kM1X0, FASTROM, CALL)                             \
  ROW(Pal_UploadBgPalettes_A89C, 0x00A89C, Pal_UploadBgPalettes, kM1X0, ONE, CALL) /* after the wait */
KIT_FAMILY(ScreenMenuPalettes, "menu palettes and overlay tiles", SCREEN_MENU_PALETTES)
