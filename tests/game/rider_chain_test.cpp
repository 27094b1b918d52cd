// Rider 1's control steps chained in the racer update's order over a long
// run with scripted pads and contact states: the native and the interpreted
// runs leave the same position, velocities and flags after every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/race/event_queues_listing.h"
#include "game/race/rider_drive.h"
#include "game/race/rider_drive_listing.h"
#include "game/race/rider_jump.h"
#include "game/race/rider_jump_listing.h"
#include "game/race/rider_loop.h"
#include "game/race/rider_loop_listing.h"
#include "game/race/rider_motion.h"
#include "game/race/rider_motion_listing.h"
#include "game/race/rider_progress.h"
#include "game/race/rider_progress_listing.h"
#include "game/race/rider_state.h"
#include "game/race/rider_state_listing.h"
#include "game/race/rider_turn.h"
#include "game/race/rider_turn_listing.h"
#include "game/rom_tables.h"
#include "game/sound/command_ring_listing.h"
#include "runtime/cpu_state.h"
#include "tests/game/rider_step_fixture.h"

namespace {

// Two runs of the same fourteen steps are recorded and compared word by word. SetUp writes made-up
// lookup tables; trace() then boots once and, for each frame, lets script() overwrite the inputs,
// runs kSteps in order and copies the kTraced words into a row. The rest of the record carries
// over from frame to frame, so a difference can spread, and the first frame that fails lies
// closest to its cause. A final check on the native rows rules out two idle runs agreeing.
uint16_t ab(kit::Abs a) { return uint16_t(a & 0xFFFF); }

// The steps of rider 1's full pass, with the widths the racer update
// enters them with (the stunt tracking aside).
struct Step {
  const RoutineVariants* row;
  // Processor status at entry: 0x20 makes A 8 bits wide, 0x10 makes X and Y 8 bits wide, 0x00
  // leaves all three at 16. The width also sets the length of immediate operands, so a wrong value
  // here would make the interpreter misread the listing's bytes.
  uint8_t p;
};
const Step kSteps[] = {
    {&kCyk_UpdateTurnAround, 0x00}, {&kCyk_UpdateLoop, 0x20},          {&kCyk_UpdateSkidTimer, 0x00},
    {&kCyk_SetPushDir, 0x00},       {&kCyk_HandleJump, 0x10},          {&kCyk_DecayVelocityX, 0x10},
    {&kCyk_UpdateTurnFlag, 0x10},   {&kCyk_HandleTwistInput, 0x10},    {&kCyk_UpdateTrackProgress, 0x20},
    {&kCyk_UpdateFastFlag, 0x00},   {&kCyk_UpdateDriveAndCharge, 0x00}, {&kCyk_UpdateGroundLean, 0x00},
    {&kCyk_ApplyGravity, 0x00},     {&kCyk_ApplyVelocity, 0x00},
};

// What the trace notes after each frame.
const uint16_t kTraced[] = {
    0x00A5, 0x00A7, ab(WorkVelX), ab(WorkVelY), ab(WorkFastFlag), ab(WorkFacing), ab(WorkSkidTimer), ab(WorkTwist),
    ab(Work_123F), ab(WorkOverlayFrame), ab(Work_0F2D), ab(Work_0F6D), ab(WorkCharge), ab(WorkSectionCount),
    ab(WorkTurnStep), ab(WorkPushDir), ab(WorkSpinAngle), ab(Work_0FFD), ab(WorkJumpHold), ab(DirectionTimer),
};

class RiderChainTest : public RiderStepTest {
 protected:
  void SetUp() override {
    RiderStepTest::SetUp();
    for (const KitListing* l :
         {&listing::race_rider_drive::kListing, &listing::race_rider_motion::kListing,
          &listing::race_rider_jump::kListing, &listing::race_rider_state::kListing,
          &listing::race_rider_turn::kListing, &listing::race_rider_loop::kListing,
          &listing::race_rider_progress::kListing, &listing::sound_command_ring::kListing,
          &listing::race_event_queues::kListing})
      code(*l);
    for (unsigned a = 0; a < 64; a++) {
      // Entry a holds 8 * a, and one entry in eight also has bit 15 set: entry 3 is 0x8018, entry
      // 4 is 0x0020.
      rom().put16(LoopFrameWords + 2 * a, uint16_t(((a & 7) == 3 ? 0x8000 : 0) | (8 * a)));
      rom().put8(LoopDirBytes + a, uint8_t(a < 32));
      rom().put8(GroundLeanTorque + a, uint8_t(int(a) - 32));
      rom().put16((TurnFrameBases & 0x7FFFFF) + 2 * a, uint16_t(0x40 + a));
    }
    // Six checkpoints form a ring, stored as doubled numbers. Ahead of 1 is 2 (word 4) and ahead
    // of 6 is 1 (word 2); back from 1 is 6 (word 12) and back from 2 is 1 (word 2).
    for (unsigned c = 1; c <= 6; c++) {
      rom().put16((CheckpointAhead1 & 0x7FFFFF) + 2 * c, uint16_t(2 * (c % 6 + 1)));
      rom().put16((CheckpointBack1 & 0x7FFFFF) + 2 * c, uint16_t(2 * ((c + 4) % 6 + 1)));
      rom().put16((CheckpointAhead2 & 0x7FFFFF) + 2 * c, 0xFFFF);
    }
    boot();
  }

  // The scripted pads and contact of frame f, laid over the record.
  void script(int f) {
    // The buttons repeat at different prime periods, so their overlaps keep shifting through the
    // run instead of settling into one short pattern.
    word(ab(WorkPadDir), uint16_t((f / 40) % 3));
    word(ab(WorkPadY), f % 97 < 20);
    word(ab(WorkPadB), f % 53 < 10);
    word(ab(WorkPadL), f % 71 >= 30 && f % 71 < 45);
    word(ab(WorkPadR), f % 89 < 8);
    word(ab(WorkPadX), f % 61 < 25);
    word(0x0319, f % 37 < 5);  // the A button
    const int phase = f % 150;
    // Contact is 0 for 70 frames, climbs from 1 at phase 70 to 9 at phase 78, then holds 9 until
    // the phase restarts at 150.
    word(ab(WorkContactState), uint16_t(phase < 70 ? 0 : std::min(9, phase - 69)));
    word(ab(WorkTravel), uint16_t(f % 23));
    word(ab(WorkGauge), uint16_t(0x4000 | (((f / 50) % 6 + 1) << 10)));
    word(ab(Work_0F0D), uint16_t(f % 131 < 20 ? 31 : 0));
    word(ab(ChargeLean), 1);
  }

  std::vector<std::array<uint16_t, std::size(kTraced)>> trace(bool native, int frames) {
    boot();
    // Done once per run, before the loop: preparing again inside it would wipe the state the
    // frames are meant to build up.
    prepare(0, 0x00, 0x00, {{0x0D49, 0x0FFF}, {0x11C9, 0x01C0}, {ab(Work_11C7), 0x0060}, {0x00A7, 0x0100}});
    std::vector<std::array<uint16_t, std::size(kTraced)>> out;
    for (int f = 0; f < frames; f++) {
      script(f);
      word(ab(RaceLoopParams), uint16_t(f & 31));
      for (const Step& s : kSteps) {
        const Call c = row_call(*s.row);
        // Stack, Y and status are set afresh because the step before may have left other values
        // and register widths.
        cpu().S = kStack;
        cpu().Y = 0;
        set_p(s.p);
        // A null native pointer selects the interpreted run; everything else about the call is the
        // same in both.
        EXPECT_EQ(run(Call{c.entry24, native ? c.native : nullptr, 2}).result, 0u);
      }
      // The ring and the event queue are put back after each frame, so 400 frames of commands
      // cannot pile up in them.
      fill_ring(0);
      word(ab(EventQueue1Head), 0);
      word(ab(EventQueue1Tail), 1);
      std::array<uint16_t, std::size(kTraced)> row{};
      for (size_t i = 0; i < std::size(kTraced); i++) row[i] = wram16(kTraced[i]);
      out.push_back(row);
    }
    return out;
  }
};

TEST_F(RiderChainTest, NativeAndInterpretedStepsAgreeFrameByFrame) {
  constexpr int kFrames = 400;
  const auto native = trace(true, kFrames);
  const auto interpreted = trace(false, kFrames);
  ASSERT_EQ(native.size(), interpreted.size());
  for (int f = 0; f < kFrames; f++)
    for (size_t i = 0; i < std::size(kTraced); i++)
      ASSERT_EQ(native[f][i], interpreted[f][i]) << "frame " << f << ", word $" << std::hex << kTraced[i];
  // The run did something: the rider moved, looped and twisted.
  std::set<uint16_t> xs, loops, twists;
  // The indices follow the order of kTraced: 0 is $00A5, 7 is WorkTwist and 8 is Work_123F.
  // Reordering that list means changing them here too.
  for (const auto& r : native) xs.insert(r[0]), loops.insert(r[8]), twists.insert(r[7]);
  EXPECT_GT(xs.size(), 20u);
  EXPECT_GT(loops.size(), 2u);
  EXPECT_GT(twists.size(), 1u);
}

}  // namespace
