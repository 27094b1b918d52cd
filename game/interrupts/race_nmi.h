// The race's vertical-blank work: NmiHandler_Race.
//
// Installed by the race video set-up ($80:8610 in NmiVector) and entered
// from I_NMI once per frame with m = 1, x = 0, D = 0, DB = $00. It waits for
// horizontal blank, blanks the screen (keeping the upper view's INIDISP
// table byte in $11D9 first), sets NmiFlag = $FF and RaceMainWords = 1, puts
// BG1, BG2, BG3 and the sprites on the main screen (BG1 left off while the
// word NmiFxValues is nonzero), and then works by the display level L, the
// byte NmiRaceFlags:
// - L 5-132: the full work - race sprites 96-99 and the tile transfer list,
//   OAMADD $0100, the upper view's scrolls into the HDMA tables, channel
//   6's table address from Hdma6TablePtr; in split screen (RaceScreenMode
//   nonzero) the lower view's entries too (its BG1 vertical scroll less
//   112), in full screen channel 4 aimed at the flip table or its own table;
//   HDMAEN from the layout (channel 6 on for one frame when Hdma6TablePtr
//   names a table, after which it is $DB4E again), the surface colour math
//   when the word SurfaceFxState is nonzero, CGWSEL $02, the VRAM DMA
//   slots, the pads into RacePadBytes, the HUD redraw of the layout, and
//   the colour cycle while the byte SurfaceFxState is zero;
// - L 3 or 4: the race sprite table to OAM only;
// - L 0-2 and 133-255: nothing more.
// Every level then steps the mosaic (while the byte at NmiFxValues + 2 is
// nonzero) or clears it, writes the brightness L - 15 (0 when negative) to
// INIDISP and both INIDISP table bytes, and leaves through Nmi_Exit.
//
// Both copies run the one body; the bank $00 copy is reached only through
// the dispatch table. Each entry yields at once when the frame's deadline has
// passed or a polling scheduler runs.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define INTERRUPTS_RACE_NMI(ROW) ROW(NmiHandler_Race, 0x008610, NmiHandler_Race, kM1X0, FASTROM, POLL)
KIT_FAMILY(RaceNmi, "race NMI handler", INTERRUPTS_RACE_NMI)
