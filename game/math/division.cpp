// Division and scaling (see division.h; listing: division.asm).
#include "game/math/division.h"

#include "game/math/division_listing.h"
#include "game/memory_map.h"

using namespace kit;

KIT_LISTING(listing::math_division);

namespace {
// Math_Div16's work words in DpScratch.
constexpr Dp kRemainderLo = dp(DpScratch + 0);  // the 32-bit running remainder
constexpr Dp kRemainderHi = dp(DpScratch + 2);
constexpr Dp kDivisorLo = dp(DpScratch + 4);  // the 32-bit shifted divisor
constexpr Dp kDivisorHi = dp(DpScratch + 6);
constexpr Dp kQuotient = dp(DpScratch + 8);

// ---------------------------------------------------------------- [SECTION] Math_Div16by8

RoutineResult Math_Div16by8(Routine& k, uint16_t at) {
  KIT_BLOCK(0x9701);  // the whole routine
  k.sep(0x20);
  k.stx(WRDIVL);
  k.sta(WRDIVB);
  k.bit(dp(DpScratch + 1));  // BIT $01 and five NOPs: only the flags change
  k.rep(0x20);
  k.lda(RDDIVL);
  k.ldx(RDMPYL);
  return k.rts(0x9718);
}

RoutineResult Math_Div16by8Long(Routine& k, uint16_t at) {
  KIT_BLOCK(0x96FD);  // JSR Math_Div16by8
  KIT_JSR(0x96FD, kMath_Div16by8);
  KIT_BLOCK(0x9700);  // RTL
  return k.rtl(0x9700);
}

// ---------------------------------------------------------------- [SECTION] Math_Div16

RoutineResult Math_Div16(Routine& k, uint16_t at) {
  KIT_BLOCK(0x971D);  // set-up
  k.stz(kDivisorLo);
  k.lsr_a();
  k.ror(kDivisorLo);
  k.sta(kDivisorHi);
  k.stx(kRemainderLo);
  k.stz(kRemainderHi);
  k.stz(kQuotient);
  k.ldy(imm(0x0010));
  KIT_BLOCK(0x972D);  // iteration: trial subtraction
  k.asl(kQuotient);
  k.sec();
  k.lda(kRemainderLo);
  k.sbc(kDivisorLo);
  k.tax();
  k.lda(kRemainderHi);
  k.sbc(kDivisorHi);
  KIT_BCC(0x9741);
  KIT_BLOCK(0x973B);  // it fits: keep the difference, quotient bit 1
  k.stx(kRemainderLo);
  k.sta(kRemainderHi);
  k.inc(kQuotient);
  KIT_BLOCK(0x9741);  // the divisor halves
  k.lsr(kDivisorHi);
  k.ror(kDivisorLo);
  k.dey();
  KIT_BNE(0x972D);
  KIT_BLOCK(0x9748);  // LDA $08 : RTS
  k.lda(kQuotient);
  return k.rts(0x974A);
}

RoutineResult Math_Div16Long(Routine& k, uint16_t at) {
  KIT_BLOCK(0x9719);  // JSR Math_Div16
  KIT_JSR(0x9719, kMath_Div16);
  KIT_BLOCK(0x971C);  // RTL
  return k.rtl(0x971C);
}

// ---------------------------------------------------------------- [SECTION] Math_ScaleClampVelocity

RoutineResult Math_ScaleClampVelocity(Routine& k, uint16_t at) {
  KIT_BLOCK(0x9980);  // A >>= 3 (logical); the former sign bit decides
  k.lsr_a();
  k.lsr_a();
  k.lsr_a();
  k.bit(imm(0x1000));
  KIT_BEQ(0x9991);
  KIT_BLOCK(0x9988);  // negative: sign-extend; below -40?
  k.ora(imm(0xE000));
  k.cmp(imm(0xFFD8));
  KIT_BCC(0x999B);
  KIT_BLOCK(0x9990);
  return k.rts(0x9990);
  KIT_BLOCK(0x9991);  // zero or positive: 40 or more?
  k.cmp(imm(0x0028));
  KIT_BCS(0x9997);
  KIT_BLOCK(0x9996);
  return k.rts(0x9996);
  KIT_BLOCK(0x9997);  // +40
  k.lda(imm(0x0028));
  return k.rts(0x999A);
  KIT_BLOCK(0x999B);  // -40
  k.lda(imm(0xFFD8));
  return k.rts(0x999E);
}

}  // namespace

KIT_FAMILY_DEFINE(MATH_DIVISION)
