// The menu pad predicates and sound cues: every predicate over pad words
// and the controller ignore bits (the answer in Z, the word left in A, every
// other flag and width kept), the long stub, native against the interpreter
// on the listing's bytes; the cues' two commands in the ring, a nearly full
// ring, and the caller's registers kept.
#include <gtest/gtest.h>

#include <vector>

#include "game/input/pad_predicates.h"
#include "game/input/pad_predicates_listing.h"
#include "game/input/sound_cues.h"
#include "game/input/sound_cues_listing.h"
#include "game/memory_map.h"
#include "game/sound/command_ring_listing.h"
#include "runtime/cpu_state.h"
#include "tests/game/command_ring_fixture.h"
#include "tests/support/game_fixture.h"

namespace {

// ---------------------------------------------------------------- the pad predicates

struct Member {
  const char* name;
  // The address in bank $00; the tests set bit 23 to reach the copy in bank $80.
  uint32_t entry;
  // The buttons that count, in the layout of the pad word: B, Y, Select, Start, Up, Down, Left,
  // Right from bit 15 down to 8, then A, X, L, R down to 4. Bits 3 to 0 identify the controller
  // and are in no mask here.
  uint16_t mask;
  // The entry used for register widths that have no native variant.
  RecompFunc dispatcher;
};
// A mask is the sum of its buttons: confirm is B $8000 + Start $1000 + A $0080 = $9080, and $F1F0
// is $FFF0 without Up, Down and Left ($0E00).
const Member kMembers[] = {
    {"any button", 0x00B6BE, 0xFFF0,
     Input_IsAnyButtonHeld},
    {"all but Up, Down, Left", 0x00B6E3, 0xF1F0, Input_IsNonUDLButtonHeld},
    {"confirm", 0x00B708, 0x9080, Input_IsConfirmHeld},
    {"cancel", 0x00B735, 0x4040, Input_IsCancelHeld},
    {"up", 0x00B75A, 0x0800, Input_IsUpHeld},
    {"down or select", 0x00B77F, 0x2400,
     Input_IsDownOrSelectHeld},
    {"left", 0x00B7A4, 0x0200, Input_IsLeftHeld},
    {"right", 0x00B7C9, 0x0100, Input_IsRightHeld},
    {"up (second copy)", 0x00B7EE, 0x0800, Input_IsUpHeld2},
    {"down", 0x00B81B, 0x0400, Input_IsDownHeld},
    {"start or A", 0x00B8AF, 0x1080,
     Input_IsStartOrAHeld},
    {"select", 0x00B8DC, 0x2000, Input_IsSelectHeld},
    {"start", 0x00B901, 0x1000, Input_IsStartHeld},
};

constexpr uint16_t kSaveFlags = SaveFlags & 0xFFFF;

class PadPredicateTest : public GameTest {
 protected:
  // The listing's bytes are what the interpreter executes in the comparisons, so they have to be
  // loaded before a test runs.
  void SetUp() override {
    GameTest::SetUp();
    code(listing::input_pad_predicates::kListing);
    boot();
  }
  void prepare(uint16_t pad1, uint16_t pad2, uint16_t flags, bool m8, uint8_t p_bits) {
    widths(m8, false);
    // Keeps the m and x bits that widths has just set and takes the other flags from p_bits. The
    // widths must therefore be set first, and p_bits must not contain $30.
    set_p(uint8_t((cpu().P & 0x30) | p_bits));
    cpu().A = 0x5A5A;
    cpu().X = 0x1234;
    cpu().Y = 0x5678;
    cpu().DB = 0x80;
    wram(PadState1) = uint8_t(pad1);
    wram(PadState1 + 1) = uint8_t(pad1 >> 8);
    wram(PadState2) = uint8_t(pad2);
    wram(PadState2 + 1) = uint8_t(pad2 >> 8);
    sram16(kSaveFlags, flags);
  }
  // The answer and the word left in A, as the routine's rule gives them.
  static bool held(const Member& m, uint16_t pad1, uint16_t pad2, uint16_t flags) {
    // Flag $0200 makes the routine ignore controller 1, and $0400 controller 2. With B held on pad
    // 1 and flags $0200, confirm answers only for what pad 2 holds.
    return (!(flags & 0x0200) && (pad1 & m.mask)) || (!(flags & 0x0400) && (pad2 & m.mask));
  }
  static uint16_t left_in_a(const Member& m, uint16_t pad1, uint16_t pad2, uint16_t flags) {
    // A keeps the last word loaded. A hit on pad 1 ends the routine there; otherwise the flags
    // stay in A if controller 2 is ignored, and pad 2's word if it is not, whether or not it
    // answers. Pads 0 and $000F with flags 0 leave $000F.
    if (!(flags & 0x0200) && (pad1 & m.mask)) return pad1;
    if (flags & 0x0400) return flags;
    return pad2;
  }
};

TEST_F(PadPredicateTest, EveryMemberAnswersInZOverPadWordsAndIgnoreBitsKeepingEverythingElse) {
  // Nothing, the identification bits, each of the twelve buttons alone, everything, and Up, Down
  // and Left together with the identification bits, which the $F1F0 mask must reject.
  const uint16_t pads[] = {0x0000, 0x000F, 0x0010, 0x0020, 0x0040, 0x0080, 0x0100, 0x0200, 0x0400,
                           0x0800, 0x1000, 0x2000, 0x4000, 0x8000, 0xFFFF, 0x0E0F};
  // No ignore bit, each one, both, then unrelated bits alone and every bit except the two ignore
  // bits; the last two must answer as 0 does.
  const uint16_t flag_words[] = {0x0000, 0x0200, 0x0400, 0x0600, 0x0012, 0xF9FF};
  int answers = 0;
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    for (uint16_t pad1 : pads) {
      for (uint16_t pad2 : {uint16_t(0), pad1, uint16_t(0x0E0F), uint16_t(0xFFF0)}) {
        for (uint16_t flags : flag_words) {
          for (bool fast : {false, true}) {
            // Varies the width of A with the parity of the inputs: pad 1 $000F with flags 0 asks
            // for 16 bits, $0010 with flags 0 for 8.
            const bool m8 = (pad1 ^ flags) & 1 ? false : true;
            // Only these two members are called natively with a 16-bit A; for the others the
            // prepare call below forces 8 bits.
            const bool wide_ok = m.entry == 0x00B6BE || m.entry == 0x00B735;
            // The mask $CB leaves out the width bits $30, so the widths set in prepare survive.
            // Pad 1 $0800 gives $80, N alone.
            const uint8_t p_bits = uint8_t((pad1 >> 4) & 0xCB);  // N, V, D, I, C in varying mixes
            prepare(pad1, pad2, flags, m8 || !wide_ok, p_bits);
            const uint8_t p_before = cpu().P;
            ASSERT_EQ(run(native_call(m.entry | (fast ? 0x800000 : 0))).result, 0u);
            const bool h = held(m, pad1, pad2, flags);
            // Z clear means held, as after a BIT or AND that found a button.
            ASSERT_EQ(cpu().flag_z, h ? 0 : 1) << std::hex << pad1 << " " << pad2 << " " << flags;
            // Z carries the answer, so it is masked out; the remaining flags and both widths must
            // come back as they were.
            ASSERT_EQ(cpu().P & ~0x02, p_before & ~0x02);
            ASSERT_EQ(cpu().A, left_in_a(m, pad1, pad2, flags));
            ASSERT_EQ(cpu().X, 0x1234);
            ASSERT_EQ(cpu().Y, 0x5678);
            ASSERT_EQ(cpu().DB, 0x80);
            ASSERT_EQ(cpu().S, 0x01FF);
            answers += h;
          }
        }
      }
    }
  }
  // Makes sure the sweep included held answers and did not pass on refusals alone.
  EXPECT_GT(answers, 0);
}

TEST_F(PadPredicateTest, TheEdgeCasesOfTheButtonSets) {
  struct Case {
    const char* what;
    uint16_t pad1;
    std::vector<uint32_t> held;  // the members answering held (by entry)
  };
  const Case cases[] = {
      {"identification bits alone", 0x000F, {}},
      {"R alone", 0x0010, {0x00B6BE, 0x00B6E3}},
      {"L alone", 0x0020, {0x00B6BE, 0x00B6E3}},
      {"Right alone", 0x0100, {0x00B6BE, 0x00B6E3, 0x00B7C9}},
      {"Up alone", 0x0800, {0x00B6BE, 0x00B75A, 0x00B7EE}},
      {"Select alone", 0x2000, {0x00B6BE, 0x00B6E3, 0x00B77F, 0x00B8DC}},
      {"Start alone", 0x1000, {0x00B6BE, 0x00B6E3, 0x00B708, 0x00B8AF, 0x00B901}},
      {"B alone", 0x8000, {0x00B6BE, 0x00B6E3, 0x00B708}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Runs all the members for each pad word, so one that is not listed as held must answer no.
    for (const Member& m : kMembers) {
      prepare(c.pad1, 0, 0, true, 0);
      run(native_call(m.entry));
      const bool expect = std::find(c.held.begin(), c.held.end(), m.entry) != c.held.end();
      EXPECT_EQ(cpu().flag_z, expect ? 0 : 1) << m.name;
    }
  }
}

TEST_F(PadPredicateTest, NativeAndInterpretedRunsAgreeOnEveryPathAndWidth) {
  struct Case {
    uint16_t pad1, pad2, flags;
  };
  // One case for each path: controller 1 answers, controller 2 answers, neither does, both are
  // ignored, then each is ignored in turn. Where a pad is ignored alone, the other is empty, so an
  // ignore bit that was missed would turn the answer into held.
  const Case cases[] = {{0x8000, 0x8000, 0x0000}, {0x0000, 0x1080, 0x0000}, {0x0000, 0x0000, 0x0000},
                        {0xFFF0, 0xFFF0, 0x0600}, {0xFFF0, 0x0000, 0x0200}, {0x0000, 0xFFF0, 0x0400}};
  for (const Member& m : kMembers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << m.name << std::hex << " pads $" << c.pad1 << " $" << c.pad2 << " flags $"
                                      << c.flags);
      EXPECT_TRUE(differential(native_call(m.entry), [&] { prepare(c.pad1, c.pad2, c.flags, true, 0x01); }));
      EXPECT_TRUE(differential(native_call(m.entry | 0x800000), [&] {
        prepare(c.pad1, c.pad2, c.flags, true, 0xC0);
        g_memsel = 1;
      }));
      // The widths without a native variant go through the dispatcher to the
      // interpreter, with the same answer.
      for (bool x8 : {false, true}) {
        prepare(c.pad1, c.pad2, c.flags, false, 0x41);
        // The prepare call always leaves 16-bit index registers, so the widths are set again to
        // cover x = 1 as well.
        widths(false, x8);
        const uint8_t p_before = cpu().P;
        ASSERT_EQ(run({m.entry, m.dispatcher}).result, 0u);
        EXPECT_EQ(cpu().flag_z, held(m, c.pad1, c.pad2, c.flags) ? 0 : 1);
        EXPECT_EQ(cpu().P & ~0x02, p_before & ~0x02);
        EXPECT_EQ(cpu().A, left_in_a(m, c.pad1, c.pad2, c.flags));
      }
    }
  }
}

TEST_F(PadPredicateTest, TheLongStubAnswersAsTheAnyButtonPredicate) {
  for (uint16_t pad : {0x0000, 0x000F, 0x0010}) {
    for (bool m8 : {true, false}) {
      SCOPED_TRACE(testing::Message() << std::hex << "pad $" << pad << (m8 ? " m = 1" : " m = 0"));
      auto prepare_stub = [&] { prepare(pad, 0, 0, m8, 0x01); };
      // Compiled for m = 1: with m = 0 the dispatcher hands it to the interpreter.
      if (m8) {
        EXPECT_TRUE(differential(row_call(kInput_IsAnyButtonHeldL, 3), prepare_stub));
      } else {
        prepare_stub();
        // The stub returns with RTL, so the call has to provide a three-byte return address, bank
        // included.
        ASSERT_EQ(run({0x80B6BA, Input_IsAnyButtonHeldL, 3}).result, 0u);
      }
      // Pad $000F has only identification bits and counts as no button; $0010, the R button, is
      // the lowest value that answers.
      EXPECT_EQ(cpu().flag_z, pad > 0x000F ? 0 : 1);
      EXPECT_EQ(cpu().flag_c, 1);
      EXPECT_EQ(cpu().A, pad > 0x000F ? pad : 0);  // PadState2 when controller 1 gave nothing
      // The stub runs in bank $80, so bank $00 here shows that the caller's bank was pulled on
      // return.
      EXPECT_EQ(cpu().PB, 0x00);
    }
  }
}

// ---------------------------------------------------------------- the sound cues

struct Cue {
  const char* name;
  uint32_t entry;
  // The second bytes of the cue's two commands: parameter goes with command $08, queued first, and
  // number with command $02.
  uint8_t parameter, number;
};
const Cue kCues[] = {
    {"error", 0x00B0EB, 0x7F, 0x03},
    {"toggle", 0x00B100, 0x3F, 0x06},
    {"confirm", 0x00B115, 0x3F, 0x04},
    {"wipe", 0x00B12A, 0x4F, 0x02},
    {"wipe back", 0x00B13F, 0x4F, 0x01},
    {"cursor", 0x00B169, 0x7F, 0x03},
};

class SoundCueTest : public CommandRingTest {
 protected:
  void SetUp() override {
    // Calls GameTest's set-up directly and then loads two listings, since the interpreted cues
    // also run the ring's own code to queue their commands.
    GameTest::SetUp();
    code(listing::input_sound_cues::kListing);
    code(listing::sound_command_ring::kListing);
    boot();
  }
  void prepare(uint8_t waiting) {
    widths(true, false);
    set_p(uint8_t((cpu().P & 0x30) | 0x01));  // carry set
    // Both halves of A hold known values, so a cue that saved only the 8-bit accumulator and
    // spoiled B would be caught.
    cpu().A = 0x1234;                          // B = $12, A = $34
    cpu().X = 0xBEEF;
    cpu().Y = 0xCAFE;
    fill_ring(waiting);
  }
};

TEST_F(SoundCueTest, EachCueQueuesItsTwoCommandsAndDropsWhatAFullRingCannotTake) {
  for (const Cue& c : kCues) {
    // The ring holds at most 15 waiting commands. From 0 both are queued, from 14 the first takes
    // the last place and the second is dropped, and from 15 both are dropped.
    for (uint8_t waiting : {0, 14, 15}) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << int(waiting) << " waiting");
      for (bool fast : {false, true}) {
        ASSERT_TRUE(differential(native_call(c.entry | (fast ? 0x800000 : 0)),
                                 [&] { prepare(waiting); }));
        const std::vector<std::pair<uint8_t, uint8_t>> q = queued();
        // The filler entries must still be at the front and unchanged, so a full ring loses the
        // new command and never an old one.
        std::vector<std::pair<uint8_t, uint8_t>> expect(waiting, {0xEE, 0xEE});
        if (waiting <= 14) expect.push_back({0x08, c.parameter});
        if (waiting <= 13) expect.push_back({0x02, c.number});
        EXPECT_EQ(q, expect);
        EXPECT_EQ(cpu().A, 0x1234);
        EXPECT_EQ(cpu().X, 0xBEEF);
        EXPECT_EQ(cpu().Y, 0xCAFE);
        EXPECT_EQ(cpu().flag_c, 1);
        EXPECT_EQ(cpu().m, 1);
        EXPECT_EQ(cpu().S, 0x01FF);
      }
    }
  }
}

TEST_F(SoundCueTest, ErrorAndCursorQueueTheSameWords) {
  prepare(0);
  run(row_call(kSnd_PlayError));
  const auto error = queued();
  // Empties the ring again; otherwise the second cue's commands would follow the first's and the
  // queues could not be equal.
  prepare(0);
  run(row_call(kSnd_PlayCursor));
  EXPECT_EQ(queued(), error);
  // Two empty queues would also be equal, so the size shows that the commands were really queued.
  EXPECT_EQ(error.size(), 2u);
}

}  // namespace
