// The league's bookkeeping on its own bytes: the save-table index helpers
// (every variant in both banks, the folded and wrapped inputs, A and P as
// the caller gets them back), the tier and promotion readers and writers
// in and out of the one-player mode, the current track and its tour, the
// win tests and the tour result bytes, and the one-player race result with
// recording stand-ins for the screens, the save and the tour picker.
// Native runs are compared with the interpreter on the same bytes
// throughout, and a deadline anywhere in a race result resumes to the same
// end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <functional>
#include <sstream>
#include <vector>

#include "game/league/league_progress.h"
#include "game/league/league_progress_listing.h"
#include "game/math/division_listing.h"
#include "game/save/checksums_listing.h"
#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "tests/support/game_fixture.h"

namespace {

// Drops the bank from an address such as $77:0678 so that the low 16 bits index the save RAM array
// directly. The result is a reference, which lets the tests both seed and check a byte through it.
uint8_t& save_byte(uint32_t address) { return g_sram[address & 0xFFFF]; }
uint32_t at(const kit::Long& l, uint32_t i = 0) { return l.a + i; }

// The stand-ins log one byte per call at $1FC2 on, the count at $1FC0.
constexpr uint16_t kLogCount = 0x1FC0, kLog = 0x1FC2, kPad = 0x1FE0;
// The codes are printable letters, and their order in the log is what the race-result tests
// compare. Tour 0's completion routine has a code of its own, while tours 1-8 share one.
enum : uint8_t { kMedal = 'M', kTour0 = '0', kTourOther = 'T', kSave = 'S', kPicker = 'P' };
std::string logger(char code, const char* ret) {
  char text[128];
  snprintf(text, sizeof text, "php\n sep #$20\n phx\n ldx $1FC0\n lda #$%02X\n sta $1FC2,x\n inx\n stx $1FC0\n plx\n plp\n %s\n",
           unsigned(uint8_t(code)), ret);
  return text;
}

constexpr uint16_t kOtherTourRoutine = 0xF000;  // tours 1-8's completion routine: a stand-in in bank $83

// Gives every word of the target table a different value, so an index that is off by one shows up
// as a wrong score. The word is 3 * tour + level: tour 4 at level 1 is word 13, hence 2300.
uint16_t StuntTarget(int word) { return uint16_t(1000 + 100 * word); }
// One distinct byte per track, $40 for track 0 up to $71 for track 49, so none equals the $EE put
// behind the table.
uint8_t TrackParam(int track) { return uint8_t(0x40 + track); }

class LeagueTest : public GameTest {
 protected:
  // SetUp reads this to choose which code goes in, so it has to be set before SetUp runs. A
  // derived fixture does that in its constructor, since GoogleTest constructs the fixture first.
  bool real_save_ = false;  // the checksum routine itself instead of its stand-in
  // Code and tables are all put in place before boot() at the end. A test that needs a different
  // ROM word patches it and boots again.
  void SetUp() override {
    GameTest::SetUp();
    code(listing::league_league_progress::kListing);
    code(listing::math_division::kListing);
    const Asm816Options x16{false, true};
    for (uint32_t a : {0x03A923u, 0x83A923u})  // the frame wait
      code(a, "w: lda $4212\n bmi w\n v: lda $4212\n bpl v\n rts\n", x16);
    // Copies the scripted word to $72 in 16-bit mode and restores P afterwards, so a test chooses
    // the pad state by writing $1FE0 beforehand.
    code(0x80D1D7, "php\n rep #$20\n lda $1FE0\n sta $72\n plp\n rtl\n", x16);  // the pads: the word at $1FE0
    code(0x83AEF6, logger(kMedal, "rtl"), x16);
    code(0x83890F, logger(kTour0, "rts"), x16);
    code(0x830000 | kOtherTourRoutine, logger(kTourOther, "rts"), x16);
    if (real_save_) {
      code(listing::save_checksums::kListing);
      for (int i = 0; i < 6; i++) rom().put16(SaveSignatureReference + 2 * i, uint16_t(0x1111 * (i + 1)));
      for (int i = 0; i < 4; i++) rom().put16(SaveSignature2Reference + 2 * i, uint16_t(0xA1A2 + 0x1010 * i));
    } else {
      code(0x8390F4, logger(kSave, "rtl"), x16);
    }
    code(0x80E536, logger(kPicker, "rtl"), x16);
    // Indexed by race kind: kinds 0 and 1 go to the comparison of the two race times at $88D3,
    // kind 2 to the stunt score test at $88E1.
    rom().put16(RaceWinCheckTable, 0x88D3);
    rom().put16(RaceWinCheckTable + 2, 0x88D3);
    rom().put16(RaceWinCheckTable + 4, 0x88E1);
    rom().put16(TourCompletionTable, 0x890F);
    for (int t = 1; t < 9; t++) rom().put16(TourCompletionTable + 2 * t, kOtherTourRoutine);
    // Thirty words are ten tours of three levels each, so tour 9 at level 2 reads the last one,
    // word 29.
    for (int w = 0; w < 30; w++) rom().put16(StuntTargetTable + 2 * w, StuntTarget(w));
    for (int t = 0; t < 50; t++) rom().put8(TrackParamTable + t, TrackParam(t));
    for (int i = 50; i < 60; i++) rom().put8(TrackParamTable + i, 0xEE);  // what lies behind
    boot();
  }
  // Reads the codes back in call order, so comparing with an expected vector checks the sequence
  // and also that no other logged call happened.
  std::vector<uint8_t> log() {
    std::vector<uint8_t> out;
    for (uint16_t i = 0; i < wram16(kLogCount); i++) out.push_back(wram(kLog + i));
    return out;
  }
  // Stores a word in direct page low byte first, the order in which the 65816 reads it in 16-bit
  // mode.
  void dp16(uint8_t d, uint16_t v) {
    wram(d) = uint8_t(v);
    wram(d + 1u) = uint8_t(v >> 8);
  }
};

// ---------------------------------------------------------------- index helpers

struct IndexEntry {
  const char* name;
  uint32_t entry;
  bool m8, m16;    // the generated widths
  // Decides which expectation applies to A and P: when true, A comes back cut to the caller's
  // width and N and Z follow from it; when false, both registers must be exactly as they went in.
  bool a_width;    // saves A in the caller's width and pulls it after P
};
// Mostly pairs of the same routine in banks $83 and $03. The width flags keep the test from asking
// for a native variant that was not generated; such widths are covered by the test after it.
const IndexEntry kIndexEntries[] = {
    {"Index_TrackX2 $83", 0x839E2C, false, true, true},
    {"Index_TrackX2 $03", 0x039E2C, false, true, true},
    {"Index_Track $83", 0x839E3A, true, true, true},
    {"Index_Track $03", 0x039E3A, true, true, true},
    {"Index_PlayerBest $83", 0x839E47, false, true, true},
    {"Index_PlayerBest $03", 0x039E47, false, true, true},
    {"Index_TierMedal $83", 0x839EB4, true, true, false},
    {"Index_TierMedal $03", 0x039EB4, true, true, false},
    {"Index_Track6 $83", 0x839EC8, true, false, false},
    {"Index_TierX5 $83", 0x839ED5, true, true, false},
    {"Index_TierX5 $03", 0x039ED5, true, true, false},
};

// One set of inputs with the X expected from each of the six routines. Track and tour are full
// words so that a case can put something in the high byte and show that it is dropped.
struct IndexCase {
  const char* name;
  uint16_t track, tour, player;
  // X from Index_TrackX2, Index_Track, Index_PlayerBest, Index_TierMedal,
  // Index_Track6, Index_TierX5 (the order of kIndexEntries, by routine).
  uint16_t x[6];
};
// The best index is (50 * profile + track) * 2, so profile 15 on track 49 gives (750 + 49) * 2 =
// 1598. The medal index is 16 * tour + profile, so tour 9 and profile 15 give 159. Five times the
// tour is kept in eight bits: tour 52 makes 260, which wraps to 4, while its medal offset 52 * 16
// = 832 does not wrap.
const IndexCase kIndexCases[] = {
    {"track $0140 folds to $40", 0x0140, 0, 3, {0x0080, 0x0040, (150 + 0x40) * 2, 3, 0x0000, 0}},
    {"tour $0102 folds to 2", 7, 0x0102, 5, {14, 7, (250 + 7) * 2, 32 + 5, 7, 10}},
    {"tour 52: 260 in eight bits", 3, 52, 0, {6, 3, 6, 52 * 16, 3, 4}},
    {"profile 15 on track 49: the last best", 49, 9, 15, {98, 49, 1598, 144 + 15, 49, 45}},
    {"profile 17 is not masked", 0, 2, 17, {0, 0, 1700, 32 + 17, 0, 10}},
};
// Truncating the entry to 16 bits removes the bank, so both copies of a routine share one column
// of expected X values. Each address in kIndexEntries has a match here; a new entry with another
// address needs a new column as well.
int RoutineOf(const IndexEntry& e) {
  static const uint32_t kEntries[6] = {0x9E2C, 0x9E3A, 0x9E47, 0x9EB4, 0x9EC8, 0x9ED5};
  for (int i = 0; i < 6; i++)
    if (uint16_t(e.entry) == kEntries[i]) return i;
  return -1;
}

using IndexTest = LeagueTest;

// Runs each generated width with values of A and P chosen so that a flag left over from the caller
// cannot pass for a computed one.
TEST_F(IndexTest, EveryVariantGivesTheOffsetAndGivesBackAAndPAsItPromises) {
  for (const IndexEntry& e : kIndexEntries) {
    for (const IndexCase& c : kIndexCases) {
      for (bool m8 : {true, false}) {
        if (!(m8 ? e.m8 : e.m16)) continue;
        // Both values tell the widths apart. $12B4 is negative as a byte but positive as a word,
        // and $1200 is zero as a byte but not as a word, so N or Z taken at the wrong width fails.
        for (uint16_t a : {uint16_t(0x12B4), uint16_t(0x1200)}) {
          for (uint8_t flags : {uint8_t(0x83), uint8_t(0x40)}) {
            SCOPED_TRACE(testing::Message() << e.name << ", " << c.name << ", m8 " << m8 << ", A $" << std::hex
                                            << a << ", P $" << int(flags));
            // Bit 5 of P is m. Neither flag value has bit 4 set, so the index registers are 16
            // bits wide throughout.
            const uint8_t p0 = uint8_t(flags | (m8 ? 0x20 : 0));
            auto prepare = [&] {
              set_p(p0);
              cpu().A = a;
              cpu().X = 0x5555;
              cpu().Y = 0x789A;
              cpu().DB = 0x80;
              dp16(0xCE, c.track);
              dp16(0xD0, c.tour);
              dp16(0xCA, c.player);
            };
            boot();
            prepare();
            ASSERT_EQ(run(native_call(e.entry, 3)).result, 0u);
            EXPECT_EQ(cpu().X, c.x[RoutineOf(e)]);
            EXPECT_EQ(cpu().Y, 0x789A);
            EXPECT_EQ(cpu().S, 0x01FF);
            EXPECT_EQ(cpu().DB, 0x80);
            if (e.a_width) {
              const uint16_t back = m8 ? uint16_t(a & 0xFF) : a;
              EXPECT_EQ(cpu().A, back) << "the hidden byte of an 8-bit caller cleared";
              const bool n = m8 ? back & 0x80 : back & 0x8000, z = m8 ? !(back & 0xFF) : !back;
              // The mask $7D removes the old N and Z before the new ones go in. With m = 1, A =
              // $12B4 and P = $A3, A comes back as $B4, so N is set, Z is clear and P becomes $A1.
              EXPECT_EQ(cpu().P, uint8_t((p0 & 0x7D) | (n ? 0x80 : 0) | (z ? 0x02 : 0))) << "N and Z from A";
            } else {
              EXPECT_EQ(cpu().A, a);
              EXPECT_EQ(cpu().P, p0) << "P exactly";
            }
            // Column 2 is Index_PlayerBest, which leaves its intermediate values in work RAM: the
            // track cut to a byte and 32 times the profile. For profile 17 the second word is 544.
            if (RoutineOf(e) == 2) {
              EXPECT_EQ(wram16(BestIndexTrack.o), uint16_t(c.track & 0xFF));
              EXPECT_EQ(wram16(BestIndexProduct.o), uint16_t(c.player * 32));
            }
            if (flags == 0x83) {
              EXPECT_TRUE(differential(native_call(e.entry, 3), prepare));
            }
          }
        }
      }
    }
  }
}

TEST_F(IndexTest, WidthsWithoutAVariantRunInTheInterpreterAlike) {
  // Index_PlayerBest and Index_TrackX2 at m = 1, Index_Track6 at m = 0 have
  // no generated variant: the dispatcher hands them to the interpreter.
  struct Case {
    uint32_t entry;
    RecompFunc native;
    bool m8;
  };
  // (the dispatchers, not the entry wrappers: they choose by m/x)
  for (const Case& c : {Case{0x839E47, Index_PlayerBest_FastRom, true}, Case{0x039E47, Index_PlayerBest, true},
                        Case{0x839EC8, Index_Track6, false}, Case{0x839E2C, Index_TrackX2_FastRom, true}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    EXPECT_TRUE(differential({c.entry, c.native, 3}, [&] {
      widths(c.m8, false);
      cpu().A = 0x12B4;
      dp16(0xCE, 49);
      dp16(0xD0, 9);
      dp16(0xCA, 15);
    }));
  }
}

// ---------------------------------------------------------------- tier and promotion

struct TierCase {
  const char* name;
  uint32_t entry;
  bool native;  // false: the interpreter alone (no variant at that width)
  bool m8;
  // The mode is a whole word because the readers do not all look at the same width of it; the
  // cases with $0101 show the difference.
  uint16_t mode, player, a;
  // The tier bytes of all sixteen profiles, since outside the one-player mode the reader takes the
  // maximum over the whole table.
  uint8_t tiers[16];
  uint16_t want_a, want_y;
  int stored_at = -1;  // the profile whose byte the writer stores
};
// A recognisable Y. The direct reads and the writers must leave it alone, whereas the search for
// the maximum ends with $FFFF in Y.
constexpr uint16_t kY = 0x789A;
// Profile 19 stands for index 3 because just the low four bits count. The one-player reader
// returns a clean word ($0002), but the maximum replaces only A's low byte, so $AB00 becomes
// $AB02. That maximum is unsigned, since $80 beats $7F. With mode word $0101 the tier reader still
// takes the one-player path by the low byte, while the promotion reader returns $0100 instead of
// the stored $33.
const TierCase kTierCases[] = {
    {"GetTier one-player, profile 19 reads 3", 0x839F14, true, false, 1, 19, 0xAB00,
     {0, 0, 0, 2, 0, 0, 0, 0, 0, 3}, 0x0002, kY},
    {"GetTier one-player from the $03 copy, m = 1", 0x039F14, true, true, 1, 3, 0xAB00,
     {0, 0, 0, 2, 0, 0, 0, 0, 0, 3}, 0x0002, kY},
    {"GetTier menu mode: the maximum", 0x839F14, true, false, 0, 0, 0xAB00,
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 1}, 0xAB02, 0xFFFF},
    {"GetTier league mode: $80 over $7F", 0x839F14, true, true, 4, 0, 0xAB00,
     {0x7F, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7F}, 0xAB80, 0xFFFF},
    {"GetTier mode word $0101: one-player by its byte", 0x839F14, true, false, 0x0101, 2,
     0xAB00, {9, 9, 1, 9}, 0x0001, kY},
    {"GetPromoted one-player, profile 19", 0x839F5E, true, true, 1, 19, 0xAB00, {},
     0x0033, kY},
    {"GetPromoted $03 copy one-player", 0x039F5E, true, true, 1, 3, 0xAB00, {}, 0x0033, kY},
    {"GetPromoted league mode: 0", 0x839F5E, true, true, 4, 3, 0xAB00, {}, 0x0000, kY},
    {"GetPromoted mode word $0101: the other path", 0x839F5E, true, true, 0x0101, 3,
     0xAB00, {}, 0x0100, kY},
    {"SetTier m = 1 with $1234, profile 19", 0x839F49, true, true, 4, 19, 0x1234, {}, 0x1234, kY, 3},
    {"SetTier m = 0 (interpreter)", 0x839F49, false, false, 1, 19, 0x1234, {}, 0x1234, kY, 3},
    {"SetPromoted m = 1 with $1234, profile 19", 0x839F81, true, true, 0, 19, 0x1234, {}, 0x1234,
     kY, 3},
};

using TierTest = LeagueTest;

TEST_F(TierTest, ReadersAndWritersByModeAndProfile) {
  for (const TierCase& c : kTierCases) {
    SCOPED_TRACE(c.name);
    const uint8_t p0 = uint8_t(0xC3 | (c.m8 ? 0x20 : 0));
    auto prepare = [&] {
      set_p(p0);
      cpu().A = c.a;
      cpu().X = 0x5555;
      cpu().Y = kY;
      cpu().DB = 0x80;
      dp16(0xCA, c.player);
      sram16(at(SaveGameMode), c.mode);
      for (int i = 0; i < 16; i++) {
        save_byte(at(SaveProfileTier, i)) = c.tiers[i];
        // The three tables get different contents, so a read or write that lands in the wrong one
        // cannot look right by chance.
        save_byte(at(SaveProfileTierCopy, i)) = uint8_t(0xC0 + i);
        save_byte(at(SavePromoted, i)) = uint8_t(0x30 + i);
      }
    };
    boot();
    prepare();
    // A null native function leaves this run to the interpreter, as for SetTier at m = 0.
    ASSERT_EQ(run(Call{c.entry, c.native ? native_at(c.entry) : nullptr, 3}).result, 0u);
    EXPECT_EQ(cpu().A, c.want_a);
    EXPECT_EQ(cpu().Y, c.want_y);
    EXPECT_EQ(cpu().X, 0x5555);
    EXPECT_EQ(cpu().P, p0) << "P back as it was";
    EXPECT_EQ(cpu().S, 0x01FF);
    const bool tier_writer = uint16_t(c.entry) == 0x9F49, flag_writer = uint16_t(c.entry) == 0x9F81;
    for (int i = 0; i < 16; i++) {
      // Even when A is 16 bits wide, SetTier stores one byte: $1234 changes profile 3's byte to
      // $34, and its neighbour at index 4 must keep its value.
      EXPECT_EQ(save_byte(at(SaveProfileTier, i)), tier_writer && i == c.stored_at ? 0x34 : c.tiers[i]) << i;
      EXPECT_EQ(save_byte(at(SavePromoted, i)), flag_writer && i == c.stored_at ? 0x34 : 0x30 + i) << i;
      EXPECT_EQ(save_byte(at(SaveProfileTierCopy, i)), 0xC0 + i) << "the copy is not touched";
    }
    if (c.native) {
      EXPECT_TRUE(differential(native_call(c.entry, 3), prepare));
    }
  }
}

// Writing and reading are not symmetric outside the one-player mode: the writer stores in the
// current profile's byte, but the reader ignores the profile. The second run follows without a
// boot, so it sees the byte the first one stored.
TEST_F(TierTest, ATierSetOutsideTheOnePlayerModeReadsBackAsTheMaximum) {
  boot();
  widths(true, false);
  cpu().DB = 0x80;
  sram16(at(SaveGameMode), 2);
  save_byte(at(SaveProfileTier, 7)) = 3;
  dp16(0xCA, 4);
  cpu().A = 0x0001;
  ASSERT_EQ(run(row_call(kPlayer_SetTier, 3)).result, 0u);
  EXPECT_EQ(save_byte(at(SaveProfileTier, 4)), 1);
  ASSERT_EQ(run(row_call(kPlayer_GetTier_FastRom, 3)).result, 0u);
  EXPECT_EQ(cpu().A & 0xFF, 3) << "profile 7's tier, not the one just stored";
}

// ---------------------------------------------------------------- current track

using TrackTest = LeagueTest;

TEST_F(TrackTest, SetCurrentWritesTheTrackItsTourPositionKindAndParameter) {
  struct Case {
    uint16_t cur_track;
    uint8_t track;
    uint16_t tour;
    uint8_t position, kind;
  };
  // The track splits by five into tour and position: track 13 is tour 2, position 3. Just the low
  // byte of CurTrack is used, so $0107 counts as track 7, tour 1, position 2. In these cases
  // position 2 goes with kind 2, position 4 with kind 1, and positions 0 and 3 with kind 0.
  const Case cases[] = {{0, 0, 0, 0, 0}, {12, 12, 2, 2, 2}, {13, 13, 2, 3, 0}, {49, 49, 9, 4, 1}, {0x0107, 7, 1, 2, 2}};
  struct Entry {
    uint32_t entry;
    // Size of the return address on the stack, 2 bytes for a near call and 3 for a long one. It
    // has to match the entry's return instruction, or S would not end at $01FF.
    uint8_t frame;
  };
  for (const Entry& e : {Entry{0x839987, 2}, Entry{0x839983, 3}}) {
    for (const Case& c : cases) {
      for (bool m8 : {true, false}) {
        SCOPED_TRACE(testing::Message() << std::hex << e.entry << ", track $" << c.cur_track << ", m8 " << m8);
        const uint8_t p0 = uint8_t(0xC3 | (m8 ? 0x20 : 0));
        auto prepare = [&] {
          set_p(p0);
          cpu().A = 0xABCD;
          cpu().X = 0x5555;
          cpu().Y = 0x789A;
          cpu().DB = 0x80;
          dp16(0xCE, c.cur_track);
          dp16(0xD0, 0xEEEE);
          // Fills the area around the written fields with $EE. A field that is skipped, a
          // parameter high byte that is not cleared or a write that reaches $074D then shows.
          for (uint32_t a = 0x0744; a < 0x0750; a++) save_byte(a) = 0xEE;
        };
        boot();
        prepare();
        ASSERT_EQ(run(native_call(e.entry, e.frame)).result, 0u);
        EXPECT_EQ(save_byte(at(SaveTrackNumber)), c.track);
        EXPECT_EQ(sram16(at(SaveTrackParam)), TrackParam(c.track)) << "the parameter byte, then 0";
        EXPECT_EQ(wram16(0xD0), c.tour);
        EXPECT_EQ(save_byte(at(SaveTrackInTour)), c.position);
        EXPECT_EQ(save_byte(at(SaveRaceKind)), c.kind);
        EXPECT_EQ(save_byte(0x074D), 0xEE);
        EXPECT_EQ(wram16(0xCE), c.cur_track) << "CurTrack itself unchanged";
        EXPECT_EQ(cpu().A, 0xABCD) << "A whole, the hidden byte included";
        EXPECT_EQ(cpu().X, 0x5555);
        EXPECT_EQ(cpu().Y, 0x789A);
        EXPECT_EQ(cpu().P, uint8_t(p0 & 0x7D)) << "P back, N and Z from the pulled X";
        EXPECT_EQ(cpu().S, 0x01FF);
        EXPECT_TRUE(differential(native_call(e.entry, e.frame), prepare));
      }
    }
  }
}

// The tour is found by dividing CurTrack by five, with the quotient left at $00 and the remainder
// in X. CurTour is not updated, so a caller that needs it must set it itself.
TEST_F(TrackTest, RoundingMovesCurTrackToItsToursFirstTrack) {
  struct Case {
    uint16_t track, rounded, tour, rest;
  };
  using Entry = Call;
  const Entry entries[] = {row_call(kLeague_RoundTrackToTier_FastRom, 2),
                           row_call(kLeague_RoundTrackToTier, 2),
                           row_call(kLeague_RoundTrackToTierLong_FastRom, 3),
                           row_call(kLeague_RoundTrackToTierLong, 3)};
  for (const Entry& e : entries) {
    // Unlike the track setter, the rounding works on the whole word: $0107 is 263, which gives
    // quotient 52 and remainder 3, so CurTrack becomes 260, or $0104.
    for (const Case& c : {Case{13, 10, 2, 3}, Case{0x0107, 0x0104, 52, 3}, Case{45, 45, 9, 0}, Case{0, 0, 0, 0}}) {
      SCOPED_TRACE(testing::Message() << std::hex << e.entry24 << ", track $" << c.track);
      auto prepare = [&] {
        set_p(0xE3);
        cpu().A = 0xAB00;
        cpu().X = 0x5555;
        cpu().Y = 0x789A;
        dp16(0xCE, c.track);
        dp16(0xD0, 0x4321);
      };
      boot();
      prepare();
      ASSERT_EQ(run(e).result, 0u);
      EXPECT_EQ(wram16(0xCE), c.rounded);
      EXPECT_EQ(wram16(0x00), c.tour);
      EXPECT_EQ(cpu().X, c.rest);
      EXPECT_EQ(cpu().A, c.rounded) << "the new CurTrack, its high byte in the hidden B";
      EXPECT_EQ(cpu().Y, 0x789A);
      EXPECT_EQ(cpu().P, 0xE3);
      EXPECT_EQ(wram16(0xD0), 0x4321) << "CurTour not written";
      EXPECT_TRUE(differential(e, prepare));
    }
  }
}

// ---------------------------------------------------------------- win tests and tour bytes

using WinTest = LeagueTest;

// Both tests answer through Z, set for a win, and return with A 16 bits wide although they are
// entered with m = 1. A caller has to set the width it needs again.
TEST_F(WinTest, TheRaceAndStuntTestsSetZOnlyForAWin) {
  struct Case {
    const char* name;
    bool stunt;
    uint16_t p1, p2;     // race times, or the stunt score (p2 unused)
    uint16_t tour;
    uint8_t medal, next;  // the profile's medal byte for the tour and the next profile's
    int target_word;      // the word of the target table (stunt), -1 none
    bool won;
  };
  // The lower time wins and a tie loses, so the special times 60001 and 60002 lose to an ordinary
  // time simply by being larger. The stunt score wins from the target upward. Its word comes from
  // the medal byte's low two bits, with 3 treated as 2: tour 9 with medal $07 gives 3 * 9 + 2 =
  // 29.
  const Case cases[] = {
      {"3000 against 3001", false, 3000, 3001, 0, 0, 0, -1, true},
      {"3001 against 3000", false, 3001, 3000, 0, 0, 0, -1, false},
      {"equal times", false, 3000, 3000, 0, 0, 0, -1, false},
      {"a time against no time (60001)", false, 3000, 60001, 0, 0, 0, -1, true},
      {"left early (60002) against 3000", false, 60002, 3000, 0, 0, 0, -1, false},
      {"left early against left early", false, 60002, 60002, 0, 0, 0, -1, false},
      {"no time against no time", false, 60001, 60001, 0, 0, 0, -1, false},
      {"stunt equal to the target", true, StuntTarget(3 * 4 + 1), 0, 4, 1, 0, 3 * 4 + 1, true},
      {"stunt one below", true, uint16_t(StuntTarget(3 * 4 + 1) - 1), 0, 4, 1, 0, 3 * 4 + 1, false},
      {"medal bits 0: the tour's first target", true, StuntTarget(6), 0, 2, 0xF0, 0xFF, 6, true},
      {"medal bits 2", true, StuntTarget(8), 0, 2, 0x02, 0xFF, 8, true},
      {"medal bits 3 as 2", true, uint16_t(StuntTarget(8) - 1), 0, 2, 0x03, 0xFF, 8, false},
      {"tour 9 level 2: the last word", true, StuntTarget(29), 0, 9, 0x07, 0x03, 29, true},
  };
  for (const Case& c : cases) {
    for (uint32_t bank : {0x830000u, 0x030000u}) {
      SCOPED_TRACE(testing::Message() << c.name << ", bank $" << std::hex << (bank >> 16));
      const uint32_t entry = bank | (c.stunt ? 0x88E1 : 0x88D3);
      auto prepare = [&] {
        // Z starts as the opposite of the expected answer, so a test that never touches the flag
        // fails.
        set_p(c.won ? 0x20 : 0x22);  // m = 1 at the jump; Z the other way
        cpu().A = 0x0000;
        cpu().X = 0x0004;
        cpu().Y = 0x789A;
        cpu().DB = 0x80;
        dp16(0xD0, c.tour);
        dp16(0xCA, 6);
        sram16(at(SaveP1RaceTime), c.stunt ? 0 : c.p1);
        sram16(at(SaveP2RaceTime), c.p2);
        sram16(at(SaveP1StuntScore), c.stunt ? c.p1 : 0);
        save_byte(at(SaveTourMedals, 16 * c.tour + 6)) = c.medal;
        // The next profile's byte lies directly behind the one wanted. A word-wide read picks it
        // up as the high byte, and with $FF there the level is right only if that byte is masked
        // off.
        save_byte(at(SaveTourMedals, 16 * c.tour + 7)) = c.next;
      };
      boot();
      prepare();
      ASSERT_EQ(run(native_call(entry, 2)).result, 0u);
      EXPECT_EQ(cpu().flag_z != 0, c.won);
      EXPECT_EQ(cpu().A, c.p1) << "A holds player 1's word, 16 bits wide";
      EXPECT_EQ(cpu().m & 1, 0);
      EXPECT_EQ(cpu().X, 0x0004);
      EXPECT_EQ(cpu().Y, 0x789A);
      if (c.stunt) {
        // The stunt test leaves the target it compared with at $00, so a caller's value there is
        // lost.
        EXPECT_EQ(wram16(0x00), StuntTarget(c.target_word));
      }
      EXPECT_TRUE(differential(native_call(entry, 2), prepare));
    }
  }
}

TEST_F(WinTest, ZeroScoreReachesAZeroTarget) {
  // Word 15 is tour 5 at level 0. With score and target both zero, this checks that equality wins
  // even at the bottom of the range.
  rom().put16(StuntTargetTable + 2 * 15, 0);
  boot();
  set_p(0x20);
  cpu().DB = 0x80;
  dp16(0xD0, 5);
  dp16(0xCA, 0);
  sram16(at(SaveP1StuntScore), 0);
  ASSERT_EQ(run(row_call(kLeague_CheckStuntWin_FastRom, 2)).result, 0u);
  EXPECT_TRUE(cpu().flag_z);
}

// Called on its own, the routine leaves the level at $00 and returns the target in A. For tour 3
// and medal bits 3, the level is 2 and the word is 9 + 2 = 11, so A is 2100.
TEST_F(WinTest, StuntTargetLeavesTheLevelAndKeepsTheCallersRegisters) {
  for (uint8_t medal : {0, 1, 2, 3}) {
    SCOPED_TRACE(int(medal));
    auto prepare = [&] {
      set_p(0xC3);
      cpu().X = 0x5555;
      cpu().Y = 0x789A;
      dp16(0xD0, 3);
      dp16(0xCA, 15);
      save_byte(at(SaveTourMedals, 48 + 15)) = uint8_t(0xFC | medal);
      save_byte(at(SaveTourMedals, 48 + 16)) = 0xFF;  // tour 4's profile 0
    };
    boot();
    prepare();
    ASSERT_EQ(run(row_call(kLeague_GetStuntTarget, 3)).result, 0u);
    const int level = medal == 3 ? 2 : medal;
    EXPECT_EQ(cpu().A, StuntTarget(9 + level));
    EXPECT_EQ(wram16(0x00), level);
    EXPECT_EQ(cpu().X, 0x5555);
    EXPECT_EQ(cpu().Y, 0x789A);
    EXPECT_EQ(cpu().P, 0xC3);
    EXPECT_TRUE(differential(row_call(kLeague_GetStuntTarget, 3), prepare));
  }
}

// Entries for the near and long forms must clear exactly the current tour's five track bytes,
// starting at 5 * tour.
TEST_F(WinTest, ClearTierResultsClearsTheToursFiveBytesOnly) {
  using Entry = Call;
  const Entry entries[] = {row_call(kLeague_ClearTierResults_FastRom, 2),
                           row_call(kLeague_ClearTierResults, 2),
                           row_call(kLeague_ClearTierResultsLong, 3)};
  for (const Entry& e : entries) {
    for (uint16_t tour : {0, 9}) {
      SCOPED_TRACE(testing::Message() << std::hex << e.entry24 << ", tour " << tour);
      auto prepare = [&] {
        set_p(0xE3);
        cpu().A = 0xAB77;
        cpu().X = 0x5555;
        dp16(0xD0, tour);
        for (int i = 0; i < 50; i++) save_byte(at(SaveTierResults, i)) = 1;
        // A guard behind the fifty result bytes: clearing tour 9 ends at byte 49, so one step too
        // many would overwrite it.
        save_byte(at(SaveTierResults, 50)) = 0x99;
      };
      boot();
      prepare();
      ASSERT_EQ(run(e).result, 0u);
      for (int i = 0; i < 50; i++)
        EXPECT_EQ(save_byte(at(SaveTierResults, i)), i / 5 == tour ? 0 : 1) << i;
      EXPECT_EQ(save_byte(at(SaveTierResults, 50)), 0x99);
      EXPECT_EQ(cpu().A, 0xAB00) << "the low byte 0, the hidden byte back";
      // X and Y do not survive this call. X ends one past the tour's last byte, 50 for tour 9, and
      // Y ends at $FFFF, so a caller that still needs them has to save them.
      EXPECT_EQ(cpu().X, 5 * tour + 5);
      EXPECT_EQ(cpu().Y, 0xFFFF);
      EXPECT_EQ(cpu().P, 0xE3);
      EXPECT_TRUE(differential(e, prepare));
    }
  }
}

// ---------------------------------------------------------------- the one-player race result

struct RaceState {
  uint16_t profile = 0;
  uint16_t track = 13;
  uint8_t kind = 0;         // SaveRaceKind
  uint16_t p1 = 3000, p2 = 3001;
  uint16_t stunt = 0;
  uint16_t pad = 0;
  std::vector<int> won;     // tracks whose result byte is 1
  uint8_t counts[10] = {};  // the profile's SaveTourMedals bytes
  uint8_t tier = 0;
};

class ApplyTest : public LeagueTest {
 protected:
  static constexpr uint8_t kP0 = 0xA1 | 0x20;  // m = 1, x = 0
  void prepare(const RaceState& s) {
    set_p(kP0);
    cpu().A = 0x1234;
    cpu().X = 0x5555;
    cpu().Y = 0x789A;
    cpu().DB = 0x80;
    wram(MenuP1Profile.o) = uint8_t(s.profile);
    wram(MenuP1Profile.o + 1u) = 0;
    // The current player starts at 0 and the profile is given only through MenuP1Profile, so a
    // test with another profile can see that the routine copies it to $CA.
    dp16(0xCA, 0x0000);
    dp16(0xCE, s.track);
    dp16(0xD0, uint16_t(s.track / 5));
    dp16(0x5D, 0);
    sram16(at(SaveGameMode), 1);
    save_byte(at(SaveRaceKind)) = s.kind;
    save_byte(at(SaveTrackInTour)) = uint8_t(s.track % 5);
    sram16(at(SaveP1RaceTime), s.p1);
    sram16(at(SaveP2RaceTime), s.p2);
    sram16(at(SaveP1StuntScore), s.stunt);
    // Bits 0 and 1 are set beforehand to show that raising bit 12 for a lost race keeps the
    // others: $0003 becomes $1003.
    sram16(at(SaveFlags), 0x0003);
    for (int i = 0; i < 50; i++) save_byte(at(SaveTierResults, i)) = 0;
    for (int t : s.won) save_byte(at(SaveTierResults, t)) = 1;
    for (int p = 0; p < 16; p++)
      for (int t = 0; t < 10; t++) save_byte(at(SaveTourMedals, 16 * t + p)) = p == s.profile ? s.counts[t] : 2;
    for (int p = 0; p < 16; p++) {
      save_byte(at(SaveProfileTier, p)) = p == s.profile ? s.tier : 0;
      save_byte(at(SavePromoted, p)) = 0;
    }
    wram(kPad) = uint8_t(s.pad);
    wram(kPad + 1u) = uint8_t(s.pad >> 8);
    wram(kLogCount) = wram(kLogCount + 1u) = 0;
  }
  // Boots and prepares afresh for each call, so a test can apply several races in a row without
  // results, flags or log entries carrying over.
  GuestResult apply(const RaceState& s, uint32_t entry = 0x83879A) {
    boot();
    prepare(s);
    return run(call(entry));
  }
  static Call call(uint32_t entry) {
    return native_call(entry, 3);
  }
  uint8_t count(const RaceState& s, int tour) { return save_byte(at(SaveTourMedals, 16 * tour + s.profile)); }
  void expect_exit() {
    EXPECT_EQ(cpu().P, kP0) << "P as at the entry";
    EXPECT_EQ(cpu().S, 0x01FF);
  }
};

TEST_F(ApplyTest, ALostRaceRaisesBit12AndSavesWithoutAScreen) {
  RaceState s;
  s.p1 = s.p2 = 3000;  // a tie is not a win
  s.won = {10, 11};
  ASSERT_EQ(apply(s).result, 0u);
  EXPECT_EQ(sram16(at(SaveFlags)), 0x1003);
  EXPECT_EQ(log(), std::vector<uint8_t>({kSave}));
  for (int i = 0; i < 50; i++) EXPECT_EQ(save_byte(at(SaveTierResults, i)), i == 10 || i == 11 ? 1 : 0) << i;
  EXPECT_EQ(wram(0xCA), 0);
  expect_exit();
}

// Track 13 is already marked and track 11 is the only other win, so the tour stays open: the byte
// remains 1, the save runs, and neither the medal screen nor the picker appears.
TEST_F(ApplyTest, ATrackWonTwiceCountsOnce) {
  RaceState s;
  s.won = {13, 11};
  ASSERT_EQ(apply(s).result, 0u);
  EXPECT_EQ(save_byte(at(SaveTierResults, 13)), 1);
  EXPECT_EQ(log(), std::vector<uint8_t>({kSave}));
  EXPECT_EQ(sram16(at(SaveFlags)), 0x0003);
  EXPECT_EQ(wram16(0xCE), 13);
  expect_exit();
}

// Four marked tracks plus this win on track 13 make five. The tour's marks are then cleared for
// the next round, CurTrack goes back from 13 to 10 and the medal count rises from 0 to 1. The save
// comes after the medal screen and before the picker.
TEST_F(ApplyTest, TheFifthDistinctWinCompletesTheTour) {
  RaceState s;
  s.won = {10, 11, 12, 14};
  ASSERT_EQ(apply(s).result, 0u);
  for (int i = 10; i < 15; i++) EXPECT_EQ(save_byte(at(SaveTierResults, i)), 0) << i;
  EXPECT_EQ(wram16(0xCE), 10);
  EXPECT_EQ(count(s, 2), 1);
  EXPECT_EQ(log(), std::vector<uint8_t>({kMedal, kSave, kPicker}));
  EXPECT_EQ(save_byte(at(SaveProfileTier)), 0) << "one tour at 1: no rule holds";
  expect_exit();
}

// The count decides what is shown: a new count of 3 runs the routine from the tour's table entry
// instead of the medal screen. It stops at 3, so completing the tour again runs the same routine
// and leaves the byte alone. Track 37 belongs to tour 7 and so checks another table entry.
TEST_F(ApplyTest, TheThirdAndLaterCompletionsRunTheToursRoutine) {
  RaceState s;
  s.track = 2;
  s.won = {0, 1, 3, 4};
  s.counts[0] = 2;
  ASSERT_EQ(apply(s).result, 0u);
  EXPECT_EQ(count(s, 0), 3);
  EXPECT_EQ(log(), std::vector<uint8_t>({kTour0, kSave, kPicker}));
  s.counts[0] = 3;
  ASSERT_EQ(apply(s).result, 0u);
  EXPECT_EQ(count(s, 0), 3) << "stays 3";
  EXPECT_EQ(log(), std::vector<uint8_t>({kTour0, kSave, kPicker}));
  s.track = 37;  // tour 7's routine
  s.won = {35, 36, 38, 39};
  s.counts[7] = 2;
  ASSERT_EQ(apply(s).result, 0u);
  EXPECT_EQ(log(), std::vector<uint8_t>({kTourOther, kSave, kPicker}));
  expect_exit();
}

TEST_F(ApplyTest, TheTierRulesTestForEquality) {
  struct Case {
    const char* name;
    uint8_t before[8];  // counts of tours 0-7 before completing tour 3
    uint8_t tier;
    uint8_t want_tier, want_notice;
  };
  // The rules want exact numbers of tours. Four with a nonzero count give tier 1, but five match
  // nothing, so that profile stays at tier 0. Six at 2 or more give tier 2, and all eight at 3
  // give tier 3, even straight from tier 0. A profile already at tier 3 gets no new notice.
  const Case cases[] = {
      {"1,1,1,1,0,0,0,0: tier 1", {1, 1, 1, 0}, 0, 1, 1},
      {"five ones: nothing", {1, 1, 1, 0, 1}, 0, 0, 0},
      {"raising one from 1 to 2 leaves four: tier 1 again", {1, 1, 1, 1}, 1, 1, 1},
      {"six at 2 or more: tier 2", {2, 2, 2, 1, 2, 2}, 1, 2, 2},
      {"all 3: tier 3 first", {3, 3, 3, 2, 3, 3, 3, 3}, 2, 3, 3},
      {"all 3 from tier 0", {3, 3, 3, 2, 3, 3, 3, 3}, 0, 3, 3},
      {"tier 3 skips the rules", {1, 1, 1, 0}, 3, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaceState s;
    s.track = 17;
    s.won = {15, 16, 18, 19};
    for (int t = 0; t < 8; t++) s.counts[t] = c.before[t];
    // Tours 8 and 9 are set to 3 to prove they are left out: counting them would turn the first
    // case's four nonzero tours into six, and tier 1 would not be given.
    s.counts[8] = s.counts[9] = 3;  // tours 8 and 9 do not count
    s.tier = c.tier;
    ASSERT_EQ(apply(s).result, 0u);
    EXPECT_EQ(save_byte(at(SaveProfileTier)), c.want_tier);
    EXPECT_EQ(save_byte(at(SavePromoted)), c.want_notice);
    // Tour 3 is the one being completed, so its count before the race selects the expected first
    // call: below 3 after the increase means the medal screen, 3 means the tour's own routine.
    const std::vector<uint8_t> want =
        c.before[3] + 1 < 3 ? std::vector<uint8_t>{kMedal, kSave, kPicker} : std::vector<uint8_t>{kTourOther, kSave, kPicker};
    EXPECT_EQ(log(), want);
    expect_exit();
    EXPECT_TRUE(differential(call(0x83879A), [&] { prepare(s); }));
  }
}

// The pad word has to equal $6020 exactly; one more bit and the lost race is handled as usual.
// When it matches, the tour is completed at once although the race was lost, without marking the
// track or raising bit 12.
TEST_F(ApplyTest, TheHiddenCombinationCompletesTheTourAloneOnly) {
  RaceState s;
  s.p1 = 3001;  // lost
  s.pad = 0x6020;
  ASSERT_EQ(apply(s).result, 0u);
  EXPECT_EQ(count(s, 2), 1);
  EXPECT_EQ(save_byte(at(SaveTierResults, 13)), 0) << "the track not marked";
  EXPECT_EQ(sram16(at(SaveFlags)), 0x0003) << "no lost-race bit";
  EXPECT_EQ(wram16(0xCE), 10);
  EXPECT_EQ(log(), std::vector<uint8_t>({kMedal, kSave, kPicker}));
  for (uint16_t extra : {0x0080, 0x8000, 0x0010}) {
    SCOPED_TRACE(extra);
    s.pad = uint16_t(0x6020 | extra);
    ASSERT_EQ(apply(s).result, 0u);
    EXPECT_EQ(count(s, 2), 0);
    EXPECT_EQ(sram16(at(SaveFlags)), 0x1003);
    EXPECT_EQ(log(), std::vector<uint8_t>({kSave}));
  }
}

TEST_F(ApplyTest, AStuntRaceAtItsTargetIsWon) {
  RaceState s;
  s.track = 12;
  s.kind = 2;
  s.counts[2] = 1;  // level 1
  // Tour 2 at level 1 is word 7, so the target is 1700. That score wins, and 1699 in the second
  // half is a lost race.
  s.stunt = StuntTarget(3 * 2 + 1);
  ASSERT_EQ(apply(s).result, 0u);
  EXPECT_EQ(save_byte(at(SaveTierResults, 12)), 1);
  EXPECT_EQ(log(), std::vector<uint8_t>({kSave}));
  s.stunt--;
  ASSERT_EQ(apply(s).result, 0u);
  EXPECT_EQ(sram16(at(SaveFlags)), 0x1003);
}

// The new completion of tour 3 joins the three tours already at 1, which makes four and gives tier
// 1. It must be stored for profile 5 and leave profile 4 alone. The last three checks read the
// totals the evaluation leaves at $00, $02 and $04.
TEST_F(ApplyTest, TheEvaluationReadsPlayerOnesEightBytes) {
  RaceState s;
  s.profile = 5;
  s.track = 17;
  s.won = {15, 16, 18, 19};
  s.counts[0] = s.counts[1] = s.counts[2] = 1;  // with tour 3's completion: four at 1
  ASSERT_EQ(apply(s).result, 0u);
  EXPECT_EQ(wram(0xCA), 5);
  EXPECT_EQ(save_byte(at(SaveProfileTier, 5)), 1);
  EXPECT_EQ(save_byte(at(SavePromoted, 5)), 1);
  EXPECT_EQ(save_byte(at(SaveProfileTier, 4)), 0);
  EXPECT_EQ(wram(0x00), 4);
  EXPECT_EQ(wram(0x02), 4);
  EXPECT_EQ(wram(0x04), 0);
}

// One completion on a hand-written save image, the checksum routine itself
// saving it: the profile's tour-2 byte counted and the sum word over the
// medal block ($77:05E8-$073B) matching the bytes.
class ApplySaveTest : public ApplyTest {
 protected:
  ApplySaveTest() { real_save_ = true; }
};

TEST_F(ApplySaveTest, OneCompletionOnAHandWrittenSaveImage) {
  RaceState s;
  s.profile = 2;
  s.won = {10, 11, 12, 14};
  auto image = [&] {
    // prepare() has to come first, because it writes the medal bytes of all profiles, which the
    // loop below then zeroes. In the other order the hand-written sum would not match the image.
    prepare(s);
    for (uint32_t i = 0x05E8; i < 0x073E; i++) save_byte(i) = 0;
    save_byte(at(SaveTourMedals, 0 * 16 + 2)) = 1;  // tour 0 once
    save_byte(at(SaveTourMedals, 1 * 16 + 2)) = 2;  // tour 1 twice
    save_byte(at(SaveTourMedals, 5 * 16 + 9)) = 3;  // another profile's byte
    sram16(0x073C, 0x0103 + 0x0200);                // the block's sum as it stands
  };
  boot();
  image();
  ASSERT_EQ(run(call(0x83879A)).result, 0u);
  EXPECT_EQ(save_byte(at(SaveTourMedals, 2 * 16 + 2)), 1);
  uint16_t sum = 0;
  // Adds the block as little-endian words, so an even offset counts in the low byte and an odd one
  // in the high byte: profile 9's count of 3 adds $0300. Completing tour 2 once raises the sum
  // from $0303 to $0304.
  for (uint32_t a = 0x05E8; a < 0x073C; a += 2) sum = uint16_t(sum + sram16(a));
  EXPECT_EQ(sram16(0x073C), sum);
  EXPECT_EQ(sum, uint16_t(0x0001 + 0x0002 + 0x0300 + 0x0001)) << "tour 0, tour 1, profile 9's tour 5, tour 2";
  EXPECT_EQ(log(), std::vector<uint8_t>({kMedal, kPicker}));
  expect_exit();
  EXPECT_TRUE(differential(call(0x83879A), image));
}

TEST_F(ApplyTest, NativeAndInterpretedRunsAgreeOnEveryPathAndBank) {
  // One state for each way through the routine; together with the two entry addresses they make
  // eight comparisons.
  std::vector<RaceState> paths(4);
  paths[0].p1 = 3001;                  // lost
  paths[1].won = {11};                 // won, tour open
  paths[2].won = {10, 11, 12, 14};     // completed
  paths[3].pad = 0x6020;               // hidden
  for (uint32_t entry : {0x83879Au, 0x03879Au}) {
    for (const RaceState& s : paths) {
      SCOPED_TRACE(testing::Message() << std::hex << entry << ", path " << (&s - paths.data()));
      EXPECT_TRUE(differential(call(entry), [&] { prepare(s); }));
    }
  }
}

// A deadline in the frame wait (an interpreted stand-in) or in the check
// routine: the interpreter takes the run back to $83:87B0 or $83:87D2, where
// the bank-$03 rows take over through the mirror, and the run ends as the
// unbroken one.
TEST_F(ApplyTest, ADeadlineAnywhereResumesThroughTheBankThreeRowsAndEndsAlike) {
  RaceState s;
  s.won = {10, 11, 12, 14};
  auto prepare_it = [&] { prepare(s); };
  const auto early = yields_end_alike(call(0x83879A), prepare_it, 40);
  EXPECT_TRUE(early.count(0x83A923) || early.count(0x83A928) || early.count(0x83A92B)) << "in the frame wait";
  boot();
  prepare(s);
  const GuestResult whole = run(call(0x83879A));
  ASSERT_EQ(whole.result, 0u);
  // The check routine runs near the end of the race result, so its deadlines are placed by the
  // length of an unbroken run, from 30000 to 2000 master cycles before the end. A change in the
  // routine's timing after the check may require moving this window.
  const auto late = deadlines_between(call(0x83879A), prepare_it, whole.master - 30000, whole.master - 2000, 200);
  bool in_check = false;
  for (uint32_t y : late) in_check |= (y & 0xFFFF) >= 0x88D3 && (y & 0xFFFF) <= 0x88F6;
  std::ostringstream where;
  for (uint32_t y : late) where << std::hex << " $" << y;
  EXPECT_TRUE(in_check) << "a deadline in the check routine:" << where.str();
  EXPECT_TRUE(late.count(0x8387D2) || late.count(0x0387D2) || in_check);
}

}  // namespace
