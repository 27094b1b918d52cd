// The boot's save-RAM check: Sram_ValidateOrInit.
//
// Once per boot (m = 1, x = 0; D = 0; P saved and restored): TilemapBuffer
// is blanked (Vram_ClearRegions with A = 4, no VRAM written) and
// TilemapVramAddr = BgFrontVramAddr on every call. Then the six words of
// SaveSignature are compared with the six words at $83:8000 of the ROM; when
// all are equal nothing in save RAM is written (the checksums are not
// looked at). On the first difference the whole save RAM is rebuilt from
// the ROM's defaults (game/save/rebuild.h): cleared, CurPlayer, CurLeague,
// CurTrack and CurTour zero, every block initialised, signature written,
// checksums recomputed.
//
// The return points of the rebuild's first call, of Sram_InitLeagues and of
// the checksum update are entries of the bank $00 copy (m = 0, x = 0, the
// saved P on the stack).
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SAVE_VALIDATION(ROW)                                                     \
  ROW(Sram_ValidateOrInit, 0x008C4E, Sram_ValidateOrInit, kM1X0, FASTROM, CALL)  \
  ROW(Sram_ValidateOrInit_8C78, 0x008C78, Sram_ValidateOrInit, kM0X0, ONE, CALL) \
  ROW(Sram_ValidateOrInit_8CAD, 0x008CAD, Sram_ValidateOrInit, kM0X0, ONE, CALL) \
  ROW(Sram_ValidateOrInit_8CC6, 0x008CC6, Sram_ValidateOrInit, kM0X0, ONE, CALL)
KIT_FAMILY(SaveValidation, "save-RAM check", SAVE_VALIDATION)
