// The end-of-frame racer bookkeeping: one or more calls from a table of
// rider states, each with what it must leave (written by hand), the sound
// command it queues, and each call native against the interpreter; every
// row of the family with a yield at every block.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/memory_map.h"
#include "game/race/rider_end_frame.h"
#include "game/race/rider_end_frame_listing.h"
#include "game/sound/command_ring_listing.h"
#include "runtime/cpu_state.h"
#include "tests/support/family_rows.h"
#include "tests/game/command_ring_fixture.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint16_t kStack = 0x1FF0;
constexpr uint64_t kStart = 1000;
// What the sound stand-in leaves: how many commands and the last A.
constexpr uint16_t kCueCount = 0x1D00;
constexpr uint16_t kCueArg = 0x1D02;

using Words = std::vector<std::pair<uint16_t, uint16_t>>;

// The words every row starts from: the frame's requests set, so that their
// clearing shows; the rest 0.
const Words kBase = {
    {0x0F2B, 0},      {0x0F19, 0},      {0x0F1D, 0x1111}, {0x0F31, 0x2222}, {0x0F33, 0xFFFE}, {0x0F35, 0x3333},
    {0x0F37, 0x4444}, {0x0F23, 0x5555}, {0x11E7, 0x6666}, {0x0F51, 0x7777}, {0x0F2F, 0x8888}, {0x0FA7, 0x99AA},
    {0x0F3F, 0x0001}, {0x0F9D, 0x0ABC}, {0x0F4F, 0x0600}, {0x0F41, 0x0BCD}, {0x0F27, 0},      {0x0F2D, 0},
    {0x0F47, 0},      {0x0F49, 0x0033}, {0x0F0B, 0},      {0x0F43, 0},      {0x0F21, 0x0CDE}, {0x0F1F, 0},
    {0x0F25, 0},      {0x0F3B, 0},      {0x0F3D, 0},      {0x0351, 0},      {0x0353, 0},      {0x0355, 0},
    {0x0357, 0},      {0x034D, 0},      {0x034F, 0},      {0x0FF5, 0},      {0x0FF7, 0},      {0x0541, 0},
    {0x0543, 0},      {0x0C9F, 0},      {0x0CA1, 0},
};
// What every call leaves whatever the row: the frame's requests cleared.
const Words kCleared = {{0x0F2B, 0}, {0x0F19, 0}, {0x0F1D, 0}, {0x0F31, 0}, {0x0F33, 0}, {0x0F35, 0},
                        {0x0F37, 0}, {0x0F23, 0}, {0x11E7, 0}, {0x0F51, 0}, {0x0F2F, 0}, {0x0FA7, 0}};

// In riders, 0 is rider 1 and 2 is rider 2, the byte offset between the words of a pair: $0355 and
// $0357 are the same timer for the two. want names just the words a row is about; a word in
// neither want nor kCleared is not checked by value.
struct EndRow {
  const char* what;
  std::vector<uint8_t> riders;  // CurRider of each call
  Words set;                    // over kBase
  // Matters when Work_0F2B is set, as the settling step is then taken from it. In the other
  // settling rows the routine writes its own step there, 5 or 2.
  uint16_t dp00;                // DP $00 before the first call
  Words want;                   // after the last call
  // The total over all calls of the row, not a number per call.
  int cues;
};

// Words with bit 15 set are negative in two's complement: $FE00 is -512, and settling by 5 gives
// -507, $FE05. An effect timer of 2 goes to 1 and runs the end actions, the next call takes it to
// 0, and the call that finds 0 clears the kind, so kind 5 with timer 2 is gone after three calls.
// Limits have a row on either side, such as 511 and 512. The stunt-name timer at 1 stops at 0 and
// does not wrap on the second call.
const EndRow kRows[] = {
    {"a timer starting at 1 never runs the end actions", {0}, {{0x0351, 5}, {0x0355, 1}}, 0,
     {{0x0355, 0}, {0x0351, 5}, {0x0F49, 0x0033}, {0x0F0B, 0}, {0x0F21, 0x0CDE}}, 0},
    {"... and the next call clears the kind", {0, 0}, {{0x0351, 5}, {0x0355, 1}}, 0, {{0x0355, 0}, {0x0351, 0}}, 0},
    {"a timer of 2 ends the effect: facing 0 and a kind give $14", {0}, {{0x0351, 5}, {0x0355, 2}}, 0,
     {{0x0355, 1}, {0x0351, 5}, {0x0F41, 0}, {0x0F4F, 0}, {0x0F21, 0}, {0x0F49, 0x14}, {0x0F0B, 1}, {0x0F43, 2}}, 0},
    {"the kind becomes 0 on the third call", {0, 0, 0}, {{0x0351, 5}, {0x0355, 2}}, 0, {{0x0355, 0}, {0x0351, 0}},
     0},
    {"kind 0 still ends: $24", {0}, {{0x0355, 2}}, 0, {{0x0355, 1}, {0x0351, 0}, {0x0F49, 0x24}, {0x0F0B, 1}}, 0},
    {"kind 9 facing right: $24 and the facing restored", {0}, {{0x0351, 9}, {0x0355, 2}, {0x0F47, 1}, {0x034D, 7}},
     0, {{0x0F49, 0x24}, {0x0F47, 7}}, 0},
    {"kind 9 facing left: $14, tested before the restore", {0}, {{0x0351, 9}, {0x0355, 2}, {0x034D, 3}}, 0,
     {{0x0F49, 0x14}, {0x0F47, 3}}, 0},
    {"rider 2's effect words", {2}, {{0x0353, 9}, {0x0357, 2}, {0x034F, 6}, {0x0351, 9}, {0x0355, 7}}, 0,
     {{0x0357, 1}, {0x0F47, 6}, {0x0355, 7}, {0x0F49, 0x14}}, 0},
    {"a negative kind counts up, its timer untouched", {0}, {{0x0351, 0xFFFE}, {0x0355, 5}}, 0,
     {{0x0351, 0xFFFF}, {0x0355, 5}, {0x0F49, 0x0033}}, 0},
    {"a timer with bit 15 set clears the kind; $8000 counts on", {0, 2},
     {{0x0351, 4}, {0x0355, 0x9000}, {0x0353, 4}, {0x0357, 0x8000}}, 0,
     {{0x0351, 0}, {0x0355, 0x9000}, {0x0353, 4}, {0x0357, 0x7FFF}}, 0},
    {"settle from 511 by 5", {0}, {{0x0F2D, 511}}, 0, {{0x0F2D, 506}, {0x0000, 5}}, 0},
    {"512 is cleared by the range check", {0}, {{0x0F2D, 512}}, 0, {{0x0F2D, 0}}, 0},
    {"-512 settles to -507", {0}, {{0x0F2D, 0xFE00}}, 0, {{0x0F2D, 0xFE05}}, 0},
    {"-513 is cleared", {0}, {{0x0F2D, 0xFDFF}}, 0, {{0x0F2D, 0}}, 0},
    {"3 stops at 0, not -2", {0}, {{0x0F2D, 3}}, 0, {{0x0F2D, 0}}, 0},
    {"-3 stops at 0", {0}, {{0x0F2D, 0xFFFD}}, 0, {{0x0F2D, 0}}, 0},
    {"Work_0F19 makes the step 2 and holds Work_0F25", {0}, {{0x0F2D, 511}, {0x0F19, 1}, {0x0F25, 3}}, 0,
     {{0x0F2D, 509}, {0x0F25, 3}, {0x0000, 2}}, 0},
    {"Work_0F2B set: the step DP $00 held, no range check", {0}, {{0x0F2D, 700}, {0x0F2B, 1}}, 7,
     {{0x0F2D, 693}, {0x0000, 7}}, 0},
    {"Work_0F2B set and a negative word", {0}, {{0x0F2D, 0xF000}, {0x0F2B, 1}}, 0x10, {{0x0F2D, 0xF010}}, 0},
    {"Work_0F25 counts down while Work_0F19 is 0", {0}, {{0x0F25, 3}}, 0, {{0x0F25, 2}}, 0},
    {"Work_0F1F: $8000 becomes $7FFF", {0}, {{0x0F1F, 0x8000}}, 0, {{0x0F1F, 0x7FFF}}, 0},
    {"Work_0F1F: $FFFF and 0 stay", {0, 0}, {{0x0F1F, 0xFFFF}, {0x0F25, 0}}, 0, {{0x0F1F, 0xFFFF}, {0x0F25, 0}}, 0},
    {"a request waits while the delay is 1", {0}, {{0x0F3D, 4}, {0x0F3B, 1}}, 0, {{0x0F3B, 0}, {0x0F3D, 4}}, 0},
    {"... and sounds on the next call", {0, 0}, {{0x0F3D, 4}, {0x0F3B, 1}}, 0, {{0x0F3B, 0}, {0x0F3D, 0}}, 1},
    {"a negative delay counts down too", {0}, {{0x0F3D, 4}, {0x0F3B, 0xFFFF}}, 0, {{0x0F3B, 0xFFFE}, {0x0F3D, 4}},
     0},
    {"passage idle: $060F cleared, Work_0F41 with bit 7 clear", {0}, {{0x0F3F, 0}, {0x0F4F, 0x060F}}, 0,
     {{0x0F9D, 0}, {0x0F4F, 0}, {0x0F41, 0}, {0x0F3F, 0}}, 0},
    {"passage idle: $0610 stays, bit 7 keeps Work_0F41", {0}, {{0x0F3F, 0}, {0x0F4F, 0x0610}, {0x0F27, 0x0080}}, 0,
     {{0x0F9D, 0}, {0x0F4F, 0x0610}, {0x0F41, 0x0BCD}}, 0},
    {"passage idle: $05FF stays", {0}, {{0x0F3F, 0}, {0x0F4F, 0x05FF}}, 0, {{0x0F4F, 0x05FF}}, 0},
    {"a positive passage word is cleared, nothing else", {0}, {{0x0F3F, 5}}, 0,
     {{0x0F3F, 0}, {0x0F9D, 0x0ABC}, {0x0F4F, 0x0600}, {0x0F41, 0x0BCD}}, 0},
    {"a negative passage word counts up", {0}, {{0x0F3F, 0xFFFE}}, 0, {{0x0F3F, 0xFFFF}, {0x0F9D, 0x0ABC}}, 0},
    {"lap line and cell timer: rider 1's", {0}, {{0x0FF5, 0xFFFF}, {0x0541, 1}, {0x0FF7, 5}, {0x0543, 5}}, 0,
     {{0x0FF5, 0xFFFE}, {0x0541, 0}, {0x0FF7, 5}, {0x0543, 5}}, 0},
    {"lap line and cell timer: rider 2's", {2}, {{0x0FF5, 5}, {0x0541, 5}, {0x0FF7, 120}, {0x0543, 0}}, 0,
     {{0x0FF5, 5}, {0x0541, 5}, {0x0FF7, 119}, {0x0543, 0}}, 0},
    {"stunt-name timers drop by 2 in a two-rider frame", {0, 2}, {{0x0C9F, 5}, {0x0CA1, 1}}, 0,
     {{0x0C9F, 3}, {0x0CA1, 0}}, 0},
};

class EndFrameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_rider_end_frame::kListing);
    // Stores A, counts the call, then overwrites A and Y, so a caller that went on using its old Y
    // would fail. php and plp give back the register widths and flags. X is left alone here, so
    // the X check concerns the routine under test.
    code(0x828000, "php\n rep #$20\n sta $1D02\n inc $1D00\n lda #$EEEE\n ldy #$77\n plp\n rtl",
         Asm816Options{true, false});
    boot();
  }
  // Low byte first, the order in which the 65816 reads a word.
  void word(uint16_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1u) = uint8_t(v >> 8);
  }
  uint16_t word(uint16_t a) const { return wram16(a); }
  // The rider update's state at the call: A 16-bit, X and Y 8-bit, DB $00.
  void prepare(const EndRow& r, uint8_t rider) {
    for (const auto& [a, v] : kBase) word(a, v);
    // Has to follow the base words, since a later store to the same address wins. The cue count is
    // not laid here; callers zero it themselves.
    for (const auto& [a, v] : r.set) word(a, v);
    word(0x0000, r.dp00);
    // The rider is a byte. With $AB above it, an index taken from the whole word would go astray,
    // and the table test checks that this byte is still there at the end.
    word(CurRider, uint16_t(0xAB00 | rider));
    cpu().D = 0;
    cpu().DB = 0x00;
    cpu().S = kStack;
    at_master(kStart);
    set_p(0x10);
    cpu().A = 0x4321;
    cpu().X = 0x5A;
    cpu().Y = 0x33;
  }
  static Call call() { return row_call(kCyk_EndFrameUpdateLong, 3); }
};

// prepare runs once, for the first rider; later calls get a new CurRider and Y while the words
// keep what the call before left. With riders 0, 0 and a timer of 1, the first call takes the
// timer to 0 and the second finds it there and clears the kind.
TEST_F(EndFrameTest, EachCallLeavesWhatTheRowSays) {
  for (const EndRow& r : kRows) {
    SCOPED_TRACE(r.what);
    boot();
    word(kCueCount, 0);
    prepare(r, r.riders[0]);
    for (size_t i = 0; i < r.riders.size(); i++) {
      word(CurRider, uint16_t(0xAB00 | r.riders[i]));
      // Needed on every pass: the call before left Y equal to CurRider, which would hide a missing
      // load when the same rider comes twice.
      cpu().Y = 0x33;
      ASSERT_EQ(run(call()).result, 0u);
      EXPECT_EQ(cpu().Y, r.riders[i]) << "Y = CurRider";
      EXPECT_EQ(cpu().X, 0x5A) << "X kept";
      EXPECT_EQ(cpu().P & 0x30, 0x10) << "A 16-bit, X and Y 8-bit";
    }
    for (const auto& [a, v] : kCleared) EXPECT_EQ(word(a), v) << "cleared $" << std::hex << a;
    for (const auto& [a, v] : r.want) EXPECT_EQ(word(a), v) << "$" << std::hex << a;
    EXPECT_EQ(word(kCueCount), r.cues);
    // The argument word is not zeroed with the count, so it tells something only after a cue.
    if (r.cues) {
      EXPECT_EQ(word(kCueArg), 0x0213);
    }
    EXPECT_EQ(wram(0x0FA9), 0) << "the word store at $0FA7 takes $0FA8 alone";
    EXPECT_EQ(wram(CurRider + 1u), 0xAB);
    // Each call of the row natively against the interpreter.
    EXPECT_TRUE(alike(call(), [&] { prepare(r, r.riders.back()); }));
  }
}

// In numbers: rider 2's timer $0357 goes from 2 to 1, which is the step that ends an effect; the
// request in $0F3D meets a delay of 0 from kBase and sounds at once; the word $0F2D settles from
// 40 to 35. The empty want and the cue count go unread, as this test checks agreement and not
// values.
TEST_F(EndFrameTest, BothRowsMatchTheInterpreterAndYieldAtEveryBlock) {
  // The effect ends, a request sounds, the passage is idle and the word settles.
  const EndRow busy = {"busy", {2},
                       {{0x0353, 9}, {0x0357, 2}, {0x0F3D, 1}, {0x0F3F, 0}, {0x0F4F, 0x0605}, {0x0F2D, 40},
                        {0x0FF7, 3}, {0x0543, 2}, {0x0C9F, 1}, {0x0CA1, 1}},
                       0, {}, 1};
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_RaceRiderEndFrame), {.prepare = [&](const RowRun&) {
                               word(kCueCount, 0);
                               prepare(busy, 2);
                             }});
  // Guards the busy state itself: if an edit kept the effect from ending, the two runs could still
  // agree while this block went unvisited.
  EXPECT_TRUE(at.at("Cyk_EndFrameUpdate").count(listing::race_rider_end_frame::kEnd_EffectEnds)) << "yielded at the effect's end";
}

// With the game's own command ring: the request becomes the word $0213
// (the ring's command $02, parameter $13) behind the waiting ones, or is dropped by a full ring and
// cleared all the same; native and interpreted runs leave the same ring.
class EndFrameRingTest : public CommandRingTest {
 protected:
  void SetUp() override {
    CommandRingTest::SetUp();
    code(listing::race_rider_end_frame::kListing);
    code(listing::sound_command_ring::kListing);
    boot();
  }
  // Lays what the request needs and no base words. A request of 1 with a delay of 0 sounds on this
  // very call; a delay of 1 would hold it until the next.
  void prepare(uint8_t waiting) {
    fill_ring(waiting);
    wram(0x0F3D) = 1;
    wram(0x0F3E) = 0;
    wram(0x0F3B) = wram(0x0F3C) = 0;
    wram(CurRider) = 0;
    cpu().D = 0;
    cpu().DB = 0x00;
    cpu().S = kStack;
    at_master(kStart);
    set_p(0x10);
  }
};

TEST_F(EndFrameRingTest, TheSoundRequestGoesIntoTheRingOrIsDropped) {
  // Empty, partly filled and full: with 15 waiting, one more no longer gets in.
  for (uint8_t waiting : {uint8_t(0), uint8_t(2), uint8_t(15)}) {
    SCOPED_TRACE(int(waiting));
    boot();
    prepare(waiting);
    ASSERT_EQ(run(row_call(kCyk_EndFrameUpdateLong, 3)).result, 0u);
    // Taken before the comparison at the end, which fills the ring anew.
    const auto q = queued();
    if (waiting == 15) {
      EXPECT_EQ(q.size(), 15u) << "a full ring drops the command";
    } else {
      // Must stop the test on a mismatch, because back() on an empty list is undefined. With two
      // waiting, the new command is the third and last.
      ASSERT_EQ(q.size(), size_t(waiting) + 1);
      EXPECT_EQ(q.back(), std::make_pair(uint8_t(0x02), uint8_t(0x13)));
    }
    EXPECT_EQ(wram16(0x0F3D), 0) << "the request is cleared either way";
    EXPECT_EQ(cpu().Y, 0) << "Y = CurRider again after the call";
    EXPECT_TRUE(alike(row_call(kCyk_EndFrameUpdateLong, 3), [&] { prepare(waiting); }));
  }
}

}  // namespace
