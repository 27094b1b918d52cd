// The save RAM's seal (see checksums.h; listing: checksums.asm).
#include "game/save/checksums.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/save/checksums_listing.h"

using namespace kit;

KIT_LISTING(listing::save_checksums);

namespace {
constexpr Long kSignatureSource = lng(SaveSignatureReference);
constexpr Long kSignature2Source = lng(SaveSignature2Reference);
}  // namespace

// ---------------------------------------------------------------- [SECTION] Sram_UpdateChecksums

static RoutineResult Sram_UpdateChecksumsLong(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x90F7);
  KIT_BLOCK(0x90F4);
  KIT_JSR(0x90F4, kSram_UpdateChecksums);
  KIT_BLOCK(0x90F7);
  return k.rtl(0x90F7);
}

static RoutineResult Sram_UpdateChecksums(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x9149);
  KIT_RESUME(at, 0x9177);
  KIT_RESUME(at, 0x91A5);
  KIT_RESUME(at, 0x91AF);
  KIT_RESUME(at, 0x91BC);
  KIT_BLOCK(0x90F8);
  k.php();
  k.rep(0x20);
  KIT_BLOCK(0x90FB);  // SaveNames: 176 words
  k.lda(imm(0));
  k.ldx(imm(0));
  k.ldy(imm(176 - 1));
  KIT_BLOCK(0x9104);
  k.clc();
  k.adc(lngx(SaveNames));
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x9104);
  KIT_BLOCK(0x910E);
  k.sta(SaveNamesSum);
  KIT_BLOCK(0x9112);  // SavePlayerStats: 64 words
  k.lda(imm(0));
  k.ldx(imm(0));
  k.ldy(imm(64 - 1));
  KIT_BLOCK(0x911B);
  k.clc();
  k.adc(lngx(SavePlayerStats));
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x911B);
  KIT_BLOCK(0x9125);
  k.sta(SavePlayerStatsSum);
  KIT_BLOCK(0x9129);  // SaveLeagueDefs: 96 words
  k.lda(imm(0));
  k.ldx(imm(0));
  k.ldy(imm(96 - 1));
  KIT_BLOCK(0x9132);
  k.clc();
  k.adc(lngx(SaveLeagueDefs));
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x9132);
  KIT_BLOCK(0x913C);
  k.sta(SaveLeagueDefsSum);
  KIT_BLOCK(0x9140);  // SaveLeagueResults: 176 words
  k.lda(imm(0));
  k.ldx(imm(0));
  k.ldy(imm(176 - 1));
  KIT_BLOCK(0x9149);
  k.clc();
  k.adc(lngx(SaveLeagueResults));
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x9149);
  KIT_BLOCK(0x9153);
  k.sta(SaveLeagueResultsSum);
  KIT_BLOCK(0x9157);  // SaveLeagueMembers: 6 words
  k.lda(imm(0));
  k.ldx(imm(0));
  k.ldy(imm(6 - 1));
  KIT_BLOCK(0x9160);
  k.clc();
  k.adc(lngx(SaveLeagueMembers));
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x9160);
  KIT_BLOCK(0x916A);
  k.sta(SaveLeagueMembersSum);
  KIT_BLOCK(0x916E);  // SaveTrackRecord1: 150 words
  k.lda(imm(0));
  k.ldx(imm(0));
  k.ldy(imm(150 - 1));
  KIT_BLOCK(0x9177);
  k.clc();
  k.adc(lngx(SaveTrackRecord1));
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x9177);
  KIT_BLOCK(0x9181);
  k.sta(SaveTrackRecordsSum);
  KIT_BLOCK(0x9185);  // SaveRecordHolder1: 75 words
  k.lda(imm(0));
  k.ldx(imm(0));
  k.ldy(imm(75 - 1));
  KIT_BLOCK(0x918E);
  k.clc();
  k.adc(lngx(SaveRecordHolder1));
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x918E);
  KIT_BLOCK(0x9198);
  k.sta(SaveRecordHoldersSum);
  KIT_BLOCK(0x919C);  // SaveLeagueRosters: 170 words
  k.lda(imm(0));
  k.ldx(imm(0));
  k.ldy(imm(170 - 1));
  KIT_BLOCK(0x91A5);
  k.clc();
  k.adc(lngx(SaveLeagueRosters));
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x91A5);
  KIT_BLOCK(0x91AF);
  k.sta(SaveLeaguesSum);
  KIT_BLOCK(0x91B3);  // SavePlayerBests: 800 words
  k.lda(imm(0));
  k.ldx(imm(0));
  k.ldy(imm(800 - 1));
  KIT_BLOCK(0x91BC);
  k.clc();
  k.adc(lngx(SavePlayerBests));
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x91BC);
  KIT_BLOCK(0x91C6);
  k.sta(SavePlayerBestsSum);
  k.plp();
  return k.rts(0x91CB);
}

// ---------------------------------------------------------------- [SECTION] Sram_WriteSignature

static RoutineResult Sram_WriteSignature(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x94A5);
  k.php();
  k.rep(0x20);
  k.ldx(imm(0));
  k.ldy(imm(SaveSignatureWords - 1));
  KIT_BLOCK(0x94AE);
  k.lda(lngx(kSignatureSource));
  k.sta(lngx(SaveSignature));
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x94AE);
  KIT_BLOCK(0x94BB);
  k.ldx(imm(0));
  k.ldy(imm(SaveSignature2Words - 1));
  KIT_BLOCK(0x94C1);
  k.lda(lngx(kSignature2Source));
  k.sta(lngx(SaveSignature2));
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x94C1);
  KIT_BLOCK(0x94CE);
  k.plp();
  return k.rtl(0x94CF);
}

KIT_FAMILY_DEFINE(SAVE_CHECKSUMS)
