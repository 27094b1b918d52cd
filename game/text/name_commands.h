// The name commands of the string renderer: a player profile's name
// (SaveNames slot n, Sram_CopyPlayerName), a track's name (ROM bank $83,
// Text_CopyTrackName) or a league's name (SaveLeagueDefs record n,
// Sram_CopyLeagueName), each with the number in the string (Imm: one byte)
// or in a variable (Var: the word at the address the string holds, its low
// byte).
//
// The name is copied into NameBuffer at $00DE behind a two-byte head: $F2 or
// $FC and the byte after it when one of them stands behind the operand
// (taken out of the outer string), else $FB $FB. A player or track name
// then takes a case flag $EE behind what the head test consumed and is
// upper-cased (Text_ConvertBufferCase). The buffer from $00DC is drawn as a
// nested string (DrawText, to the End command the stored name carries) and
// the outer string goes on behind everything consumed: a jump back to the
// loop at $C3AF with m = 1, DB $00 (the copy's block move leaves it), A's
// low byte and Y as the nested draw restored them. Entered by the loop's
// dispatch with m = 0, x = 0, X on the operand. No number is range-checked.
// The bank $00 row at $C60B is the player pair's way back from a nested
// draw that ran in the interpreter.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define TEXT_NAME_COMMANDS(ROW)                                                                        \
  ROW(Text_CmdPlayerNameImm, 0x00C5BA, Text_CmdPlayerName, kM0X0, FASTROM, CALL)                        \
  ROW(Text_CmdPlayerNameVar, 0x00C5C2, Text_CmdPlayerName, kM0X0, FASTROM, CALL)                        \
  ROW(Text_CmdPlayerNameVar_C60B, 0x00C60B, Text_CmdPlayerName, kM1X0, ONE, CALL) /* after the draw */ \
  ROW(Text_CmdRomNameImm, 0x00C60F, Text_CmdRomName, kM0X0, FASTROM, CALL)                              \
  ROW(Text_CmdRomNameVar, 0x00C617, Text_CmdRomName, kM0X0, FASTROM, CALL)                              \
  ROW(Text_CmdLeagueNameImm, 0x00C664, Text_CmdLeagueName, kM0X0, FASTROM, CALL)                        \
  ROW(Text_CmdLeagueNameVar, 0x00C66C, Text_CmdLeagueName, kM0X0, FASTROM, CALL)
KIT_FAMILY(TextNameCommands, "text name commands", TEXT_NAME_COMMANDS)
