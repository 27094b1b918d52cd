// The work-RAM decompressor: packed resources into memory of one bank.
//
// A packed resource is an LZ77 stream with canonical Huffman codes, read
// from the ROM in the LoROM way (a bank's bytes continue at $8000 of the
// next bank):
// - offsets 0-16 are skipped, byte 17 is the block count B, the bit stream
//   starts at offset 18: 16-bit little-endian words, bits taken from bit 0;
//   2 ignored bits, then B blocks;
// - a block: three table descriptions (raw counts, distances, lengths; each
//   5 bits n, 0 = keep the previous block's table, then n 4-bit code
//   lengths), a 16-bit sequence count Q, then Q sequences;
// - a sequence: a raw count r and r raw bytes, then (except in a block's
//   last sequence) distance - 1 and length - 2; the match copies byte by
//   byte from distance bytes back;
// - a coded value: a Huffman symbol s (code bits most significant first);
//   s < 2 is the value, else s - 1 extra bits ORed into the value base
//   s - 1 (ROM words at DecompValueBases);
// - raw bytes lie in the byte stream at the word position E where the next
//   stream word would begin; E moves past them.
//
// Routines (m = 0, x = 0, D = 0, entered by JSR from bank $81 except the
// decompressor):
// - Decomp_ToRam (JSL $81:B8F1): four stack words above the return
//   address - destination bank (S+4), destination address (S+6), source
//   bank (S+8), source address (S+10, the resource's offset 0). Writes the
//   output through DB = the destination bank, keeps its state in
//   `DecompWork` ($82-$A2) and `DecompTables` ($0200-$039F), and returns
//   by RTL with the caller's DB, m = x = 0, decimal off.
// - Decomp_ReadBits (A = n, 1..16): A = the next n bits (N, Z from A),
//   X = the new pending count, Y = 0, carry = bit n - 1.
// - Decomp_FetchWord: A = the word at $84:$82 (its second byte from $8000
//   of the next bank when the first lies at $FFFF); $82/$84 unchanged.
// - Decomp_BuildHuffTable (Y = table offset $20, $A0, $120): reads one
//   table description and builds the canonical table (mask, reversed code;
//   64 bytes on: length << 8 | symbol), or keeps it when n = 0.
// - Decomp_DecodeSymbol (Y = table offset): A = the decoded value, Y = 0.
//
// Nothing is checked: a stream outside the format's limits gives whatever
// these steps produce (an unmatched window searches on without bound, a bit
// count outside 1..16 shifts on or reads past the mask table), polled at
// every block like any other loop.
//
// The game runs the FastROM copies in bank $81; the bank $01 copies of the
// four subroutines are the same bytes. The decompressor's resume rows
// (Decomp_ToRam_HHHH, bank $01, reached for bank $81 through the mirror rule
// with PB left at $81 and no return frame) enter its one body at any block
// start or inside a block, where the entry's own first block runs from its
// address to the block's end; jumps back stay inside the body (no nesting),
// polling at every block start of the body. Two run with an 8-bit
// accumulator: $B99D and $B9D5.
//
// The subroutines' bank $01 rows (Decomp_ReadBits_HHHH ...) resume them in
// the middle. Where such a row's code branches back to another row's
// address it goes on through that row (a tail continuation, at most two
// deep), and blocks that only a jump from outside the row's reach starts
// join the block before: $BA2A-$BA34 in the row $BA2A, $BA54-$BA59 in $BA4D
// and $BA54, $BB3D-$BB64 in $BB14, $BB30, $BB36 and $BB39.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define RESOURCES_DECOMPRESS(ROW)                                                    \
  ROW(Decomp_ToRam, 0x81B8F1, Decomp_ToRam, kM0X0, ONE, CALL)                        \
  ROW(Decomp_ToRam_B93D, 0x01B93D, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B943, 0x01B943, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B949, 0x01B949, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B94F, 0x01B94F, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B95A, 0x01B95A, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B960, 0x01B960, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B962, 0x01B962, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B965, 0x01B965, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B96F, 0x01B96F, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B970, 0x01B970, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B973, 0x01B973, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B976, 0x01B976, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B978, 0x01B978, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B983, 0x01B983, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B985, 0x01B985, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B986, 0x01B986, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B987, 0x01B987, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B988, 0x01B988, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B98C, 0x01B98C, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B98E, 0x01B98E, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B990, 0x01B990, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B991, 0x01B991, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B992, 0x01B992, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B993, 0x01B993, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B995, 0x01B995, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B997, 0x01B997, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B99D, 0x01B99D, Decomp_ToRam, kM1X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9A0, 0x01B9A0, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9A5, 0x01B9A5, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9AB, 0x01B9AB, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9AC, 0x01B9AC, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9AE, 0x01B9AE, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9B1, 0x01B9B1, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9BD, 0x01B9BD, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9BF, 0x01B9BF, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9C3, 0x01B9C3, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9C5, 0x01B9C5, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9C8, 0x01B9C8, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9CA, 0x01B9CA, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9CC, 0x01B9CC, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9CF, 0x01B9CF, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9D5, 0x01B9D5, Decomp_ToRam, kM1X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9DA, 0x01B9DA, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9E5, 0x01B9E5, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9F3, 0x01B9F3, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9F5, 0x01B9F5, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9F7, 0x01B9F7, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_B9FF, 0x01B9FF, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_BA04, 0x01BA04, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_BA05, 0x01BA05, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_BA07, 0x01BA07, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_BA08, 0x01BA08, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_BA0A, 0x01BA0A, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_BA16, 0x01BA16, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_BA18, 0x01BA18, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_ToRam_BA1A, 0x01BA1A, Decomp_ToRam, kM0X0, ONE, CALL)                   \
  ROW(Decomp_DecodeSymbol, 0x01BA26, Decomp_DecodeSymbol, kM0X0, FASTROM, CALL)      \
  ROW(Decomp_ReadBits, 0x01BA7A, Decomp_ReadBits, kM0X0, FASTROM, CALL)              \
  ROW(Decomp_BuildHuffTable, 0x01BADC, Decomp_BuildHuffTable, kM0X0, FASTROM, CALL)  \
  ROW(Decomp_FetchWord, 0x01BB6F, Decomp_FetchWord, kM0X0, FASTROM, CALL)            \
  ROW(Decomp_DecodeSymbol_BA2A, 0x01BA2A, Decomp_DecodeSymbol, kM0X0, ONE, CALL)     \
  ROW(Decomp_DecodeSymbol_BA2C, 0x01BA2C, Decomp_DecodeSymbol, kM0X0, ONE, CALL)     \
  ROW(Decomp_DecodeSymbol_BA35, 0x01BA35, Decomp_DecodeSymbol, kM0X0, ONE, CALL)     \
  ROW(Decomp_DecodeSymbol_BA44, 0x01BA44, Decomp_DecodeSymbol, kM0X0, ONE, CALL)     \
  ROW(Decomp_DecodeSymbol_BA4D, 0x01BA4D, Decomp_DecodeSymbol, kM0X0, ONE, CALL)     \
  ROW(Decomp_DecodeSymbol_BA54, 0x01BA54, Decomp_DecodeSymbol, kM0X0, ONE, CALL)     \
  ROW(Decomp_DecodeSymbol_BA59, 0x01BA59, Decomp_DecodeSymbol, kM0X0, ONE, CALL)     \
  ROW(Decomp_ReadBits_BA8A, 0x01BA8A, Decomp_ReadBits, kM0X0, ONE, CALL)             \
  ROW(Decomp_ReadBits_BA90, 0x01BA90, Decomp_ReadBits, kM0X0, ONE, CALL)             \
  ROW(Decomp_ReadBits_BA93, 0x01BA93, Decomp_ReadBits, kM0X0, ONE, CALL)             \
  ROW(Decomp_ReadBits_BA99, 0x01BA99, Decomp_ReadBits, kM0X0, ONE, CALL)             \
  ROW(Decomp_ReadBits_BA9C, 0x01BA9C, Decomp_ReadBits, kM0X0, ONE, CALL)             \
  ROW(Decomp_ReadBits_BAA9, 0x01BAA9, Decomp_ReadBits, kM0X0, ONE, CALL)             \
  ROW(Decomp_ReadBits_BAAE, 0x01BAAE, Decomp_ReadBits, kM0X0, ONE, CALL)             \
  ROW(Decomp_ReadBits_BAB3, 0x01BAB3, Decomp_ReadBits, kM0X0, ONE, CALL)             \
  ROW(Decomp_BuildHuffTable_BAED, 0x01BAED, Decomp_BuildHuffTable, kM0X0, ONE, CALL) \
  ROW(Decomp_BuildHuffTable_BAF4, 0x01BAF4, Decomp_BuildHuffTable, kM0X0, ONE, CALL) \
  ROW(Decomp_BuildHuffTable_BB09, 0x01BB09, Decomp_BuildHuffTable, kM0X0, ONE, CALL) \
  ROW(Decomp_BuildHuffTable_BB10, 0x01BB10, Decomp_BuildHuffTable, kM0X0, ONE, CALL) \
  ROW(Decomp_BuildHuffTable_BB14, 0x01BB14, Decomp_BuildHuffTable, kM0X0, ONE, CALL) \
  ROW(Decomp_BuildHuffTable_BB30, 0x01BB30, Decomp_BuildHuffTable, kM0X0, ONE, CALL) \
  ROW(Decomp_BuildHuffTable_BB36, 0x01BB36, Decomp_BuildHuffTable, kM0X0, ONE, CALL) \
  ROW(Decomp_BuildHuffTable_BB39, 0x01BB39, Decomp_BuildHuffTable, kM0X0, ONE, CALL) \
  ROW(Decomp_BuildHuffTable_BB60, 0x01BB60, Decomp_BuildHuffTable, kM0X0, ONE, CALL) \
  ROW(Decomp_BuildHuffTable_BB65, 0x01BB65, Decomp_BuildHuffTable, kM0X0, ONE, CALL) \
  ROW(Decomp_FetchWord_BB86, 0x01BB86, Decomp_FetchWord, kM0X0, ONE, CALL)
KIT_FAMILY(ResourceDecompress, "work-RAM decompressor", RESOURCES_DECOMPRESS)
