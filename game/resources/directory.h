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

RoutineResult Res_ReadByte_FastRom_M1X0(CpuState* state);     // $82:B293
RoutineResult Res_ReadByte_M1X0(CpuState* state);             // $02:B293
RoutineResult Res_ReadByte_B299_M1X0(CpuState* state);        // $02:B299: the no-wrap exit
RoutineResult Res_Lookup_Long_FastRom_M1X0(CpuState* state);  // $82:B2A9
RoutineResult Res_Lookup_Long_M1X0(CpuState* state);          // $02:B2A9
RoutineResult Res_Lookup_Long_B2AC_M1X0(CpuState* state);     // $02:B2AC: the stub's RTL
RoutineResult Res_Lookup_FastRom_M1X0(CpuState* state);       // $82:B2AD
RoutineResult Res_Lookup_M1X0(CpuState* state);               // $02:B2AD
RoutineResult Res_Lookup_B2B9_M0X0(CpuState* state);          // $02:B2B9: A = 4 x number, 16-bit

// Flag dispatchers: the variant for the live m/x, or the interpreter.
RoutineResult Res_ReadByte_FastRom(CpuState* state);
RoutineResult Res_ReadByte(CpuState* state);
RoutineResult Res_ReadByte_B299(CpuState* state);
RoutineResult Res_Lookup_Long_FastRom(CpuState* state);
RoutineResult Res_Lookup_Long(CpuState* state);
RoutineResult Res_Lookup_Long_B2AC(CpuState* state);
RoutineResult Res_Lookup_FastRom(CpuState* state);
RoutineResult Res_Lookup(CpuState* state);
RoutineResult Res_Lookup_B2B9(CpuState* state);

inline constexpr RoutineVariants kRes_ReadByte_FastRom{{nullptr, nullptr, Res_ReadByte_FastRom_M1X0, nullptr}};
inline constexpr RoutineVariants kRes_ReadByte{{nullptr, nullptr, Res_ReadByte_M1X0, nullptr}, &kRes_ReadByte_FastRom};
inline constexpr RoutineVariants kRes_ReadByte_B299{{nullptr, nullptr, Res_ReadByte_B299_M1X0, nullptr}};
inline constexpr RoutineVariants kRes_Lookup_Long_FastRom{{nullptr, nullptr, Res_Lookup_Long_FastRom_M1X0, nullptr}};
inline constexpr RoutineVariants kRes_Lookup_Long{{nullptr, nullptr, Res_Lookup_Long_M1X0, nullptr},
                                                  &kRes_Lookup_Long_FastRom};
inline constexpr RoutineVariants kRes_Lookup_Long_B2AC{{nullptr, nullptr, Res_Lookup_Long_B2AC_M1X0, nullptr}};
inline constexpr RoutineVariants kRes_Lookup_FastRom{{nullptr, nullptr, Res_Lookup_FastRom_M1X0, nullptr}};
inline constexpr RoutineVariants kRes_Lookup{{nullptr, nullptr, Res_Lookup_M1X0, nullptr}, &kRes_Lookup_FastRom};
inline constexpr RoutineVariants kRes_Lookup_B2B9{{Res_Lookup_B2B9_M0X0, nullptr, nullptr, nullptr}};

inline constexpr GameEntry kResourceDirectoryEntries[] = {
    {0x02B293, &kRes_ReadByte},         {0x02B299, &kRes_ReadByte_B299},
    {0x02B2A9, &kRes_Lookup_Long},      {0x02B2AC, &kRes_Lookup_Long_B2AC},
    {0x02B2AD, &kRes_Lookup},           {0x02B2B9, &kRes_Lookup_B2B9},
    {0x82B293, &kRes_ReadByte_FastRom}, {0x82B2A9, &kRes_Lookup_Long_FastRom},
    {0x82B2AD, &kRes_Lookup_FastRom},
};
