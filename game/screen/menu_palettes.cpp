// Menu palettes and overlay tiles (see menu_palettes.h; listing:
// menu_palettes.asm).
//
// Both copies of each routine (bank $00 and its FastROM copy in bank $80)
// run one body; the callees are the copies in the same bank.
#include "game/screen/menu_palettes.h"

#include "game/memory_map.h"
#include "game/resources/loaders.h"
#include "game/rom_tables.h"
#include "game/screen/menu_palettes_listing.h"
#include "game/screen/uploads.h"

using namespace kit;

KIT_LISTING(listing::screen_menu_palettes);

namespace {

constexpr uint8_t kSpritePalette1 = 0x23;  // colour resources of Pal_LoadMenuSpritePalettes
constexpr uint8_t kSpritePalette2 = 0x24;

// $00:FAC9 (FastROM copy $80:FAC9): the menus' frame wait; leaves VMADD,
// VMAIN and the DMA channels alone.
constexpr const RoutineVariants& kWaitVBlank = kThroughTable<0x00FAC9>;

// Channel 7 set up for one overlay tile set at VMADD $3D80 (not started).
void set_up_overlay_tiles(Routine& k, uint32_t tiles) {
  k.ldx(imm(OverlayTilesVram));
  k.stx(VMADDL);
  k.ldx(imm(uint16_t(tiles)));
  k.stx(A1T7L);
  k.lda(imm(uint8_t(tiles >> 16)));
  k.sta(A1B7);
  k.ldx(imm(OverlayTilesBytes));
  k.stx(DAS7L);
  k.lda(imm(0x18));  // VMDATAL
  k.sta(BBAD7);
  k.lda(imm(0x01));  // two registers, alternately
  k.sta(DMAP7);
}

RoutineResult Pal_UploadSpritePalettes(Routine& k, uint16_t) {
  KIT_BLOCK(0xA6F6);
  k.lda(imm(0x80));  // colour 128
  k.sta(CGADD);
  k.ldx(imm(uint16_t(MenuSpriteColors)));
  k.stx(A1T7L);
  k.lda(imm(uint8_t(MenuSpriteColors >> 16)));
  k.sta(A1B7);
  k.ldx(imm(MenuSpriteColorsBytes));
  k.stx(DAS7L);
  k.lda(imm(0x22));  // CGDATA
  k.sta(BBAD7);
  k.lda(imm(0x02));  // one register written twice
  k.sta(DMAP7);
  k.lda(imm(0x80));
  k.sta(MDMAEN);
  return k.rts(0xA71B);
}

RoutineResult Gfx_UploadOverlayTilesA(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xA840);
  KIT_BLOCK(0xA81C);
  set_up_overlay_tiles(k, OverlayTilesA);
  KIT_JSR(0xA83D, kWaitVBlank);
  KIT_BLOCK(0xA840);
  KIT_JSR(0xA840, kOam_Upload);
  KIT_BLOCK(0xA843);
  k.lda(imm(0x80));
  k.sta(MDMAEN);
  return k.rts(0xA848);
}

RoutineResult Pal_LoadMenuSpritePalettes(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xA84C);
  KIT_RESUME(at, 0xA85B);
  KIT_BLOCK(0xA849);
  KIT_JSR(0xA849, kWaitVBlank);
  KIT_BLOCK(0xA84C);
  KIT_JSR(0xA84C, kOam_Upload);
  KIT_BLOCK(0xA84F);
  k.lda(imm(kSpritePalette1));
  k.ldx(imm(0x0000));  // from colour 0
  KIT_JSL(0xA854, kRes_LoadToCgram);
  KIT_BLOCK(0xA858);
  KIT_JSR(0xA858, kWaitVBlank);
  KIT_BLOCK(0xA85B);
  KIT_JSR(0xA85B, kOam_Upload);
  KIT_BLOCK(0xA85E);
  k.lda(imm(kSpritePalette2));
  k.ldx(imm(0x0040));  // from colour 64
  KIT_JSL(0xA863, kRes_LoadToCgram);
  KIT_BLOCK(0xA867);
  return k.rts(0xA867);
}

RoutineResult Gfx_UploadOverlayTilesB(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xA88C);
  KIT_BLOCK(0xA868);
  set_up_overlay_tiles(k, OverlayTilesB);
  KIT_JSR(0xA889, kWaitVBlank);
  KIT_BLOCK(0xA88C);
  KIT_JSR(0xA88C, kOam_Upload);
  KIT_BLOCK(0xA88F);
  k.lda(imm(0x80));
  k.sta(MDMAEN);
  return k.rts(0xA894);
}

RoutineResult Pal_UploadBgPalettes(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xA89C);
  KIT_BLOCK(0xA899);
  KIT_JSR(0xA899, kWaitVBlank);
  KIT_BLOCK(0xA89C);
  KIT_JSR(0xA89C, kOam_Upload);
  KIT_BLOCK(0xA89F);
  k.lda(imm(0x00));  // colour 0
  k.sta(CGADD);
  k.ldx(imm(uint16_t(MenuBgColors)));
  k.stx(A1T7L);
  k.lda(imm(uint8_t(MenuBgColors >> 16)));
  k.sta(A1B7);
  k.ldx(imm(MenuBgColorsBytes));
  k.stx(DAS7L);
  k.lda(imm(0x22));
  k.sta(BBAD7);
  k.lda(imm(0x02));
  k.sta(DMAP7);
  k.lda(imm(0x80));
  k.sta(MDMAEN);
  return k.rts(0xA8C4);
}

}  // namespace

KIT_FAMILY_DEFINE(SCREEN_MENU_PALETTES)
