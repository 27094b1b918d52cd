// The menu pad predicates: is a button of a fixed set held this frame on a
// controller the menus listen to?
//
// Thirteen copies of one routine, each with its own mask K and one of three
// shared exit blocks. Held (Z clear) when SaveFlags bit 9 is clear and
// PadState1 & K is nonzero, or bit 10 is clear and PadState2 & K is
// nonzero; controller 1 is asked first. Entered by JSR (the long stub
// Input_IsAnyButtonHeldL at $80:B6BA by JSL) at either width; P comes back
// with only Z changed, X, Y, D and DB kept, and A holds the last word read:
// PadState1 when controller 1 answered held, else SaveFlags when controller
// 2 is ignored, else PadState2. Any-button's K is $FFF0: the identification
// bits $000F are no button.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define INPUT_PAD_PREDICATES(ROW)                                                                   \
  ROW(Input_IsAnyButtonHeldL, 0x80B6BA, Input_IsAnyButtonHeldL, kM1X0, ONE, CALL)                    \
  ROW(Input_IsAnyButtonHeld, 0x00B6BE, Input_IsAnyButtonHeld, kM0X0 | kM1X0, FASTROM, CALL)          \
  ROW(Input_IsNonUDLButtonHeld, 0x00B6E3, Input_IsNonUDLButtonHeld, kM1X0, FASTROM, CALL)            \
  ROW(Input_IsConfirmHeld, 0x00B708, Input_IsConfirmHeld, kM1X0, FASTROM, CALL)                      \
  ROW(Input_IsCancelHeld, 0x00B735, Input_IsCancelHeld, kM0X0 | kM1X0, FASTROM, CALL)                \
  ROW(Input_IsUpHeld, 0x00B75A, Input_IsUpHeld, kM1X0, FASTROM, CALL)                                \
  ROW(Input_IsDownOrSelectHeld, 0x00B77F, Input_IsDownOrSelectHeld, kM1X0, FASTROM, CALL)            \
  ROW(Input_IsLeftHeld, 0x00B7A4, Input_IsLeftHeld, kM1X0, FASTROM, CALL)                            \
  ROW(Input_IsRightHeld, 0x00B7C9, Input_IsRightHeld, kM1X0, FASTROM, CALL)                          \
  ROW(Input_IsUpHeld2, 0x00B7EE, Input_IsUpHeld2, kM1X0, FASTROM, CALL)                              \
  ROW(Input_IsDownHeld, 0x00B81B, Input_IsDownHeld, kM1X0, FASTROM, CALL)                            \
  ROW(Input_IsStartOrAHeld, 0x00B8AF, Input_IsStartOrAHeld, kM1X0, FASTROM, CALL)                    \
  ROW(Input_IsSelectHeld, 0x00B8DC, Input_IsSelectHeld, kM1X0, FASTROM, CALL)                        \
  ROW(Input_IsStartHeld, 0x00B901, Input_IsStartHeld, kM1X0, FASTROM, CALL)
KIT_FAMILY(InputPadPredicates, "menu pad predicates", INPUT_PAD_PREDICATES)
