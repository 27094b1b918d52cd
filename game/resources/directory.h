// The resource directory and its byte reader: the base of every resource
// load.
//
// Resources are numbered (8-bit) blocks of the ROM, each described by a
// five-byte `ResDirEntry` in the directory window that `ResDirectory` points
// at (game/rom_tables.h): bank byte (bit 7 = packed), address word, length
// word. Entry n lies at ResDirectory + 5 x n (a 24-bit sum).
//
// - Res_Lookup (m = 1, x = 0; A = resource number): A = bank (high byte of
//   the accumulator 0), X = Y = address, ResPointer $4B-$4C = length,
//   ResPointer $4D = packed flag ($80/$00), DpScratch $00-$01 = the number;
//   N and Z from Y. No range check: any number reads whatever lies there.
// - Res_ReadByte (m = 1, x = 0): A = the byte at DB:Y, Y advanced; past
//   $FFFF the reader goes on at $8000 of the next bank (DB + 1). N and Z
//   from the byte, carry set; X and the accumulator's high byte kept.
// - Res_Lookup_Long: the long-call stub of Res_Lookup (JSR, RTL).
//
// The game calls the FastROM copies in bank $82; the bank $02 entries are
// the same bytes run from the slow bank, with their resume points.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define RESOURCES_DIRECTORY(ROW)                                         \
  ROW(Res_ReadByte, 0x02B293, Res_ReadByte, kM1X0, FASTROM, CALL)        \
  ROW(Res_ReadByte_B299, 0x02B299, Res_ReadByte, kM1X0, ONE, CALL)       \
  ROW(Res_Lookup_Long, 0x02B2A9, Res_Lookup_Long, kM1X0, FASTROM, CALL)  \
  ROW(Res_Lookup_Long_B2AC, 0x02B2AC, Res_Lookup_Long, kM1X0, ONE, CALL) \
  ROW(Res_Lookup, 0x02B2AD, Res_Lookup, kM1X0, FASTROM, CALL)            \
  ROW(Res_Lookup_B2B9, 0x02B2B9, Res_Lookup, kM0X0, ONE, CALL)
KIT_FAMILY(ResourceDirectory, "resource directory", RESOURCES_DIRECTORY)
