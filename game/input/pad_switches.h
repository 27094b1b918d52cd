// The controller switches: which pads the menu button predicates
// (pad_predicates.h) hear. Two bits of SaveFlags decide: bit 9 set, pad 1
// ignored; bit 10 set, pad 2 ignored.
//
// | routine | SaveFlags bits 10, 9 | the predicates hear |
// | Input_DisablePad1 | 0, 1 | pad 2 only |
// | Input_DisablePad2 | 1, 0 | pad 1 only |
// | Input_EnableBothPads | 0, 0 | both |
//
// Each clears both bits and sets its own, so the latest call decides; the
// other fourteen bits of the word are written back unchanged. A (all 16
// bits, also the hidden high byte while m = 1), X, Y, P (flags and widths),
// DB and D come back as they went in. Entered by JSL, ending in RTL.
//
// The game calls the bank $83 copies (the two disabling ones also with
// m = 0); the bank $03 copies of the two disabling routines are the same
// bytes, reached only through the table. Both banks' rows carry m = 0 as
// well: the table serves a bank $03 address through its bank $83 row
// anyway. Input_EnableBothPads has only its bank $83 row.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define INPUT_PAD_SWITCHES(ROW)                                                               \
  ROW(Input_DisablePad1, 0x03952E, Input_DisablePad1, kM1X0 | kM0X0, FASTROM, CALL) \
  ROW(Input_DisablePad2, 0x039543, Input_DisablePad2, kM1X0 | kM0X0, FASTROM, CALL) \
  ROW(Input_EnableBothPads, 0x839558, Input_EnableBothPads, kM1X0, ONE, CALL)
KIT_FAMILY(InputPadSwitches, "controller switches", INPUT_PAD_SWITCHES)
