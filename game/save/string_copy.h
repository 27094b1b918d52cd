// The string copy: a byte string up to and with its $FF, within the data
// bank.
//
// - Str_Copy (m = 0 or 1, x = 0): copies from DB:X to DB:Y byte by byte,
//   each byte read just before it is written, up to the first $FF, which is
//   copied too; X and Y end one past the $FF (16-bit, wrapping from $FFFF
//   to $0000 in the bank). A (all 16 bits) and P (flags and widths) come
//   back as they were: the copy keeps them on the stack below its return
//   address (P first, then the low byte of A). No length limit: a source
//   without $FF is outside the contract, and the copy polls at every block
//   like any other loop.
// - Str_CopyLong: its long stub (JSR, RTL), which every caller uses.
//
// The game calls the FastROM copies in bank $83; the bank $03 rows inside
// the loop ($8BD1, the loop head, and $8BDF, the $FF's store and the exit;
// m = 1) are resume points only.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SAVE_STRING_COPY(ROW)                                             \
  ROW(Str_CopyLong, 0x038BC9, Str_CopyLong, kM0X0 | kM1X0, FASTROM, CALL) \
  ROW(Str_Copy, 0x038BCD, Str_Copy, kM0X0 | kM1X0, FASTROM, CALL)         \
  ROW(Str_Copy_8BD1, 0x038BD1, Str_Copy, kM1X0, ONE, CALL)                \
  ROW(Str_Copy_8BDF, 0x038BDF, Str_Copy, kM1X0, ONE, CALL)
KIT_FAMILY(SaveStringCopy, "string copy", SAVE_STRING_COPY)
