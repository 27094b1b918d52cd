// The menu side's start state: Sys_InitVars.
//
// One straight pass of stores, no reads (m = 1, x = 0, D = 0, DB mapping
// low work RAM): the menu background map addresses ($1000 shown, $1400
// hidden), the menu NMI handler $80:F60C in NmiVector (low word first, then
// the bank), the default panel slide steps, the two opcode bytes of the
// work-RAM block-move stub (MVN at $0199, RTL at $019C), the menu cursor's
// two position words, four work values, and zero in about thirty direct-page
// variables the menus, the text engine, the decompressor and the pad reading
// share. MenuChoice, MenuItemTable, CurPlayer, CurTour, CurLeague's high
// byte, ResDirectory, ResPointer and the stub's bank bytes keep their values.
// Returns with X = 0; running it twice leaves what running it once does.
#pragma once
#include "game/entries.h"

RoutineResult Sys_InitVars_M1X0(CpuState* state);          // $00:A15B
RoutineResult Sys_InitVars_FastRom_M1X0(CpuState* state);  // $80:A15B

// Flag dispatchers: the variant for the live m/x, or the interpreter.
RoutineResult Sys_InitVars(CpuState* state);
RoutineResult Sys_InitVars_FastRom(CpuState* state);

inline constexpr RoutineVariants kSys_InitVars_FastRom{{nullptr, nullptr, Sys_InitVars_FastRom_M1X0, nullptr}};
inline constexpr RoutineVariants kSys_InitVars{{nullptr, nullptr, Sys_InitVars_M1X0, nullptr}, &kSys_InitVars_FastRom};

inline constexpr GameEntry kBootSystemVarsEntries[] = {
    {0x00A15B, &kSys_InitVars},
    {0x80A15B, &kSys_InitVars_FastRom},
};
