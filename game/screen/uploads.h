// Tilemap and sprite-table uploads: the menu buffers in work RAM to the PPU
// by one general-purpose DMA each, at once (the caller has waited for
// vertical blank or blanked the screen).
//
// All run with m = 1, x = 0, D = 0 and a DB that reaches the registers, and
// take nothing in registers; none writes VMAIN (the video set-up leaves $80).
// - Vram_UploadTilemap: the 2048 bytes of `TilemapBuffer` to VRAM at
//   `TilemapVramAddr` on channel 7; returns A low byte $80, X = $0800.
// - Vram_UploadTilemapAtA8: the same to `BgBackVramAddr`, the hidden map.
// - Vram_UploadTilemapBottom: rows 22-29 to `TilemapVramAddr` + $02C0, 511
//   bytes (the last entry's high byte stays); A = $0780, X = $01FF, P kept.
// - Oam_Upload: the 544 bytes of `MenuOamBuffer` to OAM from address 0 on
//   channel 1, whatever OAMADD held; returns A = $0402, m = 1.
// - Oam_UploadLong, Vram_UploadTilemapLong: long-call stubs in bank $80
//   (JSR, RTL), with their return as an entry of its own.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SCREEN_UPLOADS(ROW)                                                                                \
  ROW(Oam_UploadLong, 0x809314, Oam_UploadLong, kM1X0, ONE, CALL)                                          \
  ROW(Oam_UploadLong_9317, 0x809317, Oam_UploadLong, kM1X0, ONE, CALL) /* after the JSR */                 \
  ROW(Oam_Upload, 0x009318, Oam_Upload, kM1X0, FASTROM, CALL)                                              \
  ROW(Vram_UploadTilemapAtA8, 0x00937B, Vram_UploadTilemapAtA8, kM1X0, FASTROM, CALL)                      \
  ROW(Vram_UploadTilemapLong, 0x8093A1, Vram_UploadTilemapLong, kM1X0, ONE, CALL)                          \
  ROW(Vram_UploadTilemapLong_93A4, 0x8093A4, Vram_UploadTilemapLong, kM1X0, ONE, CALL) /* after the JSR */ \
  ROW(Vram_UploadTilemap, 0x0093A5, Vram_UploadTilemap, kM1X0, FASTROM, CALL)                              \
  ROW(Vram_UploadTilemapBottom, 0x0093CB, Vram_UploadTilemapBottom, kM1X0, FASTROM, CALL)
KIT_FAMILY(ScreenUploads, "tilemap and sprite-table uploads", SCREEN_UPLOADS)
