// Division and scaling (see division.h).
//
//   $96FD  JSR $9701           Math_Div16by8Long (bank $80 only)
//   $9700  RTL
//   $9701  SEP #$20            Math_Div16by8
//          STX WRDIVL          dividend
//          STA WRDIVB          divisor: the division starts
//          BIT $01             the 16 cycles the divider needs
//          NOP x 5
//          REP #$20
//          LDA RDDIVL          quotient
//          LDX RDMPYL          remainder
//   $9718  RTS
//
//   $9719  JSR $971D           Math_Div16Long (bank $80 only)
//   $971C  RTL
//   $971D  STZ $04             Math_Div16: divisor x 2^15 in $06:$04
//          LSR A
//          ROR $04
//          STA $06
//          STX $00             remainder = dividend
//          STZ $02
//          STZ $08             quotient = 0
//          LDY #$0010
//   $972D  ASL $08             iteration: quotient <<= 1
//          SEC
//          LDA $00             trial subtraction, low word kept in X
//          SBC $04
//          TAX
//          LDA $02
//          SBC $06
//          BCC $9741
//   $973B  STX $00             it fits: the remainder becomes the difference
//          STA $02
//          INC $08
//   $9741  LSR $06             the divisor halves
//          ROR $04
//          DEY
//          BNE $972D
//   $9748  LDA $08
//   $974A  RTS
//
//   $9980  LSR A               Math_ScaleClampVelocity
//          LSR A
//          LSR A
//          BIT #$1000          the former sign bit
//          BEQ $9991
//   $9988  ORA #$E000          negative: sign-extend, at least -40
//          CMP #$FFD8
//          BCC $999B
//   $9990  RTS
//   $9991  CMP #$0028          positive: at most +40
//          BCS $9997
//   $9996  RTS
//   $9997  LDA #$0028
//   $999A  RTS
//   $999B  LDA #$FFD8
//   $999E  RTS
#include "game/math/division.h"

#include "game/memory_map.h"
#include "game/routines.h"

using namespace kit;

namespace {
// Math_Div16's work words in DpScratch.
constexpr uint8_t kRemainderLo = DpScratch + 0;  // the 32-bit running remainder
constexpr uint8_t kRemainderHi = DpScratch + 2;
constexpr uint8_t kDivisorLo = DpScratch + 4;    // the 32-bit shifted divisor
constexpr uint8_t kDivisorHi = DpScratch + 6;
constexpr uint8_t kQuotient = DpScratch + 8;
}  // namespace

// ---------------------------------------------------------------- [SECTION] Math_Div16by8

static RoutineResult Math_Div16by8(Routine& k, uint16_t at) {
  KIT_BLOCK_DP(0x9701, 44, 252, 204, 1);  // the whole routine
  k.sep(0x20);
  k.stx(ab(WRDIVL));
  k.sta(ab(WRDIVB));
  k.bit(dp(DpScratch + 1));  // BIT $01 and five NOPs: only the flags change
  k.rep(0x20);
  k.lda(ab(RDDIVL));
  k.ldx(ab(RDMPYL));
  return k.rts(0x9718);
}
KIT_ENTRY(Math_Div16by8_M0X0, 0x9701, Math_Div16by8)
KIT_ENTRY(Math_Div16by8_M1X0, 0x9701, Math_Div16by8)
KIT_ENTRY(Math_Div16by8_FastRom_M0X0, 0x9701, Math_Div16by8)
KIT_ENTRY(Math_Div16by8_FastRom_M1X0, 0x9701, Math_Div16by8)
KIT_DISPATCHER(Math_Div16by8, 0x009701, kMath_Div16by8)
KIT_DISPATCHER(Math_Div16by8_FastRom, 0x809701, kMath_Div16by8_FastRom)

static RoutineResult Math_Div16by8Long(Routine& k, uint16_t at) {
  KIT_BLOCK(0x96FD, 6, 30, 24);  // JSR Math_Div16by8
  KIT_JSR(0x96FD, 0x9701, kMath_Div16by8);
  KIT_BLOCK(0x9700, 6, 20, 18);  // RTL
  return k.rtl(0x9700);
}
KIT_ENTRY(Math_Div16by8Long_M0X0, 0x96FD, Math_Div16by8Long)
KIT_DISPATCHER(Math_Div16by8Long, 0x8096FD, kMath_Div16by8Long)

// ---------------------------------------------------------------- [SECTION] Math_Div16

static RoutineResult Math_Div16(Routine& k, uint16_t at) {
  KIT_BLOCK_DP(0x971D, 32, 140, 108, 6);  // set-up
  k.stz(dp(kDivisorLo));
  k.lsr_a();
  k.ror(dp(kDivisorLo));
  k.sta(dp(kDivisorHi));
  k.stx(dp(kRemainderLo));
  k.stz(dp(kRemainderHi));
  k.stz(dp(kQuotient));
  k.ldy(imm(0x0010));
  KIT_BLOCK_DP(0x972D, 29, 130, 102, 5);  // iteration: trial subtraction
  k.asl(dp(kQuotient));
  k.sec();
  k.lda(dp(kRemainderLo));
  k.sbc(dp(kDivisorLo));
  k.tax();
  k.lda(dp(kRemainderHi));
  k.sbc(dp(kDivisorHi));
  KIT_BCC(0x9741);
  KIT_BLOCK_DP(0x973B, 15, 54, 42, 3);  // it fits: keep the difference, quotient bit 1
  k.stx(dp(kRemainderLo));
  k.sta(dp(kRemainderHi));
  k.inc(dp(kQuotient));
  KIT_BLOCK_DP(0x9741, 18, 74, 60, 2);  // the divisor halves
  k.lsr(dp(kDivisorHi));
  k.ror(dp(kDivisorLo));
  k.dey();
  KIT_BNE(0x972D);
  KIT_BLOCK_DP(0x9748, 10, 42, 36, 1);  // LDA $08 : RTS
  k.lda(dp(kQuotient));
  return k.rts(0x974A);
}
KIT_ENTRY(Math_Div16_M0X0, 0x971D, Math_Div16)
KIT_ENTRY(Math_Div16_FastRom_M0X0, 0x971D, Math_Div16)
KIT_DISPATCHER(Math_Div16, 0x00971D, kMath_Div16)
KIT_DISPATCHER(Math_Div16_FastRom, 0x80971D, kMath_Div16_FastRom)

static RoutineResult Math_Div16Long(Routine& k, uint16_t at) {
  KIT_BLOCK(0x9719, 6, 30, 24);  // JSR Math_Div16
  KIT_JSR(0x9719, 0x971D, kMath_Div16);
  KIT_BLOCK(0x971C, 6, 20, 18);  // RTL
  return k.rtl(0x971C);
}
KIT_ENTRY(Math_Div16Long_M0X0, 0x9719, Math_Div16Long)
KIT_DISPATCHER(Math_Div16Long, 0x809719, kMath_Div16Long)

// ---------------------------------------------------------------- [SECTION] Math_ScaleClampVelocity

static RoutineResult Math_ScaleClampVelocity(Routine& k, uint16_t at) {
  KIT_BLOCK(0x9980, 11, 82, 66);  // A >>= 3 (logical); the former sign bit decides
  k.lsr_a();
  k.lsr_a();
  k.lsr_a();
  k.bit(imm(0x1000));
  KIT_BEQ(0x9991);
  KIT_BLOCK(0x9988, 8, 64, 48);  // negative: sign-extend; below -40?
  k.ora(imm(0xE000));
  k.cmp(imm(0xFFD8));
  KIT_BCC(0x999B);
  KIT_BLOCK(0x9990, 6, 26, 24);
  return k.rts(0x9990);
  KIT_BLOCK(0x9991, 5, 40, 30);  // zero or positive: 40 or more?
  k.cmp(imm(0x0028));
  KIT_BCS(0x9997);
  KIT_BLOCK(0x9996, 6, 26, 24);
  return k.rts(0x9996);
  KIT_BLOCK(0x9997, 9, 50, 42);  // +40
  k.lda(imm(0x0028));
  return k.rts(0x999A);
  KIT_BLOCK(0x999B, 9, 50, 42);  // -40
  k.lda(imm(0xFFD8));
  return k.rts(0x999E);
}
KIT_ENTRY(Math_ScaleClampVelocity_M0X0, 0x9980, Math_ScaleClampVelocity)
KIT_ENTRY(Math_ScaleClampVelocity_FastRom_M0X0, 0x9980, Math_ScaleClampVelocity)
KIT_DISPATCHER(Math_ScaleClampVelocity, 0x009980, kMath_ScaleClampVelocity)
KIT_DISPATCHER(Math_ScaleClampVelocity_FastRom, 0x809980, kMath_ScaleClampVelocity_FastRom)
