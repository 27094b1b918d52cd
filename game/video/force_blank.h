// Forced blank before the race's work RAM is cleared.
//
// Ppu_ForceBlank (m = 1, x = 0; DB reaching the I/O registers; by JSL from
// the race's RAM clear): INIDISP := $80, forced blank at brightness 0. It
// changes nothing else but A's low byte ($80) and the N and Z flags, and
// returns by RTL.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define VIDEO_FORCE_BLANK(ROW) ROW(Ppu_ForceBlank, 0x81B76D, Ppu_ForceBlank, kM1X0, ONE, CALL)
KIT_FAMILY(VideoForceBlank, "forced blank", VIDEO_FORCE_BLANK)
