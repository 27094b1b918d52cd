// The animation frame decoder: one frame of an animated figure (6 x 5
// tiles) from the ROM into AnimTileBuffer, cell (r, c) at AnimBufferBase +
// 512 r + 32 c; the strip upload sends it in the next blank.
//
// - Anim_DecodeFrame (JSL, x = 0; X = the frame): AnimFrameTable[X] names
//   the frame's record (address word, bank byte + $23 mod 256), which
//   becomes DB. Its first four bytes are the cell mask, taken bit by bit
//   from bit 7 of the first (cells 0-29; the last two bits never looked
//   at); each set bit takes the next tile word (high byte first), each
//   clear one the word $0000. Every cell is copied, row by row. Nothing is
//   checked: a frame past the table or a tile past the ROM read what the
//   bus gives. DB, X and DP $00-$0B, $84-$85, $95-$96 come back; A = $FFFF,
//   Y = DP $84's word on entry, m = 1, AnimCellColumn 0, AnimCellRow 5, DP
//   $86 the last tile's bank.
// - Gfx_CopyRomTileToWram (JSL, m = 1, x = 0; A's 16 bits = the tile word
//   b:t, 6:10 bits): the 32 bytes at bank $27 + b, $8000 + 32 t
//   (AnimTileSource) to the current cell (DP $08), through the work-RAM
//   block-move stub after its bank bytes are set; DB kept around it.
//
// Banks $03 and $83 (the decoder with m either in both: the table would
// serve a bank $03 call with m = 0 through the bank $83 row anyway); the
// bank $03 copy of the decoder also calls the bank $83 copier (a JSL to
// $83:8484).
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SCREEN_FRAME_DECODER(ROW)                                                                \
  ROW(Gfx_CopyRomTileToWram, 0x038484, Gfx_CopyRomTileToWram, kM1X0, FASTROM, CALL)              \
  ROW(Anim_DecodeFrame, 0x038E3A, Anim_DecodeFrame, kM1X0 | kM0X0, FASTROM, CALL)
KIT_FAMILY(ScreenFrameDecoder, "animation frame decoder", SCREEN_FRAME_DECODER)
