// The sound data pointer, the byte handshake and the stream stop (see
// data_pointer.h; listing: data_pointer.asm).
#include "game/sound/data_pointer.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/sound/data_pointer_listing.h"

using namespace kit;

KIT_LISTING(listing::sound_data_pointer);

namespace {
constexpr Dp kPtrBank = dp(SndDataPtr + 2);  // DP $65 (with $66 as a 16-bit word)
constexpr Dp kStreamWordA = dp(SndStreamState + 2);  // DP $6A-$6B
constexpr Dp kStreamWordB = dp(SndStreamState + 4);  // DP $6C-$6D

// ---------------------------------------------------------------- [SECTION] Snd_SeekDataBlock

RoutineResult Snd_SeekDataBlock(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x813D);
  KIT_RESUME(at, 0x8140);
  KIT_RESUME(at, 0x814B);
  KIT_BLOCK(0x812A);  // SndDataPtr = the chain's start; X = the block number
  k.php();
  k.sep(0x20);
  k.lda(imm(SndDataChain >> 16));
  k.sta(kPtrBank);
  k.rep(0x30);
  k.txa();
  k.and_(imm(0x00FF));
  k.tax();
  k.lda(imm(SndDataChain & 0xFFFF));
  k.sta(SndDataPtr);
  KIT_BLOCK(0x813D);  // one block fewer to skip
  k.dex();
  KIT_BMI(0x814F);
  KIT_BLOCK(0x8140);  // + this block's length
  k.clc();
  k.adc(indl(SndDataPtr));
  KIT_BCC(0x814B);
  KIT_BLOCK(0x8145);  // into the next bank
  k.inc(kPtrBank);
  k.sec();
  k.sbc(imm(0x8000));
  KIT_BLOCK(0x814B);
  k.sta(SndDataPtr);
  KIT_BRA(0x813D);
  KIT_BLOCK(0x814F);
  k.plp();
  return k.rts(0x8150);
}

// ---------------------------------------------------------------- [SECTION] Snd_IncDataPtr

RoutineResult Snd_IncDataPtr(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x815F);
  KIT_RESUME(at, 0x8160);
  KIT_BLOCK(0x8151);  // the 16-bit offset + 1
  k.php();
  k.rep(0x20);
  k.inc(SndDataPtr);
  KIT_BNE(0x815F);
  KIT_BLOCK(0x8158);  // past $FFFF: $8000 of the next bank
  k.sec();
  k.ror(SndDataPtr);
  k.sep(0x20);
  k.inc(kPtrBank);
  KIT_BLOCK(0x815F);
  k.plp();
  KIT_BLOCK(0x8160);
  return k.rts(0x8160);
}

// ---------------------------------------------------------------- [SECTION] Snd_StopStream

RoutineResult Snd_StopStreamLong(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8294);
  KIT_JSR(0x8294, kSnd_StopStream);
  KIT_BLOCK(0x8297);
  return k.rtl(0x8297);
}

RoutineResult Snd_StopStream(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8298);
  k.php();
  k.sep(0x20);
  k.stz(SndStreamState);
  k.rep(0x20);
  k.stz(kStreamWordB);
  k.stz(kStreamWordA);
  k.plp();
  return k.rts(0x82A4);
}

// ---------------------------------------------------------------- [SECTION] Snd_SendByteWait

RoutineResult Snd_SendByteWait(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x832F);
  KIT_BLOCK(0x8328);  // port 3 = the byte, port 2 = the counter
  k.sta(APUIO3);
  k.xba();
  k.sta(APUIO2);
  KIT_BLOCK(0x832F);  // until port 2 echoes the counter (no time-out)
  k.cmp(APUIO2);
  KIT_BNE(0x832F);
  KIT_BLOCK(0x8334);
  k.inc_a();
  k.xba();
  return k.rts(0x8336);
}

}  // namespace

KIT_FAMILY_DEFINE(SOUND_DATA_POINTER)
