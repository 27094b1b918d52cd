// The tier-0 award cutscene: a fixed-length, non-interactive screen that
// the league's race result plays through its handler Award_Tier0Cutscene
// ($83:890F, and the bank-$03 copy; JSL Cutscene0_Main, RTS).
//
// Cutscene0_Main (JSL, RTL): fade out, Cutscene_InitScreenA, VRAM
// $7800-$7FFF zeroed, a mode-2 screen from resources, sprites 0-7 from
// Cutscene0Sprites; 131 frames of the figure (Cutscene_DrawLoopFrameA:
// picture (SaveCutsceneFrame / 2) mod 23, Snd_Play12 on picture 0 and
// Snd_Play13 on picture 11) while sprite 1 slides left; Snd_Play1A; 14 flash
// frames of colour addition from Cutscene0FixedColours (sprite changes at
// steps 12, 10, 8, 6, 4; at step 8 no main-screen layers, two 4-word
// tilemap patches and sprites 8 and 9); an 81-frame hold; the menu screen
// back. No button is read. Returns m = 1, Z clear and N set (from
// Menu_InitScreenFull's last load, kept by Ppu_FadeIn).
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SCREEN_TIER0_CUTSCENE(ROW)                                                        \
  ROW(Award_Tier0Cutscene, 0x03890F, Award_Tier0Cutscene, kM0X0, FASTROM, CALL)           \
  ROW(Cutscene0_Main, 0x83C49C, Cutscene0_Main, kM0X0, ONE, CALL)                         \
  ROW(Cutscene_DrawLoopFrameA, 0x83B79C, Cutscene_DrawLoopFrameA, kM0X0, ONE, CALL)
KIT_FAMILY(ScreenTier0Cutscene, "tier-0 award cutscene", SCREEN_TIER0_CUTSCENE)
