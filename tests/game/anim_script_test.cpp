// The scripted racer animation: sequences of calls over synthetic scripts in
// bank $17, the pose words each call outputs and the state it leaves (written
// by hand), the exit state, each call against the interpreter, and a yield
// at every block of both rows.
#include <gtest/gtest.h>

#include <vector>

#include "game/memory_map.h"
#include "game/race/anim_script.h"
#include "game/race/anim_script_listing.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint16_t kStack = 0x1FF0;
constexpr uint64_t kStart = 1000;
// A word with bit 15 set is a marker, not a pose: the word after it is the entry number to jump
// to. The three poses keep bit 15 clear and differ from each other.
constexpr uint16_t P0 = 0x0601, P1 = 0x0702, P2 = 0x0403, kMark = 0x8000;

// Scripts (address in bank $17): 0 plain poses, 1 the loop [P0, P1, marker
// to 0], 2 a jump onto a marker, 3 a marker with other bits set.
const std::vector<uint16_t> kScripts[] = {
    {P2, P1, P0, P2},
    {P0, P1, kMark, 0},
    {P2, kMark, 3, 0x8000 | 0x1234, 0},
    {0xC0DE, 2, P1},
};
// Each script gets 0x20 bytes, room for 16 words; the longest here has five.
constexpr uint16_t kScriptAt = 0xD000;  // script n at + 0x20 n

struct Step {
  uint16_t ask, out;
};
// rider is the byte offset of the rider's words, 0 or 2, while pos counts entries, not bytes. The
// steps run one after another on the same state, and the _after values are checked once, after the
// last step.
struct ScriptRow {
  const char* what;
  uint16_t rider;
  uint16_t pos, id, busy;  // before
  std::vector<Step> steps;
  uint16_t pos_after, id_after, busy_after;
};

// A plain entry moves the position on by one; a jump outputs its target but leaves the position on
// it. In the second row the call at position 2 finds the marker, outputs P0 and stores 0; the next
// outputs P0 again and stores 1, then P1 stores 2. A new number restarts at entry 0 only while the
// rider is idle.
const ScriptRow kRows[] = {
    {"idle, asked for 1: entry 0 at once, then entry 1", 0, 5, 0, 0, {{1, P0}, {1, P1}}, 2, 1, 1},
    {"the loop outputs its target twice", 0, 0, 0, 0,
     {{1, P0}, {1, P1}, {1, P0}, {1, P0}, {1, P1}, {1, P0}, {1, P0}, {1, P1}}, 2, 1, 1},
    {"busy: another number goes on with the running script", 2, 1, 1, 1, {{0, P1}, {3, P0}, {2, P0}}, 1, 1, 1},
    {"the number in force while idle steps on, still idle", 0, 1, 0, 0, {{0, P1}, {0, P0}}, 3, 0, 0},
    {"a jump onto a marker outputs the marker", 2, 0, 0, 0, {{2, P2}, {2, 0x8000 | 0x1234}}, 3, 2, 1},
    {"... and the marker found at the position jumps again", 2, 3, 2, 1, {{2, P2}}, 0, 2, 1},
    {"a marker's other bits are not looked at", 0, 0, 0, 0, {{3, P1}}, 2, 3, 1},
    {"bit 15 of the position is lost", 0, 0x8001, 0, 0, {{0, P1}}, 2, 0, 0},
};

class ScriptTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_anim_script::kListing);
    auto put16 = [&](uint32_t a, uint16_t v) {
      rom().put8(a & 0x7FFFFF, uint8_t(v));
      rom().put8((a + 1) & 0x7FFFFF, uint8_t(v >> 8));
    };
    // The bound must match the number of scripts in kScripts. The table holds only 16-bit
    // addresses; the bank is not stored.
    for (uint16_t n = 0; n < 4; n++) {
      put16(AnimScriptTable + 2u * n, uint16_t(kScriptAt + 0x20 * n));
      for (size_t i = 0; i < kScripts[n].size(); i++)
        put16(0x170000u + kScriptAt + 0x20 * n + 2 * unsigned(i), kScripts[n][i]);
    }
    boot();
  }
  void word(uint16_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1u) = uint8_t(v >> 8);
  }
  uint16_t word(uint16_t a) const { return wram16(a); }
  // Clearing P makes A, X and Y 16-bit on entry. X starts with a junk value and DB with a nonzero
  // bank, so the exit checks on both fail if the call leaves them alone.
  void prepare(uint16_t ask, uint16_t rider) {
    cpu().D = 0;
    cpu().DB = 0x82;
    cpu().S = kStack;
    at_master(kStart);
    set_p(0);
    cpu().A = ask;
    cpu().X = 0x4444;
    cpu().Y = rider;
  }
  static Call call() { return row_call(kCyk_StepAnimScriptLong, 3); }
};

TEST_F(ScriptTest, EachCallOutputsOneEntry) {
  for (const ScriptRow& r : kRows) {
    SCOPED_TRACE(r.what);
    boot();
    const uint16_t o = r.rider, other = uint16_t(2 - r.rider);
    word(AnimScriptPos + o, r.pos);
    word(AnimScriptId + o, r.id);
    word(AnimScriptBusy + o, r.busy);
    // The filler makes a write at the wrong rider's offset show up after the steps.
    for (uint16_t a : {AnimScriptPos, AnimScriptId, AnimScriptBusy, RiderOverlayPair}) word(a + other, 0x5A5A);
    for (const Step& s : r.steps) {
      prepare(s.ask, o);
      ASSERT_EQ(run(call()).result, 0u);
      EXPECT_EQ(word(RiderOverlayPair + o), s.out);
      EXPECT_EQ(cpu().P & 0x30, 0x20) << "A 8-bit, X and Y 16-bit";
      EXPECT_EQ(cpu().A & 0xFF, 0);
      EXPECT_EQ(cpu().X, o);
      EXPECT_EQ(cpu().Y, o);
      EXPECT_EQ(cpu().DB, 0x00);
    }
    EXPECT_EQ(word(AnimScriptPos + o), r.pos_after);
    EXPECT_EQ(word(AnimScriptId + o), r.id_after);
    EXPECT_EQ(word(AnimScriptBusy + o), r.busy_after);
    for (uint16_t a : {AnimScriptPos, AnimScriptId, AnimScriptBusy, RiderOverlayPair})
      EXPECT_EQ(word(a + other), 0x5A5A) << "the other rider's words";
    // The steps have moved the state on, so the row's starting words are put back before its first
    // step is compared.
    EXPECT_TRUE(alike(call(), [&] {
      word(AnimScriptPos + o, r.pos);
      word(AnimScriptId + o, r.id);
      word(AnimScriptBusy + o, r.busy);
      prepare(r.steps[0].ask, o);
    }));
  }
}

TEST_F(ScriptTest, BothRowsMatchTheInterpreterAndYieldAtEveryBlock) {
  // Rider 2 is busy in script 1 at position 2, its marker. The widths come last because prepare()
  // clears P.
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_RaceAnimScript), {.prepare = [&](const RowRun& run) {
                               word(AnimScriptPos + 2u, 2);
                               word(AnimScriptId + 2u, 1);
                               word(AnimScriptBusy + 2u, 1);
                               prepare(1, 2);  // the jump
                               widths(run.m8, run.x8);
                             }});
  EXPECT_TRUE(at.at("Cyk_StepAnimScript").count(listing::race_anim_script::kScript_Jump));
}

// A deadline at the stub's first block yields with the stub's own address,
// and the resumed call outputs the entry.
TEST_F(ScriptTest, ADeadlineAtTheStubResumesAtTheStub) {
  boot();
  prepare(1, 0);
  // The deadline equals the clock set by prepare(), so it is already reached at the first block.
  const GuestResult g = run(row_call(kCyk_StepAnimScriptLong, 3, kStart));
  ASSERT_TRUE(g.yielded);
  EXPECT_EQ(g.resume_pc, 0x828952u);
  ASSERT_EQ(resume().result, 0u);
  EXPECT_EQ(word(RiderOverlayPair), P0);
  EXPECT_EQ(cpu().DB, 0x00);
}

}  // namespace
