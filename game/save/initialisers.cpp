// The save RAM's initialisers (see initialisers.h; listing:
// initialisers.asm).
//
// Index:
//   [SECTION] Sram_ClearAll
//   [SECTION] the copied blocks
//   [SECTION] the filled blocks
//   [SECTION] Sram_InitLeagues
//   [SECTION] Sram_InitOptions
#include "game/save/initialisers.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/save/initialisers_listing.h"

using namespace kit;

KIT_LISTING(listing::save_initialisers);

namespace {
// $80:AD34: the league standings sort (CurLeague's roster, SaveLeagueBest;
// keeps A, X, Y and P), not native yet.
constexpr const RoutineVariants& kLeague_SortStandingsLong = kThroughTable<0x80AD34>;

constexpr Long kSaveRam = SaveSignature;  // $77:0000, the bank's first byte
constexpr uint16_t kNoTime = 60000;       // the empty second and third records
constexpr uint16_t kNoBest = 59999;       // the empty best of a profile
constexpr uint8_t kNoProfile = 16;
constexpr uint8_t kClassDefault = 2;
constexpr uint16_t kTracksPerTour = 5;
constexpr uint16_t kTours = 10;
// A tour's five words in a record table, the stunt track at position 2.
constexpr uint32_t word_of(Long table, int position) { return table + 2 * position; }
}  // namespace

// ---------------------------------------------------------------- [SECTION] Sram_ClearAll

static RoutineResult Sram_ClearAllL(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xFAC3);
  KIT_BLOCK(0xFAC0);
  KIT_JSR(0xFAC0, kSram_ClearAll);
  KIT_BLOCK(0xFAC3);
  return k.rtl(0xFAC3);
}

static RoutineResult Sram_ClearAll(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xFACC);
  KIT_BLOCK(0xFAC4);
  k.rep(0x30);
  k.lda(imm(0));
  k.ldx(imm(SaveRamSize - 2));
  KIT_BLOCK(0xFACC);  // a word a pass, downwards
  k.sta(lngx(kSaveRam));
  k.dex();
  k.dex();
  KIT_BPL(0xFACC);
  KIT_BLOCK(0xFAD4);
  return k.rts(0xFAD4);
}

// ---------------------------------------------------------------- [SECTION] the copied blocks

static RoutineResult Sram_InitNamesBlock(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x92CC);
  k.php();
  k.sep(0x20);
  k.ldx(imm(0));
  k.ldy(imm(SaveNameSlots * SaveNameSlotSize - 1));
  KIT_BLOCK(0x92D5);
  k.lda(lngx(SaveNameDefaults));
  k.sta(lngx(SaveNames));
  k.inx();
  k.dey();
  KIT_BPL(0x92D5);
  KIT_BLOCK(0x92E1);
  k.plp();
  return k.rtl(0x92E2);
}

static RoutineResult Sram_InitBlock16E(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x92FA);
  k.php();
  k.sep(0x20);
  k.ldx(imm(0));
  k.ldy(imm(SaveLeagueCount * SaveLeagueDefSize - 1));
  KIT_BLOCK(0x9303);
  k.lda(lngx(SaveLeagueDefDefaults));
  k.sta(lngx(SaveLeagueDefs));
  k.inx();
  k.dey();
  KIT_BPL(0x9303);
  KIT_BLOCK(0x930F);
  k.plp();
  return k.rtl(0x9310);
}

static RoutineResult Sram_InitLeagueMembers(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x9328);
  k.php();
  k.rep(0x20);
  k.ldx(imm(0));
  k.ldy(imm(SaveLeagueCount - 1));
  KIT_BLOCK(0x9331);
  k.lda(lngx(SaveMemberDefaults));
  k.sta(lngx(SaveLeagueMembers));
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x9331);
  KIT_BLOCK(0x933E);
  k.plp();
  return k.rtl(0x933F);
}

static RoutineResult Sram_InitTrackRecords(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x936E);
  k.php();
  k.rep(0x20);
  k.ldx(imm(0));
  k.ldy(imm(kTours - 1));
  KIT_BLOCK(0x9377);  // a tour a pass: its five first records from the ROM
  for (int t = 0; t < kTracksPerTour; t++) {
    k.lda(lngx(SaveTrackRecordDefaults + 2 * t));
    k.sta(lngx(word_of(SaveTrackRecord1, t)));
  }
  k.lda(imm(kNoTime));
  k.sta(lngx(word_of(SaveTrackRecord2, 0)));
  k.sta(lngx(word_of(SaveTrackRecord2, 1)));
  k.sta(lngx(word_of(SaveTrackRecord2, 3)));
  k.sta(lngx(word_of(SaveTrackRecord2, 4)));
  k.sta(lngx(word_of(SaveTrackRecord3, 0)));
  k.sta(lngx(word_of(SaveTrackRecord3, 1)));
  k.sta(lngx(word_of(SaveTrackRecord3, 3)));
  k.sta(lngx(word_of(SaveTrackRecord3, 4)));
  k.lda(imm(0));
  k.sta(lngx(word_of(SaveTrackRecord2, 2)));
  k.sta(lngx(word_of(SaveTrackRecord3, 2)));
  k.txa();
  k.clc();
  k.adc(imm(2 * kTracksPerTour));
  k.tax();
  k.dey();
  KIT_BPL(0x9377);
  KIT_BLOCK(0x93D6);
  k.plp();
  return k.rtl(0x93D7);
}

// ---------------------------------------------------------------- [SECTION] the filled blocks

static RoutineResult Sram_ClearPlayerStats(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x92E3);
  k.php();
  k.rep(0x20);
  k.lda(imm(0));
  k.ldx(imm(0));
  k.ldy(imm(SaveProfileCount * 4 - 1));
  KIT_BLOCK(0x92EF);
  k.sta(lngx(SavePlayerStats));
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x92EF);
  KIT_BLOCK(0x92F8);
  k.plp();
  return k.rtl(0x92F9);
}

static RoutineResult Sram_ClearLeagueResults(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x9311);
  k.php();
  k.rep(0x20);
  k.lda(imm(0));
  k.ldx(imm(0));
  k.ldy(imm((SaveLeagueResultsSum - SaveLeagueResults) / 2 - 1));  // up to SaveVsSessionWins' end
  KIT_BLOCK(0x931D);
  k.sta(lngx(SaveLeagueResults));
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x931D);
  KIT_BLOCK(0x9326);
  k.plp();
  return k.rtl(0x9327);
}

static RoutineResult Sram_ClearPlayerBests(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x9340);
  k.php();
  k.rep(0x20);
  k.ldx(imm(0));
  k.ldy(imm(SavePlayerBestsWords / kTracksPerTour - 1));
  KIT_BLOCK(0x9349);  // a tour of a profile a pass
  k.lda(imm(kNoBest));
  k.sta(lngx(word_of(SavePlayerBests, 0)));
  k.sta(lngx(word_of(SavePlayerBests, 1)));
  k.sta(lngx(word_of(SavePlayerBests, 3)));
  k.sta(lngx(word_of(SavePlayerBests, 4)));
  k.lda(imm(0));
  k.sta(lngx(word_of(SavePlayerBests, 2)));
  k.txa();
  k.clc();
  k.adc(imm(2 * kTracksPerTour));
  k.tax();
  k.dey();
  KIT_BPL(0x9349);
  KIT_BLOCK(0x936C);
  k.plp();
  return k.rtl(0x936D);
}

static RoutineResult Sram_ClearRecordHolders(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x93D8);
  k.php();
  k.sep(0x20);
  k.lda(imm(kNoProfile));
  k.ldx(imm(0));
  k.ldy(imm(SaveTrackCount - 1));
  KIT_BLOCK(0x93E3);  // a track a pass, all three holders
  k.sta(lngx(SaveRecordHolder1));
  k.sta(lngx(SaveRecordHolder2));
  k.sta(lngx(SaveRecordHolder3));
  k.inx();
  k.dey();
  KIT_BPL(0x93E3);
  KIT_BLOCK(0x93F3);
  k.plp();
  return k.rtl(0x93F4);
}

// ---------------------------------------------------------------- [SECTION] Sram_InitLeagues

static RoutineResult Sram_InitLeagues(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x9413);
  KIT_BLOCK(0x93F5);
  k.php();
  k.rep(0x20);
  k.ldy(imm(SaveLeagueCount - 1));
  KIT_BRA(0x940D);
  KIT_BLOCK(0x940D);  // a league's standings, 5 down to 0
  k.sty(CurLeague);
  KIT_JSL(0x940F, kLeague_SortStandingsLong);
  KIT_BLOCK(0x9413);
  k.dey();
  KIT_BPL(0x940D);
  KIT_BLOCK(0x9416);  // the points
  k.lda(imm(0));
  k.ldx(imm(0));
  k.ldy(imm(SaveLeagueCount * 8 - 1));
  KIT_BLOCK(0x941F);
  k.sta(lngx(SaveLeaguePoints));
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x941F);
  KIT_BLOCK(0x9428);  // the race counts
  k.sep(0x20);
  k.ldx(imm(0));
  k.ldy(imm(SaveLeagueCount - 1));
  KIT_BLOCK(0x9430);
  k.sta(lngx(SaveLeagueRaceCount));
  k.inx();
  k.dey();
  KIT_BPL(0x9430);
  KIT_BLOCK(0x9438);  // the track steps
  k.ldx(imm(0));
  k.ldy(imm(SaveLeagueCount - 1));
  KIT_BLOCK(0x943E);
  k.sta(lngx(SaveLeagueTrackStep));
  k.inx();
  k.dey();
  KIT_BPL(0x943E);
  KIT_BLOCK(0x9446);  // the tour medals and the bytes behind them
  k.ldx(imm(0));
  k.ldy(imm(kTours * SaveProfileCount - 1));
  KIT_BLOCK(0x944C);
  k.sta(lngx(SaveTourMedals));
  k.inx();
  k.dey();
  KIT_BPL(0x944C);
  KIT_BLOCK(0x9454);  // the class row
  k.lda(imm(kClassDefault));
  k.ldx(imm(0));
  k.ldy(imm(SaveProfileCount - 1));
  KIT_BLOCK(0x945C);
  k.sta(lngx(SaveProfileClass));
  k.inx();
  k.dey();
  KIT_BPL(0x945C);
  KIT_BLOCK(0x9464);  // both tier tables
  k.lda(imm(0));
  k.ldx(imm(0));
  k.ldy(imm(SaveProfileCount - 1));
  KIT_BLOCK(0x946C);
  k.sta(lngx(SaveProfileTier));
  k.sta(lngx(SaveProfileTierCopy));
  k.inx();
  k.dey();
  KIT_BPL(0x946C);
  KIT_BLOCK(0x9478);
  k.plp();
  return k.rtl(0x9479);
}

// ---------------------------------------------------------------- [SECTION] Sram_InitOptions

static RoutineResult Sram_InitOptions(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x9486);
  k.php();
  k.rep(0x20);
  k.ldx(imm(0));
  k.ldy(imm(SaveOptionWords - 1));
  KIT_BLOCK(0x948F);
  k.lda(lngx(SaveOptionDefaults));
  k.sta(lngx(SaveP1StatsOffset));
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x948F);
  KIT_BLOCK(0x949C);  // SaveColorHints off whatever the defaults hold
  k.lda(imm(0));
  k.sta(SaveColorHints);
  k.plp();
  return k.rtl(0x94A4);
}

KIT_FAMILY_DEFINE(SAVE_INITIALISERS)
