// The legal notice: Boot_ShowLegalScreen, and its hidden tier boost.
//
// One full-screen picture on BG1 in mode 3 (m = 1, x = 0; DB mapping the
// PPU and the ROM table, forced blank, NMI off, NmiVector already the menu
// handler): a boost left from the last showing is undone first (while
// SaveTierBoost is nonzero, SaveProfileTierCopy goes back over
// SaveProfileTier and the flag becomes 0); BG12NBA = $01, TM = $01,
// VMAIN = $80, BGMODE = $03, OBSEL = $63; the notice's palette ($1B to
// CGRAM 0), tilemap ($4E to VRAM 0) and characters ($48 to VRAM $1000);
// NMITIMEN = $81; a fade-in, 111 frames held at brightness 14, a fade-out.
//
// During the hold, each frame's PadState1 is compared with the next word of
// TierBoostSequence (five pad words in the ROM); an equal word advances,
// anything else changes nothing. When the fifth word is matched, the real
// tiers are kept in SaveProfileTierCopy, every profile's tier becomes 3,
// SaveTierBoost = 1 and the confirm cue sounds - once per showing. The
// screen's length never depends on the pads; pad 2 is never looked at.
// Returns in forced blank with NMI and the joypad auto-read on, Y = $FFFF.
//
// The return points of the loads, the fades and the hold's frame wait are
// entries (bank $00); at the hold's entry Y (the count) and X (the match
// offset) are on the stack, X on top.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define BOOT_LEGAL_SCREEN(ROW)                                                     \
  ROW(Boot_ShowLegalScreen, 0x00F549, Boot_ShowLegalScreen, kM1X0, FASTROM, CALL)  \
  ROW(Boot_ShowLegalScreen_F599, 0x00F599, Boot_ShowLegalScreen, kM1X0, ONE, CALL) \
  ROW(Boot_ShowLegalScreen_F5A2, 0x00F5A2, Boot_ShowLegalScreen, kM1X0, ONE, CALL) \
  ROW(Boot_ShowLegalScreen_F5AA, 0x00F5AA, Boot_ShowLegalScreen, kM1X0, ONE, CALL) \
  ROW(Boot_ShowLegalScreen_F5B7, 0x00F5B7, Boot_ShowLegalScreen, kM1X0, ONE, CALL) \
  ROW(Boot_ShowLegalScreen_F601, 0x00F601, Boot_ShowLegalScreen, kM1X0, ONE, CALL)
KIT_FAMILY(BootLegalScreen, "legal notice", BOOT_LEGAL_SCREEN)
