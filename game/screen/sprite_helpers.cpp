// The sprite high bits and cursor sprites (see sprite_helpers.h; listing:
// sprite_helpers.asm).
#include "game/screen/sprite_helpers.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/screen/sprite_helpers_listing.h"

using namespace kit;

KIT_LISTING(listing::screen_sprite_helpers);

namespace {

constexpr uint16_t kHighTable = MenuOamBuffer + 0x200;  // two bits a sprite
constexpr uint8_t kPlaceInByte = 0x03;
constexpr uint16_t kHiddenX = 0xFD00, kHiddenY = 0x0700;
// MenuCursor's words, per axis: shown, target, two of the motion.
constexpr Abs kShownX = MenuCursor, kTargetX = ab(MenuCursor + 0x2);
constexpr Abs kMotionX = ab(MenuCursor + 0x4), kMotionX2 = ab(MenuCursor + 0x6);
constexpr Abs kShownY = ab(MenuCursor + 0x8), kTargetY = ab(MenuCursor + 0xA);
constexpr Abs kMotionY = ab(MenuCursor + 0xC), kMotionY2 = ab(MenuCursor + 0xE);

RoutineResult Oam_SetXHighBit(Routine& k, uint16_t) {
  KIT_BLOCK(0x961E);  // straight through
  k.php();
  k.sep(0x20);
  k.phx();
  k.phy();
  k.pha();
  k.xba();
  k.lda(imm(0x00));
  k.xba();
  k.lsr_a();
  k.lsr_a();
  k.tax();
  k.lda(sr(1));
  k.and_(imm(kPlaceInByte));
  k.tay();
  k.lda(abx(kHighTable));
  k.ora(aby(uint16_t(OamXHighBitMasks)));
  k.sta(abx(kHighTable));
  k.tsx();
  k.inx();
  k.txs();
  k.ply();
  k.plx();
  k.plp();
  return k.rtl(0x963F);
}

RoutineResult Oam_InitCursorSpritesLong(Routine& k, uint16_t) {
  KIT_BLOCK(0x99F6);
  KIT_JSR(0x99F6, kOam_InitCursorSprites);
  KIT_BLOCK(0x99F9);
  return k.rtl(0x99F9);
}

RoutineResult Oam_InitCursorSprites(Routine& k, uint16_t) {
  KIT_BLOCK(0x99FA);
  k.phx();
  k.ldx(imm(kHiddenX));
  k.stx(kShownX);
  k.stx(kTargetX);
  k.ldx(imm(kHiddenY));
  k.stx(kShownY);
  k.stx(kTargetY);
  k.ldx(imm(0x0000));
  k.stx(kMotionX);
  k.stx(kMotionX2);
  k.stx(kMotionY);
  k.stx(kMotionY2);
  k.plx();
  return k.rts(0x9A1D);
}

}  // namespace

KIT_FAMILY_DEFINE(SCREEN_SPRITE_HELPERS)
