// The body every two-command sound cue of the game is a copy of: A and P
// kept, the two command words queued through Snd_QueueCommand. The menu cues
// (game/input/sound_cues.*) and the cutscene cues (game/screen/cutscene_cues.*)
// are copies of it at their own addresses. Included by a family file after
// its KIT_LISTING line (the blocks' figures come from that family's listing).
#pragma once
#include "game/sound/command_ring.h"

namespace {

// Entry E, first command word W1, second W2.
template <uint16_t E, uint16_t W1, uint16_t W2> RoutineResult Snd_PlayCue(Routine& k, uint16_t) {
  using kit::imm;
  constexpr uint16_t Second = E + 11, Done = E + 18;
  KIT_BLOCK(E);  // A kept; the first command
  k.php();
  k.rep(0x20);
  k.pha();
  k.lda(imm(W1));
  KIT_JSL(E + 7, kSnd_QueueCommand);
  KIT_BLOCK(Second);
  k.lda(imm(W2));
  KIT_JSL(E + 14, kSnd_QueueCommand);
  KIT_BLOCK(Done);
  k.pla();
  k.plp();
  return k.rts(E + 20);
}

}  // namespace
