// The text and name copy helpers the text engine, the pre-race cards, the
// records screens and the track picker share.
//
// - Text_GetCharClass (m = 1, x = 0; the whole accumulator = character
//   code): A = its CharClassTable byte; Z set when bit 7 is clear (a wide,
//   two-unit character); N from the restored X; X, Y, C and V kept.
// - Text_CopyWord (m = 1, x = 0; X = source, Y = destination in DB): up to
//   and including the first $FF, $20 or $5F; X and Y one past it; A and P
//   kept.
// - Text_CopyStripUnderscores (m = 0, x = 0): up to and including the first
//   $FF, every $5F left out; X one past the $FF read, Y past the one
//   written; A and P kept.
// - Sram_CopyPlayerName, Text_CopyTrackName, Sram_CopyLeagueName,
//   Text_CopyTourName (A's low byte = number; Y = destination in bank $00):
//   16, 16, 32 or 19 name bytes through the work-RAM block move; Y advanced
//   by as many, the 16-bit accumulator $FFFF, DB = $00, X and P kept. No
//   number is range-checked.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define TEXT_COPY_HELPERS(ROW)                                                                    \
  ROW(Text_GetCharClass, 0x008C41, Text_GetCharClass, kM1X0, FASTROM, CALL)                        \
  ROW(Text_CopyWord, 0x00933C, Text_CopyWord, kM1X0, FASTROM, CALL)                                \
  ROW(Text_CopyStripUnderscores, 0x00935E, Text_CopyStripUnderscores, kM0X0, FASTROM, CALL)        \
  ROW(Sram_CopyPlayerName, 0x009B2F, Sram_CopyPlayerName, kM0X0 | kM1X0, FASTROM, CALL)            \
  ROW(Text_CopyTrackName, 0x009B55, Text_CopyTrackName, kM0X0 | kM1X0, FASTROM, CALL)              \
  ROW(Sram_CopyLeagueName, 0x009B79, Sram_CopyLeagueName, kM0X0, FASTROM, CALL)                    \
  ROW(Text_CopyTourName, 0x009BA0, Text_CopyTourName, kM1X0, FASTROM, CALL)
KIT_FAMILY(TextCopyHelpers, "text and name copy helpers", TEXT_COPY_HELPERS)
