// The player-name word filter: is any of the ROM's listed words anywhere in
// a name?
//
// - Name_CheckProfanity (m = 1, x = 0; X = the name's offset, the name
//   $FF-ended in the low 8 KB of work RAM): tries all 71 words of
//   ProfanityWordTable at position 0, then at position 1 ..., reading both
//   through DB = $83; the first word that matches ends the search. Z set:
//   found (DP $04 = the position, DP $06 = the word); else P exactly as at
//   the call. DB = $80 on both exits, A's low byte $80; DpScratch $00-$07
//   written. No bound but the name's $FF (polled at every block).
//   Name_CheckProfanityLong: its long stub, the keyboard's call.
// - Str_MatchPrefix (m = 0, x = 0; X = a word, Y = a position, in DB):
//   Z set when every byte of the word before its $FF equals the byte at the
//   same distance from Y. Y, A and every other flag come back; X is left at
//   the word's $FF or its first differing byte.
//
// Bank $83 only: there are no bank $03 copies.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SAVE_NAME_FILTER(ROW)                                                       \
  ROW(Name_CheckProfanityLong, 0x8384D9, Name_CheckProfanityLong, kM1X0, ONE, CALL) \
  ROW(Name_CheckProfanity, 0x8384DD, Name_CheckProfanity, kM1X0, ONE, CALL)         \
  ROW(Str_MatchPrefix, 0x838779, Str_MatchPrefix, kM0X0, ONE, CALL)
KIT_FAMILY(SaveNameFilter, "player-name word filter", SAVE_NAME_FILTER)
