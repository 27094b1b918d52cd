// A stunt score into the record table, by hand (listing: high_scores.asm):
// a track past the tables takes no place, where the bytes would write into
// the save blocks that follow them.
#include "game/memory_map.h"
#include "game/save/checksums.h"
#include "game/save/high_scores.h"
#include "game/save/high_scores_listing.h"

using namespace kit;

KIT_LISTING(listing::save_high_scores);

namespace {
constexpr Dp kScore = dp(DpScratch + 0x12);  // DP $12-$13: the score to enter
}  // namespace

namespace game_hand {

RoutineResult Records_InsertHighScore(Routine& k, uint16_t) {
  KIT_BLOCK(0x8CCB);  // X = 2t, kept on the stack
  k.lda(CurTrack);
  k.and_(imm(0x00FF));
  k.asl_a();
  k.pha();
  k.tax();
  // Tracks past the tables would reach into the blocks after them.
  if (k.s->X >= 2 * SaveTrackCount) KIT_JMP(0x8D64);
  KIT_BLOCK(0x8CD3);  // above the first place?
  k.lda(kScore);
  k.cmp(lngx(SaveTrackRecord1));
  KIT_BEQ(0x8D14);
  KIT_BLOCK(0x8CDB);
  KIT_BCC(0x8D14);
  KIT_BLOCK(0x8CDD);  // first place; the others move down
  k.lda(lngx(SaveTrackRecord2));
  k.sta(lngx(SaveTrackRecord3));
  k.lda(lngx(SaveTrackRecord1));
  k.sta(lngx(SaveTrackRecord2));
  k.lda(kScore);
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
  k.lda(HolderArg);
  k.sta(lngx(SaveRecordHolder1));
  k.rep(0x20);
  KIT_BRA(0x8D5E);
  KIT_BLOCK(0x8D14);  // above the second?
  k.cmp(lngx(SaveTrackRecord2));
  KIT_BEQ(0x8D43);
  KIT_BLOCK(0x8D1A);
  KIT_BCC(0x8D43);
  KIT_BLOCK(0x8D1C);  // second place; the third moves down
  k.lda(lngx(SaveTrackRecord2));
  k.sta(lngx(SaveTrackRecord3));
  k.lda(kScore);
  k.sta(lngx(SaveTrackRecord2));
  k.plx();
  k.phx();
  k.txa();
  k.lsr_a();
  k.tax();
  k.sep(0x20);
  k.lda(lngx(SaveRecordHolder2));
  k.sta(lngx(SaveRecordHolder3));
  k.lda(HolderArg);
  k.sta(lngx(SaveRecordHolder2));
  k.rep(0x20);
  KIT_BRA(0x8D5E);
  KIT_BLOCK(0x8D43);  // above the third?
  k.cmp(lngx(SaveTrackRecord3));
  KIT_BEQ(0x8D64);
  KIT_BLOCK(0x8D49);
  KIT_BCC(0x8D64);
  KIT_BLOCK(0x8D4B);  // third place
  k.sta(lngx(SaveTrackRecord3));
  k.plx();
  k.phx();
  k.txa();
  k.lsr_a();
  k.tax();
  k.sep(0x20);
  k.lda(HolderArg);
  k.sta(lngx(SaveRecordHolder3));
  k.rep(0x20);
  KIT_BLOCK(0x8D5E);
  KIT_JSL(0x8D5E, kSram_UpdateChecksumsLong_FastRom);
  KIT_BLOCK(0x8D62);  // PLX : RTS
  k.plx();
  return k.rts(0x8D63);
  KIT_BLOCK(0x8D64);  // no place: PLX : RTS
  k.plx();
  return k.rts(0x8D65);
}

}  // namespace game_hand
