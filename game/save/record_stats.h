// The records' statistics: what the records screens and the lap chart draw.
//
// - Records_CalcMaxima (JSL, m = 1, x = 0; returns with 8-bit A): over the
//   16 profiles of SavePlayerStats, the largest races, wins, races - wins,
//   did-not-finish and stunt totals into RecordMaxima $013F-$0147; $0149
//   ends 0 and the three percentage scales $014B-$014F 100 (raised to each
//   profile's percentages first, then set). X = 128, Y = $FFFF.
// - Records_CalcPlayerBars (JSL $83:8EFE, bank $83 only; 8-bit A out): for
//   CurPlayer, bars of 0-128 at DP $0A (races), $0B (wins), $0C (other
//   races), $0D (did not finish), $0E (stunt score), and percentages at
//   TextArgs $B4 (wins), $B6 (other), $B8 (did not finish). The races and
//   stunt bars scale the value against RecordMaxima by shifting both up to
//   bit 15 and dividing (a value above its scale is not caught); the wins
//   and did-not-finish bars come from Math_CalcBarLength, the other races'
//   from what those leave. DP $00-$09 are changed.
// - Records_CalcTrackTimeRange (JSL, m = 1, x = 0; P kept): the lap chart's
//   bounds over the track's first record and both players' ten laps (60000
//   and above are no time): SaveTimeRangeHigh the highest, SaveTimeRangeLow
//   the lowest, the span (at least 200, the low bound lowered to make it)
//   in DP $78 and A; X = 20, Y = $FFFF.
// - Records_PercentOfRaces (JSR, m = 0, x = 0): A as a percentage of the
//   races of the profile at X = 8 x profile (Math_Percent), 0 with no races.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SAVE_RECORD_STATS(ROW)                                                                \
  ROW(Records_CalcPlayerBars, 0x838EFE, Records_CalcPlayerBars, kM1X0, ONE, CALL)             \
  ROW(Records_CalcTrackTimeRange, 0x03904A, Records_CalcTrackTimeRange, kM1X0, FASTROM, CALL) \
  ROW(Records_CalcMaxima, 0x0397BD, Records_CalcMaxima, kM1X0, FASTROM, CALL)                 \
  ROW(Records_PercentOfRaces, 0x03986A, Records_PercentOfRaces, kM0X0, FASTROM, CALL)
KIT_FAMILY(SaveRecordStats, "records' statistics", SAVE_RECORD_STATS)
