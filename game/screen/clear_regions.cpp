// The screen-region clearing (see clear_regions.h; listing:
// clear_regions.asm).
#include "game/screen/clear_regions.h"

#include "game/memory_map.h"
#include "game/screen/clear_regions_listing.h"

using namespace kit;

KIT_LISTING(listing::screen_clear_regions);

namespace {

constexpr uint16_t kEmptyCell = 0x004C;  // tile $04C, no attribute bits
constexpr uint16_t kBufferWords = TilemapBufferSize / 2;
constexpr Dp kFillByte = DpScratch;  // DP $00: the DMA's fixed source
constexpr uint16_t kArea0 = 0x0000, kArea1 = 0x1000, kArea5 = 0x1400;
constexpr uint16_t kFillBytes = 0x07FF;  // one byte short of 2 KB
constexpr uint8_t kToVmdata = 0x18;      // BBAD: VMDATAL
constexpr uint8_t kFixedTwoRegs = 0x09;  // DMAP: fixed A-bus address, mode 1
constexpr uint8_t kChannel7 = 0x80;
// $80:FAC5 WaitVBlankLong (game/menu/frame_wait.h), reached through the
// table as the screen families reach the frame wait, so that whatever
// serves that address (a test's stand-in too) runs.
constexpr const RoutineVariants& kWaitVBlankLong = kThroughTable<0x80FAC5>;

RoutineResult Vram_ClearRegions(Routine& k, uint16_t) {
  KIT_BLOCK(0x8B51);  // bit 0
  k.lsr_a();
  KIT_BCS(0x8B77);
  KIT_BLOCK(0x8B54);  // bit 1
  k.lsr_a();
  KIT_BCS(0x8B82);
  KIT_BLOCK(0x8B57);  // bit 2
  k.lsr_a();
  KIT_BCC(0x8B71);
  KIT_BLOCK(0x8B5A);  // the buffer, mask kept on the stack
  k.pha();
  k.rep(0x20);
  k.lda(imm(kEmptyCell));
  k.ldx(imm(TilemapBuffer));
  k.ldy(imm(uint16_t(kBufferWords - 1)));
  KIT_BLOCK(0x8B66);  // one word
  k.sta(abx(0x0000));
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x8B66);
  KIT_BLOCK(0x8B6E);
  k.sep(0x20);
  k.pla();
  KIT_BLOCK(0x8B71);  // bits 3 and 4 out, bit 5
  k.lsr_a();
  k.lsr_a();
  k.lsr_a();
  KIT_BCS(0x8B8D);
  KIT_BLOCK(0x8B76);
  return k.rtl(0x8B76);
  KIT_BLOCK(0x8B77);  // the area at $0000
  k.ldx(imm(kArea0));
  k.stx(VMADDL);
  KIT_JSR(0x8B7D, kVram_FillBlank2K);
  KIT_BLOCK(0x8B80);
  KIT_BRA(0x8B54);
  KIT_BLOCK(0x8B82);  // the area at $1000
  k.ldx(imm(kArea1));
  k.stx(VMADDL);
  KIT_JSR(0x8B88, kVram_FillBlank2K);
  KIT_BLOCK(0x8B8B);
  KIT_BRA(0x8B57);
  KIT_BLOCK(0x8B8D);  // the area at $1400
  k.ldx(imm(kArea5));
  k.stx(VMADDL);
  KIT_JSR(0x8B93, kVram_FillBlank2K);
  KIT_BLOCK(0x8B96);
  return k.rtl(0x8B96);
}

RoutineResult Vram_FillBlank2K(Routine& k, uint16_t) {
  KIT_BLOCK(0x8B9D);  // A kept; the frame wait
  k.pha();
  KIT_JSL(0x8B9E, kWaitVBlankLong);
  KIT_BLOCK(0x8BA2);  // channel 7: 2047 copies of DP $00
  k.ldx(imm(kEmptyCell));
  k.stx(kFillByte);
  k.ldx(imm(0x0000));
  k.stx(A1T7L);
  k.lda(imm(0x00));
  k.sta(A1B7);
  k.ldx(imm(kFillBytes));
  k.stx(DAS7L);
  k.lda(imm(kToVmdata));
  k.sta(BBAD7);
  k.lda(imm(kFixedTwoRegs));
  k.sta(DMAP7);
  k.lda(imm(kChannel7));
  k.sta(MDMAEN);
  k.pla();
  return k.rts(0x8BC8);
}

}  // namespace

KIT_FAMILY_DEFINE(SCREEN_CLEAR_REGIONS)
