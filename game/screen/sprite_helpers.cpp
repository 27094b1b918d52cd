// The sprite high bits and cursor sprites (see sprite_helpers.h; listing:
// sprite_helpers.asm).
#include "game/screen/sprite_helpers.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/screen/sprite_helpers_listing.h"

using namespace kit;

// Maintains two pieces of sprite state in work RAM: a sprite's X bit 8 in the OAM high table, and
// the menu cursor's resting record. Neither routine writes a PPU register, so a change shows only
// after a later sprite upload.
KIT_LISTING(listing::screen_sprite_helpers);

namespace {

constexpr uint8_t kPlaceInByte = 0x03;
constexpr uint16_t kHiddenX = 0xFD00, kHiddenY = 0x0700;

RoutineResult Oam_SetXHighBit(Routine& k, uint16_t) {
  KIT_BLOCK(0x961E);  // straight through
  k.php();
  k.sep(0x20);
  k.phx();
  k.phy();
  k.pha();
  k.xba();
  // TAX copies all 16 bits of A even with m = 1, so the high byte is zeroed first. Sprite 6 gives
  // X = 1 here and mask index 2 below.
  k.lda(imm(0x00));
  k.xba();
  k.lsr_a();
  k.lsr_a();
  k.tax();
  k.lda(sr(1));
  k.and_(imm(kPlaceInByte));
  k.tay();
  k.lda(abx(MenuOamHighTable));
  k.ora(aby(uint16_t(OamXHighBitMasks)));
  k.sta(abx(MenuOamHighTable));
  // Drops the pushed sprite number through the stack pointer, because PLA would overwrite the new
  // byte in A.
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
  k.stx(MenuCursorX);
  k.stx(MenuCursorTargetX);
  k.ldx(imm(kHiddenY));
  k.stx(MenuCursorY);
  k.stx(MenuCursorTargetY);
  k.ldx(imm(0x0000));
  k.stx(MenuCursorStepX);
  k.stx(MenuCursorStepX2);
  k.stx(MenuCursorStepY);
  k.stx(MenuCursorStepY2);
  k.plx();
  return k.rts(0x9A1D);
}

}  // namespace

KIT_FAMILY_DEFINE(SCREEN_SPRITE_HELPERS)
