// The medal award screen: Award_ShowMedal, the screen a one-player race
// ends on when the profile's medal byte for the tour has just gone up.
//
// Entered by JSL from the league's race result (bank $83, m = 1, x = 0,
// D = 0, DB a bank that shows low work RAM and the I/O registers). It fades
// out, builds a mode-2 screen on Cutscene_InitScreenB's set-up (palettes
// from the medal byte and player 1's profile, two backgrounds, sprite
// tiles), fades in and then runs passes with the NMI off, each ending on a
// vertical-blank wait: the figure steps through the frames of MedalFigureFrames
// (SaveCutsceneFrame 1-57, then 44-57 round again), the medal (sprite 0)
// waits, drops 4 lines a pass, takes its pictures from MedalSpriteTiles,
// at step 38 gets new tiles (two 4 KB DMA blocks) and then rides the
// heights of MedalHeights with sprite 1, Snd_Play01 at steps 38 and 48.
// After any pass a held button ends it: fade out, Menu_InitScreenFull,
// fade in, RTL with m = 1.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SCREEN_MEDAL_SCREEN(ROW) ROW(Award_ShowMedal, 0x83AEF6, Award_ShowMedal, kM1X0, ONE, CALL)
KIT_FAMILY(ScreenMedalScreen, "medal award screen", SCREEN_MEDAL_SCREEN)
