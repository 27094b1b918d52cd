// The cutscene sound cues: each queues two sound commands through
// Snd_QueueCommand (game/sound/command_ring.h), $087F and then $02nn with
// the cue's number nn, and changes nothing else: A with its high byte, X, Y
// and P come back as they went in. A full ring drops either command on its
// own. Bank $83 only, entered by JSR from the award screen and the
// cutscenes.
//
// | cue | entry | second word | entered with |
// | Snd_Play01 | $83:A286 | $0201 | m = 0 |
// | Snd_Play12 | $83:A3EB | $0212 | m = 0 |
// | Snd_Play13 | $83:A400 | $0213 | m = 0 |
// | Snd_Play1A | $83:A493 | $021A | m = 1 |
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SCREEN_CUTSCENE_CUES(ROW)                          \
  ROW(Snd_Play01, 0x83A286, Snd_Play01, kM0X0, ONE, CALL) \
  ROW(Snd_Play12, 0x83A3EB, Snd_Play12, kM0X0, ONE, CALL) \
  ROW(Snd_Play13, 0x83A400, Snd_Play13, kM0X0, ONE, CALL) \
  ROW(Snd_Play1A, 0x83A493, Snd_Play1A, kM1X0, ONE, CALL)
KIT_FAMILY(ScreenCutsceneCues, "cutscene sound cues", SCREEN_CUTSCENE_CUES)
