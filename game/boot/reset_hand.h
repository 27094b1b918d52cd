// The power-on path's block whose charge its description gives apart from
// the bytes (listing: reset.asm).
#pragma once
#include "game/entries.h"

// The four bytes at $886D-$8870 are no part of the routine's description: the
// interpreter runs them from the user's ROM (and charges them itself).
inline constexpr KitBlockOverride kBootResetOverrides[] = {
    {0x886D, {0, 0, 0, 0}, "the interpreter runs and charges these bytes itself"},
};
