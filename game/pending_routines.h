// Routines that native code calls but that are not native yet.
//
// Each is named here by the variants a native caller passes to KIT_JSR or
// KIT_JSL, all of which look the target up in the dispatch table when the
// call happens (game/entries.h): until the routine is written it runs in the
// interpreter on the user's ROM. The one who writes a routine deletes its
// line here and declares the same name in the routine family's header, with
// the real variants; its callers stay as they are.
//
// The offset is the entry's 16-bit address; the bank is the caller's (a JSR,
// or the bank $80 copy when a FastROM copy calls) or the JSL's target bank.
#pragma once
#include "game/entries.h"

// $00:FAC9 (FastROM copy $80:FAC9): the menus' frame wait. Sends queued
// sound commands, waits for the start of the next vertical blank, animates
// the menu cursor; returns with m = 1, x = 0, Y and DP $00 untouched.
inline constexpr const RoutineVariants& kWaitVBlank = kThroughTable<0xFAC9>;

// $00:9318 (FastROM copy $80:9318): `MenuOamBuffer` to OAM by DMA channel 1;
// leaves Y and DP $00 untouched.
inline constexpr const RoutineVariants& kOam_Upload = kThroughTable<0x9318>;
