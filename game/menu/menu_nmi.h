// The menu NMI handler and the panel requests.
//
// While the menus run, NmiVector names NmiHandler_Menu ($80:F60C, put there
// by Sys_InitVars) and every vertical blank does two small jobs in it:
// - the panel: bit 1 of SaveFlags asks for it open. Each NMI moves
//   PanelScrollY two lines towards open (below 80) or closed (bit 7 clear)
//   and writes it to BG1VOFS (then $00), only when it changes: from 0 the
//   panel rests at 78 open and 0 closed, after a snap to 79 at 79 and 1.
// - the colour cycle, at $80:FA4A (Vs_ShowChampions_FA4A, despite its name
//   the menu NMI's colour step): NmiPaletteSub's countdown ($C8) runs 6 down
//   to 0; when it wraps, the phase k ($C9) steps 3, 2, 1, 0, 3 ... and
//   colours $6F, $6E, $6D, $6C take PaletteCycleTable words k to k + 3
//   (CGADD ends at $6D). Then the shared NMI exit (Nmi_Exit) restores the
//   interrupted registers.
// The handler runs with what I_NMI leaves (m = 1, x = 0, DB = 0, D = 0) and
// touches nothing the main flow shares but SaveFlags (read only), CGADD and
// the scroll latch. The bank $00 copy is the same code; nothing installs it.
//
// The main flow only flips the request bit: Menu_RequestPanelOpen and
// Menu_RequestPanelClose (16-bit read-modify-write of SaveFlags, bit 1 only;
// P, X and Y kept, A the new word). Menu_SnapPanelOpen also puts the panel
// at 79 at once (A's low byte $4F on return); Menu_SnapPanelOpenLong
// ($80:F525) is its JSL stub.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define MENU_NMI(ROW)                                                                             \
  ROW(Menu_RequestPanelOpen, 0x00F505, Menu_RequestPanelOpen, kM1X0, FASTROM, CALL)               \
  ROW(Menu_RequestPanelClose, 0x00F515, Menu_RequestPanelClose, kM1X0, FASTROM, CALL)             \
  ROW(Menu_SnapPanelOpenLong, 0x80F525, Menu_SnapPanelOpenLong, kM1X0, ONE, CALL)                 \
  ROW(Menu_SnapPanelOpen, 0x00F529, Menu_SnapPanelOpen, kM1X0, FASTROM, CALL)                     \
  ROW(NmiHandler_Menu, 0x00F60C, NmiHandler_Menu, kM1X0, FASTROM, CALL)                           \
  ROW(Vs_ShowChampions_FA4A, 0x80FA4A, Vs_ShowChampions_FA4A, kM1X0, ONE, CALL) /* colour step */
KIT_FAMILY(MenuNmi, "menu NMI handler and panel requests", MENU_NMI)
