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
// four subroutines are the same bytes.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define RESOURCES_DECOMPRESS(ROW)                                                   \
  ROW(Decomp_ToRam, 0x81B8F1, Decomp_ToRam, kM0X0, ONE, CALL)                       \
  ROW(Decomp_DecodeSymbol, 0x01BA26, Decomp_DecodeSymbol, kM0X0, FASTROM, CALL)     \
  ROW(Decomp_ReadBits, 0x01BA7A, Decomp_ReadBits, kM0X0, FASTROM, CALL)             \
  ROW(Decomp_BuildHuffTable, 0x01BADC, Decomp_BuildHuffTable, kM0X0, FASTROM, CALL) \
  ROW(Decomp_FetchWord, 0x01BB6F, Decomp_FetchWord, kM0X0, FASTROM, CALL)
KIT_FAMILY(ResourceDecompress, "work-RAM decompressor", RESOURCES_DECOMPRESS)
