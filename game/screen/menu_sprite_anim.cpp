// The menu sprite animation (see menu_sprite_anim.h; listing:
// menu_sprite_anim.asm).
#include "game/screen/menu_sprite_anim.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/screen/entry_width.h"
#include "game/screen/menu_sprite_anim_listing.h"

using namespace kit;

// Turns a handful of countdown bytes in work RAM into sprite movement: a counter is stepped,
// widened to a 16-bit index, used to read a ROM table, and the byte found goes into the sprite
// shadow. The slow and fast sections run in sequence, and a divider that has not run out branches
// past its own section only. The counters are the only state carried from one call to the next.
KIT_LISTING(listing::screen_menu_sprite_anim);

namespace {

constexpr Dp kSlowDivider = MenuIdleTimer;  // its low byte only
constexpr uint8_t kSlowReload = 2, kFastReload = 1;
constexpr uint8_t kPhaseReload = 7, kFrameReload = 0x13;
constexpr Abs kPairPhaseA = MenuSpritePairPhase;  // sprites 96, 97
constexpr Abs kPairPhaseB = ab(MenuSpritePairPhase + 1);  // sprites 98, 99
constexpr Abs kWindowPhase = MenuSpriteAnimState;
constexpr Abs kOffsetPhase = ab(MenuSpriteAnimState + 1);
constexpr uint16_t kLowByte = 0x00FF;
constexpr uint8_t kNearX = 0x08, kFarX = 0x18;  // sprites 100/101 and 102/103
constexpr uint16_t kAnimSprites = 8;  // MenuSpriteAnim[0-7]: sprites 104-111


RoutineResult Menu_AnimateSprites(Routine& k, uint16_t) {
  KIT_BLOCK(0x9A1E);  // A, X, P kept; the slow divider
  pha_at_entry_width(k);
  k.phx();
  k.php();
  k.sep(0x20);
  // Runs 8 bits wide after the SEP, so 0 becomes $FF, sets N and lets the slow step through; 2 and
  // 1 stay positive and skip it.
  k.dec(kSlowDivider);
  KIT_BPL(0x9A91);
  KIT_BLOCK(0x9A27);  // the slow step: the pair phases
  k.lda(imm(kSlowReload));
  k.sta(kSlowDivider);
  k.dec(kPairPhaseA);
  KIT_BPL(0x9A3F);
  KIT_BLOCK(0x9A30);
  k.lda(imm(kPhaseReload));
  k.sta(kPairPhaseA);
  // Reached only when phase A wraps, so phase B moves once per eight slow steps and the two
  // together repeat after 64.
  k.dec(kPairPhaseB);
  KIT_BPL(0x9A3F);
  KIT_BLOCK(0x9A3A);
  k.lda(imm(kPhaseReload));
  k.sta(kPairPhaseB);
  KIT_BLOCK(0x9A3F);  // the pairs' tiles; the window phase
  k.rep(0x20);
  // The word read also brings in the neighbouring byte; the mask drops it, since TAX copies all 16
  // bits into X.
  k.lda(kPairPhaseB);
  k.and_(imm(kLowByte));
  k.tax();
  k.sep(0x20);
  k.lda(lngx(MenuSpritePairTilesB));
  k.sta(MenuSpriteTile(98));
  k.sta(MenuSpriteTile(99));
  k.rep(0x20);
  k.lda(kPairPhaseA);
  k.and_(imm(kLowByte));
  k.tax();
  k.sep(0x20);
  k.lda(lngx(MenuSpritePairTilesA));
  k.sta(MenuSpriteTile(96));
  k.sta(MenuSpriteTile(97));
  k.lda(kWindowPhase);
  k.dec_a();
  KIT_BPL(0x9A71);
  KIT_BLOCK(0x9A6F);
  k.lda(imm(kPhaseReload));
  KIT_BLOCK(0x9A71);  // the window of three tiles
  k.sta(kWindowPhase);
  k.rep(0x20);
  k.and_(imm(kLowByte));
  k.tax();
  k.sep(0x20);
  // Three consecutive table bytes: phase 7 reads entries 7, 8 and 9, phase 6 then 6, 7 and 8,
  // handing each tile to the next sprite.
  k.lda(lngx(MenuSpriteWindowTiles));
  k.sta(MenuSpriteTile(112));
  k.lda(lngx(MenuSpriteWindowTiles + 1));
  k.sta(MenuSpriteTile(113));
  k.lda(lngx(MenuSpriteWindowTiles + 2));
  k.sta(MenuSpriteTile(114));
  KIT_BLOCK(0x9A91);  // the fast divider
  k.dec(MenuSpriteFastTimer);
  KIT_BPL(0x9AF5);
  KIT_BLOCK(0x9A95);  // the fast step: sprites 111 down to 104
  k.lda(imm(kFastReload));
  k.sta(MenuSpriteFastTimer);
  // X is the byte offset of a 4-byte sprite entry, 28 for sprite 111, while Y indexes its counter,
  // 7.
  k.ldx(imm(uint16_t(4 * (kAnimSprites - 1))));
  k.ldy(imm(uint16_t(kAnimSprites - 1)));
  KIT_BLOCK(0x9A9F);  // one sprite's frame
  k.lda(aby(MenuSpriteAnim));
  // Zeroes the hidden high byte of A, which the TAX below would otherwise carry into the index.
  k.xba();
  k.lda(imm(0x00));
  k.xba();
  k.dec_a();
  KIT_BPL(0x9AAB);
  KIT_BLOCK(0x9AA9);
  k.lda(imm(kFrameReload));
  KIT_BLOCK(0x9AAB);
  k.sta(aby(MenuSpriteAnim));
  k.phx();
  k.tax();
  k.lda(lngx(MenuSpriteTileTable));
  k.plx();
  k.sta(abx(MenuSpriteTile(104)));
  k.dex();
  k.dex();
  k.dex();
  k.dex();
  k.dey();
  KIT_BPL(0x9A9F);
  KIT_BLOCK(0x9ABF);  // the X offsets' phase
  k.sep(0x20);
  k.lda(kOffsetPhase);
  k.dec_a();
  KIT_BPL(0x9AC9);
  KIT_BLOCK(0x9AC7);
  k.lda(imm(kFrameReload));
  KIT_BLOCK(0x9AC9);  // sprites 100 to 103
  k.sta(kOffsetPhase);
  // Needs no mask: the high byte is still zero from the sprite loop.
  k.tax();
  k.lda(imm(kNearX));
  k.clc();
  k.adc(lngx(MenuSpriteXOffsets));
  k.sta(MenuSpriteX(100));
  k.lda(imm(kNearX));
  k.clc();
  k.adc(lngx(MenuSpriteXOffsetsB));
  k.sta(MenuSpriteX(101));
  k.lda(imm(kFarX));
  k.clc();
  k.adc(lngx(MenuSpriteXOffsets));
  k.sta(MenuSpriteX(102));
  k.lda(imm(kFarX));
  k.clc();
  k.adc(lngx(MenuSpriteXOffsetsB));
  k.sta(MenuSpriteX(103));
  KIT_BLOCK(0x9AF5);
  // P must come back first, so that A is pulled at the width it was pushed with.
  k.plp();
  k.plx();
  pla_at_entry_width(k);
  return k.rtl(0x9AF8);
}

}  // namespace

KIT_FAMILY_DEFINE(SCREEN_MENU_SPRITE_ANIM)
