// The number and time commands of the string renderer: a 16-bit variable,
// named by the command's two-byte operand, printed inside a string.
//
// - Text_CmdPrintNum5: Text_FormatDecimal5's five characters (DP $02-$06,
//   leading zeros as $5F) drawn by a nested DrawText.
// - Text_CmdPrintNum2: only their last two (DP $05-$06).
// - Text_CmdPrintTime: Text_FormatRaceTimeLong's time text at
//   NumberTextBuf ($00FF); operand and time read through bank $00.
// Entered by the drawing loop's dispatch (a jump) with m = 0, x = 0, X on the
// operand; left by a jump back to the loop at $C3AF with m = 1 and X past
// the operand (text_loop_again, draw_loop.h). The bank-$83 formatters are
// called through the dispatch table (native rows answer; the text tests lay
// stand-ins there).
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define TEXT_NUMBER_COMMANDS(ROW)                                              \
  ROW(Text_CmdPrintNum5, 0x00C445, Text_CmdPrintNum5, kM0X0, FASTROM, CALL)     \
  ROW(Text_CmdPrintNum2, 0x00C463, Text_CmdPrintNum2, kM0X0, FASTROM, CALL)     \
  ROW(Text_CmdPrintTime, 0x00C6AA, Text_CmdPrintTime, kM0X0, FASTROM, CALL)
KIT_FAMILY(TextNumberCommands, "text number and time commands", TEXT_NUMBER_COMMANDS)
