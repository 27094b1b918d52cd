// The noting sync's crossing of the quiet stretch (SnesQuietStretch,
// snes/snes.h) on its own, for the register layer's stores whose start lies
// past the end of the beam's line: the same move snes_sync_master_clock_noting
// makes there, without the walk.
#pragma once
#include <cstdint>

struct Snes;

// True when the machine is at `target` afterwards, having crossed the rest
// of its line or the quiet lines after it (the rest of the line it comes
// to noted); false, changing nothing, where the sync must walk (or the
// machine already stands at `target`).
bool snes_sync_master_clock_stretch(Snes* snes, uint64_t target);
