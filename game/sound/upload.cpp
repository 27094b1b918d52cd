// The sound program upload (see upload.h; listing: upload.asm).
#include "game/sound/upload.h"

#include "game/memory_map.h"
#include "game/sound/data_pointer.h"
#include "game/sound/link_poll.h"
#include "game/sound/upload_listing.h"

using namespace kit;

KIT_LISTING(listing::sound_upload);

namespace {

// ---------------------------------------------------------------- [SECTION] Snd_UploadBlockLong

RoutineResult Snd_UploadBlockLong(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x8081);
  KIT_BLOCK(0x807E);
  KIT_JSR(0x807E, kSnd_UploadBlock);
  KIT_BLOCK(0x8081);
  return k.rtl(0x8081);
}

// ---------------------------------------------------------------- [SECTION] Snd_UploadBlock

RoutineResult Snd_UploadBlock(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x8092);
  KIT_RESUME(at, 0x8097);
  KIT_RESUME(at, 0x809A);
  KIT_RESUME(at, 0x80C4);
  KIT_RESUME(at, 0x80CE);
  KIT_RESUME(at, 0x80D1);
  KIT_RESUME(at, 0x80D3);
  KIT_RESUME(at, 0x80D6);
  KIT_RESUME(at, 0x80D8);
  KIT_RESUME(at, 0x80DB);
  KIT_RESUME(at, 0x80DE);
  KIT_RESUME(at, 0x80E0);
  KIT_RESUME(at, 0x80E2);
  KIT_RESUME(at, 0x80E3);
  KIT_RESUME(at, 0x80E5);
  KIT_RESUME(at, 0x80FB);
  KIT_RESUME(at, 0x810A);
  KIT_RESUME(at, 0x810D);
  KIT_RESUME(at, 0x8123);
  KIT_BLOCK(0x8082);  // save P, A, X, Y; $FF on port 0: back to the boot ROM
  k.php();
  k.rep(0x30);
  k.pha();
  k.phx();
  k.phy();
  k.sep(0x20);
  k.lda(imm(0xFF));
  k.sta(APUIO0);
  KIT_JSR(0x808F, kSnd_SeekDataBlock);
  KIT_BLOCK(0x8092);
  k.rep(0x20);
  k.lda(imm(0xBBAA));
  KIT_BLOCK(0x8097);  // until ports 0/1 read $AA/$BB
  k.cmp(APUIO0);
  KIT_BLOCK(0x809A);
  SND_BACK_BNE(0x8097);
  KIT_BLOCK(0x809C);  // the count into X
  k.lda(indl(SndDataPtr));
  k.tax();
  KIT_JSR(0x809F, kSnd_IncDataPtr);
  KIT_BLOCK(0x80A2);
  KIT_JSR(0x80A2, kSnd_IncDataPtr);
  KIT_BLOCK(0x80A5);  // the entry word onto the stack
  k.lda(indl(SndDataPtr));
  k.pha();
  KIT_JSR(0x80A8, kSnd_IncDataPtr);
  KIT_BLOCK(0x80AB);
  KIT_JSR(0x80AB, kSnd_IncDataPtr);
  KIT_BLOCK(0x80AE);  // the destination on ports 2/3
  k.sep(0x20);
  k.stz(SndUploadIndex);
  k.lda(indl(SndDataPtr));
  k.sta(APUIO2);
  KIT_JSR(0x80B7, kSnd_IncDataPtr);
  KIT_BLOCK(0x80BA);  // and the transfer command on port 1
  k.lda(indl(SndDataPtr));
  k.sta(APUIO3);
  k.lda(imm(0x01));
  k.sta(APUIO1);
  KIT_BLOCK(0x80C4);  // $CC on port 0 until it echoes, written on every pass
  k.lda(imm(0xCC));
  k.sta(APUIO0);
  k.cmp(APUIO0);
  KIT_BNE(0x80C4);
  KIT_BLOCK(0x80CE);  // a data byte
  KIT_JSR(0x80CE, kSnd_IncDataPtr);
  KIT_BLOCK(0x80D1);
  k.lda(indl(SndDataPtr));
  KIT_BLOCK(0x80D3);
  k.sta(APUIO1);
  KIT_BLOCK(0x80D6);
  k.lda(SndUploadIndex);
  KIT_BLOCK(0x80D8);
  k.sta(APUIO0);
  KIT_BLOCK(0x80DB);  // until port 0 echoes its index
  k.cmp(APUIO0);
  KIT_BLOCK(0x80DE);
  SND_BACK_BNE(0x80DB);
  KIT_BLOCK(0x80E0);
  k.inc(SndUploadIndex);
  KIT_BLOCK(0x80E2);
  k.dex();
  KIT_BLOCK(0x80E3);
  SND_BACK_BNE(0x80CE);
  KIT_BLOCK(0x80E5);  // the start address: the entry word, or $FFC0 for none
  k.rep(0x20);
  k.pla();
  KIT_BNE(0x80ED);
  KIT_BLOCK(0x80EA);
  k.lda(imm(0xFFC0));
  KIT_BLOCK(0x80ED);  // ports 2/3, start command, the end value
  k.pha();
  k.sta(APUIO2);
  k.sep(0x20);
  k.stz(APUIO1);
  k.lda(SndUploadIndex);
  k.clc();
  k.adc(imm(0x03));
  KIT_BLOCK(0x80FB);
  k.sta(APUIO0);
  k.rep(0x20);
  k.plx();
  k.cpx(imm(0xFFC0));
  KIT_BEQ(0x8123);
  KIT_BLOCK(0x8106);  // a program runs: wait for its $80 on port 2
  k.sep(0x20);
  k.lda(imm(0x80));
  KIT_BLOCK(0x810A);
  k.cmp(APUIO2);
  KIT_BLOCK(0x810D);
  SND_BACK_BNE(0x810A);
  KIT_BLOCK(0x810F);  // the command ring re-armed: toggle $80, head = tail = 1
  k.sta(SoundQueueToggle);
  k.sta(APUIO2);
  k.rep(0x20);
  k.lda(imm(0x0001));
  k.sta(SoundQueueHead);
  k.sta(SoundQueueTail);
  KIT_BLOCK(0x8123);  // the caller's Y, X, A and P
  k.rep(0x20);
  k.ply();
  k.plx();
  k.pla();
  k.plp();
  return k.rts(0x8129);
}

}  // namespace

KIT_FAMILY_DEFINE(SOUND_UPLOAD)
