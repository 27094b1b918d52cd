// The fixed tile-block uploads: 3 KB of sprite tiles from the ROM to VRAM
// words $7A00-$7FFF (sprite tiles $1A0-$1FF under OBSEL $63), by DMA
// channel 7 at the start of the next vertical blank.
//
// | routine | source (game/rom_tables.h) | used by |
// | Gfx_UploadTiles7A00A | TileBlockA, $07:F1D8 | the tour list, the results, the track picker on its way out |
// | Gfx_UploadTiles7A00B | TileBlockB, $07:E5D8 | the track picker on opening |
//
// Each: PHP, 8-bit A, WaitVBlankLong, then VMADD, channel 7's source,
// count, B-bus address ($18) and mode (1: VMDATAL/VMDATAH pairs) and
// MDMAEN = $80; PLP, RTL. VMAIN is not written: the menus keep $80. P comes
// back whole; X ends $0C00 and A's low byte $80. JSL, x = 0, m either. The
// game calls the bank $83 copies; the bank $03 copies and their rows after
// the wait ($94D7, $9506; m = 1, P on the stack) come through the table.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SCREEN_TILE_BLOCKS(ROW)                                                                          \
  ROW(Gfx_UploadTiles7A00A, 0x0394D0, Gfx_UploadTiles7A00A, kM1X0, FASTROM, CALL)                        \
  ROW(Gfx_UploadTiles7A00A_94D7, 0x0394D7, Gfx_UploadTiles7A00A, kM1X0, ONE, CALL) /* after the wait */ \
  ROW(Gfx_UploadTiles7A00B, 0x0394FF, Gfx_UploadTiles7A00B, kM1X0, FASTROM, CALL)                        \
  ROW(Gfx_UploadTiles7A00B_9506, 0x039506, Gfx_UploadTiles7A00B, kM1X0, ONE, CALL) /* after the wait */
KIT_FAMILY(ScreenTileBlocks, "fixed tile-block uploads", SCREEN_TILE_BLOCKS)
