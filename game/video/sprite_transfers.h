// The race sprite table's NMI-time transfers to OAM, each behind its long
// stub (the race and podium NMI handlers call the stubs in vertical blank).
//
// Nmi_DmaOamBuffer (m = 1 or 0, x = 0; DB reaching the I/O registers): OAMADD
// := 0, then DMA channel 0 copies all of `RaceOamBuffer` ($00:1381, 544
// bytes: the 128 entries and the high table) to OAMDATA. Returns with
// m = 1, x = 0, A = $0401 and channel 0 left set up.
//
// Nmi_UploadReservedSprites (m = 1, x = 0; DB reaching work RAM): the 16
// bytes of sprites 96-99 (`RaceReservedSprites`) through OAMDATA from OAM
// address $00C0, then OAMADD $010C and their high-table byte
// `RaceReservedHigh`. The OAM address stays on that byte, which the race's
// HDMA channel 1 rewrites for each view. Returns with m = 1, x = 0.
//
// Each routine is one block: a yield can only come at its start.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define VIDEO_SPRITE_TRANSFERS(ROW)                                                               \
  ROW(Nmi_UploadReservedSprites_Long, 0x82D2D4, Nmi_UploadReservedSprites_Long, kM1X0, ONE, CALL) \
  ROW(Nmi_UploadReservedSprites, 0x82D2D8, Nmi_UploadReservedSprites, kM1X0, ONE, CALL)           \
  ROW(Nmi_DmaOamBuffer_Long, 0x82D353, Nmi_DmaOamBuffer_Long, kM0X0 | kM1X0, ONE, CALL)           \
  ROW(Nmi_DmaOamBuffer, 0x82D357, Nmi_DmaOamBuffer, kM0X0 | kM1X0, ONE, CALL)
KIT_FAMILY(VideoSpriteTransfers, "race sprite transfers", VIDEO_SPRITE_TRANSFERS)
