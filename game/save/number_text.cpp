// Race times and five-digit numbers as text (see number_text.h; listing:
// number_text.asm).
#include "game/save/number_text.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/save/number_text_listing.h"
#include "game/save/string_copy.h"

using namespace kit;

// Turns a 16-bit value into display characters by repeated subtraction. Each digit has a counter
// word that begins one below "0" and rises once per pass, so a digit d takes d + 1 passes. The
// pass that goes too far is undone by adding the divisor back, and the remainder moves on to the
// next smaller divisor. Both formatters then squeeze the counters' low bytes into adjacent text
// bytes in the same memory. They share the divisor word in DpScratch, so a five-digit text lying
// there must be used before other code writes that area.
KIT_LISTING(listing::save_number_text);

namespace {
constexpr Dp kDivisor = DpScratch;  // DP $00: 10000/6000, 1000, 100, 10
// Text_FormatDecimal5's counter words, then its text.
constexpr Dp kDec10000 = dp(DpScratch + 0x02), kDec1000 = dp(DpScratch + 0x04), kDec100 = dp(DpScratch + 0x06);
constexpr Dp kDec10 = dp(DpScratch + 0x08), kDec1 = dp(DpScratch + 0x0A);
constexpr Dp kDecEnd = dp(DpScratch + 0x07);
constexpr uint16_t kDecText = DpScratch + 0x02;   // five characters at $0000 + X (through DB)
constexpr uint16_t kDecUnits = DpScratch + 0x06;  // the one that always stays a digit
// NumberTextBuf: its counter words while the digits are counted, its nine
// bytes afterwards.
constexpr Abs text_byte(int i) { return ab(uint16_t(NumberTextBuf + i)); }
constexpr Dp kTimePadOut = dp(uint8_t(NumberTextBuf));  // $00FF through the direct page
constexpr Abs kTimePad = text_byte(2), kMinutes = text_byte(4), kTenSeconds = text_byte(6);
constexpr Abs kSeconds = text_byte(8), kTenths = text_byte(10), kHundredths = text_byte(12);

constexpr uint16_t kCounterStart = 0x2F;  // one below "0"
constexpr uint8_t kDigitZero = 0x30, kPad = 0x5F, kColon = 0x3A, kStop = 0x2E, kEnd = 0xFF;
constexpr uint16_t kAbandoned = 60001, kNoTime = 60000;
// kHighStart is five times kMinute and kHighMinutes is five counts up, so these values must change
// together.
constexpr uint16_t kMinute = 6000, kHighStart = 30000, kHighMinutes = kCounterStart + 5;
}  // namespace

// ---------------------------------------------------------------- [SECTION] Text_FormatDecimal5

static RoutineResult Text_FormatDecimal5(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x8BE7);
  k.php();
  k.rep(0x20);
  k.pha();
  k.lda(imm(kCounterStart));
  k.sta(kDec10000);
  k.sta(kDec1000);
  k.sta(kDec100);
  k.sta(kDec10);
  k.sta(kDec1);
  k.lda(imm(10000));
  k.sta(kDivisor);
  k.pla();
  KIT_BLOCK(0x8BFE);  // ten-thousands, while no borrow
  k.inc(kDec10000);
  k.sec();
  k.sbc(kDivisor);
  // An unsigned test, because the value may be as high as 65535: 65535 - 10000 still has bit 15
  // set, and a sign test would stop after one pass.
  KIT_BCS(0x8BFE);
  KIT_BLOCK(0x8C05);
  k.clc();
  k.adc(kDivisor);
  k.pha();
  k.lda(imm(1000));
  k.sta(kDivisor);
  k.pla();
  KIT_BLOCK(0x8C0F);
  k.inc(kDec1000);
  k.sec();
  k.sbc(kDivisor);
  // The remainder is below 10000 from here on, so only a borrow sets bit 15 and the sign test is
  // enough. 4075 takes five passes (3075, 2075, 1075, 75, -925), and $2F + 5 = $34 is the code for
  // 4.
  KIT_BPL(0x8C0F);
  KIT_BLOCK(0x8C16);
  k.clc();
  k.adc(kDivisor);
  k.pha();
  k.lda(imm(100));
  k.sta(kDivisor);
  k.pla();
  KIT_BLOCK(0x8C20);
  k.inc(kDec100);
  k.sec();
  k.sbc(kDivisor);
  KIT_BPL(0x8C20);
  KIT_BLOCK(0x8C27);
  k.clc();
  k.adc(kDivisor);
  k.pha();
  k.lda(imm(10));
  k.sta(kDivisor);
  k.pla();
  KIT_BLOCK(0x8C31);
  k.inc(kDec10);
  k.sec();
  k.sbc(kDivisor);
  KIT_BPL(0x8C31);
  KIT_BLOCK(0x8C38);
  k.clc();
  k.adc(kDivisor);
  KIT_BLOCK(0x8C3B);  // units: remainder + 1 increments
  k.inc(kDec1);
  k.dec_a();
  KIT_BPL(0x8C3B);
  KIT_BLOCK(0x8C40);  // the counters' low bytes side by side, then $FF
  k.sep(0x20);
  k.phx();
  // The ten-thousands digit already lies at $02. The copies must run upward: $04 is read before
  // the hundreds land on it, and $06 before the units do.
  k.lda(kDec1000);
  k.sta(dp(DpScratch + 0x03));
  k.lda(kDec100);
  k.sta(dp(DpScratch + 0x04));
  k.lda(kDec10);
  k.sta(dp(DpScratch + 0x05));
  k.lda(kDec1);
  k.sta(dp(DpScratch + 0x06));
  k.lda(imm(kEnd));
  k.sta(kDecEnd);
  k.ldx(imm(kDecText));
  KIT_BLOCK(0x8C5A);  // leading zeros to pads
  k.lda(abx(0x0000));
  k.cmp(imm(kDigitZero));
  KIT_BNE(0x8C6E);
  KIT_BLOCK(0x8C61);
  // Stopping at the units makes 0 come out as four pads and "0". The first nonzero digit ends the
  // loop sooner, so 407 gives two pads and "407" with its inner zero kept.
  k.cpx(imm(kDecUnits));
  KIT_BEQ(0x8C6E);
  KIT_BLOCK(0x8C66);
  k.lda(imm(kPad));
  k.sta(abx(0x0000));
  k.inx();
  KIT_BRA(0x8C5A);
  KIT_BLOCK(0x8C6E);
  k.plx();
  k.plp();
  return k.rtl(0x8C70);
}

// ---------------------------------------------------------------- [SECTION] Text_FormatRaceTime

static RoutineResult Text_FormatRaceTimeLong(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x8C7B);
  KIT_JSR(0x8C7B, kText_FormatRaceTime);
  KIT_BLOCK(0x8C7E);
  return k.rtl(0x8C7E);
}

static RoutineResult Text_FormatRaceTime(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x8C7F);
  k.pha();
  k.phx();
  k.php();
  k.rep(0x20);
  // Both marks are tested before any counting, since counted as times they would reach ten
  // minutes, one code past "9".
  k.cmp(imm(kAbandoned));
  KIT_BNE(0x8C97);
  KIT_BLOCK(0x8C89);  // the mark's text instead
  k.ldx(imm(RaceTimeAbandonedText));
  k.ldy(imm(NumberTextBuf));
  KIT_JSL(0x8C8F, kStr_CopyLong_FastRom);
  KIT_BLOCK(0x8C93);
  // P comes off first, so that X and A are pulled at the widths they were pushed with.
  k.plp();
  k.plx();
  k.pla();
  return k.rts(0x8C96);
  KIT_BLOCK(0x8C97);
  k.cmp(imm(kNoTime));
  KIT_BNE(0x8CAA);
  KIT_BLOCK(0x8C9C);
  k.ldx(imm(RaceTimeNoTimeText));
  k.ldy(imm(NumberTextBuf));
  KIT_JSL(0x8CA2, kStr_CopyLong_FastRom);
  KIT_BLOCK(0x8CA6);
  k.plp();
  k.plx();
  k.pla();
  return k.rts(0x8CA9);
  KIT_BLOCK(0x8CAA);  // the counters start one below "0"
  k.pha();
  k.lda(imm(kPad));
  k.sta(kTimePad);
  k.lda(imm(kCounterStart));
  k.sta(kMinutes);
  k.sta(kTenSeconds);
  k.sta(kSeconds);
  k.sta(kTenths);
  k.sta(kHundredths);
  k.lda(imm(kMinute));
  k.sta(kDivisor);
  k.pla();
  // With bit 15 still set after the first subtraction, the minutes loop would end after one pass.
  // 45000 becomes 15000 with the counter at $34, and three passes (9000, 3000, -3000) bring it to
  // $37, for 7:30.00. Even 65535 leaves 35535, whose first difference, 29535, is positive.
  k.cmp(imm(0x8000));
  KIT_BCC(0x8CD8);
  KIT_BLOCK(0x8CCE);  // five minutes first, so the sign test below holds
  k.sec();
  k.sbc(imm(kHighStart));
  k.ldx(imm(kHighMinutes));
  k.stx(kMinutes);
  KIT_BLOCK(0x8CD8);
  // 8345 takes two passes here (2345, -3655), so the counter ends at $31; the remainder 2345 then
  // yields 2, 3, 4 and 5, for 1:23.45.
  k.inc(kMinutes);
  k.sec();
  k.sbc(kDivisor);
  KIT_BPL(0x8CD8);
  KIT_BLOCK(0x8CE0);
  k.clc();
  k.adc(kDivisor);
  // The new divisor goes through X because A holds the remainder; the caller's X is already on the
  // stack.
  k.ldx(imm(1000));
  k.stx(kDivisor);
  KIT_BLOCK(0x8CE8);
  k.inc(kTenSeconds);
  k.sec();
  k.sbc(kDivisor);
  KIT_BPL(0x8CE8);
  KIT_BLOCK(0x8CF0);
  k.clc();
  k.adc(kDivisor);
  k.ldx(imm(100));
  k.stx(kDivisor);
  KIT_BLOCK(0x8CF8);
  k.inc(kSeconds);
  k.sec();
  k.sbc(kDivisor);
  KIT_BPL(0x8CF8);
  KIT_BLOCK(0x8D00);
  k.clc();
  k.adc(kDivisor);
  k.ldx(imm(10));
  k.stx(kDivisor);
  KIT_BLOCK(0x8D08);
  k.inc(kTenths);
  k.sec();
  k.sbc(kDivisor);
  KIT_BPL(0x8D08);
  KIT_BLOCK(0x8D10);
  k.clc();
  k.adc(kDivisor);
  KIT_BLOCK(0x8D13);  // hundredths: remainder + 1 increments
  k.inc(kHundredths);
  k.dec_a();
  KIT_BPL(0x8D13);
  KIT_BLOCK(0x8D19);  // the text over the counters, each read before it is covered
  k.sep(0x20);
  // Offsets 2, 4, 6 and 8 are both sources and text bytes (colon, seconds, tenths, end). A store
  // moved ahead of the load from its own offset would lose the pad or a digit.
  k.lda(kTimePad);
  k.sta(kTimePadOut);
  k.lda(kMinutes);
  k.sta(text_byte(1));
  k.lda(imm(kColon));
  k.sta(text_byte(2));
  k.lda(kTenSeconds);
  k.sta(text_byte(3));
  k.lda(kSeconds);
  k.sta(text_byte(4));
  k.lda(imm(kStop));
  k.sta(text_byte(5));
  k.lda(kTenths);
  k.sta(text_byte(6));
  k.lda(kHundredths);
  k.sta(text_byte(7));
  k.lda(imm(kEnd));
  k.sta(text_byte(8));
  k.plp();
  k.plx();
  k.pla();
  return k.rts(0x8D50);
}

KIT_FAMILY_DEFINE(SAVE_NUMBER_TEXT)
