// The main menu panel (see main_menu_panel.h; listing: main_menu_panel.asm).
//
// Both copies run one body; the bank $80 copy calls the bank $80 copies of
// its same-bank callees.
#include "game/menu/main_menu_panel.h"

#include "game/memory_map.h"
#include "game/menu/frame_wait.h"
#include "game/menu/main_menu_panel_listing.h"
#include "game/menu/menu_nmi.h"
#include "game/menu/slides.h"
#include "game/rom_tables.h"

using namespace kit;

KIT_LISTING(listing::menu_main_menu_panel);

// Callees that are not native yet, each at its own address.
namespace {
// $00:D1E9: TilemapBuffer blank ($004C), TilemapVramAddr = $0200.
constexpr const RoutineVariants& kText_ClearBuffer = kThroughTable<0x00D1E9>;
// $00:C3AB: the control-coded text at DB:X into TilemapBuffer.
constexpr const RoutineVariants& kDrawText = kThroughTable<0x00C3AB>;
// $00:937B: TilemapBuffer to VRAM at BgBackVramAddr by DMA channel 7.
constexpr const RoutineVariants& kVram_UploadTilemapAtA8 = kThroughTable<0x00937B>;
// $00:A899 / $00:A868: the menu background colours and overlay tiles B,
// each after a frame wait.
constexpr const RoutineVariants& kPal_UploadBgPalettes = kThroughTable<0x00A899>;
constexpr const RoutineVariants& kGfx_UploadOverlayTilesB = kThroughTable<0x00A868>;
}  // namespace

namespace {

RoutineResult MainMenu_Draw(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xACE8);
  KIT_RESUME(at, 0xACEB);
  KIT_RESUME(at, 0xACFE);
  KIT_RESUME(at, 0xAD06);
  KIT_RESUME(at, 0xAD09);
  KIT_BLOCK(0xACC6);
  k.sep(0x20);
  KIT_BLOCK(0xACC8);  // the text on screen already?
  k.lda(MenuDoneFlag);
  KIT_BNE(0xACF7);
  KIT_BLOCK(0xACCC);  // slid away: draw off screen
  k.lda(MenuSlidFlag);
  KIT_BEQ(0xACD8);
  KIT_BLOCK(0xACD0);  // the hidden map
  k.ldx(BgBackVramAddr);
  k.phx();
  k.stx(BgBackVramAddr);
  KIT_JMP(0xACDF);
  KIT_BLOCK(0xACD8);  // the shown map, the hidden one's word kept
  k.ldx(BgBackVramAddr);
  k.phx();
  k.ldx(BgFrontVramAddr);
  k.stx(BgBackVramAddr);
  KIT_BLOCK(0xACDF);
  KIT_JSR(0xACDF, kText_ClearBuffer);
  KIT_BLOCK(0xACE2);
  k.ldx(imm(uint16_t(MainMenuText)));
  KIT_JSR(0xACE5, kDrawText);
  KIT_BLOCK(0xACE8);
  KIT_JSR(0xACE8, kWaitVBlank);
  KIT_BLOCK(0xACEB);
  KIT_JSR(0xACEB, kVram_UploadTilemapAtA8);
  KIT_BLOCK(0xACEE);  // the word back; drawn, from the first item
  k.plx();
  k.stx(BgBackVramAddr);
  k.lda(imm(0x01));
  k.sta(MenuDoneFlag);
  k.stz(MenuChoice);
  KIT_BLOCK(0xACF7);  // slid away: back in
  k.lda(MenuSlidFlag);
  KIT_BEQ(0xAD00);
  KIT_BLOCK(0xACFB);
  KIT_JSR(0xACFB, kSlide_Back);
  KIT_BLOCK(0xACFE);
  k.stz(MenuSlidFlag);
  KIT_BLOCK(0xAD00);
  KIT_JSR(0xAD00, kMenu_RequestPanelClose);
  KIT_BLOCK(0xAD03);
  KIT_JSR(0xAD03, kPal_UploadBgPalettes);
  KIT_BLOCK(0xAD06);
  KIT_JSR(0xAD06, kGfx_UploadOverlayTilesB);
  KIT_BLOCK(0xAD09);  // in the menus
  k.lda(imm(0x00));
  k.sta(SaveGameMode);
  return k.rts(0xAD0F);
}

}  // namespace

KIT_FAMILY_DEFINE(MENU_MAIN_MENU_PANEL)
