// Text buffer clearing and case conversion.
//
// - Text_ClearBuffer (JSR; m = 1, x = 0): TilemapVramAddr = $0200 and
//   TilemapBuffer blanked with $004C by Vram_ClearRegions (A = $04); P kept,
//   the other registers as that call leaves them.
// - Text_ConvertBufferCase (JSR; m = 0, x = 0): the 32 bytes of NameBuffer
//   (DB:$00DC-$00FB) in place, last first: $61-$7A to $41-$5A, $30-$39 to
//   $16-$1F, every other byte left (and not written). A and X kept; P
//   too but N and Z, which follow A (pulled after P).
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define TEXT_BUFFER(ROW)                                                             \
  ROW(Text_ClearBuffer, 0x00D1E9, Text_ClearBuffer, kM1X0, FASTROM, CALL)             \
  ROW(Text_ConvertBufferCase, 0x00F8A3, Text_ConvertBufferCase, kM0X0, FASTROM, CALL)
KIT_FAMILY(TextBuffer, "text buffer clearing and case conversion", TEXT_BUFFER)
