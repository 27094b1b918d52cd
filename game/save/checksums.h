// The save RAM's seal: the nine checksum words and the two signatures.
//
// - Sram_UpdateChecksums (JSR; m = 0 or 1, x = 0): each checksum word
//   becomes the 16-bit sum (carries dropped) of the words of its block, in
//   the order SaveNames, SavePlayerStats, SaveLeagueDefs, $77:02C0-$041F,
//   SaveLeagueMembers, the three track-record tables, the three holder
//   tables, $77:05E8-$073B, SavePlayerBests (whose words start at the odd
//   offset $0829). Nobody reads the sums back. P comes back; A = the last
//   sum, X = $0640, Y = $FFFF. Sram_UpdateChecksumsLong: its long stub,
//   which every writer of a summed block calls.
// - Sram_WriteSignature (JSL): SaveSignature from the six words at
//   $83:8000, SaveSignature2 from the four at $83:847C. P comes back; A =
//   the last word, X = 8, Y = $FFFF.
//
// Other banks call the bank $83 copies; the bank $03 copies and the rows
// inside the sum loops are for the dispatch table alone (both copies take
// either accumulator width: the table's mirror rule offers the bank $83
// copy's widths at the bank $03 address too). A yield inside the bank $83
// copy resumes at the bank $03 row of the same offset.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SAVE_CHECKSUMS(ROW)                                                                        \
  ROW(Sram_UpdateChecksumsLong, 0x0390F4, Sram_UpdateChecksumsLong, kM0X0 | kM1X0, FASTROM, CALL)  \
  ROW(Sram_UpdateChecksumsLong_90F7, 0x0390F7, Sram_UpdateChecksumsLong, kM0X0 | kM1X0, ONE, CALL) \
  ROW(Sram_UpdateChecksums, 0x0390F8, Sram_UpdateChecksums, kM0X0 | kM1X0, FASTROM, CALL)          \
  ROW(Sram_UpdateChecksums_9149, 0x039149, Sram_UpdateChecksums, kM0X0, ONE, CALL)                 \
  ROW(Sram_UpdateChecksums_9177, 0x039177, Sram_UpdateChecksums, kM0X0, ONE, CALL)                 \
  ROW(Sram_UpdateChecksums_91A5, 0x0391A5, Sram_UpdateChecksums, kM0X0, ONE, CALL)                 \
  ROW(Sram_UpdateChecksums_91AF, 0x0391AF, Sram_UpdateChecksums, kM0X0, ONE, CALL)                 \
  ROW(Sram_UpdateChecksums_91BC, 0x0391BC, Sram_UpdateChecksums, kM0X0, ONE, CALL)                 \
  ROW(Sram_WriteSignature, 0x0394A5, Sram_WriteSignature, kM0X0 | kM1X0, FASTROM, CALL)
KIT_FAMILY(SaveChecksums, "save checksums and signature", SAVE_CHECKSUMS)
