// The menu sound cues (see sound_cues.h; listing: sound_cues.asm).
#include "game/input/sound_cues.h"

#include "game/input/sound_cues_listing.h"

using namespace kit;

KIT_LISTING(listing::input_sound_cues);

#include "game/sound/cue_body.h"  // after the listing: its blocks take their figures from it

namespace {

// ---------------------------------------------------------------- [SECTION] the cues

RoutineResult Snd_PlayError(Routine& k, uint16_t at) { return Snd_PlayCue<0xB0EB, 0x087F, 0x0203>(k, at); }
RoutineResult Snd_PlayToggle(Routine& k, uint16_t at) { return Snd_PlayCue<0xB100, 0x083F, 0x0206>(k, at); }
RoutineResult Snd_PlayConfirm(Routine& k, uint16_t at) { return Snd_PlayCue<0xB115, 0x083F, 0x0204>(k, at); }
RoutineResult Snd_PlayWipe(Routine& k, uint16_t at) { return Snd_PlayCue<0xB12A, 0x084F, 0x0202>(k, at); }
RoutineResult Snd_PlayWipeAlt(Routine& k, uint16_t at) { return Snd_PlayCue<0xB13F, 0x084F, 0x0201>(k, at); }
RoutineResult Snd_PlayCursor(Routine& k, uint16_t at) { return Snd_PlayCue<0xB169, 0x087F, 0x0203>(k, at); }

}  // namespace

KIT_FAMILY_DEFINE(INPUT_SOUND_CUES)
