// Race colour cycling: one phase of the race palette's animated colours per
// call, in vertical blank (the race NMI handler calls the long stub).
//
// Pal_CycleRaceColors (m = 1, x = 0; DB reaching work RAM and the I/O
// registers): with `ColorCycleEnable` 0 it returns at once, writing nothing
// (A = 0, Z set). Otherwise it writes CGRAM colours $60-$6F from rows 0-15
// and colour 0 from row 16 of the ROM table `RaceCycleColors`, each the
// word of phase `ColorCyclePhase` (X = 2 x phase, 8 bits: a phase of 16 or
// more reads past its row, as the ROM does), then stores (phase + 1) AND
// $0F. Returns with m = 1, x = 1; when cycling, A = the new phase,
// X = 2 x the phase used, Y = $10, CGADD standing at colour 1.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define VIDEO_COLOR_CYCLE(ROW)                                                       \
  ROW(Pal_CycleRaceColors_Long, 0x82D3CC, Pal_CycleRaceColors_Long, kM1X0, ONE, CALL) \
  ROW(Pal_CycleRaceColors, 0x82D3D0, Pal_CycleRaceColors, kM1X0, ONE, CALL)
KIT_FAMILY(VideoColorCycle, "race colour cycling", VIDEO_COLOR_CYCLE)
