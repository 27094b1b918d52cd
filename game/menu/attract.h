// The title and attract sequence: Attract_Main, the main loop's mode routine
// at $00:93FB (mode table $88B2), entered by the loop's indirect call with
// m = 0, x = 0 and the return address $88AD on the stack.
//
// It fades the main menu out, builds the title on the menu screen
// (Menu_InitScreen, BG1 characters at $2000, palette $1B, map $4E, tiles
// $48, BG1 alone), uploads the title's sound (blocks $32, $34, $38, list
// $03:FB15, commands $0102, $08FF, $077F), opens the wipe and waits up to
// 241 frames (Y = 240 down to 0) for a button on an enabled pad. A button:
// fade out, Menu_InitVideo, Menu_InitScreen. No button: the demo race with
// profiles 3 and 1, game mode 5, the next track after SaveDemoTrack (0 from
// 40 on, stunt tracks passed over as Track_SetCurrentLong marks them) and
// SaveFlags' low byte $0A for the race, restored afterwards. Both end with
// NMITIMEN $81, MenuSlidFlag and MenuDoneFlag cleared and the menu scroll
// state reset; then the return address is dropped and the main loop goes on
// at $8878 (main menu drawn and faded in) with the stack as it was before
// the dispatch. That jump runs on through the dispatch table: $8878 is
// inside the boot family's body, which takes over at its next row.
//
// Return rows: after each call named in the table below, for a call that
// yields; resumed at $9481 the wait keeps its count, at $947A it starts
// again at 240.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define MENU_ATTRACT(ROW)                                                                          \
  ROW(Attract_Main, 0x0093FB, Attract_Main, kM0X0, ONE, CALL)                                      \
  ROW(Attract_Main_9400, 0x009400, Attract_Main, kM1X0, ONE, CALL) /* after the fade */            \
  ROW(Attract_Main_9408, 0x009408, Attract_Main, kM1X0, ONE, CALL) /* after the menu screen */     \
  ROW(Attract_Main_941F, 0x00941F, Attract_Main, kM1X0, ONE, CALL) /* after the map */             \
  ROW(Attract_Main_9428, 0x009428, Attract_Main, kM1X0, ONE, CALL) /* after the tiles */           \
  ROW(Attract_Main_9447, 0x009447, Attract_Main, kM0X0, ONE, CALL) /* after block $32 */           \
  ROW(Attract_Main_9450, 0x009450, Attract_Main, kM0X0, ONE, CALL) /* after block $34 */           \
  ROW(Attract_Main_9459, 0x009459, Attract_Main, kM0X0, ONE, CALL) /* after block $38 */           \
  ROW(Attract_Main_9460, 0x009460, Attract_Main, kM0X0, ONE, CALL) /* after the list */            \
  ROW(Attract_Main_947A, 0x00947A, Attract_Main, kM1X0, ONE, CALL) /* after the wipe: the wait */  \
  ROW(Attract_Main_9481, 0x009481, Attract_Main, kM1X0, ONE, CALL) /* a pass, after its wait */    \
  ROW(Attract_Main_94BC, 0x0094BC, Attract_Main, kM1X0, ONE, CALL) /* before the demo race */
KIT_FAMILY(MenuAttract, "title and attract sequence", MENU_ATTRACT)
