// The save RAM's seal (see checksums.h; listing: checksums.asm).
#include "game/save/checksums.h"

#include <optional>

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

// One block's sum, from Start: A = X = 0, Y = words - 1; the loop adds a
// word a pass; the store. A run resumed at a later block's row passes this
// one by, one resumed at this block's loop head or store goes on there.
template <uint16_t Start, uint32_t kFirst, uint16_t kWords, uint32_t kSum>
std::optional<RoutineResult> sum_block(Routine& k, uint16_t at) {
  constexpr uint16_t Head = Start + 9, Store = Start + 19;
  if (at > Store) return std::nullopt;
  KIT_RESUME(at, Head);
  KIT_RESUME(at, Store);
  KIT_BLOCK(Start);
  k.lda(imm(0));
  k.ldx(imm(0));
  k.ldy(imm(kWords - 1));
  KIT_BLOCK(Head);
  k.clc();
  k.adc(lngx(kFirst));
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(Head);
  KIT_BLOCK(Store);
  k.sta(lng(kSum));
  return std::nullopt;
}

static RoutineResult Sram_UpdateChecksums(Routine& k, uint16_t at) {
  if (at == 0x90F8) {
    KIT_BLOCK(0x90F8);
    k.php();
    k.rep(0x20);
  }
  // In the order of the ROM's steps; 23 bytes each.
  if (auto r = sum_block<0x90FB, SaveNames, 176, SaveNamesSum>(k, at)) return *r;
  if (auto r = sum_block<0x9112, SavePlayerStats, 64, SavePlayerStatsSum>(k, at)) return *r;
  if (auto r = sum_block<0x9129, SaveLeagueDefs, 96, SaveLeagueDefsSum>(k, at)) return *r;
  if (auto r = sum_block<0x9140, SaveLeagueResults, 176, SaveLeagueResultsSum>(k, at)) return *r;
  if (auto r = sum_block<0x9157, SaveLeagueMembers, 6, SaveLeagueMembersSum>(k, at)) return *r;
  if (auto r = sum_block<0x916E, SaveTrackRecord1, 150, SaveTrackRecordsSum>(k, at)) return *r;
  if (auto r = sum_block<0x9185, SaveRecordHolder1, 75, SaveRecordHoldersSum>(k, at)) return *r;
  if (auto r = sum_block<0x919C, SaveLeagueRosters, 170, SaveLeaguesSum>(k, at)) return *r;
  if (auto r = sum_block<0x91B3, SavePlayerBests, 800, SavePlayerBestsSum>(k, at)) return *r;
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
