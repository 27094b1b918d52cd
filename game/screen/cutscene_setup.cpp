// The award and cutscene screen set-up (see cutscene_setup.h; listing:
// cutscene_setup.asm).
//
// Cutscene_InitScreenA and Cutscene_InitScreenB are one sequence at two
// addresses: one body, entered at either, with its blocks at the same
// distances from the entry.
#include "game/screen/cutscene_setup.h"

#include "game/memory_map.h"
#include "game/menu/menu_nmi.h"
#include "game/menu/menu_sprite_stores.h"
#include "game/resources/loaders.h"
#include "game/rom_tables.h"
#include "game/screen/clear_regions.h"
#include "game/screen/cutscene_setup_listing.h"
#include "game/screen/player_palette.h"
#include "game/screen/ppu_fades.h"
#include "game/screen/sprite_helpers.h"
#include "game/screen/uploads.h"
#include "game/screen/vram_zero_fill.h"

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
constexpr Dp kPanelScrollWord = dp(0x92);    // the word after PanelScrollX (inside DecompWork)
constexpr Dp kDp7C = dp(0x7C);
constexpr Dp kDp7E = dp(0x7E);
constexpr uint16_t kSpriteVram = 0x7000;      // VRAM words $7000-$77FF
constexpr uint8_t kClearTilemap = 0x04;       // Vram_ClearRegions: TilemapBuffer only
constexpr uint16_t kFrontMap = 0x1000;
constexpr uint16_t kBackMap = 0x1400;
constexpr uint8_t kProfilePalettes = 0x06;    // profile n's palette is resource 6 + n

// Entry E; sound blocks B1-B3 and the block list at $03:List. Every block
// lies at its fixed distance from the entry.
template <uint16_t E, uint8_t B1, uint8_t B2, uint8_t B3, uint16_t List>
RoutineResult Cutscene_InitScreen(Routine& k, uint16_t) {
  constexpr uint16_t Block2 = E + 0x17, Block3 = E + 0x20, BlockList = E + 0x29, Cmd1 = E + 0x32, Cmd2 = E + 0x39,
                     Cmd3 = E + 0x40, Send1 = E + 0x47, Send2 = E + 0x4B, Send3 = E + 0x4F, Send4 = E + 0x53,
                     Send5 = E + 0x57, Flags = E + 0x5B, Clear = E + 0x6E, Scroll = E + 0x9F, Hide = E + 0xD3,
                     HighSetUp = E + 0xE6, High = E + 0xEB, Palette = E + 0xF1, ProfilePalette = E + 0xFA,
                     Done = E + 0x104;
  KIT_BLOCK(E);  // the sound data: three blocks
  k.rep(0x30);
  k.lda(imm(kSetupWordA));
  k.sta(SoundSetupWordA);
  k.lda(imm(kSetupWordB));
  k.sta(SoundSetupWordB);
  k.rep(0x10);
  k.ldx(imm(B1));
  KIT_JSL(Block2 - 4, kSnd_UploadBlockLong);
  KIT_BLOCK(Block2);
  k.rep(0x10);
  k.ldx(imm(B2));
  KIT_JSL(Block3 - 4, kSnd_UploadBlockLong);
  KIT_BLOCK(Block3);
  k.rep(0x10);
  k.ldx(imm(B3));
  KIT_JSL(BlockList - 4, kSnd_UploadBlockLong);
  KIT_BLOCK(BlockList);  // the block list
  k.rep(0x10);
  k.ldx(imm(List));
  KIT_JSL(Cmd1 - 4, kSnd_UploadBlockListLong);
  KIT_BLOCK(Cmd1);  // three commands
  k.lda(imm(0x08FF));
  KIT_JSL(Cmd2 - 4, kSnd_QueueCommand);
  KIT_BLOCK(Cmd2);
  k.lda(imm(0x074F));
  KIT_JSL(Cmd3 - 4, kSnd_QueueCommand);
  KIT_BLOCK(Cmd3);
  k.lda(imm(0x0102));
  KIT_JSL(Send1 - 4, kSnd_QueueCommand);
  KIT_BLOCK(Send1);  // sent at once, five times
  KIT_JSL(Send1, kSnd_SendQueuedCommand);
  KIT_BLOCK(Send2);
  KIT_JSL(Send2, kSnd_SendQueuedCommand);
  KIT_BLOCK(Send3);
  KIT_JSL(Send3, kSnd_SendQueuedCommand);
  KIT_BLOCK(Send4);
  KIT_JSL(Send4, kSnd_SendQueuedCommand);
  KIT_BLOCK(Send5);
  KIT_JSL(Send5, kSnd_SendQueuedCommand);
  KIT_BLOCK(Flags);  // SaveFlags: bit 7 off, bit 8 on; a frame
  k.lda(SaveFlags);
  k.and_(imm(0xFF7F));
  k.ora(imm(0x0100));
  k.sta(SaveFlags);
  k.sep(0x20);
  KIT_JSR(Clear - 3, kPpu_WaitVBlank_FastRom);
  KIT_BLOCK(Clear);  // NMI off; VRAM $7000-$77FF zeroed; the tilemap buffer
  k.lda(imm(0x01));
  k.sta(NMITIMEN);
  zero_vram_2k_words(k, kSpriteVram);
  k.lda(imm(kClearTilemap));
  KIT_JSL(Scroll - 4, kVram_ClearRegions);
  KIT_BLOCK(Scroll);  // scroll state, registers; the sprite loop set up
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
  KIT_BLOCK(Hide);  // every sprite hidden
  park_menu_sprite(k);
  KIT_BPL(Hide);
  KIT_BLOCK(HighSetUp);  // the high table: X bit 8 set, small
  k.lda(imm(0x55));
  k.ldy(imm(0x001F));
  KIT_BLOCK(High);
  k.sta(aby(MenuOamHighTable));
  k.dey();
  KIT_BPL(High);
  KIT_BLOCK(Palette);  // palette $22 from colour $90
  k.ldx(imm(0x0090));
  k.lda(imm(0x22));
  KIT_JSL(ProfilePalette - 4, kRes_LoadToCgram);
  KIT_BLOCK(ProfilePalette);  // the profile's palette, from where the loader left X
  k.lda(MenuP1Profile);
  k.clc();
  k.adc(imm(kProfilePalettes));
  KIT_JSL(Done - 4, kRes_LoadToCgram);
  KIT_BLOCK(Done);
  return k.rts(Done);
}

RoutineResult Cutscene_InitScreenA(Routine& k, uint16_t at) {
  return Cutscene_InitScreen<0xA507, 0x33, 0x37, 0x3C, 0xFC15>(k, at);
}
RoutineResult Cutscene_InitScreenB(Routine& k, uint16_t at) {
  return Cutscene_InitScreen<0xA614, 0x32, 0x34, 0x3A, 0xFAD5>(k, at);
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
  park_menu_sprite(k);
  KIT_BPL(0xA84C);
  KIT_BLOCK(0xA85F);
  k.lda(imm(0x55));
  k.ldy(imm(0x001F));
  KIT_BLOCK(0xA864);
  k.sta(aby(MenuOamHighTable));
  k.dey();
  KIT_BPL(0xA864);
  KIT_BLOCK(0xA86A);  // the cursor pair, sprites 119 and 127
  place_menu_cursor_pair(k);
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
