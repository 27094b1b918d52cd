// The save RAM's layout, checked against a table of the blocks as the game
// lays them out: the memory map names each block at its place, the blocks
// follow each other without overlap, every checksum word sits right after
// the range it sums, and everything lies inside the 8 KB of bank $77 (the
// battery file's offsets). The session and work-area words lie inside
// their areas, apart from each other.
#include <gtest/gtest.h>

#include <vector>

#include "game/memory_map.h"

namespace {

// One row of the block table. Rows are plain data and a block's neighbours are implied by the
// order of the rows, so a block that is moved or resized needs the rows after it adjusted too.
struct Block {
  const char* name;
  uint32_t named;  // the memory map's address (0: an unnamed stretch)
  // Byte offset from $770000 and length in bytes. The length leaves out the checksum word:
  // SaveNames starts at 0x000C, its 352 bytes end at 0x016C, the word takes two more, and the next
  // block starts at 0x016E.
  uint16_t first, size;
  // Signed and wider than the offsets so that -1 can stand beside every 16-bit value. When one sum
  // covers several blocks in a row, only the last of them carries it: the three track records
  // share the word at 0x054E, listed with SaveTrackRecord3.
  int sum;  // the checksum word right after this block, or -1
};

// In address order; the checksum words fill the gaps between the blocks.
const Block kBlocks[] = {
    {"SaveSignature", SaveSignature, 0x0000, 12, -1},
    {"SaveNames", SaveNames, 0x000C, 352, 0x016C},
    {"SaveLeagueDefs", SaveLeagueDefs, 0x016E, 192, 0x022E},
    {"SavePlayerStats", SavePlayerStats, 0x0230, 128, 0x02B0},
    {"SaveLeagueMembers", SaveLeagueMembers, 0x02B2, 12, 0x02BE},
    {"SaveLeagueResults", SaveLeagueResults, 0x02C0, 192, -1},
    {"SaveVsRecords", SaveVsRecords, 0x0380, 64, -1},
    {"reserved", SaveReserved03C0, 0x03C0, 64, -1},
    {"SaveVsSessionWins", SaveVsSessionWins, 0x0400, 32, 0x0420},
    {"SaveTrackRecord1", SaveTrackRecord1, 0x0422, 100, -1},
    {"SaveTrackRecord2", SaveTrackRecord2, 0x0486, 100, -1},
    {"SaveTrackRecord3", SaveTrackRecord3, 0x04EA, 100, 0x054E},
    {"SaveRecordHolder1", SaveRecordHolder1, 0x0550, 50, -1},
    {"SaveRecordHolder2", SaveRecordHolder2, 0x0582, 50, -1},
    {"SaveRecordHolder3", SaveRecordHolder3, 0x05B4, 50, 0x05E6},
    {"SaveLeagueRosters", SaveLeagueRosters, 0x05E8, 48, -1},
    {"SaveLeaguePoints", SaveLeaguePoints, 0x0618, 96, -1},
    {"SaveLeagueRaceCount", SaveLeagueRaceCount, 0x0678, 6, -1},
    {"SaveLeagueTrackStep", SaveLeagueTrackStep, 0x067E, 6, -1},
    {"SaveLeagueBest", SaveLeagueBest, 0x0684, 24, -1},
    {"SaveTourMedals", SaveTourMedals, 0x069C, 160, 0x073C},
    {"session settings", SaveP1StatsOffset, 0x073E, 23, -1},
    {"SaveRaceResultP1", SaveRaceResultP1, 0x0755, 106, -1},
    {"SaveRaceResultP2", SaveRaceResultP2, 0x07BF, 106, -1},
    {"SavePlayerBests", SavePlayerBests, 0x0829, 1600, 0x0E69},
    {"SaveDpBackup", SaveDpBackup, 0x0E6B, 414, -1},
    {"free", SaveFreeAfterBackup, 0x1009, 98, -1},
    {"session work area", SaveFlagsBackup, 0x106B, 173, -1},
    {"SaveSignature2", SaveSignature2, 0x1118, 8, -1},
    {"free", SaveFreeTail, 0x1120, 3808, -1},
};

// What each checksum word sums: from the block that opens its range to the
// word itself.
struct Sum {
  const char* name;
  uint32_t named;
  // The length counts 16-bit words here, not bytes as in Block. A range may span several blocks:
  // SaveLeagueResultsSum covers 192 + 64 + 64 + 32 = 352 bytes, which is 176 words from 0x02C0 up
  // to 0x0420.
  uint16_t first, words;
};
const Sum kSums[] = {
    {"SaveNamesSum", SaveNamesSum, 0x000C, 176},
    {"SaveLeagueDefsSum", SaveLeagueDefsSum, 0x016E, 96},
    {"SavePlayerStatsSum", SavePlayerStatsSum, 0x0230, 64},
    {"SaveLeagueMembersSum", SaveLeagueMembersSum, 0x02B2, 6},
    {"SaveLeagueResultsSum", SaveLeagueResultsSum, 0x02C0, 176},
    {"SaveTrackRecordsSum", SaveTrackRecordsSum, 0x0422, 150},
    {"SaveRecordHoldersSum", SaveRecordHoldersSum, 0x0550, 75},
    {"SaveLeaguesSum", SaveLeaguesSum, 0x05E8, 170},
    {"SavePlayerBestsSum", SavePlayerBestsSum, 0x0829, 800},
};

// Named words and bytes of the session settings, the race records and the
// work area: address and width.
struct Field {
  const char* name;
  uint32_t named;
  // Both in bytes; a field may start at an odd offset.
  uint16_t at, width;
};
// Keep the rows in ascending address order, since the last test compares each field only with the
// end of the one before it. Holes between fields are allowed, such as the byte at 0x0752.
const Field kFields[] = {
    {"SaveP1StatsOffset", SaveP1StatsOffset, 0x073E, 2},
    {"SaveP2StatsOffset", SaveP2StatsOffset, 0x0740, 2},
    {"SaveFlags", SaveFlags, 0x0742, 2},
    {"SaveTrackParam", SaveTrackParam, 0x0744, 2},
    {"SaveOptionWord746", SaveOptionWord746, 0x0746, 2},
    {"SaveP1Profile", SaveP1Profile, 0x0748, 1},
    {"SaveP2Profile", SaveP2Profile, 0x0749, 1},
    {"SaveTrackNumber", SaveTrackNumber, 0x074A, 1},
    {"SaveRaceKind", SaveRaceKind, 0x074B, 1},
    {"SaveTrackInTour", SaveTrackInTour, 0x074C, 1},
    {"SaveLeagueRaceInfo", SaveLeagueRaceInfo, 0x074D, 3},
    {"SaveRaceMode", SaveRaceMode, 0x0750, 2},
    {"SaveStuntTarget", SaveStuntTarget, 0x0753, 2},
    {"SaveP1RaceTime", SaveP1RaceTime, 0x0769, 2},
    {"SaveP1StuntScore", SaveP1StuntScore, 0x07BB, 2},
    {"SaveP2RaceTime", SaveP2RaceTime, 0x07D3, 2},
    {"SaveP2StuntScore", SaveP2StuntScore, 0x0825, 2},
    {"SaveFlagsBackup", SaveFlagsBackup, 0x106B, 2},
    {"SaveTimeRangeLow", SaveTimeRangeLow, 0x106F, 2},
    {"SaveTimeRangeHigh", SaveTimeRangeHigh, 0x1071, 2},
    {"SaveTourPick", SaveTourPick, 0x1073, 2},
    {"SaveTierResults", SaveTierResults, 0x1075, 50},
    {"SaveSpriteCycle", SaveSpriteCycle, 0x10A7, 2},
    {"SaveVsWinsP1", SaveVsWinsP1, 0x10A9, 2},
    {"SaveVsWinsP2", SaveVsWinsP2, 0x10AB, 2},
    {"SaveGameMode", SaveGameMode, 0x10AD, 2},
    {"SaveLeagueAwardStep", SaveLeagueAwardStep, 0x10AF, 2},
    {"SaveRaceSoundSet", SaveRaceSoundSet, 0x10B1, 1},
    {"SaveBarPercent", SaveBarPercent, 0x10B2, 2},
    {"SaveLeagueBestScore", SaveLeagueBestScore, 0x10B4, 2},
    {"SaveRosterIndex", SaveRosterIndex, 0x10B6, 8},
    {"SaveDemoTrack", SaveDemoTrack, 0x10C8, 1},
    {"SaveCutsceneFrame", SaveCutsceneFrame, 0x10C9, 2},
    {"SaveMedalStep", SaveMedalStep, 0x10CB, 2},
    {"SaveVsSwap", SaveVsSwap, 0x10CF, 1},
    {"SaveTierBoost", SaveTierBoost, 0x10D0, 1},
    {"SavePickedClass", SavePickedClass, 0x10D1, 1},
    {"SavePickerFlag", SavePickerFlag, 0x10D2, 1},
    {"SaveProfileTier", SaveProfileTier, 0x10D3, 16},
    {"SaveProfileTierCopy", SaveProfileTierCopy, 0x10E3, 16},
    {"SaveAwardWork", SaveAwardWork, 0x10F3, 2},
    {"SaveRemoveWork", SaveRemoveWork, 0x10F5, 4},
    {"SavePercentDen", SavePercentDen, 0x10F9, 2},
    {"SavePercentNum", SavePercentNum, 0x10FB, 2},
    {"SavePromoted", SavePromoted, 0x10FD, 16},
    {"SaveRaceVariant", SaveRaceVariant, 0x1115, 1},
    {"SaveColorHints", SaveColorHints, 0x1116, 2},
};

TEST(SaveLayoutTest, TheBlocksFillTheBankInOrderWithTheirSumsBetween) {
  // Offset of the first byte not yet accounted for by the rows so far.
  uint32_t next = 0;
  for (const Block& b : kBlocks) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(b.named, 0x770000u + b.first) << "the memory map's address";
    EXPECT_EQ(b.first, next) << "right after the block or sum before it, no overlap, no gap";
    // Restarts from this row's own offset instead of adding to the running value, so one wrong row
    // does not make all the later ones fail as well.
    next = uint32_t(b.first + b.size);
    if (b.sum >= 0) {
      EXPECT_EQ(uint32_t(b.sum), next) << "the checksum word right after its range";
      next += 2;
    }
  }
  // The last row closes the bank: 0x1120 + 3808 = 0x2000.
  EXPECT_EQ(next, SaveRamSize) << "the blocks end with the 8 KB";
  EXPECT_EQ(SaveRamSize, 0x2000u);
}

TEST(SaveLayoutTest, EachChecksumWordSumsTheRangeJustBeforeIt) {
  int seen = 0;
  for (const Sum& s : kSums) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.named, 0x770000u + s.first + 2 * s.words) << "right after its range";
    bool found = false;
    // The test for a negative sum comes first because -1 cast to unsigned would wrap to an address
    // just below the bank.
    for (const Block& b : kBlocks) found |= b.sum >= 0 && 0x770000u + uint32_t(b.sum) == s.named;
    EXPECT_TRUE(found) << "a block ends at it";
    seen++;
  }
  // Pins the table's length, so a row that is added or dropped has to be matched here.
  EXPECT_EQ(seen, 9);
  EXPECT_EQ(SavePlayerBestsWords * 2, 1600u);
  EXPECT_EQ(SaveDpBackupWords * 2, 0x019Eu) << "the backup holds work RAM $0000-$019D";
  EXPECT_EQ(SaveRaceResultP2 - SaveRaceResultP1, SaveRaceResultSize);
  // The race time lies at the same place in both players' records, 0x14 bytes in, so the two
  // addresses differ by one whole record.
  EXPECT_EQ(SaveP2RaceTime - SaveP1RaceTime, SaveRaceResultSize);
  EXPECT_EQ(SaveProfileClass, SaveTourMedals + 16 * 8) << "tour 8's row";
}

TEST(SaveLayoutTest, TheSessionAndWorkWordsLieApartInsideTheirAreas) {
  // Finds the block holding an offset, its end excluded. Checksum words belong to no block, so an
  // offset on one gives null.
  auto area_of = [](uint16_t at) -> const Block* {
    for (const Block& b : kBlocks)
      if (at >= b.first && at < b.first + b.size) return &b;
    return nullptr;
  };
  uint32_t end_of_last = 0;
  for (const Field& f : kFields) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(f.named, 0x770000u + f.at);
    const Block* area = area_of(f.at);
    // An assertion that ends the test, because the checks below read through the pointer.
    ASSERT_NE(area, nullptr);
    // Looks up the field's last byte, hence the minus one. Both lookups point into the same table,
    // so equal pointers mean the same row.
    EXPECT_EQ(area, area_of(uint16_t(f.at + f.width - 1))) << "inside one area";
    EXPECT_EQ(area->sum, -1) << "outside every summed block";
    // Equality is allowed, as fields may touch: SaveTierResults ends at 0x1075 + 50 = 0x10A7,
    // where SaveSpriteCycle begins.
    EXPECT_GE(f.at, end_of_last) << "in order, apart from the field before it";
    end_of_last = uint32_t(f.at + f.width);
  }
}

}  // namespace
