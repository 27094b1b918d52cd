// The tour selection icons (see tour_icons.h; listing: tour_icons.asm).
//
// Both copies run one body; the bank $80 copy calls the bank $80 copies of
// the frame wait and the upload.
#include "game/menu/tour_icons.h"

#include "game/memory_map.h"
#include "game/menu/frame_wait.h"
#include "game/menu/tour_icons_listing.h"
#include "game/rom_tables.h"

using namespace kit;

KIT_LISTING(listing::menu_tour_icons);

// Callees that are not native yet, each at its own address.
namespace {
// JSL $82:B180: palette resource A to CGRAM from colour X; P and DB kept.
constexpr const RoutineVariants& kRes_LoadToCgram = kThroughTable<0x82B180>;
// JSL $83:9F14: the current profile's tier in A (one-player mode: A's high
// byte 0); X and Y kept.
constexpr const RoutineVariants& kPlayer_GetTier = kThroughTable<0x839F14>;
// JSL $83:9EB4: X = 16 x CurTour's low byte + CurPlayer; A and P kept.
constexpr const RoutineVariants& kIndex_TierMedal = kThroughTable<0x839EB4>;
// JSL $83:961E: sprite A's X bit 8 set in the high table; X, Y, P kept.
constexpr const RoutineVariants& kOam_SetXHighBit = kThroughTable<0x83961E>;
// $00:9318 (FastROM copy $80:9318): MenuOamBuffer to OAM by DMA channel 1.
constexpr const RoutineVariants& kOam_Upload = kThroughTable<0x009318>;
}  // namespace

namespace {

constexpr uint8_t kNineToElevenHidden = 0x54;  // $0C02: sprites 9-11 X bit 8
constexpr uint8_t kPaletteRes = 0x20;          // resources $20-$22
constexpr uint16_t kPaletteColour = 0x0080;    // sprite palettes 0-2
constexpr uint16_t kLastTour = 8;
constexpr uint8_t kLastTourTier = 3;  // the tier tour 8's icon wants
constexpr uint8_t kIconTile = 0xAC;
constexpr uint32_t kIconY = TourIconPlaces + 1;

RoutineResult Tour_DrawSelectIcons(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x9764);
  KIT_RESUME(at, 0x9782);
  KIT_RESUME(at, 0x97D9);
  KIT_BLOCK(0x974B);  // the high table, the profile, CurTour kept
  k.php();
  k.sep(0x20);
  k.stz(MenuSpriteHigh(0));
  k.stz(MenuSpriteHigh(4));
  k.lda(imm(kNineToElevenHidden));
  k.sta(MenuSpriteHigh(8));
  k.lda(MenuP1Profile);
  k.sta(CurPlayer);
  k.ldx(CurTour);
  k.phx();
  KIT_JSR(0x9761, kWaitVBlank);
  KIT_BLOCK(0x9764);  // the palettes, in this vertical blank
  k.lda(imm(kPaletteRes));
  k.ldx(imm(kPaletteColour));
  KIT_JSL(0x9769, kRes_LoadToCgram);
  KIT_BLOCK(0x976D);
  k.lda(imm(kPaletteRes + 1));
  k.ldx(imm(kPaletteColour + 0x10));
  KIT_JSL(0x9772, kRes_LoadToCgram);
  KIT_BLOCK(0x9776);
  k.lda(imm(kPaletteRes + 2));
  k.ldx(imm(kPaletteColour + 0x20));
  KIT_JSL(0x977B, kRes_LoadToCgram);
  KIT_BLOCK(0x977F);
  KIT_JSR(0x977F, kWaitVBlank);
  KIT_BLOCK(0x9782);  // the icons, tour 8 down to 0
  k.ldy(imm(kLastTour));
  k.ldx(imm(uint16_t(4 * kLastTour)));
  KIT_BLOCK(0x9788);
  KIT_JSL(0x9788, kPlayer_GetTier);
  KIT_BLOCK(0x978C);
  k.cmp(imm(kLastTourTier));
  KIT_BCS(0x9799);
  KIT_BLOCK(0x9790);
  k.cpy(imm(kLastTour));
  KIT_BNE(0x9799);
  KIT_BLOCK(0x9795);  // tour 8 locked: hidden, left as it was
  k.lda(imm(uint8_t(kLastTour)));
  KIT_BRA(0x97C7);
  KIT_BLOCK(0x9799);  // place and tile, then the tour's byte
  k.lda(abx(uint16_t(TourIconPlaces)));
  k.sta(abx(MenuSpriteX(0)));
  k.lda(abx(uint16_t(kIconY)));
  k.sta(abx(MenuSpriteY(0)));
  k.lda(imm(kIconTile));
  k.sta(abx(MenuSpriteTile(0)));
  k.tya();
  k.sta(CurTour);
  k.phx();
  KIT_JSL(0x97AE, kIndex_TierMedal);
  KIT_BLOCK(0x97B2);
  k.lda(lngx(SaveTourMedals));
  k.plx();
  k.cmp(imm(0x00));
  KIT_BEQ(0x97C6);
  KIT_BLOCK(0x97BB);  // the attribute the tour's byte selects
  k.phx();
  k.tax();
  k.lda(abx(uint16_t(TourIconAttrs)));
  k.plx();
  k.sta(abx(MenuSpriteAttr(0)));
  KIT_BRA(0x97CB);
  KIT_BLOCK(0x97C6);  // no icon: hidden, the attribute kept
  k.tya();
  KIT_BLOCK(0x97C7);
  KIT_JSL(0x97C7, kOam_SetXHighBit);
  KIT_BLOCK(0x97CB);
  k.dex();
  k.dex();
  k.dex();
  k.dex();
  k.dey();
  KIT_BPL(0x9788);
  KIT_BLOCK(0x97D2);  // CurTour and P back; the sprites to OAM
  k.plx();
  k.stx(CurTour);
  k.plp();
  KIT_JSR(0x97D6, kWaitVBlank);
  KIT_BLOCK(0x97D9);
  KIT_JSR(0x97D9, kOam_Upload);
  KIT_BLOCK(0x97DC);
  return k.rts(0x97DC);
}

}  // namespace

KIT_FAMILY_DEFINE(MENU_TOUR_ICONS)
