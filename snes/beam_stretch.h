// The noting sync's crossing of the quiet stretch (SnesQuietStretch,
// snes/snes.h) on its own, for the register layer's stores whose start lies
// past the end of the beam's line: the same move snes_sync_master_clock_noting
// makes there, without the walk.
#pragma once
#include <cstdint>

#include "snes/snes.h"

// Moves the beam on by `clocks` from (v, h) across quiet lines: the line and
// dot it comes to at once, the automatic read's busy time counted down.
inline void snes_move_across_quiet_lines(Snes* snes, uint32_t h, uint32_t v, uint32_t clocks) {
  const uint32_t pos = h + clocks, lines = pos / kSnesClocksPerLine;
  if (const uint32_t busy = snes->auto_joy_timer) snes->auto_joy_timer = clocks >= busy ? 0 : uint16_t(busy - clocks);
  snes->h_pos = uint16_t(pos - lines * kSnesClocksPerLine);
  snes->v_pos = uint16_t(v + lines);
  snes->in_vblank = v + lines >= kSnesVblankLine;
}

// A noting sync inside the stretch the last noting walk left: the rest of
// the line, or past it into the quiet lines after it
// (SnesQuietStretch::lines_end), the beam moved at once and, where it comes
// to another line, the rest of that line noted. Quiet lines past the line
// are noted only while no channel runs HDMA or in the vertical blank (whose
// lines up to the next frame's have no HDMA point), and a change of the
// HDMA switches drops the stretch, so nothing here looks at the channels.
// True when the machine is at `target` afterwards; false, changing
// nothing, where the sync must walk (or the machine already stands at
// `target`).
inline bool snes_sync_in_stretch(Snes* snes, uint64_t target) {
  const SnesQuietStretch& q = g_snes_quiet;
  const uint64_t now = snes->master_clock;
  const uint32_t h = snes->h_pos, v = snes->v_pos;
  if (!(target < q.lines_end && target > now && q.until != 0 && q.machine == snes && now - h == q.line_start &&
        v == q.line))
    return false;
  const uint32_t clocks = uint32_t(target - now);
  if (target < q.until) {
    snes_move_in_line(snes, h, clocks, target);
    return true;
  }
  snes_move_across_quiet_lines(snes, h, v, clocks);
  snes->master_clock = target;
  const uint32_t nh = snes->h_pos, nv = snes->v_pos;
  g_snes_quiet.line_start = target - nh;
  g_snes_quiet.until = target - nh + kSnesClocksPerLine;  // no channel runs HDMA
  g_snes_quiet.line = uint16_t(nv);
  return true;
}

// snes_sync_in_stretch out of line.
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
