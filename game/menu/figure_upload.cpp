// The figure tile upload (see figure_upload.h; listing: figure_upload.asm).
//
// Both copies run one body; the bank $80 copy calls the bank $80 DMA step.
#include "game/menu/figure_upload.h"

#include "game/memory_map.h"
#include "game/menu/figure_upload_listing.h"

using namespace kit;

KIT_LISTING(listing::menu_figure_upload);

namespace {

constexpr Dp kFigureVram = dp(DpScratch + 0x0A);  // DP $0A-$0B: VRAM word address of strip 0
constexpr uint16_t kRowPitch = 0x200;             // bytes from one buffer row to the next
constexpr uint16_t kStripVramStep = 0x100;        // VRAM words from one strip to the next
constexpr uint16_t kStripBytes = 0x00C0;
constexpr uint8_t kChannel7 = 0x80;

// Strip k's set-up: its source in A1T7, its VRAM address in X.
void Strip(Routine& k, unsigned strip) {
  k.rep(0x20);
  k.ldx(imm(uint16_t(FigureTileBuffer + strip * kRowPitch)));
  k.stx(A1T7L);
  k.lda(kFigureVram);
  k.clc();
  k.adc(imm(uint16_t(strip * kStripVramStep)));
  k.tax();
}

RoutineResult Dma_UploadTilemapRowsLong(Routine& k, uint16_t) {
  KIT_BLOCK(0xF7FE);  // JSR Dma_UploadTilemapRows (bank $80)
  KIT_JSR(0xF7FE, kDma_UploadTilemapRows_FastRom);
  KIT_BLOCK(0xF801);  // RTL
  return k.rtl(0xF801);
}

RoutineResult Dma_UploadTilemapRows(Routine& k, uint16_t) {
  KIT_BLOCK(0xF802);
  Strip(k, 0);
  KIT_JSR(0xF811, kDma_UploadVramC0);
  KIT_BLOCK(0xF814);
  Strip(k, 1);
  KIT_JSR(0xF823, kDma_UploadVramC0);
  KIT_BLOCK(0xF826);
  Strip(k, 2);
  KIT_JSR(0xF835, kDma_UploadVramC0);
  KIT_BLOCK(0xF838);
  Strip(k, 3);
  KIT_JSR(0xF847, kDma_UploadVramC0);
  KIT_BLOCK(0xF84A);  // strip 4, on into the DMA step
  Strip(k, 4);
  return k.jump(0xF858, kDma_UploadVramC0);
}

RoutineResult Dma_UploadVramC0(Routine& k, uint16_t) {
  KIT_BLOCK(0xF859);  // channel 7: $C0 bytes from bank $00 to VMDATA at X
  k.sep(0x20);
  k.stx(VMADDL);
  k.stz(A1B7);
  k.ldx(imm(kStripBytes));
  k.stx(DAS7L);
  k.lda(imm(0x18));
  k.sta(BBAD7);
  k.lda(imm(0x01));
  k.sta(DMAP7);
  k.lda(imm(kChannel7));
  k.sta(MDMAEN);
  return k.rts(0xF876);
}

}  // namespace

KIT_FAMILY_DEFINE(MENU_FIGURE_UPLOAD)
