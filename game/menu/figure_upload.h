// The figure tile upload: Dma_UploadTilemapRows and Dma_UploadVramC0.
//
// Five strips of FigureTileBuffer go to VRAM by general DMA on channel 7:
// strip k, the first $C0 bytes of the row at $0CF0 + k x $200, to VRAM from
// word (DP $0A) + k x $100 (a 6 x 5 tile figure from sprite tile $100 with
// DP $0A = $7000). Dma_UploadVramC0 sends one strip (X the VRAM word
// address, A1T7 the source, VMAIN $80 left by the screen set-up); the upload
// calls it for strips 0-3 and runs on into it for strip 4, whose RTS ends
// the call. No wait: the caller is in a vertical or forced blank. Returns
// with m = 1, A's low byte $80, X = $00C0; DP $0A, Y, D and DB unchanged.
// Dma_UploadTilemapRowsLong ($80:F7FE) is the JSL stub, for 8- or 16-bit A;
// both copies take either width (the first instruction sets 16-bit A).
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define MENU_FIGURE_UPLOAD(ROW)                                                                 \
  ROW(Dma_UploadTilemapRowsLong, 0x80F7FE, Dma_UploadTilemapRowsLong, kM0X0 | kM1X0, ONE, CALL) \
  ROW(Dma_UploadTilemapRows, 0x00F802, Dma_UploadTilemapRows, kM0X0 | kM1X0, FASTROM, CALL)     \
  ROW(Dma_UploadVramC0, 0x00F859, Dma_UploadVramC0, kM0X0, FASTROM, CALL)
KIT_FAMILY(MenuFigureUpload, "figure tile upload", MENU_FIGURE_UPLOAD)
