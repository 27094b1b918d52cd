// The race outcome recording on its own bytes: the call order of every
// race kind and outcome (recording stand-ins for the statistics counters,
// the stunt adders and, in one fixture, the members), what the members and
// the top-time insertion write into a hand-written save image with the
// checksum routine itself re-sealing it, the entry's offsets, scratch,
// vector, P and the kept best-lap words; native runs against the
// interpreter in both banks, and deadlines that resume through the row
// after the checksum call.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/race/race_results.h"
#include "game/race/race_results_listing.h"
#include "game/rom_tables.h"
#include "game/save/checksums.h"
#include "game/save/checksums_listing.h"
#include "game/save/high_scores_listing.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint16_t kLogCount = 0x1FC0, kLog = 0x1FC2;
constexpr uint16_t kLogAppend = 0xF000;  // in banks $00 and $80: appends A's low byte to the log
constexpr const char* kLogAppendCode = "phx\n ldx $1FC0\n sta $1FC2,x\n inx\n stx $1FC0\n plx\n rts\n";
// Ten bytes, to fit between the closest neighbours.
std::string logger(char code) {
  char text[96];
  // php and plp bracket the change to an 8-bit accumulator, so the caller gets its register widths
  // and flags back; A's low byte comes back holding the letter. The jsr stays within its bank,
  // which is why the append routine has to exist in both $00 and $80.
  snprintf(text, sizeof text, "php\n sep #$20\n lda #$%02X\n jsr $%04X\n plp\n rts\n", unsigned(uint8_t(code)),
           unsigned(kLogAppend));
  return text;
}

// The callees that are not this family's: the statistics counters and the
// stunt-score adders, each logging its letter.
struct Callee {
  uint16_t addr;
  char code;
};
// These letters and the digits of kMembers spell the expected call strings. "abW23" reads: both
// races counted, player 1's win counted, player 1's time recorded, then player 2's time recorded
// or counted as did not finish. A letter used for two callees would make such a string ambiguous.
constexpr Callee kCounters[] = {
    {0xCA63, 'a'},  // Stats_IncP1Races
    {0xCA99, 'b'},  // Stats_IncP2Races
    {0xCA72, 'W'},  // Stats_IncP1Wins
    {0xCAB4, 'X'},  // Stats_IncP2Wins
    {0xCA8A, 'd'},  // Stats_IncP1Dnf
    {0xCAD8, 'e'},  // Stats_IncP2Dnf
    {0xC973, 'S'},  // Race_AddP1StuntScore
    {0xC99A, 'T'},  // Race_AddP2StuntScore
};
// The members, stood in for by the order fixture.
constexpr Callee kMembers[] = {
    {0xC7EF, '1'},  // Race_RecordP1TimeOrDnf
    {0xC80B, '2'},  // Race_RecordP1Time
    {0xC81E, '3'},  // Race_RecordP2TimeOrDnf
    {0xC83F, '4'},  // Race_RecordP2Time
    {0xC8D7, '5'},  // Race_RecordP1LapOrDnf
    {0xC8F1, '6'},  // Race_RecordP1Lap
    {0xC902, '7'},  // Race_RecordP2LapOrDnf
    {0xC921, '8'},  // Race_RecordP2Lap
};

// The family's rows of the counters and adders, or the others.
std::vector<FamilyRow> counter_rows(bool counters) {
  std::vector<FamilyRow> out;
  for (const FamilyRow& r : FAMILY_ROWS(GAME_FAMILY_RaceResults)) {
    bool is = false;
    // Comparing the low 16 bits alone puts the $00 row and the $80 row of a routine into the same
    // group, so the eight callees account for 16 rows.
    for (const Callee& c : kCounters) is |= (r.addr24 & 0xFFFF) == c.addr;
    if (is == counters) out.push_back(r);
  }
  return out;
}

// Each place has its own run of 50 tracks: 0x64 bytes of time words, 0x32 bytes of holder bytes.
// Track 7 therefore has its times at 0x770430, 0x770494 and 0x7704F8, and its holders at 0x770557,
// 0x770589 and 0x7705BB. The word between the two tables, at 0x77054E, is the sum of the records.
constexpr uint32_t kTrackRecords = 0x770422, kHolders = 0x770550;
constexpr uint16_t kTrack = 7;

// One track's three places, best first, with the profile number that holds each. The same shape
// serves times, where lower is better, and stunt scores, where higher is better.
struct Table {
  uint16_t time[3];
  uint8_t holder[3];
};

// A test builds the save image, lays the race's words over it, runs a routine, then compares the
// save RAM, the direct page, the registers and the call log. The order matters: image() overwrites
// the whole save RAM and runs the checksum routine, so whatever a case needs in save RAM, scratch
// or registers is set after it.
class RaceResultsTest : public GameTest {
 protected:
  // SetUp reads both flags while it loads the code, so a derived fixture has to set them in its
  // constructor; changing them in a test body would come too late.
  bool stand_in_members_ = false;
  bool stand_in_counters_ = true;
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_race_results::kListing);
    code(listing::save_checksums::kListing);
    // The real stunt adders insert into the high scores, so that listing is needed just when they
    // are not stood in for.
    if (!stand_in_counters_) code(listing::save_high_scores::kListing);
    const Asm816Options x16{false, true};
    for (uint32_t bank : {0x000000u, 0x800000u}) {
      code(bank | kLogAppend, kLogAppendCode, x16);
      if (stand_in_counters_)
        for (const Callee& c : kCounters) code(bank | c.addr, logger(c.code), x16);
      if (stand_in_members_)
        for (const Callee& c : kMembers) code(bank | c.addr, logger(c.code), x16);
    }
    boot();
  }
  std::string log() {
    std::string out;
    for (uint16_t i = 0; i < wram16(kLogCount); i++) out += char(wram(kLog + i));
    return out;
  }
  // Stores the word low byte first, as the 65816 reads it. The address equals the direct-page
  // offset because the tests run with D at 0.
  void dp16(uint8_t d, uint16_t v) {
    wram(d) = uint8_t(v);
    wram(d + 1u) = uint8_t(v >> 8);
  }
  static uint8_t& sbyte(uint32_t a) { return g_sram[a & 0xFFFF]; }
  // Writes the places without touching the sums, so the image is stale until the checksum routine
  // runs again.
  static void put(uint16_t track, const Table& t) {
    for (int p = 0; p < 3; p++) {
      sram16(kTrackRecords + 0x64 * p + 2 * track, t.time[p]);
      sbyte(kHolders + 0x32 * p + track) = t.holder[p];
    }
  }
  static Table get(uint16_t track) {
    Table t{};
    for (int p = 0; p < 3; p++) {
      t.time[p] = sram16(kTrackRecords + 0x64 * p + 2 * track);
      t.holder[p] = sbyte(kHolders + 0x32 * p + track);
    }
    return t;
  }
  std::vector<uint8_t> sram() const { return std::vector<uint8_t>(g_sram, g_sram + g_sram_size); }
  // The save image's sums as the checksum routine computes them: running it
  // again changes nothing.
  bool sums_hold() {
    // The check itself runs the checksum routine on the live image. If it returns true nothing has
    // changed, but after a false result the image is freshly sealed and a second call would pass.
    // The registers are put back so that later checks still see what the tested routine left.
    const std::vector<uint8_t> before = sram();
    const CpuState keep = cpu();
    widths(false, false);
    run(row_call(kSram_UpdateChecksumsLong, 3));
    const bool same = sram() == before;
    cpu() = keep;
    return same;
  }
  void seal() {
    const CpuState keep = cpu();
    widths(false, false);
    run(row_call(kSram_UpdateChecksumsLong, 3));
    cpu() = keep;
  }
  // A save image: a pattern everywhere, the sums sealed; the track's table.
  void image(const Table& t) {
    // Neighbouring bytes differ by 7 modulo 256, so a stray write or a copy shifted by one byte
    // shows up in a whole-image comparison. The fill has to come before put(), and the sealing
    // after both.
    for (uint32_t i = 0; i < g_sram_size; i++) g_sram[i] = uint8_t(i * 7 + 3);
    put(kTrack, t);
    widths(false, false);
    run(row_call(kSram_UpdateChecksumsLong, 3));
  }
  // The defaults are a time race that player 1 wins, 40000 against 41000. track_number is the byte
  // directly behind player 2's profile: a routine that took the profile as a word would see 0x2105
  // instead of 5. Laps left at 0 count as not driven.
  struct Race {
    uint16_t kind = 0;  // SaveRaceKind's word (the byte after it included)
    uint8_t p1 = 3, p2 = 5, track_number = 0x21;
    uint16_t t1 = 40000, t2 = 41000;
    uint16_t laps1[10] = {}, laps2[10] = {};
    uint16_t s1 = 0, s2 = 0;
  };
  void prepare(const Race& r) {
    sbyte(SaveP1Profile.a) = r.p1;
    sbyte(SaveP2Profile.a) = r.p2;
    sbyte(SaveP2Profile.a + 1) = r.track_number;
    sram16(SaveRaceKind.a, r.kind);
    sram16(SaveP1RaceTime.a, r.t1);
    sram16(SaveP2RaceTime.a, r.t2);
    for (int i = 0; i < 10; i++) {
      sram16(SaveRaceResultP1.a + 2 * i, r.laps1[i]);
      sram16(SaveRaceResultP2.a + 2 * i, r.laps2[i]);
    }
    sram16(SaveP1StuntScore.a, r.s1);
    sram16(SaveP2StuntScore.a, r.s2);
    dp16(CurTrack, 0x0500 | kTrack);  // CurTrack's high byte plays no part
    // Recognisable values, so that a test can tell whether Race_RecordResults put back the two
    // words after using them.
    dp16(P1BestLap, 0x1414);
    dp16(P2BestLap, 0x1616);
    wram(kLogCount) = 0;
    wram(kLogCount + 1) = 0;
    cpu().DB = 0x80;
    cpu().D = 0;
    widths(true, false);
  }
};

// With the members and the counters both replaced, the code left to run is the entry, the recorder
// of the race kind and the checksum routine, so the log shows purely their decisions and order.
class RaceOrderTest : public RaceResultsTest {
 protected:
  RaceOrderTest() { stand_in_members_ = true; }
};

// The statistics counters and the stunt adders themselves, the high-score
// insertion behind the adders.
class StatsTest : public RaceResultsTest {
 protected:
  StatsTest() { stand_in_counters_ = false; }
};

// ---------------------------------------------------------------- the recorders' order

TEST_F(RaceOrderTest, EveryKindAndOutcomeCallsItsRoutinesInOrderAndReturnsAsEntered) {
  struct Case {
    const char* what;
    uint16_t kind, t1, t2, s1, s2;
    const char* calls;
  };
  // The winner is recorded first and the comparisons are unsigned. In the 0x0301 case the low byte
  // 1 selects the lap race, and 0x8000 is below 0xFFFF, so player 2 wins: X, then 8 for the
  // winner's lap and 5 for the loser's lap or did-not-finish. In the stunt cases the times point
  // to the other player, which shows that the scores decide.
  const Case cases[] = {
      {"time, equal", 0x0000, 50000, 50000, 0, 0, "abWX24"},
      {"time, both 60000 or more and equal", 0x0000, 60001, 60001, 0, 0, "abWX24"},
      {"time, player 1 lower", 0x0000, 100, 101, 0, 0, "abW23"},
      {"time, player 2 lower", 0x0000, 60001, 59000, 0, 0, "abX41"},
      {"time, the byte after the kind ignored", 0x0700, 5, 6, 0, 0, "abW23"},
      {"lap, equal", 0x0001, 300, 300, 0, 0, "abWX68"},
      {"lap, player 1 lower", 0x0001, 300, 301, 0, 0, "abW67"},
      {"lap, player 2 lower", 0x0301, 0xFFFF, 0x8000, 0, 0, "abX85"},
      {"stunt, equal", 0x0002, 0, 0, 0, 0, "abWXST"},
      {"stunt, player 1 higher", 0x0002, 9, 1, 0x8000, 0x7FFF, "abWST"},
      {"stunt, player 2 higher", 0x0402, 1, 9, 100, 0x8000, "abXTS"},
  };
  for (const Case& c : cases) {
    for (const RoutineVariants* row : {&kRace_RecordResults, &kRace_RecordResults_FastRom}) {
      SCOPED_TRACE(testing::Message() << c.what << (row == &kRace_RecordResults ? ", bank $00" : ", bank $80"));
      boot();
      image(Table{{30000, 45000, 61000}, {1, 2, 3}});
      Race r;
      r.kind = c.kind;
      r.p1 = 2;
      r.p2 = 16;  // no profile: the offset still written
      r.t1 = c.t1;
      r.t2 = c.t2;
      r.s1 = c.s1;
      r.s2 = c.s2;
      prepare(r);
      cpu().P |= 0x41;  // carry and V set at entry: back as they were
      // P was changed as a byte, so the separately kept copies of its flags have to be brought
      // into line before the run starts.
      cpu_p_to_mirrors(&cpu());
      const uint8_t p0 = cpu().P;
      const uint16_t s0 = cpu().S;
      // MEMSEL is set for the $80 row, whose code runs from the fast ROM banks, and cleared for
      // the $00 row.
      g_memsel = row == &kRace_RecordResults_FastRom;
      ASSERT_EQ(run(row_call(*row)).result, 0u);
      EXPECT_EQ(log(), c.calls);
      // The offset is the profile number times the 8-byte size of a statistics record: 2 * 8 = 16,
      // and 16 * 8 = 128 for player 2, one record beyond the last of the 16.
      EXPECT_EQ(sram16(SaveP1StatsOffset.a), 16);
      EXPECT_EQ(sram16(SaveP2StatsOffset.a), 128) << "16 points past the table";
      EXPECT_EQ(wram16(DpScratch), c.kind & 3) << "the race kind left in the scratch word";
      // The recorders of time, lap and stunt races in the order of the race kind. The entry jumps
      // through JumpVector, which still holds the chosen address afterwards.
      constexpr uint16_t kRecorders[3] = {0xC7B3, 0xC857, 0xC937};
      EXPECT_EQ(wram16(JumpVector), kRecorders[c.kind & 3]) << "JumpVector";
      EXPECT_EQ(wram16(P1BestLap), 0x1414) << "P1BestLap back";
      EXPECT_EQ(wram16(P2BestLap), 0x1616) << "P2BestLap back";
      EXPECT_EQ(cpu().P, p0) << "P pulled back";
      EXPECT_EQ(cpu().S, s0);
      // prepare() changed save words after the image was sealed, and no insertion runs in this
      // fixture, so sums that hold come from the checksum call Race_RecordResults makes itself.
      EXPECT_TRUE(sums_hold());
    }
  }
}

// ---------------------------------------------------------------- recording into the save image

TEST_F(RaceResultsTest, TimeAndLapRacesRankTheirTimesAndCountTheLosersDidNotFinish) {
  const Table before{{30000, 45000, 61000}, {1, 2, 3}};
  // Fills the laps from the first slot on; the slots not listed stay 0. The list may have at most
  // ten entries, the size of the array.
  auto laps = [](std::initializer_list<uint16_t> l, uint16_t* out) {
    int i = 0;
    for (uint16_t v : l) out[i++] = v;
  };
  struct Case {
    const char* what;
    Race race;
    Table after;
    const char* calls;
  };
  std::vector<Case> cases;
  // Each case starts from the default race, so its lambda names just the words that differ.
  auto add = [&](const char* what, const std::function<void(Race&)>& f, Table after, const char* calls) {
    Race r;
    f(r);
    cases.push_back({what, r, after, calls});
  };
  // Time races: player 1 profile 3, player 2 profile 5.
  add("time, equal: both ranked", [](Race& r) { r.t1 = r.t2 = 40000; }, {{30000, 40000, 40000}, {1, 3, 5}}, "abWX");
  // Equal times go through the routines without the 60000 test. Player 1's 60001 takes place 3
  // from 61000; player 2's 60001 is then not strictly below place 3 and gets nothing.
  add("time, equal at 60001: both ranked, no did-not-finish",
      [](Race& r) { r.t1 = r.t2 = 60001; }, {{30000, 45000, 60001}, {1, 2, 3}}, "abWX");
  add("time, 60001 against 59000: player 1 did not finish",
      [](Race& r) { r.t1 = 60001, r.t2 = 59000; }, {{30000, 45000, 59000}, {1, 2, 5}}, "abXd");
  // 60000 is the lowest value that counts as not finished, and the test applies to the loser
  // alone.
  add("time, 59999 against 60000: player 2 did not finish",
      [](Race& r) { r.t1 = 59999, r.t2 = 60000; }, {{30000, 45000, 59999}, {1, 2, 3}}, "abWe");
  // The two insertions build on each other: 100 gives 100, 30000, 45000, and then 35000 pushes out
  // the 45000.
  add("time, player 1 lower, both into the table",
      [](Race& r) { r.t1 = 100, r.t2 = 35000; }, {{100, 30000, 35000}, {3, 1, 5}}, "abW");
  add("time, player 2 without a profile: nothing for it",
      [](Race& r) { r.t1 = 50000, r.t2 = 20000, r.p2 = 16; }, {{30000, 45000, 50000}, {1, 2, 3}}, "abX");
  add("time, player 2 at $FF beside a nonzero byte",
      [](Race& r) { r.t1 = 50000, r.t2 = 20000, r.p2 = 0xFF, r.track_number = 0x11; },
      {{30000, 45000, 50000}, {1, 2, 3}}, "abX");
  // Profile 15 is the highest that is recorded, and the byte behind it must not turn it into
  // 0x2A0F. After 20000 has moved in, place 3 is 45000, so player 1's 50000 no longer ranks.
  add("time, player 2 profile 15 with a track number behind it",
      [](Race& r) { r.t1 = 50000, r.t2 = 20000, r.p2 = 15, r.track_number = 0x2A; },
      {{20000, 30000, 45000}, {15, 1, 2}}, "abX");
  // Lap races: the fastest nonzero lap; no lap at all is 60002.
  add("lap, player 1 wins, player 2 has no lap",
      [&](Race& r) { r.kind = 1, r.t1 = 100, r.t2 = 200, laps({0, 3000, 2500, 0, 2600}, r.laps1); },
      {{2500, 30000, 45000}, {3, 1, 2}}, "abWe");
  // The winner's 60002 is inserted first and takes place 3 from 61000. Player 1's 4000, found in
  // the tenth lap slot, then goes to place 1 and pushes the 60002 out again, so the final table
  // does not show it.
  add("lap, player 2 wins without a lap: its 60002 ranked",
      [&](Race& r) { r.kind = 1, r.t1 = 300, r.t2 = 200, laps({0, 0, 0, 0, 0, 0, 0, 0, 0, 4000}, r.laps1); },
      {{4000, 30000, 45000}, {3, 1, 2}}, "abX");
  // The race times 1 and 2 decide the winner, the best laps decide what is recorded: player 1's
  // 60000 ranks untested, player 2's 60001 fails the loser's test and is counted.
  add("lap, best laps 60000 and 60001: the loser's not ranked",
      [&](Race& r) { r.kind = 1, r.t1 = 1, r.t2 = 2, laps({60000}, r.laps1), laps({60001}, r.laps2); },
      {{30000, 45000, 60000}, {1, 2, 3}}, "abWe");
  // Player 1 goes in first: 4000, 30000, 45000. Player 2's 2000, from the tenth slot, then leads
  // to 2000, 4000, 30000.
  add("lap, equal times: both best laps ranked",
      [&](Race& r) { r.kind = 1, r.t1 = r.t2 = 9; laps({5000, 4000}, r.laps1), laps({3000, 0, 0, 0, 0, 0, 0, 0, 0, 2000}, r.laps2); },
      {{2000, 4000, 30000}, {5, 3, 1}}, "abWX");
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (fast ? ", bank $80" : ", bank $00"));
      boot();
      image(before);
      prepare(c.race);
      seal();
      // The first prepare() puts the race's words in place so that seal() covers them. This one
      // writes the same save bytes again and resets the log, the direct page and the registers
      // after the checksum run, so the snapshot below is a sealed image.
      prepare(c.race);
      std::vector<uint8_t> expected = sram();
      g_memsel = fast;
      ASSERT_EQ(run(row_call(fast ? kRace_RecordResults_FastRom : kRace_RecordResults)).result, 0u);
      const Table got = get(kTrack);
      for (int p = 0; p < 3; p++) {
        EXPECT_EQ(got.time[p], c.after.time[p]) << "place " << p + 1;
        EXPECT_EQ(got.holder[p], c.after.holder[p]) << "place " << p + 1;
      }
      EXPECT_EQ(log(), c.calls);
      EXPECT_TRUE(sums_hold());
      // Nothing else but the tables, their sums and the offsets.
      std::vector<uint8_t> now = sram();
      // The two offset words are taken over from the result here and checked by value further
      // down.
      for (uint32_t i : {0x073Eu, 0x073Fu, 0x0740u, 0x0741u}) expected[i] = now[i];
      // The range runs from the first time word through the records' sum at 0x054E and the holders
      // to the word behind them at 0x05E6. Other tracks inside it are not compared here; the
      // insertion test below compares the whole image.
      for (size_t i = 0x0422; i < 0x05E8; i++) expected[i] = now[i];
      EXPECT_EQ(now, expected) << "only the tables, their sums and the offsets change";
      EXPECT_EQ(sram16(SaveP1StatsOffset.a), c.race.p1 * 8);
      EXPECT_EQ(sram16(SaveP2StatsOffset.a), c.race.p2 * 8);
      EXPECT_EQ(wram16(P1BestLap), 0x1414);
      EXPECT_EQ(wram16(P2BestLap), 0x1616);
    }
  }
}

// ---------------------------------------------------------------- the members

TEST_F(RaceResultsTest, MembersTakeTheLowProfileByteAndTestOnlyTheLosersTime) {
  struct Case {
    const char* what;
    const RoutineVariants& row;
    uint8_t p1, p2;
    uint16_t t1, t2, lap1, lap2;
    uint16_t holder;      // HolderArg after
    // Wider than the 16-bit word so that -1 stays distinct from every value the word can hold,
    // 60002 included.
    int32_t value;        // RecordValueArg after, -1: untouched
    const char* calls;    // did-not-finish counted
  };
  // HolderArg changes in every case, even if nothing is recorded, because it is written before the
  // profile and time are tested. Player 1's profile has no upper limit here, so 20 is recorded,
  // while player 2's 16 and 0xFF end the routine before both the count and the value.
  const Case cases[] = {
      {"P1TimeOrDnf 59999", kRace_RecordP1TimeOrDnf, 4, 9, 59999, 0, 0, 0, 4, 59999, ""},
      {"P1TimeOrDnf 60000", kRace_RecordP1TimeOrDnf, 4, 9, 60000, 0, 0, 0, 4, -1, "d"},
      {"P1TimeOrDnf profile 20 recorded", kRace_RecordP1TimeOrDnf, 20, 9, 100, 0, 0, 0, 20, 100, ""},
      {"P1Time 60002 ranked", kRace_RecordP1Time, 4, 9, 60002, 0, 0, 0, 4, 60002, ""},
      {"P2TimeOrDnf 60000", kRace_RecordP2TimeOrDnf, 4, 9, 0, 60000, 0, 0, 9, -1, "e"},
      {"P2TimeOrDnf 59999", kRace_RecordP2TimeOrDnf, 4, 9, 0, 59999, 0, 0, 9, 59999, ""},
      {"P2TimeOrDnf no profile", kRace_RecordP2TimeOrDnf, 4, 16, 0, 60000, 0, 0, 16, -1, ""},
      {"P2Time no profile", kRace_RecordP2Time, 4, 0xFF, 0, 100, 0, 0, 0xFF, -1, ""},
      {"P2Time 15", kRace_RecordP2Time, 4, 15, 0, 100, 0, 0, 15, 100, ""},
      {"P1LapOrDnf 60002", kRace_RecordP1LapOrDnf, 4, 9, 0, 0, 60002, 0, 4, -1, "d"},
      {"P1LapOrDnf 2500", kRace_RecordP1LapOrDnf, 4, 9, 0, 0, 2500, 0, 4, 2500, ""},
      {"P1Lap 60001", kRace_RecordP1Lap, 4, 9, 0, 0, 60001, 0, 4, 60001, ""},
      {"P2LapOrDnf 60000", kRace_RecordP2LapOrDnf, 4, 9, 0, 0, 0, 60000, 9, -1, "e"},
      {"P2LapOrDnf no profile", kRace_RecordP2LapOrDnf, 4, 16, 0, 0, 0, 100, 16, -1, ""},
      {"P2Lap 3000", kRace_RecordP2Lap, 4, 9, 0, 0, 0, 3000, 9, 3000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    image(Table{{30000, 45000, 61000}, {1, 2, 3}});
    sbyte(SaveP1Profile.a) = c.p1;
    sbyte(SaveP2Profile.a) = c.p2;
    sbyte(SaveP2Profile.a + 1) = 0x33;  // SaveTrackNumber: no part of player 2's holder
    sram16(SaveP1RaceTime.a, c.t1);
    sram16(SaveP2RaceTime.a, c.t2);
    dp16(P1BestLap, c.lap1);
    dp16(P2BestLap, c.lap2);
    // 0xBEEF in both argument words shows which of them a member wrote; its nonzero high byte also
    // reveals a holder stored as a single byte.
    dp16(RecordValueArg, 0xBEEF);
    dp16(HolderArg, 0xBEEF);
    dp16(CurTrack, kTrack);
    wram(kLogCount) = 0;
    wram(kLogCount + 1) = 0;
    widths(false, false);
    const std::vector<uint8_t> before = sram();
    const uint16_t s0 = cpu().S;
    ASSERT_EQ(run(row_call(c.row)).result, 0u);
    EXPECT_EQ(wram16(HolderArg), c.holder);
    EXPECT_EQ(wram16(RecordValueArg), c.value < 0 ? 0xBEEF : c.value);
    EXPECT_EQ(log(), c.calls);
    if (c.value < 0 || c.value >= 61000) {
      EXPECT_EQ(sram(), before) << "nothing ranked, the sums untouched";
    } else {
      EXPECT_NE(sram(), before);
      // The profiles and times were written after sealing, so the sums can hold only if the
      // insertion ran the checksum routine over the whole image.
      EXPECT_TRUE(sums_hold());
    }
    EXPECT_EQ(cpu().S, s0);
  }
}

// ---------------------------------------------------------------- the top-time insertion

TEST_F(RaceResultsTest, ATimeTakesTheFirstPlaceItIsStrictlyBelow) {
  struct Case {
    const char* what;
    Table before;
    uint16_t time;
    Table after;
  };
  // The comparison is strict and a holder moves with its time. For 1000, place 1 is equal and is
  // passed over; 1000 is below 2000, so it takes place 2, the old 2000 with holder 2 moves to
  // place 3 and the 3000 drops out.
  const Table t{{1000, 2000, 3000}, {1, 2, 3}};
  const Case cases[] = {
      {"below place 1", t, 999, {{999, 1000, 2000}, {9, 1, 2}}},
      {"equal to place 1, below place 2", t, 1000, {{1000, 1000, 2000}, {1, 9, 2}}},
      {"equal to place 2", t, 2000, {{1000, 2000, 2000}, {1, 2, 9}}},
      {"below place 3", t, 2999, {{1000, 2000, 2999}, {1, 2, 9}}},
      {"equal to place 3", t, 3000, t},
      {"above all", t, 3001, t},
      {"zero", t, 0, {{0, 1000, 2000}, {9, 1, 2}}},
      {"zero against a zero place 1", {{0, 5, 6}, {1, 2, 3}}, 0, {{0, 0, 5}, {1, 9, 2}}},
      {"$8000 is large, not negative", {{0x7FFF, 0x8001, 0xEA61}, {1, 2, 3}}, 0x8000, {{0x7FFF, 0x8000, 0x8001}, {1, 9, 2}}},
      {"60001 after every real time", {{59999, 60000, 60002}, {1, 2, 3}}, 60001, {{59999, 60000, 60001}, {1, 2, 9}}},
      {"60002 against 60002", {{59999, 60000, 60002}, {1, 2, 3}}, 60002, {{59999, 60000, 60002}, {1, 2, 3}}},
      {"one profile on several places", {{1000, 2000, 3000}, {9, 9, 3}}, 500, {{500, 1000, 2000}, {9, 9, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    image(Table{{1, 2, 3}, {4, 5, 6}});
    put(kTrack, c.before);
    // The tracks on both sides get their own values, so an index off by one track changes bytes
    // that the image comparison covers.
    put(kTrack - 1, Table{{10, 20, 30}, {7, 7, 7}});
    put(kTrack + 1, Table{{10, 20, 30}, {8, 8, 8}});
    widths(false, false);
    run(row_call(kSram_UpdateChecksumsLong, 3));
    bool changed = false;
    for (int p = 0; p < 3; p++)
      changed |= c.before.time[p] != c.after.time[p] || c.before.holder[p] != c.after.holder[p];
    // Both outcomes are built with the checksum routine itself: first the image with the new
    // places, then the one with the old places. The old one has to be built last, because it is
    // also the state the tested run starts from.
    put(kTrack, c.after);
    widths(false, false);
    run(row_call(kSram_UpdateChecksumsLong, 3));
    const std::vector<uint8_t> expected = sram();  // the new places, sealed
    put(kTrack, c.before);
    widths(false, false);
    run(row_call(kSram_UpdateChecksumsLong, 3));
    const std::vector<uint8_t> unchanged = sram();
    dp16(RecordValueArg, c.time);
    dp16(HolderArg, 0x4400 | 9);      // only the low byte is the holder
    dp16(CurTrack, 0x0300 | kTrack);  // only the low byte is the track
    widths(false, false);
    const uint16_t s0 = cpu().S;
    ASSERT_EQ(run(row_call(kRecords_InsertTime)).result, 0u);
    EXPECT_EQ(sram(), changed ? expected : unchanged);
    const Table got = get(kTrack);
    for (int p = 0; p < 3; p++) {
      EXPECT_EQ(got.time[p], c.after.time[p]) << "place " << p + 1;
      EXPECT_EQ(got.holder[p], c.after.holder[p]) << "place " << p + 1;
    }
    EXPECT_EQ(cpu().S, s0) << "the stack balanced";
    // Both width flags clear means the routine returned with 16-bit accumulator and index
    // registers, as it was entered.
    EXPECT_EQ(cpu().m, 0);
    EXPECT_EQ(cpu().x, 0);
  }
}

// No write, no checksum call: a save image whose sums are off stays so.
TEST_F(RaceResultsTest, ATimeThatTakesNoPlaceLeavesEvenStaleSumsAlone) {
  image(Table{{1000, 2000, 3000}, {1, 2, 3}});
  sram16(0x77054E, 0x1234);  // SaveTrackRecordsSum, stale
  const std::vector<uint8_t> before = sram();
  // Equal to place 3 and therefore not strictly below any place.
  dp16(RecordValueArg, 3000);
  dp16(CurTrack, kTrack);
  widths(false, false);
  run(row_call(kRecords_InsertTime_FastRom));
  EXPECT_EQ(sram(), before);
}

// ---------------------------------------------------------------- the counters and adders

TEST_F(StatsTest, CountersAndAddersChangeOneWordAndLeaveTheSumsToTheCaller) {
  constexpr uint32_t kStats = 0x770230;
  const Table places{{90, 50, 10}, {1, 2, 4}};  // stunt scores: the higher the better
  struct Case {
    const char* what;
    const RoutineVariants& row;
    const RoutineVariants& fast;
    int player;            // whose record
    uint8_t p1, p2, track_number;
    // A record is four words: races at 0, wins at 2, did not finish at 4, stunt total at 6. For
    // profile 15 the wins word is at 0x770230 + 120 + 2 = 0x7702AA.
    uint16_t field;        // the word's offset in the record
    uint16_t was, now;     // the word before and after
    uint16_t s1, s2;       // the stunt scores
    int vs;                // SaveVsWinsP<player> counted
    int32_t holder, value; // HolderArg, RecordValueArg after; -1: untouched
    Table after;           // the track's places after
  };
// Expands one routine name into its bank $00 and bank $80 variants, which fill the row and fast
// fields.
#define ROW(n) k##n, k##n##_FastRom
  // The total wraps at 16 bits while the ranking uses the score of this race: 65500 + 100 leaves
  // 64 in the record, and 100 beats the 90 in place 1. A score of 0 still sets HolderArg but
  // leaves RecordValueArg alone.
  const Case cases[] = {
      {"P1 races", ROW(Stats_IncP1Races), 1, 3, 5, 0, 0, 5, 6, 0, 0, 0, -1, -1, places},
      {"P1 races wrap", ROW(Stats_IncP1Races), 1, 15, 5, 0, 0, 0xFFFF, 0, 0, 0, 0, -1, -1, places},
      {"P1 wins wrap, the series win counted", ROW(Stats_IncP1Wins), 1, 0, 5, 0, 2, 0xFFFF, 0, 0, 0, 1, -1, -1, places},
      {"P1 did not finish", ROW(Stats_IncP1Dnf), 1, 3, 0xFF, 0, 4, 7, 8, 0, 0, 0, -1, -1, places},
      {"P2 races", ROW(Stats_IncP2Races), 2, 3, 5, 0, 0, 0, 1, 0, 0, 0, -1, -1, places},
      {"P2 races, no profile", ROW(Stats_IncP2Races), 2, 3, 16, 0, 0, 4, 4, 0, 0, 0, -1, -1, places},
      {"P2 wins at 15 beside a track number, wrapping", ROW(Stats_IncP2Wins), 2, 3, 15, 0x2A, 2, 0xFFFF, 0, 0, 0, 1, -1, -1, places},
      {"P2 wins, profile $FF", ROW(Stats_IncP2Wins), 2, 3, 0xFF, 0, 2, 4, 4, 0, 0, 0, -1, -1, places},
      {"P2 did not finish", ROW(Stats_IncP2Dnf), 2, 3, 0, 0, 4, 1, 2, 0, 0, 0, -1, -1, places},
      {"P2 did not finish, no profile", ROW(Stats_IncP2Dnf), 2, 3, 16, 0x01, 4, 1, 1, 0, 0, 0, -1, -1, places},
      {"P1 adds 100 to 65500 and ranks first", ROW(Race_AddP1StuntScore), 1, 3, 5, 0, 6, 65500, 64, 100, 7, 0, 3, 100,
       {{100, 90, 50}, {3, 1, 2}}},
      {"P1 score 0: the holder only", ROW(Race_AddP1StuntScore), 1, 3, 5, 0, 6, 700, 700, 0, 7, 0, 3, -1, places},
      {"P1 score $8000 is large", ROW(Race_AddP1StuntScore), 1, 9, 5, 0, 6, 0x8000, 0, 0x8000, 7, 0, 9, 0x8000,
       {{0x8000, 90, 50}, {9, 1, 2}}},
      {"P2 equal to place 2 ranks below it", ROW(Race_AddP2StuntScore), 2, 3, 5, 0, 6, 1000, 1050, 7, 50, 0, 5, 50,
       {{90, 50, 50}, {1, 2, 5}}},
      {"P2 below every place: added, not ranked", ROW(Race_AddP2StuntScore), 2, 3, 15, 0x2A, 6, 1, 6, 7, 5, 0, 15, 5, places},
      {"P2 no profile: nothing", ROW(Race_AddP2StuntScore), 2, 3, 16, 0, 6, 1, 1, 7, 500, 0, -1, -1, places},
  };
#undef ROW
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (fast ? ", bank $80" : ", bank $00"));
      boot();
      image(places);
      sbyte(SaveP1Profile.a) = c.p1;
      sbyte(SaveP2Profile.a) = c.p2;
      sbyte(SaveP2Profile.a + 1) = c.track_number;
      // The offsets are written by hand because Race_RecordResults, which sets them before it
      // calls the counters, does not run here.
      sram16(SaveP1StatsOffset.a, c.p1 * 8);
      sram16(SaveP2StatsOffset.a, c.p2 * 8);
      const uint8_t mine = c.player == 1 ? c.p1 : c.p2;
      const uint32_t word = kStats + 8 * mine + c.field;
      // A profile of 16 or more has no record, so the address computed for it lies past the table.
      // Such cases leave that word alone and rely on the image comparison to show that nothing was
      // written.
      if (mine < 16) sram16(word, c.was);
      sram16(SaveP1StuntScore.a, c.s1);
      sram16(SaveP2StuntScore.a, c.s2);
      // Starting at 0xFFFF makes player 1's series win wrap to 0; player 2's goes from 0x1234 to
      // 0x1235.
      sram16(SaveVsWinsP1.a, 0xFFFF);
      sram16(SaveVsWinsP2.a, 0x1234);
      dp16(HolderArg, 0xBEEF);
      dp16(RecordValueArg, 0xBEEF);
      dp16(CurTrack, 0x0500 | kTrack);
      // The snapshot is taken with the sums already stale from the writes above, so a counter that
      // re-sealed them would differ from it.
      std::vector<uint8_t> expected = sram();
      if (mine < 16) {
        expected[word & 0xFFFF] = uint8_t(c.now);
        expected[(word + 1) & 0xFFFF] = uint8_t(c.now >> 8);
      }
      if (c.vs) {
        const uint32_t vs = c.player == 1 ? SaveVsWinsP1.a : SaveVsWinsP2.a;
        const uint16_t v = uint16_t(sram16(vs) + 1);
        expected[vs & 0xFFFF] = uint8_t(v);
        expected[(vs + 1) & 0xFFFF] = uint8_t(v >> 8);
      }
      widths(false, false);
      g_memsel = fast;
      const uint16_t s0 = cpu().S;
      ASSERT_EQ(run(row_call(fast ? c.fast : c.row)).result, 0u);
      EXPECT_EQ(cpu().S, s0);
      EXPECT_EQ(cpu().m, 0);
      EXPECT_EQ(cpu().x, 0);
      EXPECT_EQ(wram16(HolderArg), c.holder < 0 ? 0xBEEF : c.holder);
      EXPECT_EQ(wram16(RecordValueArg), c.value < 0 ? 0xBEEF : c.value);
      if (mine < 16) {
        EXPECT_EQ(sram16(word), c.now);
      }
      const Table got = get(kTrack);
      bool ranked = false;
      for (int p = 0; p < 3; p++) {
        EXPECT_EQ(got.time[p], c.after.time[p]) << "place " << p + 1;
        EXPECT_EQ(got.holder[p], c.after.holder[p]) << "place " << p + 1;
        ranked |= c.after.time[p] != places.time[p] || c.after.holder[p] != places.holder[p];
      }
      // A ranked score also moves the table and re-seals the sums, so there the places and the
      // sums are checked; otherwise the image must match byte for byte.
      if (ranked)
        EXPECT_TRUE(sums_hold()) << "the high-score insertion re-sealed the sums";
      else
        EXPECT_EQ(sram(), expected) << "one word (and the series win) changed, the sums not";
    }
  }
}

TEST_F(StatsTest, CountersAndAddersMatchTheInterpreterInBothBanks) {
  // 5 lets player 2's routines write their record, 16 takes their path without a profile.
  for (uint8_t p2 : {5, 16}) {
    SCOPED_TRACE(int(p2));
    const auto at = rows_alike(counter_rows(true), {.prepare = [&](const RowRun& r) {
      image(Table{{90, 50, 10}, {1, 2, 4}});
      sbyte(SaveP1Profile.a) = 3;
      sbyte(SaveP2Profile.a) = p2;
      sram16(SaveP1StatsOffset.a, 24);
      sram16(SaveP2StatsOffset.a, p2 * 8);
      // 60 ranks between 90 and 50 and 95 ranks above 90, so the two adders insert at different
      // places. The image is rebuilt for each run, so one insertion does not affect the next.
      sram16(SaveP1StuntScore.a, 60);
      sram16(SaveP2StuntScore.a, 95);
      dp16(CurTrack, kTrack);
      cpu().D = 0;
      // Bit 23 is the top bit of the bank: 1 for a row in bank $80, 0 for one in bank $00.
      g_memsel = r.row.addr24 >> 23;
    }});
    EXPECT_EQ(at.size(), 16u);
  }
}

// ---------------------------------------------------------------- native against the interpreter

TEST_F(RaceResultsTest, EveryRowMatchesTheInterpreterInBothBanks) {
  for (uint16_t kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    Race race;
    race.kind = kind;
    race.t1 = 45000;
    race.t2 = 50000;
    race.laps1[3] = 20000;
    race.laps2[0] = 25000;
    // Player 2's best lap stands in the last slot behind a slower one in the first, so the search
    // has to go through all ten to find 24000.
    race.laps2[9] = 24000;
    race.s1 = 10;
    race.s2 = 20;
    // The recorders expect the entry's P byte on the stack: they run
    // inside Race_RecordResults.
    // The counters and adders are stood in for here; StatsTest compares them.
    const auto rows = counter_rows(false);
    const auto members = except(rows, {"Race_RecordTimeRace", "Race_RecordTimeRace_FastRom", "Race_RecordTimeRace_C7ED",
                                   "Race_RecordLapRace", "Race_RecordLapRace_FastRom", "Race_RecordStuntRace",
                                   "Race_RecordStuntRace_FastRom"});
    const auto at = rows_alike(members, {.prepare = [&](const RowRun& r) {
      image(Table{{30000, 46000, 61000}, {1, 2, 3}});
      prepare(race);
      // Arguments for the members that are run directly, replacing what prepare() set: 47000 takes
      // place 3 from 61000, 21000 takes place 1, and 60002 sends the loser's lap routine to its
      // did-not-finish count.
      dp16(RecordValueArg, 47000);
      dp16(P1BestLap, 21000);
      dp16(P2BestLap, 60002);
      g_memsel = r.row.addr24 >> 23;
    }, .frame = [](const FamilyRow&) { return uint8_t(2); }});
    EXPECT_FALSE(at.at("Race_RecordResults").empty());
  }
}

// A deadline anywhere in a recording, the checksum routine included, resumes
// (at $00:C7ED after the checksum routine in a time race) and ends as the
// unbroken run.
TEST_F(RaceResultsTest, ADeadlineAnywhereInARecordingEndsAsTheWholeRun) {
  for (uint16_t kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    Race race;
    race.kind = kind;
    // Equal times, and scores left at 0, make every kind take the branch in which both players
    // win. In the lap race player 1 has a single lap and player 2 none.
    race.t1 = 20000;
    race.t2 = 20000;
    race.laps1[1] = 1500;
    auto prep = [&] {
      image(Table{{30000, 46000, 61000}, {1, 2, 3}});
      prepare(race);
    };
    const auto yields = yields_end_alike(row_call(kRace_RecordResults), prep, 80);
    bool in_sums = false;
    // Masking bit 23 lets an address in either bank match; the upper bound is exclusive. Without
    // this check the test could pass although no deadline had fallen inside the checksum routine.
    for (uint32_t y : yields) in_sums |= (y & 0x7FFFFF) >= 0x0390F4 && (y & 0x7FFFFF) < 0x0394A5;
    EXPECT_TRUE(in_sums) << "a deadline inside the checksum routine";
  }
}

}  // namespace
