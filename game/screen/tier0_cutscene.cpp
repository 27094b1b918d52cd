// The tier-0 award cutscene (see tier0_cutscene.h; listing:
// tier0_cutscene.asm).
#include "game/screen/tier0_cutscene.h"

#include "game/memory_map.h"
#include "game/menu/figure_upload.h"
#include "game/resources/loaders.h"
#include "game/rom_tables.h"
#include "game/screen/cutscene_cues.h"
#include "game/screen/cutscene_setup.h"
#include "game/screen/frame_decoder.h"
#include "game/screen/ppu_fades.h"
#include "game/screen/tier0_cutscene_listing.h"
#include "game/screen/uploads.h"
#include "game/screen/vram_zero_fill.h"

using namespace kit;

// Plays a timed award scene from start to finish, then rebuilds the menu screen.
// Award_Tier0Cutscene calls Cutscene0_Main, which loads the screen between a fade-out and a
// fade-in, then runs the figure loop, the flash and the hold, each paced by vertical blank waits.
// SaveCutsceneFrame links the figure loop to Cutscene_DrawLoopFrameA, which turns it into a
// picture. Sprite changes go to the OAM shadow first and show at the next Oam_UploadLong.
KIT_LISTING(listing::screen_tier0_cutscene);

namespace {

constexpr Dp kPicture = DpScratch;       // DP $00: the fill word, then the picture number
constexpr Dp kFigureVram = dp(0x0A);     // DP $0A-$0B: where the figure's rows go
constexpr Dp kFirstFrameNo = dp(0x36);   // DP $36-$37
constexpr uint16_t kFigureRows = 0x7000;
constexpr uint16_t kPictures = 0x0017;   // 23 pictures, two frames each
constexpr uint16_t kFrames = 0x0083;     // 131 frames of the figure
constexpr uint16_t kFlashSteps = 0x000D;
constexpr uint16_t kHoldFrames = 0x0050;
constexpr uint16_t kPatchTile = 0x0064;

// The bank-$83 handler and its bank-$03 copy.
RoutineResult Award_Tier0Cutscene(Routine& k, uint16_t) {
  KIT_BLOCK(0x890F);
  // Cutscene0_Main exists in bank $83 only and ends in RTL, so both copies of this handler need
  // the long call.
  KIT_JSL(0x890F, kCutscene0_Main);
  KIT_BLOCK(0x8913);
  return k.rts(0x8913);
}

RoutineResult Cutscene_DrawLoopFrameA(Routine& k, uint16_t) {
  KIT_BLOCK(0xB79C);  // picture = (frame / 2) mod 23
  k.php();
  k.rep(0x20);
  k.lda(SaveCutsceneFrame);
  k.lsr_a();
  KIT_BLOCK(0xB7A4);
  // Takes the remainder by repeated subtraction: the last frame, 130, halves to 65, then 42, then
  // 19.
  k.cmp(imm(kPictures));
  KIT_BCC(0xB7AF);
  KIT_BLOCK(0xB7A9);
  k.sec();
  k.sbc(imm(kPictures));
  KIT_BRA(0xB7A4);
  KIT_BLOCK(0xB7AF);  // the cues on pictures 0 and 11
  k.sta(kPicture);
  // A picture lasts two frames, so its cue routine is called on both, such as frames 0 and 1 for
  // picture 0.
  k.cmp(imm(0x0000));
  KIT_BNE(0xB7B9);
  KIT_BLOCK(0xB7B6);
  KIT_JSR(0xB7B6, kSnd_Play12);
  KIT_BLOCK(0xB7B9);
  k.lda(kPicture);
  k.cmp(imm(0x000B));
  KIT_BNE(0xB7C3);
  KIT_BLOCK(0xB7C0);
  KIT_JSR(0xB7C0, kSnd_Play13);
  KIT_BLOCK(0xB7C3);  // frame = picture x 64
  k.lda(kPicture);
  for (int i = 0; i < 6; i++) k.asl_a();
  k.tax();
  k.sep(0x20);
  KIT_JSL(0xB7CE, kAnim_DecodeFrame_FastRom);
  KIT_BLOCK(0xB7D2);
  k.plp();
  return k.rts(0xB7D3);
}

// Resource `number` by `loader` to `target` (X), at the call site `site`.
#define LOAD(site, target, number, loader) \
  k.ldx(imm(uint16_t(target)));           \
  k.lda(imm(uint8_t(number)));            \
  KIT_JSL(site, loader)

RoutineResult Cutscene0_Main(Routine& k, uint16_t) {
  KIT_BLOCK(0xC49C);
  // The routine is entered with m = 0; the byte-wide loads and register writes below need an 8-bit
  // A.
  k.sep(0x20);
  KIT_JSR(0xC49E, kPpu_FadeOut);
  KIT_BLOCK(0xC4A1);
  KIT_JSR(0xC4A1, kCutscene_InitScreenA);
  KIT_BLOCK(0xC4A4);  // VRAM $7800-$7FFF zeroed; mode 2; the first palette
  zero_vram_2k_words(k, 0x7800);
  k.lda(imm(0x02));
  k.sta(BGMODE);
  k.lda(imm(0x13));
  k.sta(TM);
  // The scroll registers take two writes, low byte then high, so each is cleared twice.
  k.stz(BG1VOFS);
  k.stz(BG1VOFS);
  k.stz(BG2VOFS);
  k.stz(BG2VOFS);
  LOAD(0xC4E5, 0x0000, 0x57, kRes_LoadToCgram);
  KIT_BLOCK(0xC4E9);
  // The palette's resource number depends on the player's profile: profile 2 would load resource
  // 8.
  k.lda(SaveP1Profile);
  k.clc();
  k.adc(imm(0x06));
  k.ldx(imm(0x00C0));
  KIT_JSL(0xC4F3, kRes_LoadToCgram);
  KIT_BLOCK(0xC4F7);
  LOAD(0xC4FC, 0x00D0, 0x19, kRes_LoadToCgram);
  KIT_BLOCK(0xC500);
  LOAD(0xC505, 0x00E0, 0x40, kRes_LoadToCgram);
  KIT_BLOCK(0xC509);
  // X stays 0 after this store and doubles as the VRAM target of the load below.
  k.ldx(imm(0x0000));
  k.stx(ResTileAttr);
  k.lda(imm(0x53));
  KIT_JSL(0xC510, kRes_LoadToVramAddHigh);
  KIT_BLOCK(0xC514);
  LOAD(0xC519, 0x3000, 0x54, kRes_LoadToVram);
  KIT_BLOCK(0xC51D);
  k.ldx(imm(0x0024));
  k.stx(ResTileAttr);
  LOAD(0xC527, 0x1000, 0x52, kRes_LoadToVramAddHigh);
  KIT_BLOCK(0xC52B);
  LOAD(0xC530, 0x2000, 0x4C, kRes_LoadToVram);
  KIT_BLOCK(0xC534);
  LOAD(0xC539, 0x0010, 0x3C, kRes_LoadToCgram);
  KIT_BLOCK(0xC53D);
  k.lda(imm(0xA3));
  k.sta(OBSEL);
  LOAD(0xC547, 0x6000, 0x60, kRes_LoadToVram);
  KIT_BLOCK(0xC54B);  // sprites 0-7
  k.sep(0x20);
  // Y runs from $1F to 0, copying 32 bytes: eight sprites of four bytes.
  k.ldx(imm(0x0000));
  k.ldy(imm(0x001F));
  KIT_BLOCK(0xC553);
  k.lda(lngx(Cutscene0Sprites));
  k.sta(abx(MenuOamBuffer));
  k.inx();
  k.dey();
  KIT_BPL(0xC553);
  KIT_BLOCK(0xC55E);
  // Each high-table byte holds two bits per sprite, X bit 8 and size, lowest sprite first. $68
  // sets the size bit of sprites 1 and 2 and X bit 8 of sprite 3; $55 sets X bit 8 of all four.
  k.lda(imm(0x68));
  k.sta(MenuSpriteHigh(0));
  k.lda(imm(0x55));
  k.sta(MenuSpriteHigh(4));
  k.sta(MenuSpriteHigh(116));
  k.sta(MenuSpriteHigh(124));
  KIT_JSL(0xC56E, kOam_UploadLong);
  KIT_BLOCK(0xC572);  // picture 0
  k.ldx(imm(uint16_t(AnimTileBuffer)));
  k.stx(AnimBufferBase);
  k.ldx(imm(0x0000));
  k.stx(kFirstFrameNo);
  KIT_JSL(0xC57C, kAnim_DecodeFrame_FastRom);
  KIT_BLOCK(0xC580);
  k.ldx(imm(kFigureRows));
  k.stx(kFigureVram);
  KIT_JSL(0xC585, kDma_UploadTilemapRowsLong);
  KIT_BLOCK(0xC589);
  k.rep(0x20);
  k.lda(imm(0x0000));
  k.sta(SaveCutsceneFrame);
  k.sep(0x20);
  KIT_JSR(0xC594, kPpu_FadeIn);
  KIT_BLOCK(0xC597);  // a frame of the figure
  // The loop comes back with a 16-bit A, and DEC must touch only sprite 1's X byte, not the Y byte
  // after it.
  k.sep(0x20);
  k.dec(MenuSpriteX(1));
  KIT_JSR(0xC59C, kPpu_WaitVBlank_FastRom);
  KIT_BLOCK(0xC59F);
  // The rows sent here were decoded on the previous pass, or before the fade-in for the first one,
  // so the short blank is spent on transfers and decoding follows them.
  k.ldx(imm(kFigureRows));
  k.stx(kFigureVram);
  KIT_JSL(0xC5A4, kDma_UploadTilemapRowsLong);
  KIT_BLOCK(0xC5A8);
  KIT_JSL(0xC5A8, kOam_UploadLong);
  KIT_BLOCK(0xC5AC);
  k.rep(0x20);
  k.lda(imm(uint16_t(AnimTileBuffer)));
  k.sta(AnimBufferBase);
  KIT_JSR(0xC5B3, kCutscene_DrawLoopFrameA);
  KIT_BLOCK(0xC5B6);
  k.lda(SaveCutsceneFrame);
  k.inc_a();
  k.sta(SaveCutsceneFrame);
  k.cmp(imm(kFrames));
  KIT_BCC(0xC597);
  KIT_BLOCK(0xC5C4);
  k.sep(0x20);
  KIT_JSR(0xC5C6, kSnd_Play1A);
  KIT_BLOCK(0xC5C9);  // the flash
  // $69 differs from $68 only in sprite 0's X bit 8; clearing the next byte brings sprites 4-7
  // back to X below 256.
  k.lda(imm(0x69));
  k.sta(MenuSpriteHigh(0));
  k.stz(MenuSpriteHigh(4));
  k.stz(CGWSEL);
  k.lda(imm(0x33));
  // Adds the fixed colour to BG1, BG2, sprites and backdrop.
  k.sta(CGADSUB);
  k.ldx(imm(0x0000));
  k.ldy(imm(kFlashSteps));
  KIT_BLOCK(0xC5DF);
  // Y is the step, 13 down to 0, and X the offset into the colour table, three bytes a step: step
  // 8 reads from offset 15.
  k.phy();
  k.phx();
  KIT_JSR(0xC5E1, kPpu_WaitVBlank_FastRom);
  KIT_BLOCK(0xC5E4);
  KIT_JSL(0xC5E4, kOam_UploadLong);
  KIT_BLOCK(0xC5E8);
  k.plx();
  k.lda(imm(0x13));
  k.sta(TM);
  k.cpy(imm(0x0006));
  KIT_BEQ(0xC5F8);
  KIT_BLOCK(0xC5F3);
  k.cpy(imm(0x000C));
  KIT_BNE(0xC606);
  KIT_BLOCK(0xC5F8);
  k.lda(imm(0x40));
  for (unsigned n = 4; n < 8; n++) k.sta(MenuSpriteTile(n));
  KIT_BLOCK(0xC606);
  k.cpy(imm(0x000A));
  KIT_BNE(0xC619);
  KIT_BLOCK(0xC60B);
  k.lda(imm(0x44));
  for (unsigned n = 4; n < 8; n++) k.sta(MenuSpriteTile(n));
  KIT_BLOCK(0xC619);
  k.cpy(imm(0x0008));
  KIT_BNE(0xC668);
  KIT_BLOCK(0xC61E);  // step 8: backdrop only, the tilemap patches, sprites 8 and 9
  // The next step writes $13 to TM again, so the layers are off for one step only.
  k.stz(TM);
  k.lda(imm(0x65));
  k.sta(MenuSpriteHigh(0));
  k.phx();
  // The two rows are 32 words apart, one tilemap line. X is 16 bits wide, so each store fills a
  // whole VRAM word.
  for (uint16_t row : {uint16_t(0x124E), uint16_t(0x126E)}) {
    k.ldx(imm(row));
    k.stx(VMADDL);
    k.ldx(imm(kPatchTile));
    for (int i = 0; i < 4; i++) k.stx(VMDATAL);
  }
  k.ldx(imm(0x0020));
  // This reuses Y as a byte count; the step number is still on the stack and PLY brings it back.
  k.ldy(imm(0x0007));
  KIT_BLOCK(0xC657);
  k.lda(lngx(Cutscene0Sprites));
  k.sta(abx(MenuOamBuffer));
  k.inx();
  k.dey();
  KIT_BPL(0xC657);
  KIT_BLOCK(0xC662);
  k.lda(imm(0x50));
  // $50 clears X bit 8 for sprites 8 and 9 and sets it for 10 and 11.
  k.sta(MenuSpriteHigh(8));
  k.plx();
  KIT_BLOCK(0xC668);
  k.cpy(imm(0x0004));
  KIT_BNE(0xC672);
  KIT_BLOCK(0xC66D);
  k.lda(imm(0x55));
  k.sta(MenuSpriteHigh(4));
  KIT_BLOCK(0xC672);  // the step's colour triple
  k.lda(lngx(Cutscene0FixedColours));
  k.sta(COLDATA);
  k.lda(lngx(Cutscene0FixedColours + 1));
  k.sta(COLDATA);
  k.lda(lngx(Cutscene0FixedColours + 2));
  k.sta(COLDATA);
  k.inx();
  k.inx();
  k.inx();
  k.ply();
  k.dey();
  // The loop body is longer than a branch can reach backwards, hence the JMP.
  KIT_BMI(0xC691);
  KIT_BLOCK(0xC68E);
  KIT_JMP(0xC5DF);
  KIT_BLOCK(0xC691);  // the hold
  // The count stays in Y across the wait, so this loop relies on that call keeping Y.
  k.ldy(imm(kHoldFrames));
  KIT_BLOCK(0xC694);
  KIT_JSR(0xC694, kPpu_WaitVBlank_FastRom);
  KIT_BLOCK(0xC697);
  k.dey();
  KIT_BPL(0xC694);
  KIT_BLOCK(0xC69A);
  KIT_JSR(0xC69A, kPpu_FadeOut);
  KIT_BLOCK(0xC69D);
  KIT_JSR(0xC69D, kMenu_InitScreenFull);
  KIT_BLOCK(0xC6A0);
  KIT_JSR(0xC6A0, kPpu_FadeIn);
  KIT_BLOCK(0xC6A3);
  return k.rtl(0xC6A3);
}

#undef LOAD

}  // namespace

KIT_FAMILY_DEFINE(SCREEN_TIER0_CUTSCENE)
