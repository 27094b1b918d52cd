// The centring commands of the string renderer: the row argument, then the
// text that follows measured (1 cell for a narrow glyph, 2 for a wide one,
// by Text_GetCharClass) and TextCursor = row x 32 + (33 - W) / 2, the
// counter 8-bit (a line wider than 33 cells wraps it).
//
// - Text_CmdCenterLine: up to $FF or $FB; $EF and the byte after it count
//   nothing.
// - Text_CmdCenterWord: up to $FF, $FB or the padding underscore $5F.
// DP $00 = row and DP $02 = column (words), Y on the stopping byte. Entered
// by the drawing loop's dispatch (a jump) with m = 0, x = 0, X on the row;
// left by a jump back to the loop at $C3AF with m = 1 and X past the row
// (text_loop_again, draw_loop.h). The bank
// $00 rows inside the line scan are its resume points.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define TEXT_CENTRE_COMMANDS(ROW)                                                               \
  ROW(Text_CmdCenterLine, 0x00C4A7, Text_CmdCenterLine, kM0X0, FASTROM, CALL)                    \
  ROW(Text_CmdCenterLine_C4C4, 0x00C4C4, Text_CmdCenterLine, kM1X0, ONE, CALL) /* the $EF test */ \
  ROW(Text_CmdCenterLine_C4CB, 0x00C4CB, Text_CmdCenterLine, kM1X0, ONE, CALL) /* the class */   \
  ROW(Text_CmdCenterLine_C4CE, 0x00C4CE, Text_CmdCenterLine, kM1X0, ONE, CALL) /* after it */    \
  ROW(Text_CmdCenterLine_C4D2, 0x00C4D2, Text_CmdCenterLine, kM1X0, ONE, CALL) /* the count */   \
  ROW(Text_CmdCenterWord, 0x00C4EF, Text_CmdCenterWord, kM0X0, FASTROM, CALL)
KIT_FAMILY(TextCentreCommands, "text centring commands", TEXT_CENTRE_COMMANDS)
