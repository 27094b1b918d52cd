// The tier badge (see tier_badge.h; listing: tier_badge.asm).
#include "game/screen/tier_badge.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/screen/entry_width.h"
#include "game/screen/tier_badge_listing.h"

using namespace kit;

KIT_LISTING(listing::screen_tier_badge);

namespace {

constexpr Dp kBadge = DpScratch;             // DP $00: the caller's A, then j
constexpr Dp kFirstTile = dp(DpScratch + 2);  // DP $02
constexpr Dp kAttrWord = ResTileAttr;         // DP $47-$48, kept on the stack meanwhile
constexpr uint8_t kLockedBadge = 0x09;
constexpr uint16_t kLowByte = 0x00FF;
constexpr uint16_t kPriority = 0x2000;
constexpr uint16_t kRows = 4;             // DrawRowCounter 4 .. 0
constexpr uint16_t kScreenRow = 0x0040;
constexpr uint16_t kNextRowTiles = 0x002D;  // + the row's five INCs: 50
// $83:9F14 Player_GetTier (league bookkeeping, not native yet): the
// player's tier in A's low byte; X and P kept.
constexpr const RoutineVariants& kPlayer_GetTier = kThroughTable<0x839F14>;

RoutineResult Menu_DrawTierBadge(Routine& k, uint16_t) {
  KIT_BLOCK(0x8D8F);  // A, X, Y, P kept; the player's tier
  pha_at_entry_width(k);
  k.phx();
  k.phy();
  k.php();
  k.rep(0x20);
  k.phx();
  k.sta(kBadge);
  k.and_(imm(kLowByte));
  k.tax();
  k.sep(0x20);
  k.lda(kBadge);
  KIT_JSL(0x8DA0, kPlayer_GetTier);
  KIT_BLOCK(0x8DA4);  // below the badge's tier: badge 9
  k.cmp(lngx(TierBadgeRequiredTier));
  KIT_BCS(0x8DAE);
  KIT_BLOCK(0x8DAA);
  k.lda(imm(kLockedBadge));
  KIT_BRA(0x8DB0);
  KIT_BLOCK(0x8DAE);
  k.lda(kBadge);
  KIT_BLOCK(0x8DB0);  // j's first tile and attribute word
  k.rep(0x20);
  k.plx();
  k.ldy(kAttrWord);
  k.phy();
  k.txy();
  k.and_(imm(kLowByte));
  k.sta(kBadge);
  k.asl_a();
  k.tax();
  k.lda(lngx(TierBadgeFirstTile));
  k.sta(kFirstTile);
  k.lda(kBadge);
  k.tax();
  k.lda(lngx(TierBadgeAttr));
  k.and_(imm(kLowByte));
  k.xba();
  k.asl_a();
  k.asl_a();
  k.ora(imm(kPriority));
  k.sta(kAttrWord);
  k.tyx();
  k.lda(imm(kRows));
  k.sta(DrawRowCounter);
  k.lda(kFirstTile);
  k.ora(kAttrWord);
  KIT_BLOCK(0x8DE1);  // one row of five
  for (uint16_t c = 0; c < 5; c++) {
    k.sta(abx(uint16_t(TilemapBuffer + 2 * c)));
    k.inc_a();
  }
  k.pha();
  k.txa();
  k.clc();
  k.adc(imm(kScreenRow));
  k.tax();
  k.pla();
  k.clc();
  k.adc(imm(kNextRowTiles));
  k.dec(DrawRowCounter);
  KIT_BPL(0x8DE1);
  KIT_BLOCK(0x8E06);  // DP $47-$48 back; the caller's registers
  k.plx();
  k.stx(kAttrWord);
  k.plp();
  k.ply();
  k.plx();
  pla_at_entry_width(k);
  return k.rtl(0x8E0D);
}

}  // namespace

KIT_FAMILY_DEFINE(SCREEN_TIER_BADGE)
