// The sound block-list streamer (see block_list.h; listing: block_list.asm).
#include "game/sound/block_list.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/sound/block_list_listing.h"
#include "game/sound/data_pointer.h"
#include "game/sound/link_poll.h"

using namespace kit;

KIT_LISTING(listing::sound_block_list);

namespace {
constexpr Dp kEntryAddr = dp(DecompWork + 1);  // DP $83-$84: the current entry's address, never read back
constexpr Dp kPtrLow = dp(SndDataPtr + 0);     // DP $63 and $64, cleared so that [$63],Y reads bank:Y
constexpr Dp kPtrHigh = dp(SndDataPtr + 1);
constexpr Dp kPtrBank = dp(SndDataPtr + 2);  // DP $65 (with $66 as a 16-bit word)

// ---------------------------------------------------------------- [SECTION] Snd_UploadBlockListLong

RoutineResult Snd_UploadBlockListLong(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x82A8);
  KIT_BLOCK(0x82A5);
  KIT_JSR(0x82A5, kSnd_UploadBlockList);
  KIT_BLOCK(0x82A8);
  return k.rtl(0x82A8);
}

// ---------------------------------------------------------------- [SECTION] Snd_UploadBlockList

RoutineResult Snd_UploadBlockList(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x82B4);
  KIT_RESUME(at, 0x82B5);
  KIT_RESUME(at, 0x82B8);
  KIT_RESUME(at, 0x82BD);
  KIT_RESUME(at, 0x82C0);
  KIT_RESUME(at, 0x82CC);
  KIT_RESUME(at, 0x82D2);
  KIT_RESUME(at, 0x82D4);
  KIT_RESUME(at, 0x82DE);
  KIT_RESUME(at, 0x82EA);
  KIT_RESUME(at, 0x82EF);
  KIT_RESUME(at, 0x82F0);
  KIT_RESUME(at, 0x82F2);
  KIT_RESUME(at, 0x82F5);
  KIT_RESUME(at, 0x82F6);
  KIT_RESUME(at, 0x82F9);
  KIT_RESUME(at, 0x82FA);
  KIT_RESUME(at, 0x8301);
  KIT_RESUME(at, 0x8304);
  KIT_RESUME(at, 0x8306);
  KIT_RESUME(at, 0x8307);
  KIT_RESUME(at, 0x8308);
  KIT_RESUME(at, 0x8310);
  KIT_RESUME(at, 0x8313);
  KIT_RESUME(at, 0x8315);
  KIT_RESUME(at, 0x8316);
  KIT_RESUME(at, 0x8317);
  KIT_RESUME(at, 0x8318);
  KIT_BLOCK(0x82A9);  // 64 entries, the first counter $81
  k.php();
  k.sep(0x20);
  k.rep(0x10);
  k.lda(imm(0x40));
  k.sta(SndListCount);
  k.lda(imm(0x81));
  KIT_BLOCK(0x82B4);  // an entry: its address and its counter onto the stack
  k.phx();
  KIT_BLOCK(0x82B5);
  k.stx(kEntryAddr);
  k.pha();
  KIT_BLOCK(0x82B8);  // the entry byte under the counter
  k.xba();
  k.lda(lngx(SndBlockListBank));
  if (kit_poll_yields()) return k.yield(0x82BD);
  KIT_BLOCK(0x82BD);
  KIT_JSR(0x82BD, kSnd_SendByteWait);
  KIT_BLOCK(0x82C0);  // $FF: no block
  k.cmp(imm(0xFF));
  KIT_BNE(0x82C8);
  KIT_BLOCK(0x82C4);
  k.pla();
  k.inc_a();
  KIT_BRA(0x8316);
  KIT_BLOCK(0x82C8);  // the block named by the entry byte
  k.tax();
  KIT_JSR(0x82C9, kSnd_SeekDataBlock);
  KIT_BLOCK(0x82CC);  // Y = the offset, [$63],Y = bank:Y
  k.ldy(SndDataPtr);
  k.stz(kPtrLow);
  k.stz(kPtrHigh);
  KIT_BLOCK(0x82D2);
  k.rep(0x20);
  KIT_BLOCK(0x82D4);  // the length word, stepped over
  k.lda(indly(SndDataPtr));
  k.iny();
  KIT_BNE(0x82DE);
  KIT_BLOCK(0x82D9);
  k.inc(kPtrBank);
  k.ldy(imm(0x8000));
  KIT_BLOCK(0x82DE);
  k.iny();
  KIT_BNE(0x82E6);
  KIT_BLOCK(0x82E1);
  k.inc(kPtrBank);
  k.ldy(imm(0x8000));
  KIT_BLOCK(0x82E6);  // n = L - 2 data bytes
  k.sec();
  k.sbc(imm(0x0002));
  KIT_BLOCK(0x82EA);
  k.tax();
  k.sep(0x20);
  k.pla();
  k.inc_a();
  KIT_BLOCK(0x82EF);  // a data byte: port 3 = the byte, port 2 = its counter
  k.xba();
  KIT_BLOCK(0x82F0);
  k.lda(indly(SndDataPtr));
  KIT_BLOCK(0x82F2);
  k.sta(APUIO3);
  KIT_BLOCK(0x82F5);
  k.xba();
  KIT_BLOCK(0x82F6);
  k.sta(APUIO2);
  KIT_BLOCK(0x82F9);
  k.iny();
  KIT_BLOCK(0x82FA);
  KIT_BNE(0x8301);
  KIT_BLOCK(0x82FC);
  k.inc(kPtrBank);
  k.ldy(imm(0x8000));
  KIT_BLOCK(0x8301);  // until port 2 echoes the counter
  k.cmp(APUIO2);
  KIT_BLOCK(0x8304);
  SND_BACK_BNE(0x8301);
  KIT_BLOCK(0x8306);
  k.inc_a();
  KIT_BLOCK(0x8307);
  k.dex();
  KIT_BLOCK(0x8308);
  SND_BACK_BNE(0x82EF);
  KIT_BLOCK(0x830A);  // the end of the block: counter + 1 once more
  k.clc();
  k.adc(imm(0x01));
  k.sta(APUIO2);
  KIT_BLOCK(0x8310);
  k.cmp(APUIO2);
  KIT_BLOCK(0x8313);
  SND_BACK_BNE(0x8310);
  KIT_BLOCK(0x8315);
  k.inc_a();
  KIT_BLOCK(0x8316);  // the next entry
  k.plx();
  KIT_BLOCK(0x8317);
  k.inx();
  KIT_BLOCK(0x8318);
  k.dec(SndListCount);
  SND_BACK_BNE(0x82B4);
  KIT_BLOCK(0x831C);  // $80 on port 2 until echoed: the command ring's resting value
  k.lda(imm(0x80));
  KIT_BLOCK(0x831E);
  k.sta(APUIO2);
  KIT_BLOCK(0x8321);
  k.cmp(APUIO2);
  KIT_BLOCK(0x8324);
  KIT_BNE(0x8321);
  KIT_BLOCK(0x8326);
  k.plp();
  return k.rts(0x8327);
}

}  // namespace

KIT_FAMILY_DEFINE(SOUND_BLOCK_LIST)
