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

// name, address, body, m/x, copies, kind
#define BOOT_SYSTEM_VARS(ROW) ROW(Sys_InitVars, 0x00A15B, Sys_InitVars, kM1X0, FASTROM, CALL)
KIT_FAMILY(BootSystemVars, "system variables", BOOT_SYSTEM_VARS)
