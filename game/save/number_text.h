// Race times and five-digit numbers as text in the game's encoding (digits
// $30-$39, colon $3A, full stop $2E, pad $5F, end $FF). Both run with m = 0,
// x = 0, D = 0 and a data bank that shows low work RAM and the ROM; neither
// changes DB or D.
//
// - Text_FormatRaceTime (JSR; Text_FormatRaceTimeLong its long stub, JSL
//   $83:8C7B): A in hundredths of a second into NumberTextBuf as nine bytes,
//   "_m:ss.hh" and $FF, counting each digit by repeated subtraction in
//   counter words that lie in the buffer itself ($0109-$010C keep the
//   tenths and hundredths codes afterwards; DP $00 ends at 10). 32768 and
//   above start five minutes up, so every word has a digit: 60002 and above
//   show ten minutes as $3A. The marks 60001 and 60000 instead copy the
//   texts at DB:$FC46 and DB:$FC4F to $00FF (Str_CopyLong; Y one past their
//   $FF). A, X and P come back (N and Z then follow the A pulled last).
// - Text_FormatDecimal5 (JSL $83:8BE7): A as five digits at DP $02-$06 and
//   $FF at DP $07, leading zeros but the units digit turned into pads; DP
//   $08-$0B keep the tens and units counters, DP $00 ends at 10. P and X
//   come back; A's low byte is the first character kept.
//
// Other banks call the bank $83 copies; the bank $03 ones carry the same
// bytes for the dispatch table.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SAVE_NUMBER_TEXT(ROW)                                                           \
  ROW(Text_FormatDecimal5, 0x038BE7, Text_FormatDecimal5, kM0X0, FASTROM, CALL)         \
  ROW(Text_FormatRaceTimeLong, 0x038C7B, Text_FormatRaceTimeLong, kM0X0, FASTROM, CALL) \
  ROW(Text_FormatRaceTime, 0x038C7F, Text_FormatRaceTime, kM0X0, FASTROM, CALL)
KIT_FAMILY(SaveNumberText, "race time and number text", SAVE_NUMBER_TEXT)
