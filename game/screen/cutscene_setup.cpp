// The award and cutscene screen set-up (see cutscene_setup.h; listing:
// cutscene_setup.asm).
//
// Cutscene_InitScreenA and Cutscene_InitScreenB are one sequence at two
// addresses: each has its own body, as each has its own blocks.
#include "game/screen/cutscene_setup.h"

#include "game/memory_map.h"
#include "game/menu/menu_nmi.h"
#include "game/resources/loaders.h"
#include "game/rom_tables.h"
#include "game/screen/clear_regions.h"
#include "game/screen/cutscene_setup_listing.h"
#include "game/screen/player_palette.h"
#include "game/screen/ppu_fades.h"
#include "game/screen/sprite_helpers.h"
#include "game/screen/uploads.h"

using namespace kit;

KIT_LISTING(listing::screen_cutscene_setup);

// Callees that are not native yet, each at its own address.
namespace {
// $82:807E: sound-data block X to the sound processor.
constexpr const RoutineVariants& kSnd_UploadBlockLong = kThroughTable<0x82807E>;
// $82:82A5: the blocks of the list at $03:X.
constexpr const RoutineVariants& kSnd_UploadBlockListLong = kThroughTable<0x8282A5>;
// $82:8000: command word A into the sound command ring.
constexpr const RoutineVariants& kSnd_QueueCommand = kThroughTable<0x828000>;
// $82:8035: the next queued command to the sound processor.
constexpr const RoutineVariants& kSnd_SendQueuedCommand = kThroughTable<0x828035>;
}  // namespace

namespace {

constexpr uint16_t kSetupWordA = 0x003E;
constexpr uint16_t kSetupWordB = 0x8000;
constexpr Dp kFillByte = DpScratch;          // DP $00-$01: the DMA's fixed source, $0000
constexpr Dp kPanelScrollWord = dp(0x92);    // the word after PanelScrollX (inside DecompWork)
constexpr Dp kDp7C = dp(0x7C);
constexpr Dp kDp7E = dp(0x7E);
constexpr uint16_t kSpriteVram = 0x7000;      // VRAM words $7000-$77FF
constexpr uint16_t kSpriteVramBytes = 0x1000;
constexpr uint8_t kClearTilemap = 0x04;       // Vram_ClearRegions: TilemapBuffer only
constexpr uint16_t kFrontMap = 0x1000;
constexpr uint16_t kBackMap = 0x1400;
constexpr uint8_t kProfilePalettes = 0x06;    // profile n's palette is resource 6 + n

RoutineResult Cutscene_InitScreenA(Routine& k, uint16_t) {
  KIT_BLOCK(0xA507);  // the sound data: three blocks
  k.rep(0x30);
  k.lda(imm(kSetupWordA));
  k.sta(SoundSetupWordA);
  k.lda(imm(kSetupWordB));
  k.sta(SoundSetupWordB);
  k.rep(0x10);
  k.ldx(imm(0x0033));
  KIT_JSL(0xA51A, kSnd_UploadBlockLong);
  KIT_BLOCK(0xA51E);
  k.rep(0x10);
  k.ldx(imm(0x0037));
  KIT_JSL(0xA523, kSnd_UploadBlockLong);
  KIT_BLOCK(0xA527);
  k.rep(0x10);
  k.ldx(imm(0x003C));
  KIT_JSL(0xA52C, kSnd_UploadBlockLong);
  KIT_BLOCK(0xA530);  // the block list
  k.rep(0x10);
  k.ldx(imm(0xFC15));
  KIT_JSL(0xA535, kSnd_UploadBlockListLong);
  KIT_BLOCK(0xA539);  // three commands
  k.lda(imm(0x08FF));
  KIT_JSL(0xA53C, kSnd_QueueCommand);
  KIT_BLOCK(0xA540);
  k.lda(imm(0x074F));
  KIT_JSL(0xA543, kSnd_QueueCommand);
  KIT_BLOCK(0xA547);
  k.lda(imm(0x0102));
  KIT_JSL(0xA54A, kSnd_QueueCommand);
  KIT_BLOCK(0xA54E);  // sent at once, five times
  KIT_JSL(0xA54E, kSnd_SendQueuedCommand);
  KIT_BLOCK(0xA552);
  KIT_JSL(0xA552, kSnd_SendQueuedCommand);
  KIT_BLOCK(0xA556);
  KIT_JSL(0xA556, kSnd_SendQueuedCommand);
  KIT_BLOCK(0xA55A);
  KIT_JSL(0xA55A, kSnd_SendQueuedCommand);
  KIT_BLOCK(0xA55E);
  KIT_JSL(0xA55E, kSnd_SendQueuedCommand);
  KIT_BLOCK(0xA562);  // SaveFlags: bit 7 off, bit 8 on; a frame
  k.lda(SaveFlags);
  k.and_(imm(0xFF7F));
  k.ora(imm(0x0100));
  k.sta(SaveFlags);
  k.sep(0x20);
  KIT_JSR(0xA572, kPpu_WaitVBlank_FastRom);
  KIT_BLOCK(0xA575);  // NMI off; VRAM $7000-$77FF zeroed; the tilemap buffer
  k.lda(imm(0x01));
  k.sta(NMITIMEN);
  k.ldx(imm(kSpriteVram));
  k.stx(VMADDL);
  k.ldx(imm(0x0000));
  k.stx(kFillByte);
  k.stz(A1B7);
  k.stx(A1T7L);
  k.ldx(imm(kSpriteVramBytes));
  k.stx(DAS7L);
  k.lda(imm(0x18));
  k.sta(BBAD7);
  k.lda(imm(0x09));
  k.sta(DMAP7);
  k.lda(imm(0x80));
  k.sta(MDMAEN);
  k.lda(imm(kClearTilemap));
  KIT_JSL(0xA5A2, kVram_ClearRegions);
  KIT_BLOCK(0xA5A6);  // scroll state, registers; the sprite loop set up
  k.ldx(imm(0x0000));
  k.stx(kPanelScrollWord);
  k.stx(PanelScrollX);
  k.stz(kDp7C);
  k.stz(kDp7E);
  k.ldx(imm(kFrontMap));
  k.stx(BgFrontVramAddr);
  k.ldx(imm(kBackMap));
  k.stx(BgBackVramAddr);
  k.stz(BG1HOFS);
  k.stz(BG1HOFS);
  k.stz(BG2HOFS);
  k.stz(BG2HOFS);
  k.lda(imm(0x13));
  k.sta(TM);
  k.stz(CGWSEL);
  k.stz(CGADSUB);
  k.ldx(imm(0x0000));
  k.ldy(imm(0x007F));
  k.lda(imm(0x01));
  KIT_BLOCK(0xA5DA);  // every sprite hidden
  k.sta(abx(MenuSpriteX(0)));
  k.sta(abx(MenuSpriteY(0)));
  k.stz(abx(MenuSpriteTile(0)));
  k.stz(abx(MenuSpriteAttr(0)));
  k.inx();
  k.inx();
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0xA5DA);
  KIT_BLOCK(0xA5ED);  // the high table: X bit 8 set, small
  k.lda(imm(0x55));
  k.ldy(imm(0x001F));
  KIT_BLOCK(0xA5F2);
  k.sta(aby(MenuOamHighTable));
  k.dey();
  KIT_BPL(0xA5F2);
  KIT_BLOCK(0xA5F8);  // palette $22 from colour $90
  k.ldx(imm(0x0090));
  k.lda(imm(0x22));
  KIT_JSL(0xA5FD, kRes_LoadToCgram);
  KIT_BLOCK(0xA601);  // the profile's palette, from where the loader left X
  k.lda(MenuP1Profile);
  k.clc();
  k.adc(imm(kProfilePalettes));
  KIT_JSL(0xA607, kRes_LoadToCgram);
  KIT_BLOCK(0xA60B);
  return k.rts(0xA60B);
}

RoutineResult Cutscene_InitScreenB(Routine& k, uint16_t) {
  KIT_BLOCK(0xA614);  // the sound data: three blocks
  k.rep(0x30);
  k.lda(imm(kSetupWordA));
  k.sta(SoundSetupWordA);
  k.lda(imm(kSetupWordB));
  k.sta(SoundSetupWordB);
  k.rep(0x10);
  k.ldx(imm(0x0032));
  KIT_JSL(0xA627, kSnd_UploadBlockLong);
  KIT_BLOCK(0xA62B);
  k.rep(0x10);
  k.ldx(imm(0x0034));
  KIT_JSL(0xA630, kSnd_UploadBlockLong);
  KIT_BLOCK(0xA634);
  k.rep(0x10);
  k.ldx(imm(0x003A));
  KIT_JSL(0xA639, kSnd_UploadBlockLong);
  KIT_BLOCK(0xA63D);  // the block list
  k.rep(0x10);
  k.ldx(imm(0xFAD5));
  KIT_JSL(0xA642, kSnd_UploadBlockListLong);
  KIT_BLOCK(0xA646);  // three commands
  k.lda(imm(0x08FF));
  KIT_JSL(0xA649, kSnd_QueueCommand);
  KIT_BLOCK(0xA64D);
  k.lda(imm(0x074F));
  KIT_JSL(0xA650, kSnd_QueueCommand);
  KIT_BLOCK(0xA654);
  k.lda(imm(0x0102));
  KIT_JSL(0xA657, kSnd_QueueCommand);
  KIT_BLOCK(0xA65B);  // sent at once, five times
  KIT_JSL(0xA65B, kSnd_SendQueuedCommand);
  KIT_BLOCK(0xA65F);
  KIT_JSL(0xA65F, kSnd_SendQueuedCommand);
  KIT_BLOCK(0xA663);
  KIT_JSL(0xA663, kSnd_SendQueuedCommand);
  KIT_BLOCK(0xA667);
  KIT_JSL(0xA667, kSnd_SendQueuedCommand);
  KIT_BLOCK(0xA66B);
  KIT_JSL(0xA66B, kSnd_SendQueuedCommand);
  KIT_BLOCK(0xA66F);  // SaveFlags: bit 7 off, bit 8 on; a frame
  k.lda(SaveFlags);
  k.and_(imm(0xFF7F));
  k.ora(imm(0x0100));
  k.sta(SaveFlags);
  k.sep(0x20);
  KIT_JSR(0xA67F, kPpu_WaitVBlank_FastRom);
  KIT_BLOCK(0xA682);  // NMI off; VRAM $7000-$77FF zeroed; the tilemap buffer
  k.lda(imm(0x01));
  k.sta(NMITIMEN);
  k.ldx(imm(kSpriteVram));
  k.stx(VMADDL);
  k.ldx(imm(0x0000));
  k.stx(kFillByte);
  k.stz(A1B7);
  k.stx(A1T7L);
  k.ldx(imm(kSpriteVramBytes));
  k.stx(DAS7L);
  k.lda(imm(0x18));
  k.sta(BBAD7);
  k.lda(imm(0x09));
  k.sta(DMAP7);
  k.lda(imm(0x80));
  k.sta(MDMAEN);
  k.lda(imm(kClearTilemap));
  KIT_JSL(0xA6AF, kVram_ClearRegions);
  KIT_BLOCK(0xA6B3);  // scroll state, registers; the sprite loop set up
  k.ldx(imm(0x0000));
  k.stx(kPanelScrollWord);
  k.stx(PanelScrollX);
  k.stz(kDp7C);
  k.stz(kDp7E);
  k.ldx(imm(kFrontMap));
  k.stx(BgFrontVramAddr);
  k.ldx(imm(kBackMap));
  k.stx(BgBackVramAddr);
  k.stz(BG1HOFS);
  k.stz(BG1HOFS);
  k.stz(BG2HOFS);
  k.stz(BG2HOFS);
  k.lda(imm(0x13));
  k.sta(TM);
  k.stz(CGWSEL);
  k.stz(CGADSUB);
  k.ldx(imm(0x0000));
  k.ldy(imm(0x007F));
  k.lda(imm(0x01));
  KIT_BLOCK(0xA6E7);  // every sprite hidden
  k.sta(abx(MenuSpriteX(0)));
  k.sta(abx(MenuSpriteY(0)));
  k.stz(abx(MenuSpriteTile(0)));
  k.stz(abx(MenuSpriteAttr(0)));
  k.inx();
  k.inx();
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0xA6E7);
  KIT_BLOCK(0xA6FA);  // the high table: X bit 8 set, small
  k.lda(imm(0x55));
  k.ldy(imm(0x001F));
  KIT_BLOCK(0xA6FF);
  k.sta(aby(MenuOamHighTable));
  k.dey();
  KIT_BPL(0xA6FF);
  KIT_BLOCK(0xA705);  // palette $22 from colour $90
  k.ldx(imm(0x0090));
  k.lda(imm(0x22));
  KIT_JSL(0xA70A, kRes_LoadToCgram);
  KIT_BLOCK(0xA70E);  // the profile's palette, from where the loader left X
  k.lda(MenuP1Profile);
  k.clc();
  k.adc(imm(kProfilePalettes));
  KIT_JSL(0xA714, kRes_LoadToCgram);
  KIT_BLOCK(0xA718);
  return k.rts(0xA718);
}

RoutineResult Menu_InitScreenFull(Routine& k, uint16_t) {
  KIT_BLOCK(0xA721);  // blank, NMI off; the menu's sound data
  k.sei();
  k.lda(imm(0x80));
  k.sta(INIDISP);
  k.stz(NMITIMEN);
  k.rep(0x30);
  k.lda(imm(kSetupWordA));
  k.sta(SoundSetupWordA);
  k.lda(imm(kSetupWordB));
  k.sta(SoundSetupWordB);
  k.rep(0x10);
  k.ldx(imm(0x0032));
  KIT_JSL(0xA73D, kSnd_UploadBlockLong);
  KIT_BLOCK(0xA741);
  k.rep(0x10);
  k.ldx(imm(0x0035));
  KIT_JSL(0xA746, kSnd_UploadBlockLong);
  KIT_BLOCK(0xA74A);
  k.rep(0x10);
  k.ldx(imm(0x0039));
  KIT_JSL(0xA74F, kSnd_UploadBlockLong);
  KIT_BLOCK(0xA753);
  k.rep(0x10);
  k.ldx(imm(uint16_t(MenuSoundBlockList)));
  KIT_JSL(0xA758, kSnd_UploadBlockListLong);
  KIT_BLOCK(0xA75C);  // three commands, queued only
  k.lda(imm(0x0102));
  KIT_JSL(0xA75F, kSnd_QueueCommand);
  KIT_BLOCK(0xA763);
  k.lda(imm(0x08FF));
  KIT_JSL(0xA766, kSnd_QueueCommand);
  KIT_BLOCK(0xA76A);
  k.lda(imm(0x077F));
  KIT_JSL(0xA76D, kSnd_QueueCommand);
  KIT_BLOCK(0xA771);  // the menu registers, 16-bit stores; palette 1
  k.lda(imm(0x0002));
  k.sta(BG1SC);
  k.lda(imm(0x0013));
  k.sta(BG2SC);
  k.lda(imm(0x0023));
  k.sta(BG12NBA);
  k.lda(imm(0x0013));
  k.sta(TM);
  k.lda(imm(0x0080));
  k.sta(VMAIN);
  k.lda(imm(0x0003));
  k.sta(BGMODE);
  k.lda(imm(0x0063));
  k.sta(OBSEL);
  k.lda(imm(0x0010));
  k.sta(TS);
  k.lda(imm(0x0002));
  k.sta(CGWSEL);
  k.lda(imm(0x007F));
  k.sta(CGADSUB);
  k.lda(imm(0x0000));
  k.sta(W12SEL);
  k.lda(imm(0x0000));
  k.sta(W34SEL);
  k.lda(imm(0x0000));
  k.sta(WOBJSEL);
  k.ldx(imm(0x0070));
  k.lda(imm(0x0001));
  KIT_JSL(0xA7C5, kRes_LoadToCgram);
  KIT_BLOCK(0xA7C9);
  KIT_JSR(0xA7C9, kPal_LoadPlayerColor_FastRom);
  KIT_BLOCK(0xA7CC);
  k.ldx(imm(0x00D0));
  k.lda(imm(0x001C));
  KIT_JSL(0xA7D2, kRes_LoadToCgram);
  KIT_BLOCK(0xA7D6);
  k.ldx(imm(0x0000));
  k.lda(imm(0x0023));
  KIT_JSL(0xA7DC, kRes_LoadToCgram);
  KIT_BLOCK(0xA7E0);
  k.ldx(imm(0x0040));
  k.lda(imm(0x0024));
  KIT_JSL(0xA7E6, kRes_LoadToCgram);
  KIT_BLOCK(0xA7EA);
  k.ldx(imm(0x6000));
  k.lda(imm(0x0059));
  KIT_JSL(0xA7F0, kRes_LoadToVram);
  KIT_BLOCK(0xA7F4);
  k.ldx(imm(0x7000));
  k.lda(imm(0x0058));
  KIT_JSL(0xA7FA, kRes_LoadToVram);
  KIT_BLOCK(0xA7FE);
  k.ldx(imm(0x7D00));
  k.lda(imm(0x005B));
  KIT_JSL(0xA804, kRes_LoadToVram);
  KIT_BLOCK(0xA808);
  k.ldx(imm(0x0000));
  k.lda(imm(0x004D));
  KIT_JSL(0xA80E, kRes_LoadToVram);
  KIT_BLOCK(0xA812);
  k.ldx(imm(0x2000));
  k.lda(imm(0x0046));
  KIT_JSL(0xA818, kRes_LoadToVram);
  KIT_BLOCK(0xA81C);
  k.ldx(imm(0x3D80));
  k.lda(imm(0x0045));
  KIT_JSL(0xA822, kRes_LoadToVram);
  KIT_BLOCK(0xA826);
  k.ldx(imm(0x31A0));
  k.lda(imm(0x0044));
  KIT_JSL(0xA82C, kRes_LoadToVram);
  KIT_BLOCK(0xA830);  // an empty tilemap buffer to the front map
  k.sep(0x20);
  k.lda(imm(kClearTilemap));
  KIT_JSL(0xA834, kVram_ClearRegions);
  KIT_BLOCK(0xA838);
  k.rep(0x20);
  k.lda(BgFrontVramAddr);
  k.sta(TilemapVramAddr);
  k.sep(0x20);
  KIT_JSL(0xA840, kVram_UploadTilemapLong);
  KIT_BLOCK(0xA844);  // every sprite hidden
  k.ldx(imm(0x0000));
  k.ldy(imm(0x007F));
  k.lda(imm(0x01));
  KIT_BLOCK(0xA84C);
  k.sta(abx(MenuSpriteX(0)));
  k.sta(abx(MenuSpriteY(0)));
  k.stz(abx(MenuSpriteTile(0)));
  k.stz(abx(MenuSpriteAttr(0)));
  k.inx();
  k.inx();
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0xA84C);
  KIT_BLOCK(0xA85F);
  k.lda(imm(0x55));
  k.ldy(imm(0x001F));
  KIT_BLOCK(0xA864);
  k.sta(aby(MenuOamHighTable));
  k.dey();
  KIT_BPL(0xA864);
  KIT_BLOCK(0xA86A);  // the cursor pair, sprites 119 and 127
  k.lda(imm(0xD0));
  k.sta(MenuSpriteX(119));
  k.sta(MenuSpriteX(127));
  k.lda(imm(0x5E));
  k.sta(MenuSpriteY(119));
  k.sta(MenuSpriteY(127));
  k.lda(imm(0x3E));
  k.sta(MenuSpriteAttr(119));
  k.lda(imm(0x0A));
  k.sta(MenuSpriteAttr(127));
  KIT_JSL(0xA884, kOam_InitCursorSpritesLong);
  KIT_BLOCK(0xA888);  // sprites 104-111 from the ROM tables
  k.ldx(imm(0x0000));
  k.ldy(imm(0x0007));
  KIT_BLOCK(0xA88E);
  k.lda(imm(0xEF));
  k.sta(abx(MenuSpriteY(104)));
  k.phx();
  k.tyx();
  k.lda(lngx(MenuSpriteTileTable));
  k.plx();
  k.sta(abx(MenuSpriteTile(104)));
  k.phx();
  k.tyx();
  k.lda(lngx(AwardSpriteAttrTable));
  k.plx();
  k.sta(abx(MenuSpriteAttr(104)));
  k.inx();
  k.inx();
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0xA88E);
  KIT_BLOCK(0xA8AE);
  k.stz(MenuSpriteHigh(104));
  k.stz(MenuSpriteHigh(108));
  k.ldx(imm(0x0007));
  KIT_BLOCK(0xA8B7);  // their frame counters
  k.lda(lngx(AwardSpriteAnimStart));
  k.sta(abx(MenuSpriteAnim));
  k.dex();
  KIT_BPL(0xA8B7);
  KIT_BLOCK(0xA8C1);  // sprites 100-103; the cursor pair large; to OAM
  k.lda(imm(0x01));
  k.sta(MenuSpriteFastTimer);
  k.lda(imm(0x12));
  k.sta(MenuSpriteX(100));
  k.sta(MenuSpriteX(101));
  k.lda(imm(0x22));
  k.sta(MenuSpriteX(102));
  k.sta(MenuSpriteX(103));
  k.lda(imm(0x0E));
  k.sta(MenuSpriteTile(100));
  k.lda(imm(0x2C));
  k.sta(MenuSpriteTile(101));
  k.lda(imm(0x2E));
  k.sta(MenuSpriteTile(102));
  k.sta(MenuSpriteTile(103));
  k.lda(imm(0xD5));
  k.sta(MenuSpriteHigh(116));
  k.sta(MenuSpriteHigh(124));
  KIT_JSL(0xA8EF, kOam_UploadLong);
  KIT_BLOCK(0xA8F3);
  KIT_JSL(0xA8F3, kMenu_SnapPanelOpenLong);
  KIT_BLOCK(0xA8F7);  // NMI and the pads' auto-read on
  k.lda(imm(0x81));
  k.sta(NMITIMEN);
  return k.rts(0xA8FC);
}

}  // namespace

KIT_FAMILY_DEFINE(SCREEN_CUTSCENE_SETUP)
