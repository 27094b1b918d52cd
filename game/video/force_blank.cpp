// Forced blank (see force_blank.h; listing: force_blank.asm).
#include "game/video/force_blank.h"

#include "game/memory_map.h"
#include "game/video/force_blank_listing.h"

using namespace kit;

// Turns the picture off through INIDISP, which lets VRAM, CGRAM and OAM be written outside
// vertical blank, and returns to a long caller.
KIT_LISTING(listing::video_force_blank);

namespace {

constexpr uint8_t kForcedBlank = 0x80;

RoutineResult Ppu_ForceBlank(Routine& k, uint16_t) {
  KIT_BLOCK(0xB76D);
  k.lda(imm(kForcedBlank));
  k.sta(INIDISP);
  return k.rtl(0xB772);
}

}  // namespace

KIT_FAMILY_DEFINE(VIDEO_FORCE_BLANK)
