// The menu sprite and slide-hook reset (see menu_sprites.h; listing:
// menu_sprites.asm).
//
// Both copies of each routine run one body; the bank $80 copy calls the bank
// $80 copies of the frame wait and the upload.
#include "game/menu/menu_sprites.h"

#include "game/memory_map.h"
#include "game/menu/frame_wait.h"
#include "game/menu/menu_sprite_stores.h"
#include "game/menu/menu_sprites_listing.h"
#include "game/rom_tables.h"

using namespace kit;

KIT_LISTING(listing::menu_menu_sprites);

// Callees that are not native yet, each at its own address.
namespace {
// JSL $83:99F6: MenuCursor parked: current = target = $FD00 (X) and $0700
// (Y), the step words 0; keeps X.
constexpr const RoutineVariants& kOam_InitCursorSpritesLong = kThroughTable<0x8399F6>;
// $00:9318 (FastROM copy $80:9318): MenuOamBuffer to OAM by DMA channel 1.
constexpr const RoutineVariants& kOam_Upload = kThroughTable<0x009318>;
}  // namespace

namespace {

constexpr uint16_t kLastSprite = 127;
constexpr uint16_t kHighBytes = 32;
constexpr uint8_t kParked = 0x01;        // X low byte, Y; with X bit 8: X = -255
constexpr uint8_t kHighParked = 0x55;    // four sprites: X bit 8 set, small
constexpr uint8_t kHighCursor = 0xD5;    // the cursor sprite large, its three neighbours parked
constexpr uint8_t kBelowScreen = 0xEF;
constexpr uint16_t kAnimated = 8;        // sprites 104-111
constexpr uint8_t kNmiAndPads = 0x81;    // NMITIMEN
constexpr uint16_t kHiddenBytes = 0x20;  // sprites 4-11
constexpr uint16_t kSlideDefaultBack = 0xE286;  // Slide_DefaultBackStep
constexpr uint16_t kSlideDefaultFwd = 0xE23B;   // Slide_DefaultFwdStep

RoutineResult Oam_ResetMenuSprites(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xD2BA);
  KIT_RESUME(at, 0xD361);
  KIT_BLOCK(0xD2B0);  // every sprite parked
  k.sep(0x20);
  k.ldx(imm(0x0000));
  k.ldy(imm(kLastSprite));
  k.lda(imm(kParked));
  KIT_BLOCK(0xD2BA);
  park_menu_sprite(k);
  KIT_BPL(0xD2BA);
  KIT_BLOCK(0xD2CD);  // the high table
  k.lda(imm(kHighParked));
  k.ldy(imm(kHighBytes - 1));
  KIT_BLOCK(0xD2D2);
  k.sta(aby(MenuSpriteHigh(0)));
  k.dey();
  KIT_BPL(0xD2D2);
  KIT_BLOCK(0xD2D8);  // the cursor pair; MenuCursor
  place_menu_cursor_pair(k);
  KIT_JSL(0xD2F2, kOam_InitCursorSpritesLong);
  KIT_BLOCK(0xD2F6);  // sprites 104-111
  k.ldx(imm(0x0000));
  k.ldy(imm(kAnimated - 1));
  KIT_BLOCK(0xD2FC);
  k.lda(imm(kBelowScreen));
  k.sta(abx(MenuSpriteY(104)));
  k.phx();
  k.tyx();
  k.lda(lngx(MenuSpriteTileTable));
  k.plx();
  k.sta(abx(MenuSpriteTile(104)));
  k.lda(aby(uint16_t(MenuSpriteAttrTable)));
  k.sta(abx(MenuSpriteAttr(104)));
  k.inx();
  k.inx();
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0xD2FC);
  KIT_BLOCK(0xD318);  // their X bit 8 clear; the animation counters
  k.stz(MenuSpriteHigh(104));
  k.stz(MenuSpriteHigh(108));
  k.ldy(imm(kAnimated - 1));
  KIT_BLOCK(0xD321);
  k.lda(aby(uint16_t(MenuSpriteAnimStart)));
  k.sta(aby(MenuSpriteAnim));
  k.dey();
  KIT_BPL(0xD321);
  KIT_BLOCK(0xD32A);  // the step timer; sprites 100-103; the cursor pair large : JSR WaitVBlank
  k.lda(imm(0x01));
  k.sta(MenuSpriteFastTimer);
  k.lda(imm(0x0E));
  k.sta(MenuSpriteTile(100));
  k.lda(imm(0x2C));
  k.sta(MenuSpriteTile(101));
  k.lda(imm(0x2E));
  k.sta(MenuSpriteTile(102));
  k.lda(imm(0x2E));
  k.sta(MenuSpriteTile(103));
  k.lda(imm(0x12));
  k.sta(MenuSpriteX(100));
  k.lda(imm(0x12));
  k.sta(MenuSpriteX(101));
  k.lda(imm(0x22));
  k.sta(MenuSpriteX(102));
  k.lda(imm(0x22));
  k.sta(MenuSpriteX(103));
  k.lda(imm(kHighCursor));
  k.sta(MenuSpriteHigh(119));
  k.sta(MenuSpriteHigh(127));
  KIT_JSR(0xD35E, kWaitVBlank);
  KIT_BLOCK(0xD361);  // the sprites to OAM
  KIT_JSR(0xD361, kOam_Upload);
  KIT_BLOCK(0xD364);  // NMI and the pads' auto-read on
  k.lda(imm(kNmiAndPads));
  k.sta(NMITIMEN);
  return k.rts(0xD369);
}

RoutineResult Menu_ResetSlideHooks(Routine& k, uint16_t) {
  KIT_BLOCK(0xD4F6);  // PHX : PHY; sprites 4-11 hidden
  k.phx();
  k.phy();
  k.lda(imm(kParked));
  k.ldy(imm(kHiddenBytes - 1));
  KIT_BLOCK(0xD4FD);
  k.sta(aby(MenuSpriteX(4)));
  k.dey();
  KIT_BPL(0xD4FD);
  KIT_BLOCK(0xD503);  // their high bits; the default slide steps
  k.lda(imm(kHighParked));
  k.sta(MenuSpriteHigh(4));
  k.sta(MenuSpriteHigh(8));
  k.ldx(imm(kSlideDefaultBack));
  k.stx(SlideBackHook);
  k.ldx(imm(kSlideDefaultFwd));
  k.stx(SlideFwdHook);
  k.ply();
  k.plx();
  return k.rts(0xD517);
}

}  // namespace

KIT_FAMILY_DEFINE(MENU_SPRITES)
