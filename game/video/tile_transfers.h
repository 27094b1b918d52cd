// The race tile transfer list's vertical-blank half: the rider tiles the
// main loop queued, 32 bytes each, into VRAM on DMA channel 0.
//
// Nmi_FlushTileDmaList (m = 1, x = 0, DB reaching work RAM and the
// registers; called from the race and podium NMI handlers through the long
// stub Nmi_FlushTileDmaList_Long): with `TileDmaRequest` 0 it returns at
// once, writing nothing. Otherwise it clears the request, writes MDMAEN 0,
// VMAIN $80, DMAP0 $01, BBAD0 $18, DAS0H 0 and runs the list of
// `TileDmaQueue` from slot 0: per slot DAS0L = $20, then the bank word's low
// byte (bit 7 set: the end), A1B0, the source word to A1T0, the VRAM word
// (+$0800 in the race layout when its bit 7 is set, in the podium layout -
// `PodiumTileWord` nonzero - when the byte at `RaceLoopState` is nonzero)
// to VMADD, MDMAEN = $01. Slot 81 is never read. Returns with m = 1, x = 0,
// Y = $20 and X = 1 or the end marker byte.
//
// The two lists are straight-line code, one 39-byte block per slot with its
// three queue addresses built in; a yield at a slot's block goes on in the
// interpreter there.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define VIDEO_TILE_TRANSFERS(ROW)                                                       \
  ROW(Nmi_FlushTileDmaList_Long, 0x82B8A7, Nmi_FlushTileDmaList_Long, kM1X0, ONE, CALL) \
  ROW(Nmi_FlushTileDmaList, 0x82B8AB, Nmi_FlushTileDmaList, kM1X0, ONE, CALL)
KIT_FAMILY(VideoTileTransfers, "race tile transfer list", VIDEO_TILE_TRANSFERS)
