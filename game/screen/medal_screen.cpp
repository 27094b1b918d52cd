// The medal award screen (see medal_screen.h; listing: medal_screen.asm).
//
// One body: the set-up in forced blank, then the pass loop. A pass begins
// at $B004 (its first wait) and ends at $AFF6 (its last wait and the button
// test); the wrap pass and the pass that fetches the medal's new tiles
// join the loop's tail from their own places.
#include "game/screen/medal_screen.h"

#include "game/memory_map.h"
#include "game/menu/figure_upload.h"
#include "game/menu/pad_latch.h"
#include "game/resources/loaders.h"
#include "game/rom_tables.h"
#include "game/screen/cutscene_cues.h"
#include "game/screen/cutscene_setup.h"
#include "game/screen/frame_decoder.h"
#include "game/screen/medal_screen_listing.h"
#include "game/screen/ppu_fades.h"

using namespace kit;

KIT_LISTING(listing::screen_medal_screen);

// Callees that are not native yet, each at its own address.
namespace {
// $83:9EB4: X = the current profile's offset in SaveTourMedals.
constexpr const RoutineVariants& kIndex_TierMedal = kThroughTable<0x839EB4>;
// $80:B6BA: Z clear when a button is held on either pad.
constexpr const RoutineVariants& kInput_IsAnyButtonHeldL = kThroughTable<0x80B6BA>;
}  // namespace

namespace {

constexpr Dp kFigureVram = dp(0x0A);     // DP $0A-$0B: where Dma_UploadTilemapRowsLong puts the rows
constexpr Dp kFirstFrameNo = dp(0x36);   // DP $36-$37: the figure's first frame number
constexpr uint16_t kFigureRows = 0x7000;  // the second sprite tile page
constexpr uint16_t kFirstFrame = 0x1340;
constexpr uint16_t kStartStep = 0xFFFB;  // the medal waits five passes
constexpr uint16_t kFrameWrap = 0x003A;  // the figure's step after 57 ...
constexpr uint16_t kFrameAgain = 0x002B;  // ... is 43 again
constexpr uint16_t kTileStep = 0x0026;   // the step of the new tiles, the first height
constexpr uint16_t kSecondCue = 0x0030;
constexpr uint16_t kFallSteps = 0x001A;  // steps 0-25 drop the medal 4 lines each
constexpr uint8_t kGround = 0x71;        // Y of the heights' zero
constexpr uint16_t kTileBlockBytes = 0x1000;
constexpr uint8_t kMedalTile = 0x84;
constexpr uint8_t kMedalAttr = 0x10;

// The medal's 4 KB tile block from `source` to VRAM word `vram` by DMA
// channel 7 (two registers to VMDATA).
void MedalTileBlock(Routine& k, uint16_t vram, uint32_t source) {
  k.ldx(imm(vram));
  k.stx(VMADDL);
  k.lda(imm(0x01));
  k.sta(DMAP7);
  k.lda(imm(0x18));
  k.sta(BBAD7);
  k.ldx(imm(uint16_t(source)));
  k.stx(A1T7L);
  k.lda(imm(uint8_t(source >> 16)));
  k.sta(A1B7);
  k.ldx(imm(kTileBlockBytes));
  k.stx(DAS7L);
  k.lda(imm(0x80));
  k.sta(MDMAEN);
}

RoutineResult Award_ShowMedal(Routine& k, uint16_t) {
  KIT_BLOCK(0xAEF6);  // fade out; the cutscene screen's set-up
  k.sep(0x20);
  KIT_JSR(0xAEF8, kPpu_FadeOut);
  KIT_BLOCK(0xAEFB);
  KIT_JSR(0xAEFB, kCutscene_InitScreenB);
  KIT_BLOCK(0xAEFE);  // mode 2, BG1, BG2 and sprites, no vertical scroll
  k.lda(imm(0x02));
  k.sta(BGMODE);
  k.lda(imm(0x13));
  k.sta(TM);
  k.stz(BG1VOFS);
  k.stz(BG1VOFS);
  k.stz(BG2VOFS);
  k.stz(BG2VOFS);
  KIT_BLOCK(0xAF14);  // the medal's palette and the player's
  KIT_JSL(0xAF14, kIndex_TierMedal);
  KIT_BLOCK(0xAF18);
  k.lda(lngx(SaveTourMedals));
  k.clc();
  k.adc(imm(0x1F));
  k.ldx(imm(0x0080));
  KIT_JSL(0xAF22, kRes_LoadToCgram);
  KIT_BLOCK(0xAF26);
  k.lda(SaveP1Profile);
  k.clc();
  k.adc(imm(0x06));
  k.ldx(imm(0x0090));
  KIT_JSL(0xAF30, kRes_LoadToCgram);
  KIT_BLOCK(0xAF34);  // BG1: map (twice) and tiles
  k.ldx(imm(0x0000));
  k.stx(ResTileAttr);
  k.lda(imm(0x53));
  k.ldx(imm(0x0000));
  KIT_JSL(0xAF3E, kRes_LoadToVramAddHigh);
  KIT_BLOCK(0xAF42);
  k.lda(imm(0x53));
  k.ldx(imm(0x0000));
  KIT_JSL(0xAF47, kRes_LoadToVram);
  KIT_BLOCK(0xAF4B);
  k.lda(imm(0x54));
  k.ldx(imm(0x3000));
  KIT_JSL(0xAF50, kRes_LoadToVram);
  KIT_BLOCK(0xAF54);  // sprite sizes; BG2: map with palette 1 and priority, tiles, palette
  k.sep(0x20);
  k.lda(imm(0xA3));
  k.sta(OBSEL);
  k.ldx(imm(0x0024));
  k.stx(ResTileAttr);
  k.lda(imm(0x66));
  k.ldx(imm(0x1000));
  KIT_JSL(0xAF65, kRes_LoadToVramAddHigh);
  KIT_BLOCK(0xAF69);
  k.lda(imm(0x65));
  k.ldx(imm(0x2000));
  KIT_JSL(0xAF6E, kRes_LoadToVram);
  KIT_BLOCK(0xAF72);
  k.lda(imm(0x3B));
  k.ldx(imm(0x0010));
  KIT_JSL(0xAF77, kRes_LoadToCgram);
  KIT_BLOCK(0xAF7B);  // the background palette by the medal; the sprite tiles
  KIT_JSL(0xAF7B, kIndex_TierMedal);
  KIT_BLOCK(0xAF7F);
  k.lda(lngx(SaveTourMedals));
  k.clc();
  k.adc(imm(0x54));
  k.ldx(imm(0x0000));
  KIT_JSL(0xAF89, kRes_LoadToCgram);
  KIT_BLOCK(0xAF8D);
  k.lda(imm(0x5C));
  k.ldx(imm(0x6000));
  KIT_JSL(0xAF92, kRes_LoadToVram);
  KIT_BLOCK(0xAF96);  // sprites 0 and 1 from the ROM
  k.sep(0x20);
  k.ldx(imm(0x0000));
  k.ldy(imm(0x0007));
  KIT_BLOCK(0xAF9E);
  k.lda(lngx(MedalSprites));
  k.sta(abx(MenuOamBuffer));
  k.inx();
  k.dey();
  KIT_BPL(0xAF9E);
  KIT_BLOCK(0xAFA9);  // sizes and X bit 8; to OAM
  k.lda(imm(0x58));
  k.sta(MenuSpriteHigh(0));
  k.lda(imm(0x55));
  k.sta(MenuSpriteHigh(116));
  k.sta(MenuSpriteHigh(124));
  KIT_JSL(0xAFB6, kInput_ReadPadsL);
  KIT_BLOCK(0xAFBA);  // the figure's first frame
  k.ldx(imm(uint16_t(AnimTileBuffer)));
  k.stx(AnimBufferBase);
  k.ldx(imm(kFirstFrame));
  k.stx(kFirstFrameNo);
  KIT_JSL(0xAFC4, kAnim_DecodeFrame_FastRom);
  KIT_BLOCK(0xAFC8);
  k.ldx(imm(kFigureRows));
  k.stx(kFigureVram);
  KIT_JSL(0xAFCD, kDma_UploadTilemapRowsLong);
  KIT_BLOCK(0xAFD1);  // the counters; fade in
  k.rep(0x20);
  k.lda(imm(0x0000));
  k.sta(SaveCutsceneFrame);
  k.lda(imm(kStartStep));
  k.sta(SaveMedalStep);
  k.sep(0x20);
  KIT_JSR(0xAFE3, kPpu_FadeIn);
  KIT_BLOCK(0xAFE6);
  KIT_BRA(0xB004);
  KIT_BLOCK(0xAFE8);  // the wrap pass: the figure back to 43, the medal to 38
  k.lda(imm(kTileStep));
  k.sta(SaveMedalStep);
  k.lda(imm(kFrameAgain));
  k.sta(SaveCutsceneFrame);
  KIT_BLOCK(0xAFF6);  // a pass's last wait, then the button test
  k.sep(0x20);
  KIT_JSR(0xAFF8, kPpu_WaitVBlank_FastRom);
  KIT_BLOCK(0xAFFB);
  KIT_JSL(0xAFFB, kInput_IsAnyButtonHeldL);
  KIT_BLOCK(0xAFFF);
  KIT_BEQ(0xB004);
  KIT_BLOCK(0xB001);
  KIT_JMP(0xB114);
  KIT_BLOCK(0xB004);  // a pass
  KIT_JSR(0xB004, kPpu_WaitVBlank_FastRom);
  KIT_BLOCK(0xB007);
  k.rep(0x20);
  k.lda(SaveCutsceneFrame);
  k.inc_a();
  k.cmp(imm(kFrameWrap));
  KIT_BEQ(0xAFE8);
  KIT_BLOCK(0xB013);  // the figure's next frame
  k.sta(SaveCutsceneFrame);
  k.and_(imm(0x00FF));
  k.asl_a();
  k.tax();
  k.lda(lngx(MedalFigureFrames));
  k.tax();
  k.lda(imm(uint16_t(AnimTileBuffer)));
  k.sta(AnimBufferBase);
  KIT_JSL(0xB026, kAnim_DecodeFrame_FastRom);
  KIT_BLOCK(0xB02A);  // the cue at steps 38 and 48
  k.rep(0x20);
  k.lda(SaveMedalStep);
  k.cmp(imm(kTileStep));
  KIT_BEQ(0xB03A);
  KIT_BLOCK(0xB035);
  k.cmp(imm(kSecondCue));
  KIT_BNE(0xB03D);
  KIT_BLOCK(0xB03A);
  KIT_JSR(0xB03A, kSnd_Play01);
  KIT_BLOCK(0xB03D);  // the medal's step
  k.lda(SaveMedalStep);
  k.inc_a();
  k.sta(SaveMedalStep);
  KIT_BMI(0xB062);
  KIT_BLOCK(0xB048);
  k.tax();
  k.cmp(imm(kFallSteps));
  KIT_BCS(0xB059);
  KIT_BLOCK(0xB04E);  // it drops
  k.sep(0x20);
  k.lda(MenuSpriteY(0));
  k.clc();
  k.adc(imm(0x04));
  k.sta(MenuSpriteY(0));
  KIT_BLOCK(0xB059);  // its picture
  k.sep(0x20);
  k.lda(lngx(MedalSpriteTiles));
  k.sta(MenuSpriteTile(0));
  KIT_BLOCK(0xB062);  // the second wait: the figure's rows, the sprites to OAM
  KIT_JSR(0xB062, kPpu_WaitVBlank_FastRom);
  KIT_BLOCK(0xB065);
  k.ldx(imm(kFigureRows));
  k.stx(kFigureVram);
  KIT_JSL(0xB06A, kDma_UploadTilemapRowsLong);
  KIT_BLOCK(0xB06E);
  KIT_JSL(0xB06E, kInput_ReadPadsL);
  KIT_BLOCK(0xB072);  // from step 38 on: the heights
  k.rep(0x20);
  k.lda(SaveMedalStep);
  KIT_BMI(0xB093);
  KIT_BLOCK(0xB07A);
  k.cmp(imm(kTileStep));
  KIT_BCC(0xB093);
  KIT_BLOCK(0xB07F);
  KIT_BEQ(0xB096);
  KIT_BLOCK(0xB081);  // sprites 0 and 1 at the step's height
  k.sep(0x21);
  k.sbc(imm(uint8_t(kTileStep)));
  k.tax();
  k.lda(imm(kGround));
  k.sec();
  k.sbc(lngx(MedalHeights));
  k.sta(MenuSpriteY(0));
  k.sta(MenuSpriteY(1));
  KIT_BLOCK(0xB093);
  KIT_JMP(0xAFF6);
  KIT_BLOCK(0xB096);  // step 38: the medal's new tiles, one block a frame
  k.pha();
  k.sep(0x20);
  KIT_JSR(0xB098, kPpu_WaitVBlank_FastRom);
  KIT_BLOCK(0xB09C);
  MedalTileBlock(k, 0x6000, MedalTileBlockA);
  KIT_JSR(0xB0C2, kPpu_WaitVBlank_FastRom);
  KIT_BLOCK(0xB0C5);
  k.sep(0x20);
  MedalTileBlock(k, 0x6800, MedalTileBlockB);
  k.ldx(imm(kFigureRows));
  k.stx(kFigureVram);
  KIT_JSL(0xB0F2, kDma_UploadTilemapRowsLong);
  KIT_BLOCK(0xB0F6);  // sprite 0's tile and attributes, in the buffer and in OAM
  k.ldx(imm(0x0001));
  k.stx(OAMADDL);
  k.lda(imm(kMedalAttr));
  k.xba();
  k.lda(imm(kMedalTile));
  k.sta(MenuSpriteTile(0));
  k.sta(OAMDATA);
  k.xba();
  k.sta(OAMDATA);
  KIT_JSR(0xB10B, kPpu_WaitVBlank_FastRom);
  KIT_BLOCK(0xB10E);
  k.rep(0x20);
  k.pla();
  KIT_JMP(0xB081);
  KIT_BLOCK(0xB114);  // a button: back to the menu screen
  k.sep(0x20);
  KIT_JSR(0xB116, kPpu_FadeOut);
  KIT_BLOCK(0xB119);
  KIT_JSR(0xB119, kMenu_InitScreenFull);
  KIT_BLOCK(0xB11C);
  KIT_JSR(0xB11C, kPpu_FadeIn);
  KIT_BLOCK(0xB11F);
  return k.rtl(0xB11F);
}

}  // namespace

KIT_FAMILY_DEFINE(SCREEN_MEDAL_SCREEN)
