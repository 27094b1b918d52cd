// The records' arithmetic (see record_math.h; listing: record_math.asm).
#include "game/save/record_math.h"

#include "game/math/division.h"
#include "game/memory_map.h"
#include "game/save/record_math_listing.h"

using namespace kit;

// Does integer arithmetic with shifts, subtraction and a called 16-bit divide, each routine
// returning its result in A. For a bar, Math_CalcBarLength passes part and whole to Math_Percent
// through SavePercentNum and SavePercentDen, then rescales the percentage to 128ths. Math_Percent
// in turn relies on Math_MultiplyBy100. Math_Divide32By16 stands apart from that chain and keeps
// its state in DpScratch.
KIT_LISTING(listing::save_record_math);

namespace {
// Math_Divide32By16's work words in DpScratch.
constexpr Dp kRemainderLow = dp(DpScratch + 0x04), kRemainderHigh = dp(DpScratch + 0x06);
constexpr Dp kDivisorLow = dp(DpScratch + 0x08), kDivisorHigh = dp(DpScratch + 0x0A);
constexpr Dp kQuotient = dp(DpScratch + 0x0C);
// Math_MultiplyBy100's work word.
constexpr Dp kMultiple = DpScratch;
constexpr uint16_t kSteps = 16;
constexpr uint16_t kPercentLimit = 655;  // 655 x 100 no longer fits 16 bits
constexpr uint16_t kBarScale = 100;
}  // namespace

// ---------------------------------------------------------------- [SECTION] Math_Divide32By16

static RoutineResult Math_Divide32By16Long(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x8D5D);
  KIT_JSR(0x8D5D, kMath_Divide32By16);
  KIT_BLOCK(0x8D60);
  return k.rtl(0x8D60);
}

// Takes the divisor in A and the dividend in Y (high) and X (low). The quotient has 16 bits, so it
// is right only when Y is below the divisor. A divisor of 0 fits at every step and gives $FFFF. X,
// Y and P are not kept, and the remainder stays in its work words.
static RoutineResult Math_Divide32By16(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x8D61);  // divisor << 15; the remainder starts as the dividend
  k.stz(kDivisorLow);
  k.lsr_a();
  // LSR left the divisor's bit 0 in the carry, and ROR makes it bit 15 of the low word: 3 becomes
  // $0001:$8000.
  k.ror(kDivisorLow);
  k.sta(kDivisorHigh);
  k.stx(kRemainderLow);
  k.sty(kRemainderHigh);
  k.stz(kQuotient);
  k.ldy(imm(kSteps));
  KIT_BLOCK(0x8D71);  // one step: subtract where it fits
  k.asl(kQuotient);
  k.lda(kRemainderLow);
  k.sec();
  k.sbc(kDivisorLow);
  k.tax();
  k.lda(kRemainderHigh);
  // TAX and LDA leave the carry alone, so the low half's borrow reaches this subtraction. 65536 /
  // 3 fails at 98304, fits at 49152 and goes on alternating to $5555, remainder 1.
  k.sbc(kDivisorHigh);
  KIT_BCC(0x8D85);
  KIT_BLOCK(0x8D7F);
  k.stx(kRemainderLow);
  k.sta(kRemainderHigh);
  k.inc(kQuotient);
  KIT_BLOCK(0x8D85);
  k.lsr(kDivisorHigh);
  k.ror(kDivisorLow);
  k.dey();
  KIT_BNE(0x8D71);
  KIT_BLOCK(0x8D8C);
  k.lda(kQuotient);
  return k.rts(0x8D8E);
}

// ---------------------------------------------------------------- [SECTION] Math_MultiplyBy100

static RoutineResult Math_MultiplyBy100(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x956D);  // 4v + 32v + 64v
  k.php();
  k.rep(0x20);
  k.phx();
  k.sta(kMultiple);
  k.asl(kMultiple);
  k.asl(kMultiple);
  k.lda(kMultiple);
  k.asl(kMultiple);
  k.asl(kMultiple);
  k.asl(kMultiple);
  k.clc();
  k.adc(kMultiple);
  k.asl(kMultiple);
  k.clc();
  k.adc(kMultiple);
  // The pulls leave the product in A, but PLP discards the carry, so a value above 655 wraps
  // unnoticed.
  k.plx();
  k.plp();
  return k.rtl(0x9589);
}

// ---------------------------------------------------------------- [SECTION] Math_CalcBarLength

static RoutineResult Math_CalcBarLength(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x91D0);  // the percentage of part in whole
  k.php();
  k.rep(0x20);
  k.phx();
  // A is the whole and Y the part.
  k.sta(SavePercentDen);
  k.tya();
  k.sta(SavePercentNum);
  KIT_JSL(0x91DD, kMath_Percent);
  KIT_BLOCK(0x91E1);  // x 128 / 100
  k.sta(SaveBarPercent);
  // Seven shifts stay within 16 bits up to 511 percent. Part 30 of whole 40 gives 75, then 9600,
  // and a length of 96.
  k.asl_a();
  k.asl_a();
  k.asl_a();
  k.asl_a();
  k.asl_a();
  k.asl_a();
  k.asl_a();
  k.tax();
  k.lda(imm(kBarScale));
  KIT_JSL(0x91F0, kMath_Div16Long);
  KIT_BLOCK(0x91F4);
  k.plx();
  k.plp();
  return k.rts(0x91F6);
}

// ---------------------------------------------------------------- [SECTION] Math_Percent

static RoutineResult Math_Percent(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x9D80);
  k.php();
  k.rep(0x20);
  k.phx();
  k.phy();
  KIT_BLOCK(0x9D85);  // halve both while the numerator's hundredfold would overflow
  k.lda(SavePercentNum);
  k.cmp(imm(kPercentLimit));
  KIT_BCC(0x9D9E);
  KIT_BLOCK(0x9D8E);
  // The halved values go back to the shared words, so the inputs there are lost. 2000 / 5000
  // becomes 1000 / 2500, then 500 / 1250, and 50000 / 1250 = 40. Odd bits dropped on the way make
  // some results approximate.
  k.lsr_a();
  k.sta(SavePercentNum);
  k.lda(SavePercentDen);
  k.lsr_a();
  k.sta(SavePercentDen);
  KIT_BRA(0x9D85);
  KIT_BLOCK(0x9D9E);  // 100 x numerator / denominator
  KIT_JSL(0x9D9E, kMath_MultiplyBy100);
  KIT_BLOCK(0x9DA2);
  k.tax();
  k.lda(SavePercentDen);
  KIT_JSL(0x9DA7, kMath_Div16Long);
  KIT_BLOCK(0x9DAB);
  k.ply();
  k.plx();
  k.plp();
  return k.rtl(0x9DAE);
}

KIT_FAMILY_DEFINE(SAVE_RECORD_MATH)
