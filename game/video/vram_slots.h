// The race's queued VRAM transfers, run at NMI time (the race NMI handler
// calls the long stub Nmi_FlushVramDmaSlots_Long in vertical blank).
//
// Nmi_FlushVramDmaSlots (m = 1, x = 0; DB reaching work RAM and the I/O
// registers): DMA channel 0 set once - DMAP0 $01 (VMDATAL and VMDATAH in
// turn), BBAD0 $18, DAS0H 0, A1B0 0 - then the slots of `VramDmaSlots`
// from 7 down to 0, or from 3 down to 0 when the word `RaceScreenMode` is 0
// (slots 4-7 then stay pending). A slot whose request cell has a nonzero
// low byte is cleared (the whole word) and run: VMADD, A1T0 (bank $00),
// DAS0L from the count's low byte, VMAIN from the mode's low byte, and
// MDMAEN := the request byte. A request with only a high byte counts as
// empty and is left alone. Returns with m = 0, x = 0; A, X and Y hold what
// was last loaded into them.
//
// A yield at any block after the entry goes on in the interpreter.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define VIDEO_VRAM_SLOTS(ROW)                                                             \
  ROW(Nmi_FlushVramDmaSlots_Long, 0x82D197, Nmi_FlushVramDmaSlots_Long, kM1X0, ONE, CALL) \
  ROW(Nmi_FlushVramDmaSlots, 0x82D19B, Nmi_FlushVramDmaSlots, kM1X0, ONE, CALL)
KIT_FAMILY(VideoVramSlots, "race VRAM transfer slots", VIDEO_VRAM_SLOTS)
