// A stunt score into the record table (see high_scores.h).
//
//   $8CCB  LDA CurTrack              Records_InsertHighScore
//          AND #$00FF
//          ASL A
//          PHA                       2t, pulled on every way out
//          TAX
//   $8CD3  LDA $12                   the score
//          CMP SaveTrackRecord1,X
//          BEQ $8D14
//   $8CDB  BCC $8D14
//   $8CDD  LDA SaveTrackRecord2,X : STA SaveTrackRecord3,X     first place
//          LDA SaveTrackRecord1,X : STA SaveTrackRecord2,X
//          LDA $12 : STA SaveTrackRecord1,X
//          PLX : PHX : TXA : LSR A : TAX                       X = t
//          SEP #$20
//          LDA SaveRecordHolder2,X : STA SaveRecordHolder3,X
//          LDA SaveRecordHolder1,X : STA SaveRecordHolder2,X
//          LDA HolderArg : STA SaveRecordHolder1,X
//          REP #$20
//          BRA $8D5E
//   $8D14  CMP SaveTrackRecord2,X
//          BEQ $8D43
//   $8D1A  BCC $8D43
//   $8D1C  LDA SaveTrackRecord2,X : STA SaveTrackRecord3,X     second place
//          LDA $12 : STA SaveTrackRecord2,X
//          PLX : PHX : TXA : LSR A : TAX
//          SEP #$20
//          LDA SaveRecordHolder2,X : STA SaveRecordHolder3,X
//          LDA HolderArg : STA SaveRecordHolder2,X
//          REP #$20
//          BRA $8D5E
//   $8D43  CMP SaveTrackRecord3,X
//          BEQ $8D64
//   $8D49  BCC $8D64
//   $8D4B  STA SaveTrackRecord3,X                             third place
//          PLX : PHX : TXA : LSR A : TAX
//          SEP #$20
//          LDA HolderArg : STA SaveRecordHolder3,X
//          REP #$20
//   $8D5E  JSL Sram_UpdateChecksumsLong ($83:90F4)
//   $8D62  PLX
//          RTS
//   $8D64  PLX                       no place taken
//          RTS
#include "game/save/high_scores.h"

#include "game/memory_map.h"
#include "game/routines.h"

using namespace kit;

namespace {
constexpr uint8_t kScore = DpScratch + 0x12;  // DP $12-$13: the score to enter
}  // namespace

static RoutineResult Records_InsertHighScore(Routine& k, uint16_t) {
  KIT_BLOCK_DP(0x8CCB, 15, 82, 66, 1);  // X = 2t, kept on the stack
  k.lda(dp(CurTrack));
  k.and_(imm(0x00FF));
  k.asl_a();
  k.pha();
  k.tax();
  // Tracks past the tables would reach into the blocks after them.
  if (k.s->X >= 2 * SaveTrackCount) KIT_JMP(0x8D64);
  KIT_BLOCK_DP(0x8CD3, 12, 64, 48, 1);  // above the first place?
  k.lda(dp(kScore));
  k.cmp(lngx(SaveTrackRecord1));
  KIT_BEQ(0x8D14);
  KIT_BLOCK(0x8CDB, 2, 16, 12);
  KIT_BCC(0x8D14);
  KIT_BLOCK_DP(0x8CDD, 86, 494, 384, 2);  // first place; the others move down
  k.lda(lngx(SaveTrackRecord2));
  k.sta(lngx(SaveTrackRecord3));
  k.lda(lngx(SaveTrackRecord1));
  k.sta(lngx(SaveTrackRecord2));
  k.lda(dp(kScore));
  k.sta(lngx(SaveTrackRecord1));
  k.plx();
  k.phx();
  k.txa();
  k.lsr_a();
  k.tax();
  k.sep(0x20);
  k.lda(lngx(SaveRecordHolder2));
  k.sta(lngx(SaveRecordHolder3));
  k.lda(lngx(SaveRecordHolder1));
  k.sta(lngx(SaveRecordHolder2));
  k.lda(dp(HolderArg));
  k.sta(lngx(SaveRecordHolder1));
  k.rep(0x20);
  KIT_BRA(0x8D5E);
  KIT_BLOCK(0x8D14, 8, 48, 36);  // above the second?
  k.cmp(lngx(SaveTrackRecord2));
  KIT_BEQ(0x8D43);
  KIT_BLOCK(0x8D1A, 2, 16, 12);
  KIT_BCC(0x8D43);
  KIT_BLOCK_DP(0x8D1C, 64, 366, 288, 2);  // second place; the third moves down
  k.lda(lngx(SaveTrackRecord2));
  k.sta(lngx(SaveTrackRecord3));
  k.lda(dp(kScore));
  k.sta(lngx(SaveTrackRecord2));
  k.plx();
  k.phx();
  k.txa();
  k.lsr_a();
  k.tax();
  k.sep(0x20);
  k.lda(lngx(SaveRecordHolder2));
  k.sta(lngx(SaveRecordHolder3));
  k.lda(dp(HolderArg));
  k.sta(lngx(SaveRecordHolder2));
  k.rep(0x20);
  KIT_BRA(0x8D5E);
  KIT_BLOCK(0x8D43, 8, 48, 36);  // above the third?
  k.cmp(lngx(SaveTrackRecord3));
  KIT_BEQ(0x8D64);
  KIT_BLOCK(0x8D49, 2, 16, 12);
  KIT_BCC(0x8D64);
  KIT_BLOCK_DP(0x8D4B, 35, 200, 162, 1);  // third place
  k.sta(lngx(SaveTrackRecord3));
  k.plx();
  k.phx();
  k.txa();
  k.lsr_a();
  k.tax();
  k.sep(0x20);
  k.lda(dp(HolderArg));
  k.sta(lngx(SaveRecordHolder3));
  k.rep(0x20);
  KIT_BLOCK(0x8D5E, 8, 38, 30);
  KIT_JSL(0x8D5E, 0x8390F4, kSram_UpdateChecksumsLong);
  KIT_BLOCK(0x8D62, 11, 46, 42);  // PLX : RTS
  k.plx();
  return k.rts(0x8D63);
  KIT_BLOCK(0x8D64, 11, 46, 42);  // no place: PLX : RTS
  k.plx();
  return k.rts(0x8D65);
}
KIT_ENTRY(Records_InsertHighScore_M0X0, 0x8CCB, Records_InsertHighScore)
KIT_ENTRY(Records_InsertHighScore_FastRom_M0X0, 0x8CCB, Records_InsertHighScore)
KIT_DISPATCHER(Records_InsertHighScore, 0x008CCB, kRecords_InsertHighScore)
KIT_DISPATCHER(Records_InsertHighScore_FastRom, 0x808CCB, kRecords_InsertHighScore_FastRom)
