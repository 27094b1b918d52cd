// The button waits: Input_WaitAnyButton and Input_WaitAllReleased.
//
// Two frame loops that hold a screen until the player acts. Each pass takes
// one frame: WaitVBlank (sound queue, cursor), Input_ReadPads (the sprite
// table to OAM, both pads latched), Menu_AnimateSprites. A pad word counts
// as a button down when it is not zero (all 16 bits; the pad-ignore bits of
// SaveFlags are not consulted).
// - Input_WaitAnyButton returns once a button is down at two latches in a
//   row (either pad, either button at each); a miss at the second latch
//   starts again from the first. Before it returns it parks sprites 30-35
//   (high-table byte $0C07's high nibble 5, $0C08 = $55; the low nibble of
//   $0C07 kept). Input_WaitAnyButtonL ($80:C1F1) is its JSL stub.
// - Input_WaitAllReleased returns at the first latch with both words zero,
//   after one pass at least.
// Neither has a time-out. Both keep A (both bytes) and P; X is the JOY2 word
// of the last latch, Y what Menu_AnimateSprites leaves. m = 1, x = 0.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define MENU_BUTTON_WAITS(ROW)                                                                                     \
  ROW(Input_WaitAnyButtonL, 0x80C1F1, Input_WaitAnyButtonL, kM1X0, ONE, CALL)                                      \
  ROW(Input_WaitAnyButtonL_C1F4, 0x00C1F4, Input_WaitAnyButtonL, kM1X0, ONE, CALL) /* after the JSR */            \
  ROW(Input_WaitAnyButton, 0x00C1F5, Input_WaitAnyButton, kM1X0, FASTROM, CALL)                                    \
  ROW(Input_WaitAnyButton_C1FE, 0x00C1FE, Input_WaitAnyButton, kM1X0, ONE, CALL) /* first pass, after the wait */  \
  ROW(Input_WaitAnyButton_C214, 0x00C214, Input_WaitAnyButton, kM1X0, ONE, CALL) /* second pass, after the wait */ \
  ROW(Input_WaitAllReleased, 0x00C23B, Input_WaitAllReleased, kM1X0, FASTROM, CALL)                                \
  ROW(Input_WaitAllReleased_C244, 0x00C244, Input_WaitAllReleased, kM1X0, ONE, CALL) /* after the wait */
KIT_FAMILY(MenuButtonWaits, "button waits", MENU_BUTTON_WAITS)
