// Menu video set-up (see menu_video.h; listing: menu_video.asm).
//
// Both copies (bank $00 and its FastROM copy in bank $80) run one body; the
// loaders and the sound link are reached by long calls from either.
#include "game/screen/menu_video.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/resources/loaders.h"
#include "game/screen/menu_video_listing.h"

using namespace kit;

KIT_LISTING(listing::screen_menu_video);

namespace {

// $82:807E: uploads sound-data block X to the sound processor and starts
// it; empties the command ring; A, X, Y and P kept.
constexpr const RoutineVariants& kSnd_UploadBlockLong = kThroughTable<0x82807E>;
// $82:82A5: streams the 64-entry block list at $03:X; P kept.
constexpr const RoutineVariants& kSnd_UploadBlockListLong = kThroughTable<0x8282A5>;
// $82:8000: appends command word A to the sound command ring; P kept.
constexpr const RoutineVariants& kSnd_QueueCommand = kThroughTable<0x828000>;

RoutineResult Menu_InitVideo(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xA0A7);
  KIT_RESUME(at, 0xA0DA);
  KIT_RESUME(at, 0xA0F1);
  KIT_RESUME(at, 0xA0FA);
  KIT_RESUME(at, 0xA103);
  KIT_RESUME(at, 0xA10A);
  KIT_RESUME(at, 0xA118);
  KIT_BLOCK(0xA08B);
  k.lda(imm(0x80));
  k.sta(INIDISP);
  k.lda(SaveFlags);
  k.and_(imm(0xFD));
  k.sta(SaveFlags);
  k.lda(imm(0x03));
  k.sta(MenuVideoByte185);
  k.lda(imm(0x01));
  k.ldx(imm(0x0000));
  k.ldy(imm(0x007F));
  KIT_BLOCK(0xA0A7);  // X and Y of sprite n
  k.sta(abx(MenuSpriteX(0)));
  k.sta(abx(MenuSpriteY(0)));
  k.inx();
  k.inx();
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0xA0A7);
  KIT_BLOCK(0xA0B4);
  k.lda(imm(0x55));
  k.ldx(imm(0x0000));
  k.ldy(imm(0x001F));
  KIT_BLOCK(0xA0BC);
  k.sta(abx(MenuOamHighTable));
  k.inx();
  k.dey();
  KIT_BPL(0xA0BC);
  KIT_BLOCK(0xA0C3);
  k.lda(imm(0x00));
  k.sta(NMITIMEN);
  k.ldx(imm(0x00E0));
  k.lda(imm(0x05));
  KIT_JSL(0xA0CD, kRes_LoadToCgram);
  KIT_BLOCK(0xA0D1);
  k.ldx(imm(0x7000));
  k.lda(imm(0x58));
  KIT_JSL(0xA0D6, kRes_LoadToVram);
  KIT_BLOCK(0xA0DA);
  k.rep(0x30);
  k.lda(imm(0x003E));
  k.sta(SoundSetupWordA);
  k.lda(imm(0x8000));
  k.sta(SoundSetupWordB);
  k.rep(0x30);
  k.ldx(imm(0x0032));
  KIT_JSL(0xA0ED, kSnd_UploadBlockLong);
  KIT_BLOCK(0xA0F1);
  k.rep(0x30);
  k.ldx(imm(0x0035));
  KIT_JSL(0xA0F6, kSnd_UploadBlockLong);
  KIT_BLOCK(0xA0FA);
  k.rep(0x30);
  k.ldx(imm(0x0039));
  KIT_JSL(0xA0FF, kSnd_UploadBlockLong);
  KIT_BLOCK(0xA103);
  k.ldx(imm(uint16_t(MenuSoundBlockList)));
  KIT_JSL(0xA106, kSnd_UploadBlockListLong);
  KIT_BLOCK(0xA10A);
  k.lda(imm(0x0102));
  KIT_JSL(0xA10D, kSnd_QueueCommand);
  KIT_BLOCK(0xA111);
  k.lda(imm(0x08FF));
  KIT_JSL(0xA114, kSnd_QueueCommand);
  KIT_BLOCK(0xA118);
  k.lda(imm(0x077F));
  KIT_JSL(0xA11B, kSnd_QueueCommand);
  KIT_BLOCK(0xA11F);  // the menu video mode
  k.sep(0x20);
  k.lda(imm(0x02));
  k.sta(BG1SC);
  k.lda(imm(0x13));
  k.sta(BG2SC);
  k.lda(imm(0x23));
  k.sta(BG12NBA);
  k.lda(imm(0x11));
  k.sta(TM);
  k.lda(imm(0x80));
  k.sta(VMAIN);
  k.lda(imm(0x03));
  k.sta(BGMODE);
  k.lda(imm(0x63));
  k.sta(OBSEL);
  k.lda(imm(0x10));
  k.sta(TS);
  k.lda(imm(0x02));
  k.sta(CGWSEL);
  k.stz(CGADSUB);
  k.stz(W12SEL);
  k.stz(W34SEL);
  k.stz(WOBJSEL);
  return k.rts(0xA15A);
}

}  // namespace

KIT_FAMILY_DEFINE(SCREEN_MENU_VIDEO)
