// The records' statistics (see record_stats.h; listing: record_stats.asm).
//
// Index:
//   [SECTION] Records_CalcPlayerBars
//   [SECTION] Records_CalcTrackTimeRange
//   [SECTION] Records_CalcMaxima
//   [SECTION] Records_PercentOfRaces
#include "game/save/record_stats.h"

#include <optional>

#include "game/math/division.h"
#include "game/memory_map.h"
#include "game/save/record_math.h"
#include "game/save/record_stats_listing.h"

using namespace kit;

KIT_LISTING(listing::save_record_stats);

namespace {
// A profile's four statistic words, at SavePlayerStats + X (X = 8 x profile).
constexpr uint32_t kRaces = SavePlayerStats, kWins = SavePlayerStats + 2;
constexpr uint32_t kDnf = SavePlayerStats + 4, kStuntTotal = SavePlayerStats + 6;
// RecordMaxima's nine words.
constexpr Abs maxima(int word) { return ab(uint16_t(RecordMaxima + 2 * word)); }
constexpr Abs kMaxRaces = maxima(0), kMaxWins = maxima(1), kMaxOther = maxima(2), kMaxDnf = maxima(3);
constexpr Abs kMaxStunt = maxima(4), kMaxWinPercent = maxima(6), kMaxOtherPercent = maxima(7);
constexpr Abs kMaxDnfPercent = maxima(8);
// Records_CalcPlayerBars' bytes in DpScratch and its percentages in TextArgs.
constexpr Dp kScale = DpScratch, kValue = dp(DpScratch + 0x02), kValueHigh = dp(DpScratch + 0x04);
constexpr Dp kRacesBar = dp(DpScratch + 0x0A), kWinsBar = dp(DpScratch + 0x0B), kOtherBar = dp(DpScratch + 0x0C);
constexpr Dp kDnfBar = dp(DpScratch + 0x0D), kStuntBar = dp(DpScratch + 0x0E);
constexpr Dp kWinPercent = TextArgs, kOtherPercent = dp(TextArgs + 2), kDnfPercent = dp(TextArgs + 4);
constexpr uint16_t kFullBar = 128, kWhole = 100;
// Lap charts: the lap words of both race records, 60000 and above no time.
constexpr uint16_t kNoTime = 60000, kMinSpan = 200;
constexpr Dp kSpan = TableRowParam;  // DP $78: the highest time, then the span
}  // namespace

// ---------------------------------------------------------------- [SECTION] Records_CalcPlayerBars

// A value against the scale in DP $00, as a bar byte of 0-128: 0 for 0, 128
// for the scale itself; otherwise scale and value shifted up together
// until one reaches bit 15 (the first shift of the scale takes the
// comparison's carry), then (value, low byte cleared) / (scale >> 8),
// halved. Both copies of these bytes start with the value's load in the
// block before Compare.
template <uint16_t Compare> std::optional<RoutineResult> scaled_bar(Routine& k, LongX value, Dp bar) {
  constexpr uint16_t Scale = Compare + 0x04, Shift = Compare + 0x08, ShiftValue = Compare + 0x0C;
  constexpr uint16_t Rotate = Compare + 0x10, Divide = Compare + 0x16, Quotient = Compare + 0x2E;
  constexpr uint16_t Full = Compare + 0x32, Store = Compare + 0x35;
  k.lda(value);
  KIT_BEQ(Store);
  KIT_BLOCK(Compare);
  k.cmp(kScale);
  KIT_BEQ(Full);
  KIT_BLOCK(Scale);
  k.sta(kValue);
  k.stz(kValueHigh);
  KIT_BLOCK(Shift);
  k.lda(kScale);
  KIT_BMI(Divide);
  KIT_BLOCK(ShiftValue);
  k.lda(kValue);
  KIT_BMI(Divide);
  KIT_BLOCK(Rotate);
  k.rol(kScale);
  k.rol(kValue);
  KIT_BRA(Shift);
  KIT_BLOCK(Divide);
  k.lda(kScale);
  k.xba();
  k.and_(imm(0x00FF));
  k.sta(kScale);
  k.lda(kValue);
  k.and_(imm(0xFF00));
  k.sta(kValue);
  k.phx();
  k.lda(kScale);
  k.ldx(kValue);
  KIT_JSL(Quotient - 4, kMath_Div16Long);
  KIT_BLOCK(Quotient);
  k.plx();
  k.lsr_a();
  KIT_BRA(Store);
  KIT_BLOCK(Full);
  k.lda(imm(kFullBar));
  KIT_BLOCK(Store);
  k.sep(0x20);
  k.sta(bar);
  k.rep(0x20);
  return std::nullopt;
}

static RoutineResult Records_CalcPlayerBars(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x8EFE);  // outputs cleared, X = 8 x CurPlayer; the races bar
  k.rep(0x20);
  k.stz(kWinPercent);
  k.stz(kOtherPercent);
  k.stz(kDnfPercent);
  k.stz(kRacesBar);
  k.stz(kOtherBar);
  k.stz(kDnfBar);
  k.lda(CurPlayer);
  k.asl_a();
  k.asl_a();
  k.asl_a();
  k.tax();
  k.lda(kMaxRaces);
  k.sta(kScale);
  if (auto r = scaled_bar<0x8F1D>(k, lngx(kRaces), kRacesBar)) return *r;
  k.lda(lngx(kRaces));
  KIT_BNE(0x8F61);
  KIT_BLOCK(0x8F5E);  // no races: no other bar
  KIT_JMP(0x8FE8);
  KIT_BLOCK(0x8F61);  // the wins
  k.rep(0x20);
  k.lda(kMaxWinPercent);
  k.sta(kScale);
  k.lda(lngx(kWins));
  KIT_BEQ(0x8F95);
  KIT_BLOCK(0x8F6E);
  k.cmp(lngx(kRaces));
  KIT_BNE(0x8F81);
  KIT_BLOCK(0x8F74);  // every race won: no did-not-finish bar
  k.lda(imm(kWhole));
  k.sta(kWinPercent);
  k.sep(0x20);
  k.lda(imm(kFullBar));
  k.sta(kWinsBar);
  KIT_BRA(0x8FCF);
  KIT_BLOCK(0x8F81);
  k.tay();
  k.lda(lngx(kRaces));
  KIT_JSR(0x8F86, kMath_CalcBarLength);
  KIT_BLOCK(0x8F89);
  k.sep(0x20);
  k.sta(kWinsBar);
  k.rep(0x20);
  k.lda(SaveBarPercent);
  k.sta(kWinPercent);
  KIT_BLOCK(0x8F95);  // the races not finished
  k.rep(0x20);
  k.lda(kMaxDnfPercent);
  k.sta(kScale);
  k.lda(lngx(kRaces));
  KIT_BEQ(0x8FCF);
  KIT_BLOCK(0x8FA2);
  k.lda(lngx(kDnf));
  KIT_BEQ(0x8FCF);
  KIT_BLOCK(0x8FA8);
  k.cmp(lngx(kRaces));
  KIT_BNE(0x8FBB);
  KIT_BLOCK(0x8FAE);
  k.lda(imm(kWhole));
  k.sta(kDnfPercent);
  k.sep(0x20);
  k.lda(imm(kFullBar));
  k.sta(kDnfBar);
  KIT_BRA(0x8FCF);
  KIT_BLOCK(0x8FBB);
  k.tay();
  k.lda(lngx(kRaces));
  KIT_JSR(0x8FC0, kMath_CalcBarLength);
  KIT_BLOCK(0x8FC3);
  k.sep(0x20);
  k.sta(kDnfBar);
  k.rep(0x20);
  k.lda(SaveBarPercent);
  k.sta(kDnfPercent);
  KIT_BLOCK(0x8FCF);  // the other races take what the two bars leave
  k.sep(0x20);
  k.lda(imm(kFullBar));
  k.sec();
  k.sbc(kWinsBar);
  k.sec();
  k.sbc(kDnfBar);
  k.sta(kOtherBar);
  k.rep(0x20);
  k.lda(imm(kWhole));
  k.sec();
  k.sbc(kWinPercent);
  k.sec();
  k.sbc(kDnfPercent);
  k.sta(kOtherPercent);
  KIT_BLOCK(0x8FE8);  // the stunt scores' bar
  k.rep(0x20);
  k.lda(kMaxStunt);
  k.sta(kScale);
  if (auto r = scaled_bar<0x8FF5>(k, lngx(kStuntTotal), kStuntBar)) return *r;
  k.sep(0x20);
  return k.rtl(0x9032);
}

// ---------------------------------------------------------------- [SECTION] Records_CalcTrackTimeRange

// One player's lap word: no time is passed by; a time at or above the high
// bound (kLower false), or below the low bound, becomes the bound. The block
// at Next, where the bytes go on, is entered before the return.
template <uint16_t Valid, uint16_t Next, bool kLower, typename Bound>
std::optional<RoutineResult> take_lap(Routine& k, LongX lap, Bound bound) {
  constexpr uint16_t Take = Valid + (kLower ? 6 : 4);  // CMP long or CMP dp, then the branch
  k.lda(lap);
  k.cmp(imm(kNoTime));
  KIT_BCS(Next);
  KIT_BLOCK(Valid);
  k.cmp(bound);
  if (kLower) KIT_BCS(Next);
  else KIT_BCC(Next);
  KIT_BLOCK(Take);
  k.sta(bound);
  KIT_BLOCK(Next);
  return std::nullopt;
}

static RoutineResult Records_CalcTrackTimeRange(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x904A);  // the track's first record, if it is a time
  k.php();
  k.rep(0x20);
  k.lda(CurTrack);
  k.asl_a();
  k.tax();
  k.lda(lngx(SaveTrackRecord1));
  k.cmp(imm(kNoTime));
  KIT_BCC(0x905D);
  KIT_BLOCK(0x905A);
  k.lda(imm(0));
  KIT_BLOCK(0x905D);
  k.sta(kSpan);
  k.ldx(imm(0));
  k.ldy(imm(SaveLapWords - 1));
  KIT_BLOCK(0x9065);  // the highest lap of either player
  if (auto r = take_lap<0x906E, 0x9074, false>(k, lngx(SaveRaceResultP1), kSpan)) return *r;
  if (auto r = take_lap<0x907D, 0x9083, false>(k, lngx(SaveRaceResultP2), kSpan)) return *r;
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x9065);
  KIT_BLOCK(0x9088);  // the low bound from the record again, else no time
  k.lda(kSpan);
  k.sta(SaveTimeRangeHigh);
  k.lda(CurTrack);
  k.asl_a();
  k.tax();
  k.lda(lngx(SaveTrackRecord1));
  k.cmp(imm(kNoTime));
  KIT_BCC(0x909E);
  KIT_BLOCK(0x909B);
  k.lda(imm(kNoTime));
  KIT_BLOCK(0x909E);
  k.sta(SaveTimeRangeLow);
  k.ldx(imm(0));
  k.ldy(imm(SaveLapWords - 1));
  KIT_BLOCK(0x90A8);  // the lowest lap of either player
  if (auto r = take_lap<0x90B1, 0x90BB, true>(k, lngx(SaveRaceResultP1), SaveTimeRangeLow)) return *r;
  if (auto r = take_lap<0x90C4, 0x90CE, true>(k, lngx(SaveRaceResultP2), SaveTimeRangeLow)) return *r;
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x90A8);
  KIT_BLOCK(0x90D3);  // the span, at least 200
  k.lda(kSpan);
  k.sec();
  k.sbc(SaveTimeRangeLow);
  k.cmp(imm(kMinSpan));
  KIT_BCS(0x90EC);
  KIT_BLOCK(0x90DF);
  k.lda(kSpan);
  k.sec();
  k.sbc(imm(kMinSpan));
  k.sta(SaveTimeRangeLow);
  k.lda(imm(kMinSpan));
  KIT_BLOCK(0x90EC);
  k.sta(kSpan);
  k.plp();
  return k.rtl(0x90EF);
}

// ---------------------------------------------------------------- [SECTION] Records_CalcMaxima

static RoutineResult Records_CalcMaxima(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x97BD);
  k.rep(0x20);
  k.ldx(imm(2 * 8));
  KIT_BLOCK(0x97C2);  // the nine words cleared
  k.stz(abx(RecordMaxima));
  k.dex();
  k.dex();
  KIT_BPL(0x97C2);
  KIT_BLOCK(0x97C9);
  k.ldx(imm(0));
  k.ldy(imm(SaveProfileCount - 1));
  KIT_BLOCK(0x97CF);  // each maximum raised to the profile's value
  k.lda(lngx(kRaces));
  k.cmp(kMaxRaces);
  KIT_BCC(0x97DB);
  KIT_BLOCK(0x97D8);
  k.sta(kMaxRaces);
  KIT_BLOCK(0x97DB);
  k.lda(lngx(kRaces));
  k.sec();
  k.sbc(lngx(kWins));
  k.cmp(kMaxOther);
  KIT_BCC(0x97EC);
  KIT_BLOCK(0x97E9);
  k.sta(kMaxOther);
  KIT_BLOCK(0x97EC);
  k.lda(lngx(kWins));
  k.cmp(kMaxWins);
  KIT_BCC(0x97F8);
  KIT_BLOCK(0x97F5);
  k.sta(kMaxWins);
  KIT_BLOCK(0x97F8);
  k.lda(lngx(kDnf));
  k.cmp(kMaxDnf);
  KIT_BCC(0x9804);
  KIT_BLOCK(0x9801);
  k.sta(kMaxDnf);
  KIT_BLOCK(0x9804);
  k.lda(lngx(kStuntTotal));
  k.cmp(kMaxStunt);
  KIT_BCC(0x9810);
  KIT_BLOCK(0x980D);
  k.sta(kMaxStunt);
  KIT_BLOCK(0x9810);  // the percentages, raised too
  k.lda(lngx(kWins));
  KIT_JSR(0x9814, kRecords_PercentOfRaces);
  KIT_BLOCK(0x9817);
  k.cmp(kMaxWinPercent);
  KIT_BCC(0x981F);
  KIT_BLOCK(0x981C);
  k.sta(kMaxWinPercent);
  KIT_BLOCK(0x981F);
  k.lda(lngx(kRaces));
  k.sec();
  k.sbc(lngx(kWins));
  KIT_JSR(0x9828, kRecords_PercentOfRaces);
  KIT_BLOCK(0x982B);
  k.cmp(kMaxOtherPercent);
  KIT_BCC(0x9833);
  KIT_BLOCK(0x9830);
  k.sta(kMaxOtherPercent);
  KIT_BLOCK(0x9833);
  k.lda(lngx(kDnf));
  KIT_JSR(0x9837, kRecords_PercentOfRaces);
  KIT_BLOCK(0x983A);
  k.cmp(kMaxDnfPercent);
  KIT_BCC(0x9842);
  KIT_BLOCK(0x983F);
  k.sta(kMaxDnfPercent);
  KIT_BLOCK(0x9842);  // ... and then 100 whatever they came to
  k.lda(imm(kWhole));
  k.sta(kMaxWinPercent);
  k.sta(kMaxOtherPercent);
  k.sta(kMaxDnfPercent);
  k.txa();
  k.clc();
  k.adc(imm(8));
  k.tax();
  k.dey();
  KIT_BMI(0x985A);
  KIT_BLOCK(0x9857);
  KIT_JMP(0x97CF);
  KIT_BLOCK(0x985A);
  k.sep(0x20);
  return k.rtl(0x985C);
}

// ---------------------------------------------------------------- [SECTION] Records_PercentOfRaces

static RoutineResult Records_PercentOfRaces(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x986A);
  k.sta(SavePercentNum);
  k.lda(lngx(kRaces));
  k.sta(SavePercentDen);
  KIT_BEQ(0x987C);  // no races: 0
  KIT_BLOCK(0x9878);
  KIT_JSL(0x9878, kMath_Percent);
  KIT_BLOCK(0x987C);
  return k.rts(0x987C);
}

KIT_FAMILY_DEFINE(SAVE_RECORD_STATS)
