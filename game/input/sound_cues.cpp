// The menu sound cues (see sound_cues.h; listing: sound_cues.asm).
#include "game/input/sound_cues.h"

#include "game/input/sound_cues_listing.h"
#include "game/sound/command_ring.h"

using namespace kit;

KIT_LISTING(listing::input_sound_cues);

namespace {

// ---------------------------------------------------------------- [SECTION] the cue

// The routine every cue is a copy of: entry E, first command word W1,
// second W2.
template <uint16_t E, uint16_t W1, uint16_t W2> RoutineResult Snd_PlayCue(Routine& k, uint16_t at) {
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

// ---------------------------------------------------------------- [SECTION] the cues

RoutineResult Snd_PlayError(Routine& k, uint16_t at) { return Snd_PlayCue<0xB0EB, 0x087F, 0x0203>(k, at); }
RoutineResult Snd_PlayToggle(Routine& k, uint16_t at) { return Snd_PlayCue<0xB100, 0x083F, 0x0206>(k, at); }
RoutineResult Snd_PlayConfirm(Routine& k, uint16_t at) { return Snd_PlayCue<0xB115, 0x083F, 0x0204>(k, at); }
RoutineResult Snd_PlayWipe(Routine& k, uint16_t at) { return Snd_PlayCue<0xB12A, 0x084F, 0x0202>(k, at); }
RoutineResult Snd_PlayWipeAlt(Routine& k, uint16_t at) { return Snd_PlayCue<0xB13F, 0x084F, 0x0201>(k, at); }
RoutineResult Snd_PlayCursor(Routine& k, uint16_t at) { return Snd_PlayCue<0xB169, 0x087F, 0x0203>(k, at); }

}  // namespace

KIT_FAMILY_DEFINE(INPUT_SOUND_CUES)
