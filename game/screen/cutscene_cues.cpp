// The cutscene sound cues (see cutscene_cues.h; listing: cutscene_cues.asm).
#include "game/screen/cutscene_cues.h"

#include "game/screen/cutscene_cues_listing.h"

using namespace kit;

KIT_LISTING(listing::screen_cutscene_cues);

#include "game/sound/cue_body.h"  // after the listing: its blocks take their figures from it

namespace {

// Every cutscene cue opens with the same first command word.
constexpr uint16_t kFirstWord = 0x087F;

RoutineResult Snd_Play01(Routine& k, uint16_t at) { return Snd_PlayCue<0xA286, kFirstWord, 0x0201>(k, at); }
RoutineResult Snd_Play12(Routine& k, uint16_t at) { return Snd_PlayCue<0xA3EB, kFirstWord, 0x0212>(k, at); }
RoutineResult Snd_Play13(Routine& k, uint16_t at) { return Snd_PlayCue<0xA400, kFirstWord, 0x0213>(k, at); }
RoutineResult Snd_Play1A(Routine& k, uint16_t at) { return Snd_PlayCue<0xA493, kFirstWord, 0x021A>(k, at); }

}  // namespace

KIT_FAMILY_DEFINE(SCREEN_CUTSCENE_CUES)
