// The league's member lists and the two-profile race bookkeeping on their
// own bytes: the working list from the member word and from the saved
// roster, the roster index, the menu order and the rank slot; the race's
// best score by race kind; the next race's riders; the versus player order
// and its undoing; the tie test and the versus counters; the wait after a
// race. The current-track routine and the division run on their own bytes
// too; the button wait is a counting stand-in. Native runs are compared with
// the interpreter on the same bytes for every case and every row.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/league/league_progress_listing.h"
#include "game/league/members.h"
#include "game/league/members_listing.h"
#include "game/math/division_listing.h"
#include "game/memory_map.h"
#include "game/save/checksums.h"
#include "game/save/checksums_listing.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

// The button wait's stand-in counts its calls in the word at $1FC0 and
// keeps A and P, as the wait does.
constexpr uint16_t kWaitCalls = 0x1FC0;
constexpr uint8_t kEmpty = 0x10;

// Fixture shared by the tests below. SetUp loads the guest code once per test; base() then lays a
// known memory and register state, and a case adds its own bytes on top. The usual order is
// boot(), prepare(), run() with explicit expectations, then alike() with the same prepare, so both
// checks start from identical bytes.
class MembersTest : public GameTest {
 protected:
  // The listings and the small wait routine are put in place before boot(). The checksum listing
  // is needed by seal(), and the division listing by the current-track routine that the next-race
  // setup calls.
  void SetUp() override {
    GameTest::SetUp();
    code(listing::league_members::kListing);
    code(listing::league_league_progress::kListing);
    code(listing::math_division::kListing);
    code(listing::save_checksums::kListing);
    // PHP and PLP bracket the REP, so the 16-bit increment works whatever width the caller had and
    // P comes back unchanged; INC on memory leaves A alone. The address is absolute, so the count
    // lands in work RAM only while DB is a bank that mirrors it, which base() ensures with $80.
    code(0x80C1F1, "php\n rep #$20\n inc $1FC0\n plp\n rtl\n", Asm816Options{false, true});
    boot();
  }
  // Takes a full $77:xxxx address or a bare offset: the bank is masked off, so 0x770610 reaches
  // g_sram[0x0610].
  static uint8_t& sbyte(uint32_t a) { return g_sram[a & 0xFFFF]; }
  // The index is added before the mask, so i may run past one league's or profile's row into the
  // next. The next-race test relies on that to write the slot behind a league's eighth.
  static uint8_t& sbyte(const kit::Long& l, uint32_t i = 0) { return g_sram[(l.a + i) & 0xFFFF]; }
  // A copy, not a view: tests hold one across a run and compare it with the memory afterwards,
  // which shows stray writes anywhere in save RAM.
  std::vector<uint8_t> sram() const { return std::vector<uint8_t>(g_sram, g_sram + g_sram_size); }
  // Stores low byte first, as the 65816 reads a 16-bit word; dp16(d, 0x9900) puts $00 at d and $99
  // at d + 1.
  void dp16(uint8_t d, uint16_t v) {
    wram(d) = uint8_t(v);
    wram(d + 1u) = uint8_t(v >> 8);
  }
  // Reads the working list in work RAM, not the saved roster in save RAM. Places without a rider
  // hold 16.
  std::array<uint8_t, 8> roster() {
    std::array<uint8_t, 8> r{};
    for (int i = 0; i < 8; i++) r[i] = wram(LeagueRoster.o + i);
    return r;
  }
  void set_roster(const std::array<uint8_t, 8>& r) {
    for (int i = 0; i < 8; i++) wram(LeagueRoster.o + i) = r[i];
  }
  // A common starting state: patterned save RAM and direct page, the
  // work-RAM block move in place, DB $80.
  void base(uint8_t p = 0) {
    // Because 7 is odd, any 256 neighbouring bytes all differ (3, 10, 17, ...). A routine that
    // reads or writes one place off therefore meets a different value instead of passing on zeros.
    for (uint32_t i = 0; i < g_sram_size; i++) g_sram[i] = uint8_t(i * 7 + 3);
    for (int i = 0; i < 0x100; i++) wram(i) = uint8_t(0xA0 + i);
    // MVN with both bank operands zero, then RTL. The bytes at +1 and +2 are the destination and
    // source banks, which a routine patches before calling the stub; the menu order test reads
    // them back.
    poke(RamMvnStub, {0x54, 0x00, 0x00, 0x6B});
    wram(kWaitCalls) = 0;
    wram(kWaitCalls + 1) = 0;
    cpu().DB = 0x80;
    cpu().D = 0;
    // The caller's M and X bits are dropped and M is set with X clear. A case that wants other
    // widths calls widths() after base(), since this line would undo an earlier choice.
    set_p(uint8_t(0x20 | (p & ~0x30)));  // 16-bit indexes before they are set
    // Nonzero values with differing bytes in all three registers, so a routine that fails to
    // restore one, or restores only its low byte, is noticed.
    cpu().A = 0x5A3C;
    cpu().X = 0x1357;
    cpu().Y = 0x2468;
  }
  // P after a routine whose last pull is a 16-bit register: the caller's P
  // with N and Z from the value pulled.
  static uint8_t pulled_last(uint8_t p, uint16_t v) {
    // $82 is N and Z together; the other flags pass through. For P $A3 and a pulled $1357, both
    // are cleared and neither is set again, giving $21. A pulled zero would set Z, and a value
    // from $8000 up would set N.
    return uint8_t((p & ~0x82) | (v == 0 ? 0x02 : 0) | (v & 0x8000 ? 0x80 : 0));
  }
  // Runs the guest's own checksum routine over the save image as it stands, so it must come after
  // the last edit to save RAM. The CPU state is put back afterwards because callers have already
  // set up the registers for the routine under test.
  void seal() {
    const CpuState keep = cpu();
    widths(false, false);
    run(row_call(kSram_UpdateChecksumsLong, 3));
    cpu() = keep;
  }
  // Two leagues that hold profile 5: league 0 a full roster with it in slot
  // 0 (standings 5, 1, 2, 3, 4, 6, 7, 8; race count 1; it holds the best),
  // league 3 with it in the last used slot (9, 2, 5; race count 2; profile
  // 9 holds the best). Leagues 1, 2, 4, 5 have other members.
  void league_image() {
    // Profile 0 is the top bit and profile 15 the lowest. Profiles 2, 5 and 9 give $2000 + $0400 +
    // $0040 = $2440.
    auto member_word = [](std::initializer_list<int> ps) {
      uint16_t w = 0;
      for (int p : ps) w |= uint16_t(0x8000 >> p);
      return w;
    };
    // Rosters keep their own order, which need not be by profile number, and 16 fills the unused
    // places. League 0 starts with 5 on purpose: its roster slot and its rank by number differ,
    // and the deletion test depends on that difference.
    const std::array<std::array<uint8_t, 8>, 6> rosters{{{5, 1, 2, 3, 4, 6, 7, 8},
                                                         {10, 11, 16, 16, 16, 16, 16, 16},
                                                         {12, 16, 16, 16, 16, 16, 16, 16},
                                                         {9, 2, 5, 16, 16, 16, 16, 16},
                                                         {0, 13, 14, 15, 16, 16, 16, 16},
                                                         {16, 16, 16, 16, 16, 16, 16, 16}}};
    // The same members as in the rosters, but a word carries no order. League 5 is empty in both
    // forms.
    const uint16_t words[6] = {member_word({1, 2, 3, 4, 5, 6, 7, 8}), member_word({10, 11}), member_word({12}),
                               member_word({2, 5, 9}), member_word({0, 13, 14, 15}), 0};
    for (int l = 0; l < 6; l++) {
      sram16(SaveLeagueMembers.a + 2 * l, words[l]);
      for (int i = 0; i < 8; i++) sbyte(SaveLeagueRosters, 8 * l + i) = rosters[l][i];
    }
    sbyte(SaveLeagueRaceCount, 0) = 1;
    sbyte(SaveLeagueRaceCount, 3) = 2;
    // Each league has four bytes here, the best value and then its holder. Offset 2 is league 0's
    // holder, and 14 = 4 * 3 + 2 is league 3's.
    sram16(SaveLeagueBest.a + 2, 5);
    sram16(SaveLeagueBest.a + 14, 9);
    sram16(SaveLeagueBest.a + 6, 5);  // league 1's pair names profile 5 although it is no member
  }
};

// ---------------------------------------------------------------- member lists

TEST_F(MembersTest, MemberListsFromTheMemberWordAndTheSavedRoster) {
  // A case lists only the index entries that must be written. The remaining ones have to keep the
  // marker byte that prepare() lays down.
  struct Case {
    const char* what;
    uint16_t league, word;
    std::array<uint8_t, 8> list;
    std::vector<std::pair<uint8_t, uint8_t>> index;  // SaveRosterIndex entries written: byte, place
  };
  // The word is read from the top bit down, so the list comes out in ascending profile order:
  // $1088 has bits 12, 7 and 3 set, which are profiles 3, 8 and 12. Index entry 16 gives the first
  // free place; with eight members there is none, and the entry stays unwritten.
  const Case cases[] = {
      {"no members", 2, 0x0000, {16, 16, 16, 16, 16, 16, 16, 16}, {{16, 0}}},
      {"profiles 0-7", 0, 0xFF00, {0, 1, 2, 3, 4, 5, 6, 7}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}},
      {"profiles 0 and 15", 5, 0x8001, {0, 15, 16, 16, 16, 16, 16, 16}, {{0, 0}, {15, 1}, {16, 2}}},
      {"profiles 3, 8, 12", 3, 0x1088, {3, 8, 12, 16, 16, 16, 16, 16}, {{3, 0}, {8, 1}, {12, 2}, {16, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto prepare = [&] {
      base(0xC3);
      widths(true, false);
      sram16(SaveLeagueMembers.a + 2 * c.league, c.word);
      // $EE is no valid place, so an entry that still holds it was not written. The seventeen
      // entries are sixteen profiles and one for the empty mark 16.
      for (int i = 0; i <= 16; i++) sbyte(SaveRosterIndex, i) = 0xEE;
      // A is 8 bits wide here and its hidden high byte is $33. The routine must pick the league
      // from the low byte alone, though it then indexes with 16-bit registers.
      cpu().A = uint16_t(0x3300 | c.league);
      // A nonzero start, so that the check for zero after the run proves the routine cleared the
      // word.
      dp16(TransitionStep.o, 0x7777);
    };
    boot();
    prepare();
    // Taken after prepare() has fixed flags and widths and before the run, as the state the
    // routine has to hand back.
    const uint8_t p0 = cpu().P;
    ASSERT_EQ(run(row_call(kLeague_BuildMemberList, 3)).result, 0u);
    EXPECT_EQ(roster(), c.list);
    std::array<uint8_t, 17> want{};
    want.fill(0xEE);
    for (auto [b, place] : c.index) want[b] = place;
    for (int i = 0; i <= 16; i++) EXPECT_EQ(sbyte(SaveRosterIndex, i), want[i]) << "index entry " << i;
    EXPECT_EQ(cpu().A, 0x0000);
    EXPECT_EQ(cpu().X, 0x1357);
    EXPECT_EQ(cpu().Y, 0x2468);
    EXPECT_EQ(cpu().P, p0);
    EXPECT_EQ(wram16(TransitionStep.o), 0);
    EXPECT_TRUE(alike(row_call(kLeague_BuildMemberList, 3), prepare));
  }

  // The saved roster of league 5: $77:0610-$0617, place 0 from $77:0610.
  auto prepare = [&] {
    base(0x41);
    widths(false, false);
    const std::array<uint8_t, 8> saved{9, 2, 14, 16, 16, 16, 16, 16};
    // The address is written out instead of being computed from SaveLeagueRosters, so the expected
    // offset of eight bytes per league is tested independently of that constant.
    for (int i = 0; i < 8; i++) sbyte(0x770610 + i) = saved[i];
    for (int i = 0; i <= 16; i++) sbyte(SaveRosterIndex, i) = 0xEE;
    cpu().A = 5;
  };
  boot();
  prepare();
  const uint8_t p0 = cpu().P;
  ASSERT_EQ(run(row_call(kLeague_LoadRoster, 3)).result, 0u);
  EXPECT_EQ(roster(), (std::array<uint8_t, 8>{9, 2, 14, 16, 16, 16, 16, 16}));
  EXPECT_EQ(sbyte(SaveRosterIndex, 9), 0);
  EXPECT_EQ(sbyte(SaveRosterIndex, 2), 1);
  EXPECT_EQ(sbyte(SaveRosterIndex, 14), 2);
  // Places 3 to 7 all hold 16 and share one index entry. The value must be 3, not 7, if a new
  // member is to go into the first gap.
  EXPECT_EQ(sbyte(SaveRosterIndex, 16), 3) << "the lowest empty place";
  EXPECT_EQ(sbyte(SaveRosterIndex, 0), 0xEE);
  // The league number survives in A here, whereas building the list from the member word returns
  // with A zero.
  EXPECT_EQ(cpu().A, 5);
  EXPECT_EQ(cpu().X, 0x1357);
  EXPECT_EQ(cpu().Y, 0x2468);
  EXPECT_EQ(cpu().P, p0);
  EXPECT_TRUE(alike(row_call(kLeague_LoadRoster, 3), prepare));
}

// The bank-$03 rows take the loop over in its middle: the bank-$03 copy run
// in the interpreter, stopped at deadlines all over it and resumed with
// native code where the dispatch table has a row, ends as the whole run;
// the stops at $03:9661 and $03:966F go on through those rows.
TEST_F(MembersTest, TheBankThreeRowsFinishTheMemberLoop) {
  auto prepare = [&] {
    base(0xC0);
    widths(true, false);
    // Offset 6 is league 3's word. Members sit at both ends of the range, 0 and 15, so the loop
    // has to run through all sixteen bits to finish the list.
    sram16(SaveLeagueMembers.a + 6, 0xA005);  // profiles 0, 2, 13, 15
    cpu().A = 3;
  };
  // No native function is given, so this call runs in the interpreter from its entry at $03:963C.
  const Call call{0x03963C, nullptr, 3};
  boot();
  prepare();
  const uint8_t p0 = cpu().P;
  const GuestResult whole = run(call);
  ASSERT_EQ(whole.result, 0u);
  EXPECT_EQ(roster(), (std::array<uint8_t, 8>{0, 2, 13, 15, 16, 16, 16, 16}));
  EXPECT_EQ(sbyte(SaveRosterIndex, 13), 2);
  EXPECT_EQ(sbyte(SaveRosterIndex, 16), 4);
  EXPECT_EQ(cpu().X, 0x1357);
  EXPECT_EQ(cpu().Y, 0x2468);
  EXPECT_EQ(cpu().P, p0);
  // Every instruction takes 12 master clocks or more: a stop in each of
  // the first third (the first profiles of the loop).
  const auto stops = deadlines_between(call, prepare, 0, whole.master / 3, 10);
  // The set holds the addresses at which a run was stopped. Without this check the comparison
  // could pass although no stop ever fell on the row, and the takeover would go untested.
  EXPECT_TRUE(stops.count(0x039661)) << "resumed through the loop head's row";
  EXPECT_TRUE(stops.count(0x03966F)) << "resumed through the profile step's row";
}

// Two routines that work on the list in work RAM: one reorders it by the tags of the sort table,
// the other turns a place in it into the offset of that rider's result entry.
TEST_F(MembersTest, MenuOrderAndRankSlots) {
  const std::array<uint8_t, 8> list{0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38};
  struct Order {
    const char* what;
    std::array<uint8_t, 8> tags;
  };
  // A tag is the old place of the rider who moves to this position. With tags 2, 2, 0, 1, 3, 4, 5,
  // 6 the list $31-$38 becomes $33, $33, $31, $32, $34, $35, $36, $37: the copy does not check for
  // a permutation, so $33 appears twice and $38 is lost.
  for (const Order& o : {Order{"reversed", {7, 6, 5, 4, 3, 2, 1, 0}}, Order{"kept", {0, 1, 2, 3, 4, 5, 6, 7}},
                         Order{"a place twice, one dropped", {2, 2, 0, 1, 3, 4, 5, 6}}}) {
    for (const RoutineVariants* row : {&kLeague_CopyMenuOrder_FastRom, &kLeague_CopyMenuOrder}) {
      SCOPED_TRACE(testing::Message() << o.what << (row == &kLeague_CopyMenuOrder ? ", bank $03" : ", bank $83"));
      auto prepare = [&] {
        base(0x83);
        widths(false, false);
        set_roster(list);
        for (int i = 0; i < 8; i++) {
          // Entries are four bytes apart and only the first byte is the tag. The filler in the
          // next two would select places far outside the list if it were read as part of the
          // index.
          wram(SortTable.o + 4 * i) = o.tags[i];
          wram(SortTable.o + 4 * i + 1) = uint8_t(0x50 + i);  // the tag's high byte: not read
          wram(SortTable.o + 4 * i + 2) = uint8_t(0x90 + i);
        }
      };
      boot();
      prepare();
      const uint8_t p0 = cpu().P;
      ASSERT_EQ(run(row_call(*row, 3)).result, 0u);
      std::array<uint8_t, 8> want{};
      for (int i = 0; i < 8; i++) want[i] = list[o.tags[i]];
      EXPECT_EQ(roster(), want);
      for (int i = 0; i < 8; i++) EXPECT_EQ(wram(0x10 + i), want[i]) << "DP $" << std::hex << 0x10 + i;
      // MVN leaves DB at its destination bank, and the routine does not put the caller's $80 back.
      // Code that runs after it must not rely on the old data bank.
      EXPECT_EQ(cpu().DB, 0x00);
      EXPECT_EQ(cpu().A, 0x5A3C);
      EXPECT_EQ(cpu().X, 0x1357);
      EXPECT_EQ(cpu().Y, 0x2468);
      EXPECT_EQ(cpu().P, pulled_last(p0, 0x1357)) << "N and Z from the X pulled last";
      EXPECT_EQ(wram(RamMvnStub.o + 1), 0x00);
      EXPECT_EQ(wram(RamMvnStub.o + 2), 0x80);
      EXPECT_TRUE(alike(row_call(*row, 3), prepare));
    }
  }

  // LeagueRoster 9, 2, 14 and five empty places, league 3.
  const uint16_t slots[8] = {100, 96, 104, 108, 108, 108, 108, 108};
  // The offset is 32 bytes per league plus 4 for each listed profile with a lower number. For
  // league 3 the base is 96; profile 9 at place 0 has one lower number, 2, and gets 100, while
  // profile 2 gets 96. An empty place counts as 16, has three lower numbers and gets 108; equal
  // empties do not count one another.
  for (uint16_t place = 0; place < 8; place++) {
    SCOPED_TRACE(testing::Message() << "place " << place);
    auto prepare = [&] {
      base(0x42);
      widths(false, false);
      set_roster({9, 2, 14, 16, 16, 16, 16, 16});
      dp16(CurLeague.o, 3);
      cpu().A = uint16_t(0xAB00 | place);  // the high byte is not used
    };
    boot();
    prepare();
    const uint8_t p0 = cpu().P;
    ASSERT_EQ(run(row_call(kLeague_IndexRankSlot, 3)).result, 0u);
    EXPECT_EQ(cpu().X, slots[place]);
    EXPECT_EQ(cpu().A, 0xAB00 | place);
    EXPECT_EQ(cpu().Y, 0x2468);
    EXPECT_EQ(cpu().P, pulled_last(p0, uint16_t(0xAB00 | place))) << "N and Z from the A pulled last";
    EXPECT_EQ(wram16(DpScratch.o), 96);
    if (place < 2) {
      EXPECT_TRUE(alike(row_call(kLeague_IndexRankSlot, 3), prepare));
    }
  }
}

// ---------------------------------------------------------------- best scores

struct Record {
  // The parts of one player's race result that the score rules read: ten lap words, the first
  // words of twenty tally entries, and one closing word. What a case leaves out stays zero.
  std::array<uint16_t, 10> laps{};
  std::array<uint16_t, 20> tally{};
  uint16_t last = 0;  // the word at +$68
};
Record Laps(std::array<uint16_t, 10> l) {
  Record r;
  r.laps = l;
  return r;
}
// Zero for first means no override, so this helper cannot ask for a first entry of zero beside
// nonzero others.
Record Tally(uint16_t each, uint16_t first = 0) {
  Record r;
  r.tally.fill(each);
  if (first) r.tally[0] = first;
  return r;
}
Record Last(uint16_t v) {
  Record r;
  r.last = v;
  return r;
}

// Adds the writer for a result record; the memory setup and the guest code come from MembersTest.
class BestTest : public MembersTest {
 protected:
  // Laps fill +$00 to +$13, and the tally entries start at +$16, four bytes each. The $EEEE words
  // at +$14 and +$66 border the tally, so a sum that ran one word too far at either end would come
  // out wrong.
  void lay(uint32_t at, const Record& r) {
    for (int i = 0; i < 10; i++) sram16(at + 2 * i, r.laps[i]);
    sram16(at + 0x14, 0xEEEE);
    for (int i = 0; i < 20; i++) {
      sram16(at + 0x16 + 4 * i, r.tally[i]);
      sram16(at + 0x18 + 4 * i, 0x7777);  // the entry's second word: not summed
    }
    sram16(at + 0x66, 0xEEEE);
    sram16(at + 0x68, r.last);
  }
};

TEST_F(BestTest, TheRaceKindsRuleMovesTheLeaguesPairTowardsTheBetterValue) {
  // Player 1 is scored first and player 2 against the result, so the expected pair can be worked
  // out by applying the rule twice in that order.
  struct Case {
    const char* what;
    uint16_t kind;  // the word at $77:074B: kind, track in tour
    uint8_t p1, p2;
    Record r1, r2;
    uint16_t best, holder;          // before
    uint16_t want_best, want_holder;
  };
  const std::array<uint16_t, 10> slow{900, 900, 900, 900, 900, 900, 900, 900, 900, 900};
  // Kinds 0 and 3 need a strictly higher tally sum, kind 1 a strictly lower lap, and kinds 2 and 6
  // a lower or equal closing word. Sums are 16 bits: 5 + 19 * $0E00 is $10A05 and wraps to $0A05,
  // which still beats $0100, before player 2's 20 * $0C00 = $F000 beats that. In the next case 20
  // * $0CCD wraps to 4 and loses.
  const Case cases[] = {
      {"time race: the higher tally sum", 0x0000, 3, 7, Tally(10), Tally(12), 100, 9, 240, 7},
      {"time race: an equal sum keeps player 1", 0x0300, 3, 7, Tally(12), Tally(12), 100, 9, 240, 3},
      {"time race: below the best", 0x0000, 3, 7, Tally(1), Tally(2), 100, 9, 100, 9},
      {"kind 3: a sum that wraps", 0x0003, 4, 6, Tally(0x0E00, 0x0005), Tally(0x0C00), 0x0100, 1, 0xF000, 6},
      {"kind 3: the wrapped sum stays below", 0x0003, 4, 6, Tally(0x0CCD), Tally(0x0000), 0x0100, 1, 0x0100, 1},
      {"lap race: all ten laps, the lower of two new laps", 0x0101, 2, 8,
       Laps({900, 900, 900, 900, 900, 900, 900, 900, 850, 820}), Laps(slow), 860, 11, 820, 2},
      {"lap race: an equal lap does not replace", 0x0001, 2, 8, Laps(slow), Laps({950, 950, 860, 950, 950, 950, 950, 950, 950, 950}),
       860, 11, 860, 11},
      {"lap race: player 2's lower lap", 0x0201, 2, 8, Laps(slow), Laps({950, 950, 950, 950, 950, 950, 950, 950, 950, 700}),
       860, 11, 700, 8},
      {"stunt race: equal values make player 2 the holder", 0x0002, 5, 1, Last(400), Last(400), 500, 9, 400, 1},
      {"stunt race: a value equal to the start replaces", 0x0006, 5, 16, Last(500), Last(100), 500, 9, 500, 5},
      {"stunt race: player 2 at 16 is not scored", 0x0002, 5, 16, Last(600), Last(100), 500, 9, 500, 9},
      {"time race: player 2 at $FF is not scored", 0x0000, 0x20, 0xFF, Tally(1), Tally(100), 5, 9, 20, 0x20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto prepare = [&] {
      base(0xC1);
      widths(true, false);
      dp16(CurLeague.o, 4);
      sram16(SaveRaceKind.a, c.kind);
      sbyte(SaveP1Profile) = c.p1;
      sbyte(SaveP2Profile) = c.p2;
      lay(SaveRaceResultP1.a, c.r1);
      lay(SaveRaceResultP2.a, c.r2);
      // League 4's pair: 4 * 4 = 16 is the best value and 18 its holder.
      sram16(SaveLeagueBest.a + 16, c.best);
      sram16(SaveLeagueBest.a + 18, c.holder);
    };
    boot();
    prepare();
    const std::vector<uint8_t> before = sram();
    const uint8_t p0 = cpu().P;
    ASSERT_EQ(run(row_call(kLeague_UpdateBestScore, 3)).result, 0u);
    EXPECT_EQ(sram16(SaveLeagueBest.a + 16), c.want_best);
    EXPECT_EQ(sram16(SaveLeagueBest.a + 18), c.want_holder);
    std::vector<uint8_t> after = sram();
    // These are the four bytes of league 4's pair and the two of the record offset. Copying their
    // old values over the new ones lets a single comparison demand that the rest of save RAM is
    // unchanged.
    for (uint32_t i : {0x0694u, 0x0695u, 0x0696u, 0x0697u, 0x10B4u, 0x10B5u}) after[i] = before[i];
    EXPECT_EQ(after, before) << "nothing but the pair and the record offset";
    // Player 2's record lies $6A bytes behind player 1's. The offset remains 0 when player 2's
    // byte is 16 or more, because that record is then skipped.
    EXPECT_EQ(sram16(SaveLeagueBestScore.a), c.p2 < 16 ? 0x6A : 0) << "the last record scored";
    EXPECT_EQ(wram16(0x02), c.p2) << "player 2's byte whether scored or not";
    EXPECT_EQ(wram16(0x06), 16);
    EXPECT_EQ(cpu().A, 0x5A3C);
    EXPECT_EQ(cpu().X, 0x1357);
    EXPECT_EQ(cpu().P, p0);
    EXPECT_TRUE(alike(row_call(kLeague_UpdateBestScore, 3), prepare));
  }
}

// ---------------------------------------------------------------- next race

TEST_F(MembersTest, NextRacePicksTheRidersFromThePairOfSlots) {
  // Differs from the riders in the cases, so a menu byte that still holds it was not written.
  constexpr uint8_t kUntouched = 0x66;
  struct Case {
    const char* what;
    uint8_t count;
    std::array<uint8_t, 8> slots;
    bool race;
    uint8_t p1, p2;  // the menu profile bytes after (kUntouched: not written)
    int mode_bit;    // bit 3 of SaveRaceMode after: 1, 0, or -1 unchanged
  };
  // The riders are the roster entries at count and count + 1, and 16 alone marks an empty one. A
  // missing second rider becomes $FF. When the first slot is empty there is no race, yet the
  // second slot's profile may already have been stored, so the menu bytes do not tell a caller
  // whether a race was set up.
  const Case cases[] = {
      {"count 2: profiles 5 and 9", 2, {1, 3, 5, 9, 11, 16, 16, 16}, true, 5, 9, 1},
      {"count 7: the last slot alone", 7, {1, 3, 5, 9, 11, 12, 13, 14}, true, 14, 0xFF, 0},
      {"count 7, the last slot empty", 7, {1, 3, 5, 9, 11, 12, 13, 16}, false, kUntouched, kUntouched, -1},
      {"the second slot empty", 4, {1, 3, 5, 9, 11, 16, 16, 16}, true, 11, 0xFF, 0},
      {"the first slot empty", 0, {16, 6, 16, 16, 16, 16, 16, 16}, false, kUntouched, 6, -1},
      {"both empty", 3, {1, 3, 5, 16, 16, 16, 16, 16}, false, kUntouched, kUntouched, -1},
      {"$FF in a slot is a profile", 0, {0xFF, 0xFE, 16, 16, 16, 16, 16, 16}, true, 0xFF, 0xFE, 1},
  };
  const uint16_t league = 2;
  for (const Case& c : cases) {
    // Starting from all bits clear and from all bits set shows that bit 3 is really set, cleared
    // or left, and that the other seven bits are kept.
    for (uint8_t mode : {uint8_t(0x00), uint8_t(0xFF)}) {
      SCOPED_TRACE(testing::Message() << c.what << ", SaveRaceMode $" << std::hex << int(mode));
      auto prepare = [&] {
        base(0x00);
        widths(true, false);
        dp16(CurLeague.o, league);
        dp16(CurTrack.o, 0x9900);
        sbyte(SaveLeagueTrackStep, league) = 24;
        sbyte(SaveLeagueRaceCount, league) = c.count;
        for (int i = 0; i < 8; i++) sbyte(SaveLeagueRosters, 8 * league + i) = c.slots[i];
        // With a count of 7 the second slot would be this byte. It holds the valid profile 4, so a
        // routine that read past the league's eight slots would enter a rider from another league.
        sbyte(SaveLeagueRosters, 8 * league + 8) = 4;  // the next league's first slot
        sbyte(SaveRaceMode) = mode;
        poke(MenuP1Profile.o, {kUntouched, 0x71});
        poke(MenuP2Profile.o, {kUntouched, 0x72});
      };
      boot();
      prepare();
      ASSERT_EQ(run(row_call(kLeague_SetupNextRace, 3)).result, 0u);
      // Z is the routine's answer: set when a race was set up, clear when the first slot was
      // empty. The track is made current in both cases.
      EXPECT_EQ(cpu().flag_z != 0, c.race);
      EXPECT_EQ(wram(MenuP1Profile.o), c.p1);
      EXPECT_EQ(wram(MenuP2Profile.o), c.p2);
      EXPECT_EQ(wram(MenuP1Profile.o + 1), 0x71);
      EXPECT_EQ(wram(MenuP2Profile.o + 1), 0x72);
      const uint8_t want_mode = c.mode_bit < 0 ? mode : c.mode_bit ? uint8_t(mode | 8) : uint8_t(mode & ~8);
      EXPECT_EQ(sbyte(SaveRaceMode), want_mode);
      EXPECT_EQ(wram16(CurTrack.o), 0x9918) << "the track made current, CurTrack's high byte kept";
      EXPECT_EQ(sbyte(0x77074A), 24) << "Track_SetCurrent ran";
      EXPECT_EQ(sbyte(SaveRaceKind), 1) << "track 24: the tour's fifth";
      EXPECT_EQ(wram(0x00), c.count);
      // The index is the league's first slot plus the race count; for league 2 and count 7 that is
      // 16 + 7 = 23.
      EXPECT_EQ(wram16(EntryIndex.o), 8 * league + c.count);
      EXPECT_EQ(cpu().X, 8 * league + c.count);
      EXPECT_TRUE(cpu().m);
      EXPECT_TRUE(alike(row_call(kLeague_SetupNextRace, 3), prepare));
    }
  }
}

// ---------------------------------------------------------------- versus order

TEST_F(MembersTest, VersusOrderPutsTheLowerLeagueProfileFirstAndUnswapsWithTheRecords) {
  struct Case {
    const char* what;
    uint16_t mode;
    uint8_t p1, p2;
    uint8_t p1_high, p2_high;
    bool swapped;
  };
  // Only the low byte of the mode counts, and 4 is the league. There the players swap unless
  // player 1's number is below player 2's, so equal numbers swap as well and raise the flag. A
  // missing second rider, 16 or $FF, is above every real profile number and stays second.
  const Case cases[] = {
      {"challenge mode 7/2", 0x0003, 7, 2, 0, 0, false},
      {"league 7/2", 0x0004, 7, 2, 0, 0, true},
      {"league 2/7", 0x0004, 2, 7, 0, 0, false},
      {"league, equal numbers", 0x0004, 6, 6, 0, 0, true},
      {"league, one rider ($FF)", 0x0004, 7, 0xFF, 0, 0, false},
      {"league, second byte 16", 0x0004, 7, 16, 0, 0, false},
      {"league 7/2 with high bytes", 0x0004, 7, 2, 0x80, 0x01, true},
      {"league with a mode high byte, 9/3", 0x0904, 9, 3, 0, 0, true},
  };
  for (const Case& c : cases) {
    for (bool fast : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.what << (fast ? ", bank $83" : ", bank $03"));
      auto prepare = [&] {
        base(0x81);
        widths(true, false);
        sram16(SaveGameMode.a, c.mode);
        poke(MenuP1Profile.o, {c.p1, c.p1_high});
        poke(MenuP2Profile.o, {c.p2, c.p2_high});
        sbyte(0x7710D0) = 0x5C;  // the legal screen's marker behind the flag
        // Neither 0 nor 1, so the check after the run proves that the flag is written even when
        // nothing is swapped.
        sbyte(SaveVsSwapFlag) = 0x33;
      };
      const RoutineVariants& sort = fast ? kVs_SortPlayersForRace_FastRom : kVs_SortPlayersForRace;
      const RoutineVariants& unswap = fast ? kVs_UnswapPlayers_FastRom : kVs_UnswapPlayers;
      boot();
      prepare();
      const uint8_t p0 = cpu().P;
      // The fast-ROM setting has to match the bank the variant runs in. prepare() does not set it,
      // which is why the comparison below sets it again after prepare().
      g_memsel = fast;
      ASSERT_EQ(run(row_call(sort, 3)).result, 0u);
      EXPECT_EQ(cpu().P, p0);
      EXPECT_EQ(sbyte(SaveVsSwapFlag), c.swapped ? 1 : 0);
      EXPECT_EQ(sbyte(0x7710D0), 0) << "cleared with the flag's word";
      const uint8_t q1 = c.swapped ? c.p2 : c.p1, q2 = c.swapped ? c.p1 : c.p2;
      EXPECT_EQ(wram(MenuP1Profile.o), q1);
      EXPECT_EQ(wram(MenuP2Profile.o), q2);
      EXPECT_EQ(wram(MenuP1Profile.o + 1), c.p1_high);
      EXPECT_EQ(wram(MenuP2Profile.o + 1), c.p2_high);
      // The save RAM and menu bytes as the sort left them are kept now, because the comparison
      // that follows runs prepare() again and overwrites them. The unswap half starts from these
      // copies.
      const std::vector<uint8_t> flag_state = sram();
      const std::array<uint8_t, 4> menu{wram(MenuP1Profile.o), wram(MenuP1Profile.o + 1), wram(MenuP2Profile.o),
                                        wram(MenuP2Profile.o + 1)};
      EXPECT_TRUE(alike(row_call(sort, 3), [&] {
        prepare();
        g_memsel = fast;
      }));

      // The race: the race copies of the profile bytes, two marked records.
      auto race = [&] {
        sbyte(SaveP1Profile) = wram(MenuP1Profile.o);
        sbyte(SaveP2Profile) = wram(MenuP2Profile.o);
        // The two records differ at each offset by $80, so a byte that was not exchanged, or was
        // exchanged twice, shows up at its own index.
        for (uint32_t i = 0; i < SaveRaceResultSize; i++) {
          sbyte(SaveRaceResultP1, i) = uint8_t(0x10 + i);
          sbyte(SaveRaceResultP2, i) = uint8_t(0x90 + i);
        }
        cpu().X = 0x4321;
        cpu().Y = 0x8765;
        set_p(uint8_t((cpu().P & 0x30) | 0x42));
      };
      // The order matters: base() patterns the whole save RAM, so the sorted image goes in after
      // it, and race() copies the menu bytes into the race's profile bytes, so those have to be
      // poked first.
      auto after_sort = [&] {
        base(0);
        widths(true, false);
        std::copy(flag_state.begin(), flag_state.end(), g_sram);
        poke(MenuP1Profile.o, {menu[0], menu[1]});
        poke(MenuP2Profile.o, {menu[2], menu[3]});
        race();
        g_memsel = fast;
      };
      // The unswap leaves the flag set, so it is not idempotent: a second call exchanges
      // everything again and brings back the sorted order. A caller must run it once for each
      // sort.
      for (int times = 1; times <= 2; times++) {
        SCOPED_TRACE(testing::Message() << "unswapped " << times << " time(s)");
        boot();
        after_sort();
        const uint8_t p1 = cpu().P;
        for (int t = 0; t < times; t++) ASSERT_EQ(run(row_call(unswap, 3)).result, 0u);
        const bool back = c.swapped && times == 1;
        EXPECT_EQ(wram(MenuP1Profile.o), back ? c.p1 : q1);
        EXPECT_EQ(wram(MenuP2Profile.o), back ? c.p2 : q2);
        EXPECT_EQ(sbyte(SaveP1Profile), back ? c.p1 : q1);
        EXPECT_EQ(sbyte(SaveP2Profile), back ? c.p2 : q2);
        EXPECT_EQ(wram(MenuP1Profile.o + 1), c.p1_high);
        EXPECT_EQ(wram(MenuP2Profile.o + 1), c.p2_high);
        for (uint32_t i = 0; i < SaveRaceResultSize; i++) {
          EXPECT_EQ(sbyte(SaveRaceResultP1, i), uint8_t(back ? 0x90 + i : 0x10 + i)) << "record byte " << i;
          EXPECT_EQ(sbyte(SaveRaceResultP2, i), uint8_t(back ? 0x10 + i : 0x90 + i)) << "record byte " << i;
        }
        // The flag keeps its value because the unswap only reads it; the next sort writes it
        // afresh.
        EXPECT_EQ(sbyte(SaveVsSwapFlag), c.swapped ? 1 : 0) << "the flag is left";
        EXPECT_EQ(cpu().X, 0x4321);
        EXPECT_EQ(cpu().Y, 0x8765);
        EXPECT_EQ(cpu().P, pulled_last(p1, 0x4321)) << "N and Z from the X pulled last";
      }
      EXPECT_TRUE(alike(row_call(unswap, 3), after_sort));
    }
  }
}

// ---------------------------------------------------------------- tie test and versus results

TEST_F(MembersTest, TieTestAndVersusCountersJudgeTheSameTwoWords) {
  struct Case {
    const char* what;
    uint16_t kind;  // the word at $77:074B
    uint16_t p1, p2;  // the profile words at $77:0748 and $77:0749 (overlapping: p1's high byte is p2)
    uint16_t t1, t2, s1, s2;
    bool tie;
    // Also a bit mask: bit 0 for player 1 and bit 1 for player 2. A tie is 3, so each player is
    // credited with a win.
    int winner;  // 1, 2, or 3 for both
  };
  // In a stunt race, where the low two bits of the kind are 2, the higher score wins and the times
  // are ignored; otherwise the lower time wins. Kind 6 has the low bits 2, so its scores 5 and 6
  // decide for player 2. Profile bytes $14 and $39 are reduced to 4 and 9 before they index the
  // counters.
  const Case cases[] = {
      {"both left the race: 60002 each", 0x0000, 4, 9, 60002, 60002, 10, 20, true, 3},
      {"60001 against 60002", 0x0401, 4, 9, 60001, 60002, 0, 0, false, 1},
      {"4500 against 4380", 0x0000, 4, 9, 4500, 4380, 0, 0, false, 2},
      {"stunt race: equal scores, other times", 0x0002, 4, 9, 100, 200, 777, 777, true, 3},
      {"stunt race: the higher score", 0x0002, 4, 9, 100, 200, 900, 777, false, 1},
      {"stunt race: player 2's higher score", 0x0302, 4, 9, 100, 100, 700, 777, false, 2},
      {"kind 6 is a stunt race", 0x0006, 4, 9, 100, 200, 5, 6, false, 2},
      {"masked: profile bytes 16 + n", 0x0000, 0x14, 0x39, 4500, 4380, 0, 0, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto prepare = [&] {
      base(0x81);
      widths(true, false);
      sram16(SaveRaceKind.a, c.kind);
      sbyte(SaveP1Profile) = uint8_t(c.p1);
      sbyte(SaveP2Profile) = uint8_t(c.p2);
      // Player 2's profile is read as a word, so this byte arrives as its high half. Being
      // nonzero, it would push the counter index far off if the mask did not remove it.
      sbyte(0x77074A) = 0xE7;  // the byte behind player 2's
      sram16(SaveP1RaceTime.a, c.t1);
      sram16(SaveP2RaceTime.a, c.t2);
      sram16(SaveP1StuntScore.a, c.s1);
      sram16(SaveP2StuntScore.a, c.s2);
    };
    boot();
    prepare();
    const uint8_t p0 = cpu().P;
    ASSERT_EQ(run(row_call(kRace_CheckTie, 3)).result, 0u);
    EXPECT_EQ(cpu().flag_z != 0, c.tie);
    // The answer is Z alone. The remaining flags, the widths among them, must equal the caller's,
    // so Z cannot simply be passed out through a restored P.
    EXPECT_EQ(uint8_t(cpu().P & ~0x02), uint8_t(p0 & ~0x02)) << "P kept but Z";
    EXPECT_EQ(cpu().A, 0x5A3C);
    EXPECT_EQ(wram16(0x00), (c.kind & 3) == 2 ? c.s1 : c.t1);
    EXPECT_TRUE(alike(row_call(kRace_CheckTie, 3), prepare));

    // Gives each profile different counts, so an increment that lands in another profile's row
    // cannot be mistaken for the right one. A row has the races at +0 and the wins at +2; the
    // session's wins are a separate table of one word per profile.
    auto counters = [&] {
      prepare();
      for (int i = 0; i < 16; i++) {
        sram16(SaveVsRecords.a + 4 * i, uint16_t(100 * i));
        sram16(SaveVsRecords.a + 4 * i + 2, uint16_t(10 * i));
        sram16(SaveVsSessionWins.a + 2 * i, uint16_t(i));
      }
    };
    boot();
    counters();
    const std::vector<uint8_t> before = sram();
    ASSERT_EQ(run(row_call(kVs_RecordResult, 3)).result, 0u);
    EXPECT_EQ(cpu().P, p0);
    const int n1 = c.p1 & 15, n2 = c.p2 & 15;
    std::vector<uint8_t> want = before;
    // Adds one to a little-endian word in the expected image and wraps at 16 bits, as the guest's
    // increment does.
    auto add = [&](uint32_t a) {
      const uint16_t v = uint16_t(want[a & 0xFFFF] | want[(a + 1) & 0xFFFF] << 8) + 1;
      want[a & 0xFFFF] = uint8_t(v);
      want[(a + 1) & 0xFFFF] = uint8_t(v >> 8);
    };
    add(SaveVsRecords.a + 4 * n1);
    add(SaveVsRecords.a + 4 * n2);
    for (int w : {1, 2}) {
      // Both bits are tested separately, so a tie adds to four win words, two per player, in
      // addition to the two race words.
      if (!(c.winner & w)) continue;
      const int n = w == 1 ? n1 : n2;
      add(SaveVsRecords.a + 4 * n + 2);
      add(SaveVsSessionWins.a + 2 * n);
    }
    EXPECT_EQ(sram(), want) << "the races of both, the wins of " << c.winner;
    EXPECT_TRUE(alike(row_call(kVs_RecordResult, 3), counters));
  }
}

// The counters do not stop at their maximum. Player 1, profile 3, wins with 5000 against 5001, and
// his races at 12, wins at 14 and session wins at 6 go from $FFFF to 0. Profile 12 only gains a
// race at 48, from $FFFE to $FFFF.
TEST_F(MembersTest, VersusCountersWrapAtTheTop) {
  auto prepare = [&] {
    base(0);
    widths(true, false);
    sram16(SaveRaceKind.a, 0);
    sbyte(SaveP1Profile) = 3;
    sbyte(SaveP2Profile) = 12;
    sram16(SaveP1RaceTime.a, 5000);
    sram16(SaveP2RaceTime.a, 5001);
    sram16(SaveVsRecords.a + 12, 0xFFFF);
    sram16(SaveVsRecords.a + 14, 0xFFFF);
    sram16(SaveVsSessionWins.a + 6, 0xFFFF);
    sram16(SaveVsRecords.a + 48, 0xFFFE);
  };
  boot();
  prepare();
  ASSERT_EQ(run(row_call(kVs_RecordResult, 3)).result, 0u);
  EXPECT_EQ(sram16(SaveVsRecords.a + 12), 0);
  EXPECT_EQ(sram16(SaveVsRecords.a + 14), 0);
  EXPECT_EQ(sram16(SaveVsSessionWins.a + 6), 0);
  EXPECT_EQ(sram16(SaveVsRecords.a + 48), 0xFFFF);
  EXPECT_TRUE(alike(row_call(kVs_RecordResult, 3), prepare));
}

// ---------------------------------------------------------------- after-race wait

TEST_F(MembersTest, TheWaitHoldsUnlessTheRaceKindIsOne) {
  // The whole kind byte is compared with 1: $81 still waits, although its low two bits are 1.
  for (const uint8_t kind : {0, 1, 2, 3, 0x81}) {
    for (bool fast : {true, false}) {
      for (uint8_t p : {uint8_t(0x20), uint8_t(0xE3)}) {
        SCOPED_TRACE(testing::Message() << "kind " << int(kind) << (fast ? ", bank $83" : ", bank $03") << ", P $"
                                        << std::hex << int(p));
        auto prepare = [&] {
          base(0);
          // Must follow base(), which sets a P of its own. The two values differ in N, V, Z and C
          // and both keep A 8 bits wide, so restoring P is checked with those flags clear and with
          // them set.
          set_p(p);
          sbyte(SaveRaceKind) = kind;
          cpu().A = 0x77AA;
          g_memsel = fast;
        };
        const RoutineVariants& row = fast ? kRace_FadeUnlessKind1_FastRom : kRace_FadeUnlessKind1;
        boot();
        prepare();
        ASSERT_EQ(run(row_call(row, 3)).result, 0u);
        // base() zeroed the count, so 1 means exactly one call of the wait and 0 means it was
        // skipped.
        EXPECT_EQ(wram16(kWaitCalls), kind == 1 ? 0 : 1);
        EXPECT_EQ(cpu().P, p);
        EXPECT_EQ(cpu().A, 0x7700 | kind) << "the kind in A's low byte, the hidden byte kept";
        if (p == 0x20) {
          EXPECT_TRUE(alike(row_call(row, 3), prepare));
        }
      }
    }
  }
  // The bank-$03 copy in the interpreter, stopped anywhere and resumed with
  // native code: a stop after the wait goes on through the closing row,
  // which pulls the P the routine pushed.
  auto prepare = [&] {
    base(0);
    set_p(0xE1);
    sbyte(SaveRaceKind) = 2;
  };
  const Call call{0x039972, nullptr, 3};
  boot();
  prepare();
  const GuestResult whole = run(call);
  ASSERT_EQ(whole.result, 0u);
  EXPECT_EQ(cpu().P, 0xE1);
  const auto stops = deadlines_between(call, prepare, 0, whole.master, 6);
  // Makes sure that a stop really fell at $03:9981. Resuming there needs the pushed P still on the
  // stack, which is the part the whole run does not exercise.
  EXPECT_TRUE(stops.count(0x039981)) << "resumed through the closing row";
}

// ---------------------------------------------------------------- profile deletion

// A hand-written save image, sealed: the deletion must leave it as the
// profile's rows and its leagues edited by hand, re-sealed, byte for byte.
TEST_F(MembersTest, DeletionTakesTheProfileOutOfItsLeaguesAndResetsItsTables) {
  // The players cover different places in the tables: first and last used slot, the only member of
  // a league, the middle of a full roster, and a profile that no member word names.
  struct Case {
    const char* what;
    uint16_t player;
  };
  for (const Case& c : {Case{"profile 5: in leagues 0 and 3", 5}, Case{"profile 12: the last member of league 2", 12},
                        Case{"profile 3: in league 0", 3}, Case{"profile 7: in no league's word", 7}}) {
    SCOPED_TRACE(c.what);
    const int n = c.player;
    auto prepare = [&] {
      base(0x00);
      widths(true, false);
      league_image();
      // Bit $0100 leaves the member word while the roster still lists profile 7. No league edit is
      // expected for this case below, so the member word decides membership, not the roster.
      if (n == 7) sram16(SaveLeagueMembers.a, uint16_t(sram16(SaveLeagueMembers.a) & ~(0x8000 >> 7)));
      for (int i = 0; i < 150; i++)
        sbyte(SaveRecordHolder1, i) = uint8_t(i % 17 == 0 ? n : i % 13 == 0 ? 16 : (n + 1 + i % 3) & 15);
      // All sixteen bytes of the name row are filled, but the expected image changes only the
      // first eight. The rest must survive the deletion.
      for (int i = 0; i < 16; i++) sbyte(SaveNames, 16 * n + i) = uint8_t('A' + i);
      sbyte(SaveLeagueRaceCount, 2) = 0;
      dp16(CurPlayer.o, c.player);
      dp16(CurTrack.o, 0x0123);
      // Last, since the checksums have to match the image that the deletion starts from.
      seal();
    };
    boot();
    prepare();
    const std::vector<uint8_t> before = sram();
    // What the deletion must leave: the profile's own rows, then its leagues.
    std::vector<uint8_t> want_image;
    {
      // The expected image is made in place: the lines below edit the live save RAM, seal it and
      // copy it out, and then the earlier bytes are put back so that the deletion starts from the
      // prepared state.
      auto w16 = [&](uint32_t a, uint16_t v) { sram16(a, v); };
      for (int i = 0; i < 8; i++) sbyte(SaveNames, 16 * n + i) = 0x5F;
      for (int i = 0; i < 8; i++) sbyte(SavePlayerStats, 8 * n + i) = 0;
      // Ten rows of ten bytes make up a profile's 100. The words at +0, +2, +6 and +8 are reset to
      // 59999 and the one at +4 to 0.
      for (int t = 0; t < 10; t++) {
        const uint32_t tour = SavePlayerBests.a + 100 * n + 10 * t;
        for (int k : {0, 2, 6, 8}) w16(tour + k, 59999);
        w16(tour + 4, 0);
      }
      w16(SaveVsSessionWins.a + 2 * n, 0);
      w16(SaveVsRecords.a + 4 * n, 0);
      w16(SaveVsRecords.a + 4 * n + 2, 0);
      for (int i = 0; i < 150; i++)
        if (sbyte(SaveRecordHolder1, i) == n) sbyte(SaveRecordHolder1, i) = 16;
      sbyte(SaveProfileTier, n) = 0;
      sbyte(SaveProfileTierCopy, n) = 0;
      for (int r = 0; r < 8; r++) sbyte(SaveTourMedals, 16 * r + n) = 0;
      sbyte(SaveProfileClass, n) = 2;
      auto members = [&](int l) {
        w16(SaveLeagueMembers.a + 2 * l, uint16_t(sram16(SaveLeagueMembers.a + 2 * l) & ~(0x8000 >> n)));
      };
      // Result entries stand in ascending profile order, 32 bytes per league and 4 per entry,
      // while the rosters and points go by roster slot. One removal can therefore close its gap at
      // two different indexes.
      auto entry = [&](int l, int e) { return SaveLeagueResults.a + 32 * l + 4 * e; };
      auto move_entries = [&](int l, int from, int last) {  // entries from+1..last down by one, last cleared
        for (int e = from; e < last; e++) {
          w16(entry(l, e), sram16(entry(l, e + 1)));
          w16(entry(l, e) + 2, sram16(entry(l, e + 1) + 2));
        }
        w16(entry(l, last), 0);
        w16(entry(l, last) + 2, 0);
      };
      // Sixteen bytes per league, one word per roster slot, so the points have to shift together
      // with the roster.
      auto points = [&](int l, int j) { return SaveLeaguePoints.a + 16 * l + 2 * j; };
      if (n == 5) {
        // Among members 1 to 8, profile 5 is the fifth by number, so entry 4 of the results closes
        // up, yet it holds roster slot 0, so the whole roster and all the points move.
        members(0);  // results 1, 2, 3, 4, [5], 6, 7, 8: entries 5-7 down
        move_entries(0, 4, 7);
        const uint8_t r0[8] = {1, 2, 3, 4, 6, 7, 8, 16};
        for (int i = 0; i < 8; i++) sbyte(SaveLeagueRosters, i) = r0[i];
        for (int j = 0; j < 7; j++) w16(points(0, j), sram16(points(0, j + 1)));
        w16(points(0, 7), 0);
        // Only the holder becomes 16; the best value stays. League 3's holder is profile 9 and
        // remains, and league 1's pair keeps its 5 because profile 5 is no member there.
        w16(SaveLeagueBest.a + 2, 16);
        // The race count follows the riders: slot 0 lay before the next race's position 1, so the
        // count drops to 0. In league 3 the removed slot 2 is not before position 2, and that
        // count stays.
        sbyte(SaveLeagueRaceCount, 0) = 0;  // 1 = k + 1
        members(3);  // results 2, [5], 9: entry 2 down
        move_entries(3, 1, 2);
        sbyte(SaveLeagueRosters, 8 * 3 + 2) = 16;  // the last used slot
        w16(points(3, 2), 0);
        // Scratch words that the deletion leaves in save RAM, here from league 3, the last one it
        // handled: slot 2 removed and no later slots to move.
        w16(SaveRemoveSlot.a, 2);
        w16(SaveRemoveCount.a, 0);
      } else if (n == 12) {
        members(2);  // the last member
        // With from equal to last, nothing is moved and the single entry is just cleared.
        move_entries(2, 0, 0);
        sbyte(SaveLeagueRosters, 16) = 16;
        w16(points(2, 0), 0);
        w16(SaveRemoveSlot.a, 0);  // race count 0 = k: kept
        w16(SaveRemoveCount.a, 0);
      } else if (n == 3) {
        members(0);  // results 1, 2, [3], 4, 5, 6, 7, 8: entries 3-7 down; roster slot 3 of 8
        // Profile 3 is third by number, entry 2, but stands in roster slot 3 behind 5, 1 and 2.
        // Four later slots move down, which is the count of 4 expected below.
        move_entries(0, 2, 7);
        const uint8_t r0[8] = {5, 1, 2, 4, 6, 7, 8, 16};
        for (int i = 0; i < 8; i++) sbyte(SaveLeagueRosters, i) = r0[i];
        for (int j = 3; j < 7; j++) w16(points(0, j), sram16(points(0, j + 1)));
        w16(points(0, 7), 0);
        w16(SaveRemoveSlot.a, 3);
        w16(SaveRemoveCount.a, 4);
      }
      seal();
      want_image = sram();
      std::copy(before.begin(), before.end(), g_sram);
    }
    ASSERT_EQ(run(row_call(kPlayer_DeleteLong, 3)).result, 0u);
    const std::vector<uint8_t> got = sram();
    // At most twenty differing bytes are printed, each with its address and its old value, which
    // says more than one failed comparison of the whole image.
    int shown = 0;
    for (uint32_t i = 0; i < got.size() && shown < 20; i++) {
      if (got[i] == want_image[i]) continue;
      shown++;
      ADD_FAILURE() << "save byte $" << std::hex << i << ": $" << int(got[i]) << ", want $" << int(want_image[i])
                    << " (was $" << int(before[i]) << ")";
    }
    EXPECT_EQ(wram16(CurTrack.o), 0);
    EXPECT_TRUE(alike(row_call(kPlayer_DeleteLong, 3), prepare));
    if (n == 5) {
      const auto yielded = yields_end_alike(row_call(kPlayer_DeleteLong, 3), prepare, 60);
      bool in_remove = false;
      // The bank is dropped, so a yield counts in either copy of the code. The range check matters
      // because results that agree prove nothing about the compaction if no yield fell inside it.
      for (uint32_t y : yielded) in_remove |= (y & 0xFFFF) >= 0x9C47 && (y & 0xFFFF) < 0x9D80;
      EXPECT_TRUE(in_remove) << "a deadline in a league's compaction";
    }
  }
}

// ---------------------------------------------------------------- every row

TEST_F(MembersTest, EveryRowMatchesTheInterpreterWithAYieldAtEveryBlock) {
  // The rows that take over in the middle of a routine with its saved
  // registers on the stack run within the bank-$03 copies above.
  const auto rows = except(FAMILY_ROWS(GAME_FAMILY_LeagueMembers),
                           {"League_BuildMemberList_9661", "League_BuildMemberList_966F", "Race_FadeUnlessKind1_9981"});
  // One setup serves all rows: each routine finds its inputs somewhere in it. The low 16 bits of
  // the address pick the special cases, so both bank copies of a row get the same treatment.
  const auto at = rows_alike(rows, {.prepare = [&](const RowRun& r) {
    base(0x01);
    const uint32_t a = r.row.addr24 & 0xFFFF;
    league_image();
    dp16(CurPlayer.o, 5);
    dp16(CurLeague.o, 1);
    // Profiles 1, 4, 6, 10 and 15. Profile 5 is not among them, so the deletion rows leave league
    // 1 alone.
    sram16(SaveLeagueMembers.a + 2, 0x4A21);
    for (int i = 0; i < 8; i++) sbyte(SaveLeagueRosters, 8 + i) = uint8_t(i < 5 ? 2 * i + 1 : 16);
    set_roster({5, 1, 9, 3, 7, 16, 16, 16});
    // The tags are 0, 3, 6, 1, 4, 7, 2, 5, each place once, so the reordered list keeps all its
    // entries.
    for (int i = 0; i < 8; i++) wram(SortTable.o + 4 * i) = uint8_t((i * 3) & 7);
    sram16(SaveRaceKind.a, uint16_t(a == 0x9700 ? 1 : 0));
    sbyte(SaveP1Profile) = 3;
    sbyte(SaveP2Profile) = 5;
    sram16(SaveGameMode.a, 4);
    sbyte(SaveVsSwapFlag) = 1;
    poke(MenuP1Profile.o, {7, 0});
    poke(MenuP2Profile.o, {2, 0});
    sbyte(SaveLeagueRaceCount, 1) = 2;
    sbyte(SaveLeagueTrackStep, 1) = 12;
    sram16(SaveLeagueBest.a + 4, 0xFFFF);
    cpu().A = 1;
    if (a == 0x92B0) dp16(0x00, 6);
    if (a == 0x9734) sram16(SaveLeagueBestScore.a, 0x6A);
    // This row starts inside a deletion, so its caller's work is done by hand: A holds the member
    // word without profile 5, $7F80 & ~$0400 = $7B80, X and the word at $0C are zero for league 0,
    // and the word at $00 is the inverted bit.
    if (a == 0x9C47) {  // league 0, profile 5's bit already cleared
      cpu().A = uint16_t(sram16(SaveLeagueMembers.a) & ~0x0400);
      cpu().X = 0;
      dp16(0x0C, 0);
      dp16(0x00, uint16_t(~0x0400));
    }
    // The top address bit: 1 for the copies in bank $83 and 0 for those in bank $03, which sets
    // the ROM speed to match.
    g_memsel = r.row.addr24 >> 23;
  }, .frame = [](const FamilyRow& row) {
    const uint32_t a = row.addr24 & 0xFFFF;
    // The size of the return address on the stack: two bytes for rows entered with JSR and three
    // for those entered with JSL. A wrong size would make the return pull the wrong address.
    return uint8_t(a == 0x969F || a == 0x92B0 || a == 0x9734 || a == 0x9B49 || a == 0x9C47 ? 2 : 3);
  }});
  // A floor under the number of interruptions, so the two routines with the longer loops cannot
  // pass without having been stopped many times.
  EXPECT_GT(at.at("League_BuildMemberList").yields, 20u);
  EXPECT_GT(at.at("League_UpdateBestScore").yields, 20u);
}

}  // namespace
