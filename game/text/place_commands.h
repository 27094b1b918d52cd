// The palette, position and sprite commands of the string renderer.
//
// - Text_CmdSetPalette (operand p): TextPalette = (p AND $3F) x $400.
// - Text_CmdSetPos (operands column, row): TextCursor = row x 32 + column,
//   unclamped; DP $00 = row, DP $02 = column (words).
// - Text_CmdPlaceSprite (operand n): MenuOamBuffer entry 104 + (n AND 7)
//   gets X = 8 x column - 1 and Y = 8 x row - 1 (8-bit) of TextCursor.
// Entered by the drawing loop's dispatch (a jump) with m = 0, x = 0, X on the
// operand; left by a jump back to the loop at $C3AF with m = 1 and X past
// the operands (text_loop_again, draw_loop.h).
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define TEXT_PLACE_COMMANDS(ROW)                                                 \
  ROW(Text_CmdSetPos, 0x00C481, Text_CmdSetPos, kM0X0, FASTROM, CALL)             \
  ROW(Text_CmdSetPalette, 0x00C546, Text_CmdSetPalette, kM0X0, FASTROM, CALL)     \
  ROW(Text_CmdPlaceSprite, 0x00C6C4, Text_CmdPlaceSprite, kM0X0, FASTROM, CALL)
KIT_FAMILY(TextPlaceCommands, "text palette, position and sprite commands", TEXT_PLACE_COMMANDS)
