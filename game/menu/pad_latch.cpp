// The menus' pad latch (see pad_latch.h; listing: pad_latch.asm).
//
// Both copies run one body; the bank $80 copy calls the bank $80 upload.
#include "game/menu/pad_latch.h"

#include "game/memory_map.h"
#include "game/menu/pad_latch_listing.h"

using namespace kit;

KIT_LISTING(listing::menu_pad_latch);

// Callees that are not native yet, each at its own address.
namespace {
// $00:9318 (FastROM copy $80:9318): MenuOamBuffer to OAM by DMA channel 1;
// returns with m = 1, A = $0402.
constexpr const RoutineVariants& kOam_Upload = kThroughTable<0x009318>;
}  // namespace

namespace {

RoutineResult Input_ReadPadsL(Routine& k, uint16_t) {
  KIT_BLOCK(0xD1D7);  // JSR Input_ReadPads (bank $80)
  KIT_JSR(0xD1D7, kInput_ReadPads);
  KIT_BLOCK(0xD1DA);  // RTL
  return k.rtl(0xD1DA);
}

RoutineResult Input_ReadPads(Routine& k, uint16_t) {
  KIT_BLOCK(0xD1DB);  // the sprite table first
  KIT_JSR(0xD1DB, kOam_Upload);
  KIT_BLOCK(0xD1DE);  // JOY1, then JOY2
  k.ldx(JOY1L);
  k.stx(PadState1);
  k.ldx(JOY2L);
  k.stx(PadState2);
  return k.rts(0xD1E8);
}

}  // namespace

KIT_FAMILY_DEFINE(MENU_PAD_LATCH)
