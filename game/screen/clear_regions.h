// The screen-region clearing: Vram_ClearRegions clears the areas its mask
// (A, 8-bit) selects, in this order:
//
// | bit | area | how |
// | 0 | VRAM words $0000-$03FF | Vram_FillBlank2K after a frame wait |
// | 1 | VRAM words $1000-$13FF | Vram_FillBlank2K after a frame wait |
// | 2 | TilemapBuffer, DB:$0200-$09FF | 1024 CPU word stores of $004C |
// | 5 | VRAM words $1400-$17FF | Vram_FillBlank2K after a frame wait |
//
// Bits 3, 4, 6 and 7 select nothing. Vram_FillBlank2K waits for the blank
// (WaitVBlankLong) and sends 2047 copies of the byte at $00:0000 (DP $00 =
// $4C) to VMDATAL/VMDATAH by DMA channel 7, so an area's last word keeps its
// old high byte, as on the console. A's low byte comes back as the mask
// shifted right six times (its high byte $00 after the buffer path); X and
// Y are what the last path left. Every caller of the game passes $04. DB
// must show the low work RAM and the I/O registers. Bank $83 only; m = 1,
// x = 0.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SCREEN_CLEAR_REGIONS(ROW)                                            \
  ROW(Vram_ClearRegions, 0x838B51, Vram_ClearRegions, kM1X0, ONE, CALL) \
  ROW(Vram_FillBlank2K, 0x838B9D, Vram_FillBlank2K, kM1X0, ONE, CALL)
KIT_FAMILY(ScreenClearRegions, "screen-region clearing", SCREEN_CLEAR_REGIONS)
