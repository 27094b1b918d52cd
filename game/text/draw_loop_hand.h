// The drawing loop's native depth (listing: draw_loop.asm): what the text
// command handlers written by hand reach to go back to the loop.
#pragma once
#include "game/text/draw_loop.h"

// Native DrawText levels one chain of native calls holds at most; a deeper
// DrawText runs in the interpreter (far above what the game's strings nest).
inline constexpr int kTextNativeNesting = 16;

// Every command handler's jump back to the loop head $C3AF (`site`: the
// jump's own address): into the bank $00 loop that dispatched the handler
// when that loop waits for it (the handler's frame goes, the loop goes on
// without a native level more), else through the dispatch table's row at
// $00:C3AF; a bank $80 handler finds no row at $80:C3AF and goes on through
// the tail-jump fallback, as the game's bank $80 handlers do.
RoutineResult text_loop_again(Routine& k, uint16_t site);
