// HDMA scroll wipes (see wipes.h; listing: wipes.asm).
//
// Both copies of each routine (bank $00 and its FastROM copy in bank $80)
// run one body; the callees are the copies in the same bank, except
// Vram_ClearRegions, which both reach by a long call.
#include "game/screen/wipes.h"

#include "game/memory_map.h"
#include "game/screen/menu_palettes.h"
#include "game/screen/uploads.h"
#include "game/screen/wipes_listing.h"

using namespace kit;

KIT_LISTING(listing::screen_wipes);

namespace {

// The table bytes the passes step (entry n of a table at 3(n-1)).
constexpr Abs kV1Lines = WipeVTable;
constexpr Abs kV1Scroll = ab(WipeVTable + 1);  // low byte only
constexpr Abs kV2Scroll = ab(WipeVTable + 4);  // low byte only
constexpr Abs kV3Lines = ab(WipeVTable + 6);
constexpr Abs kV3Scroll = ab(WipeVTable + 7);
constexpr Abs kV4Lines = ab(WipeVTable + 9);
constexpr Abs kV4Scroll = ab(WipeVTable + 10);
constexpr Abs kV5Scroll = ab(WipeVTable + 13);
constexpr Abs kV6Scroll = ab(WipeVTable + 16);
constexpr Abs kH1Lines = WipeHTable;
constexpr Abs kH2ScrollHigh = ab(WipeHTable + 5);
constexpr Abs kH3Lines = ab(WipeHTable + 6);
constexpr Abs kH3Scroll = ab(WipeHTable + 7);
constexpr Abs kH4Lines = ab(WipeHTable + 9);
constexpr Abs kH4Scroll = ab(WipeHTable + 10);
constexpr uint8_t kPasses = 0x38;                         // TransitionStep's start: 57 passes
constexpr uint8_t kBlankTilemap = 0x04;                   // Vram_ClearRegions: TilemapBuffer only
constexpr uint16_t kSecondMap = 0x0800;                   // the back map's second half

// $00:B12A (FastROM copy $80:B12A): queues the wipe sound; A and P kept.
constexpr const RoutineVariants& kSnd_PlayWipe = kThroughTable<0x00B12A>;
// $83:8B51: clears the areas A selects; A = 4 fills TilemapBuffer with the
// blank tile word and writes no VRAM.
constexpr const RoutineVariants& kVram_ClearRegions = kThroughTable<0x838B51>;
// $00:FAC9 (FastROM copy $80:FAC9): the menus' frame wait.
constexpr const RoutineVariants& kWaitVBlank = kThroughTable<0x00FAC9>;

RoutineResult Fx_HdmaWipeReveal(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x9F7C);
  KIT_RESUME(at, 0x9F95);
  KIT_RESUME(at, 0x9F98);
  KIT_RESUME(at, 0x9FB0);
  KIT_RESUME(at, 0x9FCB);
  KIT_RESUME(at, 0xA01A);
  KIT_BLOCK(0x9F6B);
  k.lda(imm(0x55));
  k.sta(MenuSpriteHigh(112));
  KIT_JSR(0x9F70, kSnd_PlayWipe);
  KIT_BLOCK(0x9F73);
  k.lda(imm(kBlankTilemap));
  KIT_JSL(0x9F75, kVram_ClearRegions);
  KIT_BLOCK(0x9F79);
  KIT_JSR(0x9F79, kWaitVBlank);
  KIT_BLOCK(0x9F7C);
  k.ldx(BgBackVramAddr);
  k.stx(TilemapVramAddr);
  KIT_JSR(0x9F80, kVram_UploadTilemap);
  KIT_BLOCK(0x9F83);
  k.rep(0x20);
  k.lda(BgBackVramAddr);
  k.clc();
  k.adc(imm(kSecondMap));
  k.sta(TilemapVramAddr);
  k.sep(0x20);
  KIT_JSR(0x9F8F, kVram_UploadTilemap);
  KIT_BLOCK(0x9F92);
  KIT_JSR(0x9F92, kGfx_UploadOverlayTilesB);
  KIT_BLOCK(0x9F95);
  KIT_JSR(0x9F95, kPal_UploadBgPalettes);
  KIT_BLOCK(0x9F98);
  k.rep(0x20);
  k.lda(BgBackVramAddr);
  k.clc();
  k.adc(imm(kSecondMap));
  k.sta(TilemapVramAddr);
  k.stz(kV3Scroll);
  k.stz(kV4Scroll);
  k.sep(0x20);
  KIT_JSR(0x9FAA, kVram_UploadTilemap);
  KIT_BLOCK(0x9FAD);
  KIT_JSR(0x9FAD, kWaitVBlank);
  KIT_BLOCK(0x9FB0);
  k.lda(imm(kPasses));
  k.sta(TransitionStep);
  k.lda(imm(0x00));
  k.sta(SlideSpeed);
  KIT_BLOCK(0x9FB8);  // a pass: the speed
  k.lda(TransitionStep);
  k.cmp(imm(0x31));
  KIT_BCC(0x9FC2);
  KIT_BLOCK(0x9FBE);
  k.inc(SlideSpeed);
  KIT_BRA(0x9FC8);
  KIT_BLOCK(0x9FC2);
  k.cmp(imm(0x19));
  KIT_BCS(0x9FC8);
  KIT_BLOCK(0x9FC6);
  k.dec(SlideSpeed);
  KIT_BLOCK(0x9FC8);
  KIT_JSR(0x9FC8, kWaitVBlank);
  KIT_BLOCK(0x9FCB);
  KIT_JSR(0x9FCB, kOam_Upload);
  KIT_BLOCK(0x9FCE);
  k.lda(SlideSpeed);
  KIT_BMI(0x9FE2);
  KIT_BLOCK(0x9FD2);  // H3 and H4 slide by the speed word
  k.rep(0x20);
  k.lda(kH3Scroll);
  k.sec();
  k.sbc(SlideSpeed);
  k.sta(kH3Scroll);
  k.sta(kH4Scroll);
  k.sep(0x20);
  KIT_BLOCK(0x9FE2);
  k.lda(kV1Lines);
  k.cmp(imm(0x01));
  KIT_BNE(0x9FEE);
  KIT_BLOCK(0x9FE9);
  k.stz(kH2ScrollHigh);
  KIT_BRA(0xA000);
  KIT_BLOCK(0x9FEE);
  k.dec(kV1Lines);
  k.dec(kH1Lines);
  k.inc(kH3Lines);
  k.inc(kV3Lines);
  k.inc(kV2Scroll);
  k.inc(kV1Scroll);
  KIT_BLOCK(0xA000);
  k.inc(kH4Lines);
  k.inc(kV4Lines);
  k.rep(0x20);
  k.dec(kV5Scroll);
  k.dec(kV6Scroll);
  k.sep(0x20);
  k.dec(TransitionStep);
  KIT_BMI(0xA017);
  KIT_BLOCK(0xA014);
  KIT_JMP(0x9FB8);
  KIT_BLOCK(0xA017);
  KIT_JSR(0xA017, kWaitVBlank);
  KIT_BLOCK(0xA01A);
  k.stz(HDMAEN);
  return k.rts(0xA01D);
}

RoutineResult Fx_HdmaWipeCover(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xA03D);
  KIT_BLOCK(0xA022);
  k.lda(imm(kPasses));
  k.sta(TransitionStep);
  k.lda(imm(0x00));
  k.sta(SlideSpeed);
  KIT_BLOCK(0xA02A);  // a pass: the speed
  k.lda(TransitionStep);
  k.cmp(imm(0x31));
  KIT_BCC(0xA034);
  KIT_BLOCK(0xA030);
  k.inc(SlideSpeed);
  KIT_BRA(0xA03A);
  KIT_BLOCK(0xA034);
  k.cmp(imm(0x19));
  KIT_BCS(0xA03A);
  KIT_BLOCK(0xA038);
  k.dec(SlideSpeed);
  KIT_BLOCK(0xA03A);
  KIT_JSR(0xA03A, kWaitVBlank);
  KIT_BLOCK(0xA03D);
  KIT_JSR(0xA03D, kOam_Upload);
  KIT_BLOCK(0xA040);
  k.lda(SlideSpeed);
  KIT_BMI(0xA054);
  KIT_BLOCK(0xA044);  // H3 and H4 slide back by the speed word
  k.rep(0x20);
  k.lda(kH3Scroll);
  k.clc();
  k.adc(SlideSpeed);
  k.sta(kH3Scroll);
  k.sta(kH4Scroll);
  k.sep(0x20);
  KIT_BLOCK(0xA054);
  k.lda(kV1Scroll);
  KIT_BEQ(0xA06B);
  KIT_BLOCK(0xA059);
  k.inc(kV1Lines);
  k.inc(kH1Lines);
  k.dec(kH3Lines);
  k.dec(kV3Lines);
  k.dec(kV2Scroll);
  k.dec(kV1Scroll);
  KIT_BLOCK(0xA06B);
  k.lda(kV4Lines);
  k.cmp(imm(0x40));
  KIT_BEQ(0xA082);
  KIT_BLOCK(0xA072);
  k.dec(kH4Lines);
  k.dec(kV4Lines);
  k.rep(0x20);
  k.inc(kV5Scroll);
  k.inc(kV6Scroll);
  k.sep(0x20);
  KIT_BLOCK(0xA082);
  k.dec(TransitionStep);
  KIT_BPL(0xA02A);
  KIT_BLOCK(0xA086);
  return k.rts(0xA086);
}

}  // namespace

KIT_FAMILY_DEFINE(SCREEN_WIPES)
