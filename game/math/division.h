// Division and scaling: the game's integer division (hardware and software)
// and the lap markers' velocity scaling.
//
// - Math_Div16by8: X (16-bit) / low byte of A on the CPU's divider; A =
//   quotient, X = remainder; returns with m = 0 whatever it was. Divisor 0
//   gives A = $FFFF and X = the dividend, as the divider does.
// - Math_Div16: X / A, both 16-bit unsigned, restoring shift-and-subtract in
//   DP $00-$09; A = quotient, DP $00 = remainder. Divisor 0 gives $FFFF.
// - Math_ScaleClampVelocity: A = floor(A / 8), signed, limited to -40..+40.
//
// Each exists in bank $00 and as its FastROM copy in bank $80; the two
// divisions also have a long-call stub in bank $80 only.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define MATH_DIVISION(ROW)                                                  \
  ROW(Math_Div16by8, 0x009701, Math_Div16by8, kM0X0 | kM1X0, FASTROM, CALL) \
  ROW(Math_Div16by8Long, 0x8096FD, Math_Div16by8Long, kM0X0, ONE, CALL)     \
  ROW(Math_Div16, 0x00971D, Math_Div16, kM0X0, FASTROM, CALL)               \
  ROW(Math_Div16Long, 0x809719, Math_Div16Long, kM0X0, ONE, CALL)           \
  ROW(Math_ScaleClampVelocity, 0x009980, Math_ScaleClampVelocity, kM0X0, FASTROM, CALL)
KIT_FAMILY(MathDivision, "division and scaling", MATH_DIVISION)
