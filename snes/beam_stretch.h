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

// The machine's sync to `target` for a CPU standing at `target` whose
// charge hook is `charge` (which moves the CPU's clock on by the time
// charged and the machine to it). Where the sync crosses a visible line's
// HDMA point whose time is fixed (every enabled channel's table ended),
// the next line visible too and no timer IRQ on either, the points' time
// is charged by the machine itself where its move to the clock after it
// stays inside the rest of the line the walk comes to, and returned for
// the caller to add to the CPU's clock; in the vertical blank, inside the
// quiet lines the last walk noted, the beam is moved at once (nothing
// charged, 0 returned); else the sync's own way, the time charged through
// the hook (0 returned).
uint64_t snes_sync_master_clock_charging(Snes* snes, uint64_t target, void (*charge)(Snes*, uint64_t));
