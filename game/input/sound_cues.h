// The menu sound cues: each queues two sound commands through
// Snd_QueueCommand (game/sound/command_ring.h), command $08 with the cue's
// parameter and then command $02 with the cue's number, and changes nothing
// else: A with its high byte, X, Y and P come back as they went in. A full
// ring drops either command on its own. Entered by JSR with m = 1, x = 0.
//
// | cue | first | second |      | cue | first | second |
// | Snd_PlayError | $087F | $0203 | | Snd_PlayWipe | $084F | $0202 |
// | Snd_PlayToggle | $083F | $0206 | | Snd_PlayWipeAlt | $084F | $0201 |
// | Snd_PlayConfirm | $083F | $0204 | | Snd_PlayCursor | $087F | $0203 |
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define INPUT_SOUND_CUES(ROW)                                           \
  ROW(Snd_PlayError, 0x00B0EB, Snd_PlayError, kM1X0, FASTROM, CALL)     \
  ROW(Snd_PlayToggle, 0x00B100, Snd_PlayToggle, kM1X0, FASTROM, CALL)   \
  ROW(Snd_PlayConfirm, 0x00B115, Snd_PlayConfirm, kM1X0, FASTROM, CALL) \
  ROW(Snd_PlayWipe, 0x00B12A, Snd_PlayWipe, kM1X0, FASTROM, CALL)       \
  ROW(Snd_PlayWipeAlt, 0x00B13F, Snd_PlayWipeAlt, kM1X0, FASTROM, CALL) \
  ROW(Snd_PlayCursor, 0x00B169, Snd_PlayCursor, kM1X0, FASTROM, CALL)
KIT_FAMILY(InputSoundCues, "menu sound cues", INPUT_SOUND_CUES)
