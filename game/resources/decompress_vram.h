// The VRAM decompressor: packed resources straight into VRAM.
//
// The twin of the work-RAM decompressor (decompress.h: the stream format
// is the same), with its own copies of the four subroutines and its
// variables three bytes lower in `DecompWork`. Every output byte goes to a
// ring of $8000 bytes at `DecompVramRing` ($00:03A0 + position) first and
// then to VMDATA; matches copy out of the ring, never out of VRAM. Words
// are output whole on the even lane (one ring word store, one 16-bit
// VMDATA store); single bytes go through the lane pattern (DP $A0, $55 at
// the start): shifted left, a 0 sends the byte to VMDATAL, a 1 to VMDATAH
// (and the pattern is incremented). Copies run in chunks that end where a
// ring position reaches $7FFF or the source its bank's end, so the ring
// wraps and a raw run continues at $8000 of the next bank.
//
// Only ring positions $0000-$1C5F are work RAM; higher positions are the
// bank $00 addresses $2000-$839F (hardware registers, then ROM), stored to
// and read from through the bus as the ROM routine does.
//
// Routines (m = 0, x = 0, D = 0):
// - Decomp_ToVram (JSL $81:BB89): the source bank (S+4) and address (S+6)
//   above the return address; VMADD and VMAIN set by the caller. DB is $00
//   during the call and the caller's again at the RTL; Y = 0.
// - Decomp_ReadBitsVram, Decomp_FetchWordVram, Decomp_BuildHuffTableVram,
//   Decomp_DecodeSymbolVram: as their twins, with the window at DP $8C,
//   pending bits $8E, count $90; tables addressed as $00:Y (Y = $0220,
//   $02A0, $0320), the code-length list at $00:0000; masks and value bases
//   from DecompVramMasks and DecompVramValueBases.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define RESOURCES_DECOMPRESS_VRAM(ROW)                                                  \
  ROW(Decomp_ToVram, 0x81BB89, Decomp_ToVram, kM0X0, ONE, CALL)                         \
  ROW(Decomp_DecodeSymbolVram, 0x81BD48, Decomp_DecodeSymbolVram, kM0X0, ONE, CALL)     \
  ROW(Decomp_ReadBitsVram, 0x81BD9F, Decomp_ReadBitsVram, kM0X0, ONE, CALL)             \
  ROW(Decomp_BuildHuffTableVram, 0x81BE01, Decomp_BuildHuffTableVram, kM0X0, ONE, CALL) \
  ROW(Decomp_FetchWordVram, 0x81BE99, Decomp_FetchWordVram, kM0X0, ONE, CALL)
KIT_FAMILY(ResourceDecompressVram, "VRAM decompressor", RESOURCES_DECOMPRESS_VRAM)
