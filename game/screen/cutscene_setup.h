// The award and cutscene screen set-up: three straight-line routines of bank
// $83 that switch between the menu screen and the screens after a league
// race.
//
// Cutscene_InitScreenA (sound blocks $33, $37, $3C, list $03:FC15) and
// Cutscene_InitScreenB (blocks $32, $34, $3A, list $03:FAD5) are the same
// code: $003E/$8000 to SoundSetupWordA/B, the cutscene's sound data and
// commands $08FF, $074F, $0102 sent at once, SaveFlags bit 7 off and bit 8
// on, one frame wait, NMI off (NMITIMEN $01), VRAM $7000-$77FF zeroed by
// DMA channel 7 (fixed source $00:0000), TilemapBuffer blank, the menu's
// scroll state and both horizontal scrolls reset, TM $13 without colour
// maths, every sprite hidden (X -255, Y 1), then palette $22 from colour $90
// and MenuP1Profile + 6 from colour 0 (the loader leaves X at 0).
//
// Menu_InitScreenFull rebuilds the menu screen in forced blank, NMI off
// until its last store (NMITIMEN $81, I set, A = $81): the menu's sound data
// and commands $0102, $08FF, $077F (queued only), the menu registers by
// 16-bit stores (each also writes the next register's $00), five palettes,
// seven graphics resources, an empty front map, the menu's fixed sprites and
// cursor (tables $83:9B31, $83:A917 and $83:A90F), the panel snapped open.
//
// All three: JSR from bank $83 code, m = 1, x = 0, D = 0, DB a bank that
// shows low work RAM and the I/O registers.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SCREEN_CUTSCENE_SETUP(ROW)                                                    \
  ROW(Cutscene_InitScreenA, 0x83A507, Cutscene_InitScreenA, kM1X0, ONE, CALL)         \
  ROW(Cutscene_InitScreenB, 0x83A614, Cutscene_InitScreenB, kM1X0, ONE, CALL)         \
  ROW(Menu_InitScreenFull, 0x83A721, Menu_InitScreenFull, kM1X0, ONE, CALL)
KIT_FAMILY(ScreenCutsceneSetup, "award and cutscene screen set-up", SCREEN_CUTSCENE_SETUP)
