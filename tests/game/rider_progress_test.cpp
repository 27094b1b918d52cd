// The track progress: the checkpoint count over synthetic neighbour lists
// of a six-checkpoint course and the direction timer with its event in the
// game's own event rings, from tables of working-record words against
// hand-written results, each native against the interpreter with DB $82 and
// $00 in both entry widths; every row alike with a yield at every block.
#include <gtest/gtest.h>

#include <string>

#include "game/memory_map.h"
#include "game/race/event_queues_listing.h"
#include "game/race/rider_progress.h"
#include "game/race/rider_progress_listing.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "tests/game/rider_step_fixture.h"
#include "tests/support/family_rows.h"

namespace {

uint16_t ab(kit::Abs a) { return uint16_t(a & 0xFFFF); }
const uint16_t V = ab(WorkVelX), DIR = ab(WorkPadDir), GAUGE = ab(WorkGauge), LAST = ab(WorkLastSection),
               COUNT = ab(WorkSectionCount), MISS = ab(WorkSectionMiss), TIMER = ab(DirectionTimer),
               KIND = 0xFFFF;  // the save's race kind byte (SRAM)

// A checkpoint cell word: number in bits 10-12, the direction bit 14.
uint16_t cell(unsigned n, bool right = false, bool stop = false) {
  // The $0123 fills bits below the number, so code that failed to mask them off would get a wrong
  // checkpoint. cell(3) is $0C00 + $0123 = $0D23.
  return uint16_t((n << 10) | (right ? 0x4000 : 0) | (stop ? 0x8000 : 0) | 0x0123);
}
// Checkpoints 1-6 in a ring; checkpoint 6's first list starts with an end.
unsigned step(unsigned c, int d) { return unsigned((int(c) - 1 + d + 6) % 6 + 1); }

class RiderProgressTest : public RiderStepTest {
 protected:
  void SetUp() override {
    RiderStepTest::SetUp();
    code(listing::race_rider_progress::kListing);
    code(listing::race_event_queues::kListing);
    const uint32_t lists[4] = {CheckpointAhead1, CheckpointAhead2, CheckpointBack1, CheckpointBack2};
    // A list is indexed by the last checkpoint and names the one this far from it as twice its
    // number, the form LAST has too. Two ahead of 5 is (4 + 2 + 6) % 6 + 1 = 1, stored as 2.
    const int by[4] = {1, 2, -1, -2};
    for (int t = 0; t < 4; t++)
      for (unsigned c = 0; c < 8; c++) {
        uint16_t e = (c >= 1 && c <= 6) ? uint16_t(2 * step(c, by[t])) : 0xFFFF;
        // Without this entry checkpoint 6 no longer has 1 as its next one, so going from 6 to 1 is
        // off course and the count stays at 5.
        if (c == 6 && t == 0) e = 0xFFFF;
        rom().put16((lists[t] & 0x7FFFFF) + 2 * c, e);
      }
    // Three away on a ring of six is the same checkpoint in both directions, so it says nothing
    // about which way to count. A match in this list is off course, like a checkpoint in no list.
    for (unsigned c = 0; c < 8; c++) rom().put16((CheckpointFifth & 0x7FFFFF) + 2 * c, uint16_t(2 * step(c, 3)));
    per_rider_ = {TIMER};
    cleared_ = {TIMER};
    boot();
  }

  void lay(unsigned rider, uint8_t db, uint8_t p, const Words& in) {
    // The high byte $AB is not part of the race kind and trips code that compares the whole word.
    // A case without KIND runs as race kind 0.
    uint16_t kind = 0xAB00;
    Words w;
    // KIND is not a work RAM address, so it is taken out before the fixture lays the remaining
    // words.
    for (const auto& e : in)
      if (e.first == KIND)
        kind = uint16_t(0xAB00 | e.second);
      else
        w.push_back(e);
    prepare(rider, db, p, w);
    sram16(SaveRaceKind, kind);
  }

 public:
  struct Case {
    const char* what;
    unsigned rider;
    Words in, out;
    const char* events;  // in the rider's ring
  };
};

// The probe on checkpoint `c` after `last`, at rest (no timer), count 5,
// the off-course flag up.
RiderStepTest::Words at_checkpoint(unsigned c, unsigned last) {
  // The flag starts at 1 to show that an accepted checkpoint clears it, and a count of 5 keeps a
  // step of -2 clear of the wrap at 0.
  return {{GAUGE, cell(c)}, {LAST, uint16_t(2 * last)}, {COUNT, 5}, {MISS, 1}, {TIMER, 9}};
}

// An accepted neighbour moves the count by its distance and becomes LAST; off course leaves both
// alone. The timer runs only while speed, bit 14 and held direction agree: 16 or more with the bit
// set and DIR 2, or -17 or less with the bit clear and DIR 0. Otherwise it is zeroed. On reaching
// 180 it goes back to 120, and race kinds 0 and 1 queue event $16.
const RiderProgressTest::Case kCases[] = {
    {"the first checkpoint: accepted, not counted", 0, at_checkpoint(3, 0), {{LAST, 6}, {COUNT, 5}, {MISS, 0}}, ""},
    {"the same checkpoint: only the flag", 2, at_checkpoint(3, 3), {{LAST, 6}, {COUNT, 5}, {MISS, 0}}, ""},
    {"one ahead: +1", 0, at_checkpoint(4, 3), {{LAST, 8}, {COUNT, 6}, {MISS, 0}}, ""},
    {"two ahead: +2", 0, at_checkpoint(5, 3), {{LAST, 10}, {COUNT, 7}, {MISS, 0}}, ""},
    {"one back: -1", 2, at_checkpoint(2, 3), {{LAST, 4}, {COUNT, 4}, {MISS, 0}}, ""},
    {"two back: -2", 0, at_checkpoint(1, 3), {{LAST, 2}, {COUNT, 3}, {MISS, 0}}, ""},
    {"around the ring: 5 to 1 is two ahead", 0, at_checkpoint(1, 5), {{LAST, 2}, {COUNT, 7}, {MISS, 0}}, ""},
    {"three away (the fifth list's entry): off course, nothing else", 0, at_checkpoint(6, 3),
     {{LAST, 6}, {COUNT, 5}, {MISS, 1}}, ""},
    {"a list that starts with its end: off course at once", 0, at_checkpoint(1, 6), {{LAST, 12}, {COUNT, 5}, {MISS, 1}},
     ""},
    {"checkpoint 7, in no list: off course", 0, at_checkpoint(7, 3), {{MISS, 1}, {LAST, 6}, {COUNT, 5}}, ""},
    {"the count wraps", 0, {{GAUGE, cell(2)}, {LAST, 6}, {COUNT, 0}}, {{COUNT, 0xFFFF}}, ""},
    {"a checkpoint word 0 after 3: off course", 0, {{GAUGE, 0}, {LAST, 6}}, {{LAST, 6}, {MISS, 1}}, ""},
    {"speed 16 to the right, bit 14, right held: the timer runs", 0,
     {{V, 16}, {GAUGE, cell(3, true)}, {DIR, 2}, {LAST, 6}, {TIMER, 4}}, {{TIMER, 5}, {MISS, 0}}, ""},
    {"speed 15: zeroed", 0, {{V, 15}, {GAUGE, cell(3, true)}, {DIR, 2}, {TIMER, 4}}, {{TIMER, 0}}, ""},
    {"speed -16: zeroed", 0, {{V, 0xFFF0}, {GAUGE, cell(3)}, {DIR, 0}, {TIMER, 4}}, {{TIMER, 0}}, ""},
    {"speed -17, bit 14 clear, left held: runs", 2, {{V, 0xFFEF}, {GAUGE, cell(3)}, {DIR, 0}, {TIMER, 4}},
     {{TIMER, 5}}, ""},
    {"bit 14 with left held: zeroed", 0, {{V, 0x40}, {GAUGE, cell(3, true)}, {DIR, 0}, {TIMER, 4}}, {{TIMER, 0}}, ""},
    {"bit 14 clear with right held: zeroed", 0, {{V, 0x40}, {GAUGE, cell(3)}, {DIR, 2}, {TIMER, 4}}, {{TIMER, 0}}, ""},
    {"a direction word with a high byte: zeroed", 0, {{V, 0x40}, {GAUGE, cell(3)}, {DIR, 0x0100}, {TIMER, 4}},
     {{TIMER, 0}}, ""},
    {"a negative checkpoint word zeroes the timer and still counts", 0,
     {{V, 0x40}, {GAUGE, cell(4, true, true)}, {DIR, 2}, {TIMER, 4}, {LAST, 6}, {COUNT, 5}},
     {{TIMER, 0}, {COUNT, 6}, {LAST, 8}}, ""},
    {"179 in race kind 1: 120 and event $16", 0, {{V, 0x40}, {GAUGE, cell(3, true)}, {DIR, 2}, {TIMER, 179}, {KIND, 1}},
     {{TIMER, 120}}, "16"},
    {"179 in race kind 0, left: event $16", 2, {{V, 0xFF00}, {GAUGE, cell(3)}, {DIR, 0}, {TIMER, 179}, {KIND, 0}},
     {{TIMER, 120}}, "16"},
    {"179 in race kind 2: 120, no event", 0, {{V, 0x40}, {GAUGE, cell(3, true)}, {DIR, 2}, {TIMER, 179}, {KIND, 2}},
     {{TIMER, 120}}, ""},
    {"178: 179, no event", 0, {{V, 0x40}, {GAUGE, cell(3, true)}, {DIR, 2}, {TIMER, 178}, {KIND, 1}},
     {{TIMER, 179}}, ""},
};

TEST_F(RiderProgressTest, CheckpointsCountAndTheDirectionTimerQueuesItsEvent) {
  const Call call = row_call(kCyk_UpdateTrackProgress);
  for (const Case& c : kCases)
    for (uint8_t p : {uint8_t(0x20), uint8_t(0x00)}) {
      SCOPED_TRACE(std::string(c.what) + (p ? ", m = 1" : ", m = 0"));
      boot();
      lay(c.rider, 0x00, p, c.in);
      ASSERT_EQ(run(call).result, 0u);
      expect_words(c.rider, c.out);
      EXPECT_EQ(events(c.rider ? 1 : 0), c.events);
      EXPECT_EQ(events(c.rider ? 0 : 1), "") << "the other rider's ring";
      EXPECT_EQ(cpu().P & 0x30, 0) << "A, X and Y 16 bits wide";
      for (uint8_t db : {uint8_t(0x82), uint8_t(0x00)})
        EXPECT_TRUE(alike(call, [&] { lay(c.rider, db, p, c.in); })) << "DB $" << std::hex << int(db);
    }
}

// 180 frames of a run, then every 60 more: the events come at frames 180,
// 240 and 300, native and interpreted.
TEST_F(RiderProgressTest, ARunQueuesEverySixtyFramesAfterTheFirst180) {
  const Call call = row_call(kCyk_UpdateTrackProgress);
  for (bool native : {true, false}) {
    SCOPED_TRACE(native ? "native" : "interpreted");
    boot();
    // The timer is not laid and starts at 0, so it equals the frame number up to frame 179.
    lay(0, 0x00, 0x20, {{V, 0x40}, {GAUGE, cell(3, true)}, {DIR, 2}, {KIND, 1}});
    std::vector<int> at;
    for (int f = 1; f <= 300; f++) {
      cpu().S = kStack;
      set_p(0x20);
      ASSERT_EQ(run(Call{call.entry24, native ? call.native : nullptr, 2}).result, 0u);
      if (!events(0).empty()) {
        at.push_back(f);
        // Putting the head one behind the tail empties the ring. Otherwise the event of frame 180
        // would still be there, and every later frame would be added to the list.
        word(ab(EventQueue1Head), wram16(ab(EventQueue1Tail)) - 1);
      }
    }
    EXPECT_EQ(at, (std::vector<int>{180, 240, 300}));
  }
}

TEST_F(RiderProgressTest, EveryRowMatchesTheInterpreterAndYieldsAtEveryBlock) {
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_RaceRiderProgress), {.prepare = [&](const RowRun& r) {
                               const uint8_t p = uint8_t((r.m8 ? 0x20 : 0) | (r.x8 ? 0x10 : 0));
                               // Leftward speed, bit 14 clear, DIR 0 and a timer of 179 bring the
                               // run to 180 and so to the event call that the check below needs.
                               // Checkpoint 2 after 3 also takes the step back in the count.
                               lay(2, 0x00, p,
                                   {{V, 0xFF00}, {GAUGE, cell(2)}, {DIR, 0}, {TIMER, 179}, {KIND, 1}, {LAST, 6}});
                             }});
  EXPECT_TRUE(at.at("Cyk_UpdateTrackProgress").count(listing::race_rider_progress::kProgress_LeftQueued))
      << "yielded at the return from the event call";
}

}  // namespace
