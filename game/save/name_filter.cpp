// The player-name word filter (see name_filter.h; listing: name_filter.asm).
#include "game/save/name_filter.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/save/name_filter_listing.h"

using namespace kit;

KIT_LISTING(listing::save_name_filter);

namespace {
constexpr Dp kName = DpScratch;                 // DP $00: the name's offset
constexpr Dp kCallerA = dp(DpScratch + 0x02);   // DP $02: A at the call, not read again
constexpr Dp kPosition = dp(DpScratch + 0x04);  // DP $04: the start position
constexpr Dp kWord = dp(DpScratch + 0x06);      // DP $06: the word index
constexpr uint8_t kSearchBank = ProfanityWordTable >> 16;
constexpr uint8_t kExitBank = 0x80;
constexpr uint16_t kInBank = 0x0000;  // X and Y are offsets in DB
constexpr uint8_t kTerminator = 0xFF;
constexpr uint8_t kZ = 0x02;
}  // namespace

// ---------------------------------------------------------------- [SECTION] Name_CheckProfanityLong

static RoutineResult Name_CheckProfanityLong(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x84D9);
  KIT_JSR(0x84D9, kName_CheckProfanity);
  KIT_BLOCK(0x84DC);
  return k.rtl(0x84DC);
}

// ---------------------------------------------------------------- [SECTION] Name_CheckProfanity

static RoutineResult Name_CheckProfanity(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x84DD);  // P kept; DB $83; position 0
  k.php();
  k.rep(0x20);
  k.stx(kName);
  k.sta(kCallerA);
  k.sep(0x20);
  k.lda(imm(kSearchBank));
  k.pha();
  k.plb();
  k.rep(0x20);
  k.stz(kPosition);
  KIT_BLOCK(0x84EE);  // the name's byte at this position
  k.lda(kName);
  k.clc();
  k.adc(kPosition);
  k.tay();
  k.sep(0x20);
  k.lda(aby(kInBank));
  k.cmp(imm(kTerminator));
  KIT_BEQ(0x8528);
  KIT_BLOCK(0x84FD);
  k.rep(0x20);
  k.stz(kWord);
  KIT_BLOCK(0x8501);  // word i at this position
  k.lda(kWord);
  k.asl_a();
  k.tax();
  k.lda(abx(uint16_t(ProfanityWordTable)));
  k.tax();
  KIT_JSR(0x8509, kStr_MatchPrefix);
  KIT_BLOCK(0x850C);
  KIT_BEQ(0x851E);
  KIT_BLOCK(0x850E);
  k.lda(kWord);
  k.inc_a();
  k.cmp(imm(ProfanityWordCount));
  KIT_BCS(0x851A);
  KIT_BLOCK(0x8516);
  k.sta(kWord);
  KIT_BRA(0x8501);
  KIT_BLOCK(0x851A);
  k.inc(kPosition);
  KIT_BRA(0x84EE);
  KIT_BLOCK(0x851E);  // found: Z set over the caller's P
  k.sep(0x20);
  k.lda(imm(kExitBank));
  k.pha();
  k.plb();
  k.plp();
  k.sep(kZ);
  return k.rts(0x8527);
  KIT_BLOCK(0x8528);  // none found: the caller's P
  k.lda(imm(kExitBank));
  k.pha();
  k.plb();
  k.plp();
  return k.rts(0x852D);
}

// ---------------------------------------------------------------- [SECTION] Str_MatchPrefix

static RoutineResult Str_MatchPrefix(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x8779);
  k.php();
  k.sep(0x20);
  k.pha();
  k.phy();
  KIT_BLOCK(0x877E);  // the word's next byte
  k.lda(abx(kInBank));
  k.cmp(imm(kTerminator));
  KIT_BEQ(0x878E);
  KIT_BLOCK(0x8785);
  k.cmp(aby(kInBank));
  KIT_BNE(0x8794);
  KIT_BLOCK(0x878A);
  k.inx();
  k.iny();
  KIT_BRA(0x877E);
  KIT_BLOCK(0x878E);  // the whole word matched: Z set
  k.ply();
  k.pla();
  k.plp();
  k.sep(kZ);
  return k.rts(0x8793);
  KIT_BLOCK(0x8794);  // a difference: Z clear
  k.ply();
  k.pla();
  k.plp();
  k.rep(kZ);
  return k.rts(0x8799);
}

KIT_FAMILY_DEFINE(SAVE_NAME_FILTER)
