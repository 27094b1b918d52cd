// The string renderer: control-coded strings drawn into TilemapBuffer.
//
// Everything the text engine draws revolves around the drawing loop. A
// string is a run of bytes in DB from X: a byte below $EE is a character,
// drawn at TextCursor as a glyph two tile rows high (CharClassTable: bit 7
// set one cell wide, else two) in the attributes of TextPalette; $60 is
// drawn as $5F, $8C-$ED as $3F. A byte $EE-$FF is a command: its handler is
// the word of TextCmdTable at $C3CB + ($FF - b) x 2, entered by a jump with
// m = 0, x = 0 and X on its operands; every handler jumps back to the loop
// head $C3AF, and the End command ($FF) returns from DrawText.
//
// - DrawText (JSR; m either, x = 0; X = the string, DB $00 or $80): pushes
//   Y and A's low byte, runs the loop; returns (through Text_CmdEnd) with m
//   = 1, A's low byte and Y as on entry, A's high byte $C4, X past the end
//   byte.
// - Text_CmdCallString (operand: a sub-string's address): draws it by a
//   nested DrawText and goes on behind the operand; the sub-string's cursor
//   and palette stay in force.
// - The wide glyph g: 2g, 2g + 1 over 2g + $50, 2g + $51; the narrow glyph
//   n: n + $9F over n + $DB ($64: glyph 5 flipped, $65: $DA twice); the
//   words ORed with TextPalette and $2000, stored at DB:$0200 + 2 x
//   TextCursor (16-bit, nothing clipped) and the row below.
//
// The bank $00 rows inside the loop ($C3B1-$C40D, and $C570-$C5B4 in the
// narrow-glyph path) are where it resumes natively after a yield; they
// serve bank $80 too, through the dispatch table's FastROM mirror rule
// (which is also why $80:C3AF has no row of its own). The handlers of
// the other text families go back to the loop through text_loop_again, so
// a string's characters and commands add no native level: the native depth
// follows the strings' nesting, and a DrawText nested deeper than
// kTextNativeNesting native levels runs in the interpreter.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define TEXT_DRAW_LOOP(ROW)                                                                       \
  ROW(DrawText, 0x00C3AB, DrawText, kM0X0 | kM1X0, FASTROM, CALL)                                 \
  ROW(Text_DrawLoop, 0x00C3AF, DrawText, kM0X0 | kM1X0, ONE, CALL)                                \
  ROW(Text_DrawLoop_C3B1, 0x00C3B1, DrawText, kM1X0, ONE, CALL) /* the fetch */                   \
  ROW(Text_DrawLoop_C3B9, 0x00C3B9, DrawText, kM1X0, ONE, CALL) /* a command */                   \
  ROW(Text_DrawLoop_C3C8, 0x00C3C8, DrawText, kM0X0, ONE, CALL) /* the handler jump */            \
  ROW(Text_DrawLoop_C3ED, 0x00C3ED, DrawText, kM1X0, ONE, CALL) /* a character */                 \
  ROW(Text_DrawLoop_C3F7, 0x00C3F7, DrawText, kM1X0, ONE, CALL) /* the range test */              \
  ROW(Text_DrawLoop_C3F9, 0x00C3F9, DrawText, kM1X0, ONE, CALL) /* its branch */                  \
  ROW(Text_DrawLoop_C3FB, 0x00C3FB, DrawText, kM1X0, ONE, CALL) /* the class lookup */            \
  ROW(Text_DrawLoop_C403, 0x00C403, DrawText, kM1X0, ONE, CALL) /* the class read */              \
  ROW(Text_DrawLoop_C406, 0x00C406, DrawText, kM1X0, ONE, CALL) /* narrow or wide */              \
  ROW(Text_DrawLoop_C40A, 0x00C40A, DrawText, kM1X0, ONE, CALL) /* to the narrow path */          \
  ROW(Text_DrawLoop_C40D, 0x00C40D, DrawText, kM1X0, ONE, CALL) /* the wide path */               \
  ROW(Text_CmdEnd, 0x00C440, Text_CmdEnd, kM0X0, FASTROM, CALL)                                   \
  ROW(Text_CmdCallString, 0x00C534, Text_CmdCallString, kM0X0, FASTROM, CALL)                     \
  ROW(Text_CmdSetPalette_C570, 0x00C570, DrawText, kM0X0, ONE, CALL) /* not glyph $64 */          \
  ROW(Text_CmdSetPalette_C575, 0x00C575, DrawText, kM0X0, ONE, CALL) /* neither $64 nor $65 */    \
  ROW(Text_CmdSetPalette_C581, 0x00C581, DrawText, kM0X0, ONE, CALL) /* the lower tile */         \
  ROW(Text_CmdSetPalette_C5B2, 0x00C5B2, DrawText, kM0X0, ONE, CALL) /* the cursor step */        \
  ROW(Text_CmdSetPalette_C5B4, 0x00C5B4, DrawText, kM0X0, ONE, CALL) /* back to the loop */
KIT_FAMILY(TextDrawLoop, "text drawing loop", TEXT_DRAW_LOOP)

// Native DrawText levels one chain of native calls holds at most; a deeper
// DrawText runs in the interpreter (far above what the game's strings nest).
inline constexpr int kTextNativeNesting = 16;

// Every command handler's jump back to the loop head $C3AF (`site`: the
// jump's own address): into the bank $00 loop that dispatched the handler
// when that loop waits for it (the handler's frame goes, the loop goes on
// without a native level more), else through the dispatch table's row at
// $00:C3AF; a bank $80 handler finds no row at $80:C3AF and goes on through
// the tail-jump fallback, as the game's bank $80 handlers do.
RoutineResult text_loop_again(Routine& k, uint16_t site);
