// The cutscene sound cues (see cutscene_cues.h; listing: cutscene_cues.asm).
#include "game/screen/cutscene_cues.h"

#include "game/screen/cutscene_cues_listing.h"
#include "game/sound/command_ring.h"

using namespace kit;

KIT_LISTING(listing::screen_cutscene_cues);

namespace {

constexpr uint16_t kFirstWord = 0x087F;

// The routine every cue is a copy of: entry E, second command word W2.
template <uint16_t E, uint16_t W2> RoutineResult Snd_PlayCutsceneCue(Routine& k, uint16_t) {
  constexpr uint16_t Second = E + 11, Done = E + 18;
  KIT_BLOCK(E);  // A kept; the first command
  k.php();
  k.rep(0x20);
  k.pha();
  k.lda(imm(kFirstWord));
  KIT_JSL(E + 7, kSnd_QueueCommand);
  KIT_BLOCK(Second);
  k.lda(imm(W2));
  KIT_JSL(E + 14, kSnd_QueueCommand);
  KIT_BLOCK(Done);
  k.pla();
  k.plp();
  return k.rts(E + 20);
}

RoutineResult Snd_Play01(Routine& k, uint16_t at) { return Snd_PlayCutsceneCue<0xA286, 0x0201>(k, at); }
RoutineResult Snd_Play12(Routine& k, uint16_t at) { return Snd_PlayCutsceneCue<0xA3EB, 0x0212>(k, at); }
RoutineResult Snd_Play13(Routine& k, uint16_t at) { return Snd_PlayCutsceneCue<0xA400, 0x0213>(k, at); }
RoutineResult Snd_Play1A(Routine& k, uint16_t at) { return Snd_PlayCutsceneCue<0xA493, 0x021A>(k, at); }

}  // namespace

KIT_FAMILY_DEFINE(SCREEN_CUTSCENE_CUES)
