// The records' arithmetic: shifts and additions on the registers and the
// direct page, no hardware multiplier or divider. Every routine runs with
// 16-bit A and index registers (M0X0 only).
//
// - Math_Divide32By16 (JSR; $83:8D61 and the bank $03 copy): Y:X / A,
//   unsigned, 16 restoring steps. A = DP $0C = the quotient (N and Z from
//   it), DP $06:$04 = the remainder, Y = 0. A divisor of 0 or a quotient past
//   16 bits gives $FFFF (the remainder then the dividend less 65535 x the
//   divisor). Math_Divide32By16Long: its long stub.
// - Math_MultiplyBy100 (JSL $83:956D): A = 100 x A modulo $10000 (4v + 32v
//   + 64v through DP $00); X and P as on entry.
// - Math_Percent (JSL $83:9D80): A = floor(100 x SavePercentNum /
//   SavePercentDen) after halving both in save RAM while the numerator is
//   655 or more; $FFFF for a denominator of 0. X, Y and P as on entry.
// - Math_CalcBarLength (JSR $83:91D0): A = whole, Y = part; stores them as
//   the percentage's operands, the percentage into SaveBarPercent, and gives
//   floor(percentage x 128 / 100) (truncated to 16 bits first). X and P as on
//   entry, Y = 0.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SAVE_RECORD_MATH(ROW)                                                       \
  ROW(Math_Divide32By16Long, 0x038D5D, Math_Divide32By16Long, kM0X0, FASTROM, CALL) \
  ROW(Math_Divide32By16, 0x038D61, Math_Divide32By16, kM0X0, FASTROM, CALL)         \
  ROW(Math_MultiplyBy100, 0x83956D, Math_MultiplyBy100, kM0X0, ONE, CALL)           \
  ROW(Math_CalcBarLength, 0x8391D0, Math_CalcBarLength, kM0X0, ONE, CALL)           \
  ROW(Math_Percent, 0x839D80, Math_Percent, kM0X0, ONE, CALL)
KIT_FAMILY(SaveRecordMath, "records' arithmetic", SAVE_RECORD_MATH)
