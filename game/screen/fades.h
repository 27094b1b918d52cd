// Brightness fades: the picture in from dark, or out to forced blank, over
// seven frames.
//
// Both run with m = 1, x = 0, D = 0 and a DB that reaches the registers, take
// nothing and return nothing. Each frame: wait for vertical blank, send the
// sprite table, write the next brightness to INIDISP. The fade-in writes
// $02, $04 ... $0E (display on, brightness 14); the fade-out $0D, $0B ... $01
// and then $80 (forced blank) in the same vertical blank as the $01. The
// level lives in DP $00 and the pass count in Y (6 down to 0), which is all
// a resumed fade needs. The return points of the frame wait are entries of
// their own: a frame's deadline normally passes while a fade waits there.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SCREEN_FADES(ROW)                                                               \
  ROW(Video_FadeIn, 0x009869, Video_FadeIn, kM1X0, FASTROM, CALL)                       \
  ROW(Video_FadeIn_9871, 0x009871, Video_FadeIn, kM1X0, ONE, CALL) /* after the wait */ \
  ROW(Video_FadeOut, 0x009885, Video_FadeOut, kM1X0, FASTROM, CALL)                     \
  ROW(Video_FadeOut_988F, 0x00988F, Video_FadeOut, kM1X0, ONE, CALL) /* after the wait */
KIT_FAMILY(ScreenFades, "brightness fades", SCREEN_FADES)
