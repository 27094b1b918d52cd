// The race camera: the lead step over its cases, the follow step's
// horizontal and vertical tables at every boundary (the 1024-pixel wrap
// example too), the camera move's wrap and overhang, every row against the
// interpreter with a yield at every block, and a rider followed across the
// map's wrap seam and above its top frame after frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/memory_map.h"
#include "game/race/camera.h"
#include "game/race/camera_listing.h"
#include "runtime/cpu_state.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

// The edge streaming and the strip queue, not native here: counted calls;
// the queue leaves m = 1 and A = $xx5A, as the pass's exit shows.
constexpr uint16_t kStreamCalls = 0x1E00;
constexpr uint16_t kQueueCalls = 0x1E02;
constexpr uint32_t kStream = 0x81A59E, kQueue = 0x81AB88;

class CameraTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::race_camera::kListing);
    code(kStream, "inc $1E00\n rts", Asm816Options{true, true});
    code(kQueue, "inc $1E02\n sep #$20\n .a8\n lda #$5A\n rts", Asm816Options{true, true});
  }
  void w16(uint16_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1u) = uint8_t(v >> 8);
  }
  uint16_t word(uint16_t a) const { return wram16(a); }
  // The race loop's state: m = x = 0, D = 0, DB $82; a map of 2^(16 - s)
  // pixels with the bounds the size set-up gives it.
  void race(unsigned s, bool split) {
    cpu().D = 0;
    cpu().DB = 0x82;
    cpu().S = 0x1FF0;
    set_p(0x00);
    widths(false, false);
    cpu().A = 0x1111;
    cpu().X = 0x2222;
    cpu().Y = 0x3333;
    at_master(5000);
    w16(MapWrapShift, uint16_t(s));
    w16(CamFollowRangeLow, uint16_t(-24 << s));
    w16(CamFollowRangeHigh, uint16_t(25 << s));
    w16(MapScrollLimit, uint16_t(0xFFFF >> s));
    w16(RaceScreenMode, split ? 1 : 0);
  }
  // A view: camera, rider, lead and the old velocities.
  void view(int n, uint16_t cam_x, uint16_t cam_y, uint16_t pos_x, uint16_t pos_y, uint16_t lead = 0,
            uint16_t vel_x = 0) {
    const uint16_t o = uint16_t(2 * n);
    w16(CameraX + o, cam_x);
    w16(CameraY + o, cam_y);
    w16(RiderPosX + o, pos_x);
    w16(RiderPosY + o, pos_y);
    w16(CameraLeadX + o, lead);
    w16(RiderVelX + o, vel_x);
  }
  GuestResult follow() { return run(row_call(kCam_UpdateFollowSpeed)); }
};

// ---------------------------------------------------------------- [SECTION] the lead step

TEST_F(CameraTest, LeadStepsOnePixelTowardItsTarget) {
  struct Case {
    uint16_t velocity, lead;
    uint16_t target, lead_after;
  };
  const Case cases[] = {
      {0, 0, 1, 1},           {7, 1, 1, 1},           {8, 5, 0, 4},           {15, 0, 0, 0},
      {16, 0, 0xFFFF, 0xFFFF}, {0xFFFF, 0, 2, 1},     {0xFFF8, 2, 2, 2},      {0xFFF7, 5, 3, 4},
      {0x7FFF, 0, 0xF002, 0xFFFF}, {0x8000, 0, 0x1001, 1}, {0, 5, 1, 4},   {0xFF00, 0x7000, 0x0021, 0x6FFF},
  };
  boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "velocity " << c.velocity << " lead " << c.lead);
    const auto prepare = [&] {
      race(0, false);
      w16(0x00, c.velocity);
      w16(0x02, c.lead);
    };
    prepare();
    ASSERT_EQ(run(row_call(kCam_StepLeadTowardVelocity)).result, 0u);
    EXPECT_EQ(word(0x00), c.target);
    EXPECT_EQ(word(0x02), c.lead_after);
    EXPECT_EQ(cpu().A, c.lead_after);
    EXPECT_EQ(cpu().X, 0x2222);
    EXPECT_EQ(cpu().Y, 0x3333);
    EXPECT_TRUE(alike(row_call(kCam_StepLeadTowardVelocity), prepare));
  }
}

// ---------------------------------------------------------------- [SECTION] the follow step

// The rider's distance from the aim point against CameraVelX, on three map
// widths; the aim point is CameraX + lead + $5F once the lead has stepped.
TEST_F(CameraTest, HorizontalVelocityFollowsTheDistanceFromTheAimPoint) {
  struct Case {
    int distance;
    int16_t velocity;
  };
  const Case cases[] = {{0, 0},    {8, 0},    {9, 1},     {24, 16},   {25, 16},  {200, 16}, {-8, 0},
                        {-9, -1},  {-24, -16}, {-25, -16}, {-300, -16}, {16, 8},  {-17, -9}};
  boot();
  for (unsigned s : {0u, 3u, 6u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "s " << s << " distance " << c.distance);
      const uint16_t mask = uint16_t(0xFFFF >> s);
      // The lead stays at 1 (velocity 0 gives target 1); the aim point is
      // camera + 1 + 95.
      const uint16_t cam = uint16_t(0x0120 & mask);
      const uint16_t aim = uint16_t((cam + 1 + 0x5F) & mask);
      const auto prepare = [&] {
        race(s, false);
        view(0, cam, 0, uint16_t((aim + c.distance) & mask), 100, 1, 0);
        view(1, cam, 0, uint16_t((aim + c.distance) & mask), 40, 1, 0);
        w16(CameraVelX, 0x4321);
      };
      prepare();
      ASSERT_EQ(follow().result, 0u);
      EXPECT_EQ(int16_t(word(CameraVelX)), c.velocity) << "view 1";
      EXPECT_EQ(int16_t(word(CameraVelX + 2)), c.velocity) << "view 2";
      EXPECT_EQ(word(CameraLeadX), 1);
      EXPECT_TRUE(alike(row_call(kCam_UpdateFollowSpeed), prepare));
    }
  }
}

// The 1024-pixel map (s = 6): camera 1000, lead 0 after the step (the old
// lead 1, a rider running right at 8 gives target 0), aim point (1000 + 95)
// AND $3FF = 71.
TEST_F(CameraTest, TheWrapExampleOfA1024PixelMap) {
  struct Case {
    uint16_t rider_x;
    int16_t velocity;
  };
  const Case cases[] = {{80, 1}, {1020, -16}, {71, 0}, {1023, -16}, {95, 16}, {47, -16}, {48, -15}};
  boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rider_x);
    race(6, false);
    view(0, 1000, 0, c.rider_x, 100, 1, 8);
    ASSERT_EQ(follow().result, 0u);
    EXPECT_EQ(word(CameraLeadX), 0);
    EXPECT_EQ(int16_t(word(CameraVelX)), c.velocity);
  }
}

// The rider's depth below the view's top against CameraVelY: the one-view
// table (view 1) and the split-screen table (view 1 in split screen, and
// view 2 always).
TEST_F(CameraTest, VerticalVelocityAtEveryBoundaryOfBothTables) {
  struct Case {
    int depth;
    int16_t one_view, split;
  };
  const Case cases[] = {
      {-500, -16, -16}, {-1, -16, -16}, {4, -16, -16}, {5, -16, -15},  {30, -16, -3},  {31, -15, -2},
      {34, -15, -1},    {35, -14, 0},   {44, -12, 0},  {45, -12, 1},   {74, -5, 15},   {75, -4, 16},
      {90, -1, 16},     {91, 0, 16},    {114, 0, 16},  {115, 1, 16},   {118, 1, 16},   {119, 2, 16},
      {174, 15, 16},    {175, 16, 16},  {900, 16, 16},
  };
  boot();
  for (uint16_t cam_y : {uint16_t(0x0200), uint16_t(0xFF80), uint16_t(0xFE10)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "camera y " << int16_t(cam_y) << " depth " << c.depth);
      for (bool split : {false, true}) {
        const auto prepare = [&] {
          race(0, split);
          view(0, 0x100, cam_y, 0x100 + 96, uint16_t(cam_y + c.depth));
          view(1, 0x100, cam_y, 0x100 + 96, uint16_t(cam_y + c.depth));
          w16(CameraVelY, 0x7777);
          w16(CameraVelY + 2, 0x7777);
        };
        prepare();
        ASSERT_EQ(follow().result, 0u);
        EXPECT_EQ(int16_t(word(CameraVelY)), split ? c.split : c.one_view) << (split ? "split" : "one view");
        EXPECT_EQ(int16_t(word(CameraVelY + 2)), c.split) << "view 2, split-screen rule";
        EXPECT_EQ(cpu().A, uint16_t(c.split)) << "A: view 2's velocity";
        EXPECT_EQ(cpu().Y, uint16_t(c.split)) << "Y: view 2's velocity";
        EXPECT_EQ(cpu().X, 0x2222) << "X untouched";
        EXPECT_EQ(word(0x00), uint16_t(c.split));
        if (c.depth == 35 || c.depth == 175) {
          EXPECT_TRUE(alike(row_call(kCam_UpdateFollowSpeed), prepare));
        }
      }
    }
  }
}

// ---------------------------------------------------------------- [SECTION] the camera move

class CameraMoveTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    // The velocities are the test's: the follow step stands aside.
    code(0x819FBF, "rts");
  }
  GuestResult pass() { return run(row_call(kRace_UpdateCameraLong, 3)); }
};

TEST_F(CameraMoveTest, CamerasMoveWrapAndCountTheirOverhang) {
  struct Case {
    const char* what;
    uint16_t limit;
    uint16_t x, vx, y, vy;
    uint16_t x_after, y_after, overhang;
  };
  const Case cases[] = {
      {"right past the map's end", 0x7FFF, 0x7FF0, 0x0020, 0x0100, 0, 0x0010, 0x0100, 0},
      {"left past 0", 0x7FFF, 0x0005, 0xFFF0, 0x0100, 0, 0x7FF5, 0x0100, 0},
      {"16-bit wrap only", 0xFFFF, 0xFFF8, 0x0010, 0x0100, 0, 0x0008, 0x0100, 0},
      {"down to 0", 0x03FF, 0x0010, 0, 0x0008, 0xFFF8, 0x0010, 0x0000, 0},
      {"up to -1", 0x03FF, 0x0010, 0, 0x0008, 0xFFF7, 0x0010, 0xFFFF, 1},
      {"up to -64", 0x03FF, 0x0010, 0, 0x0000, 0xFFC0, 0x0010, 0xFFC0, 1},
      {"up to -65", 0x03FF, 0x0010, 0, 0x0000, 0xFFBF, 0x0010, 0xFFBF, 2},
      {"at $8000", 0x03FF, 0x0010, 0, 0x8010, 0xFFF0, 0x0010, 0x8000, 0x0200},
      {"down past $7FFF is not clamped", 0x03FF, 0x0010, 0, 0x7FF8, 0x0010, 0x0010, 0x8008, 0x0200},
      {"below $8000 stays 0", 0x03FF, 0x0010, 0, 0x7FF0, 0x000F, 0x0010, 0x7FFF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool split : {false, true}) {
      const auto prepare = [&] {
        race(0, split);
        w16(MapScrollLimit, c.limit);
        for (int n = 0; n < 2; n++) {
          const uint16_t o = uint16_t(2 * n);
          w16(CameraX + o, c.x);
          w16(CameraY + o, c.y);
          w16(CameraVelX + o, c.vx);
          w16(CameraVelY + o, c.vy);
          w16(CameraTopOverhang + o, 0x5555);
        }
      };
      boot();
      prepare();
      ASSERT_EQ(pass().result, 0u);
      EXPECT_EQ(word(CameraX), c.x_after);
      EXPECT_EQ(word(CameraY), c.y_after);
      EXPECT_EQ(word(CameraTopOverhang), c.overhang);
      if (split) {
        EXPECT_EQ(word(CameraX + 2), c.x_after);
        EXPECT_EQ(word(CameraY + 2), c.y_after);
        EXPECT_EQ(word(CameraTopOverhang + 2), c.overhang);
      } else {
        EXPECT_EQ(word(CameraX + 2), c.x) << "a one-view race leaves view 2 alone";
        EXPECT_EQ(word(CameraY + 2), c.y);
        EXPECT_EQ(word(CameraTopOverhang + 2), 0x5555);
      }
      EXPECT_EQ(word(kStreamCalls), 1);
      EXPECT_EQ(word(kQueueCalls), 1);
      EXPECT_EQ(cpu().P & 0x30, 0x20) << "the widths the strip queue left";
      EXPECT_EQ(cpu().A & 0xFF, 0x5A);
      EXPECT_TRUE(alike(row_call(kRace_UpdateCameraLong, 3), prepare));
    }
  }
}

// ---------------------------------------------------------------- [SECTION] every row, yields

TEST_F(CameraTest, EveryRowMatchesTheInterpreterAndResumesFromEveryBlock) {
  for (bool split : {false, true}) {
    SCOPED_TRACE(split ? "split screen" : "one view");
    const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_RaceCamera), {.prepare = [&](const RowRun&) {
                                 race(3, split);
                                 // Rider 1 far right and deep, rider 2 close behind and above the map.
                                 view(0, 0x0F00, 0x0040, 0x1000, 0x0100, 2, 0x0030);
                                 view(1, 0x0040, 0xFFD0, 0x0030, 0xFFE0, 0xFFFE, 0xFFC0);
                                 w16(CameraVelY + 2, 0xFFF0);
                                 w16(0x00, 0x0023);
                                 w16(0x02, 0x0004);
                               }});
    EXPECT_GT(at.at("Race_UpdateCamera").yields, 10u);
    EXPECT_GT(at.at("Cam_UpdateFollowSpeed").yields, 20u);
  }
}

// ---------------------------------------------------------------- [SECTION] frames

// Frame after frame a rider runs right across the map's wrap seam (a 4096-
// pixel map) and then climbs above its top; each frame's camera pass
// follows without a jump: velocities within 16, the camera moved by them,
// the overhang the rows above the top, and the rider back in its band.
TEST_F(CameraTest, ARiderIsFollowedAcrossTheWrapSeamAndAboveTheTop) {
  boot();
  race(4, false);
  const uint16_t mask = 0x0FFF;
  uint16_t x = 0x0F00, y = 0x0100;
  view(0, uint16_t(x - 0x60), uint16_t(y - 100), x, y, 1, 0);
  view(1, 0, 0, 0, 40, 0, 0);
  int crossed = 0, above = 0;
  for (int frame = 0; frame < 700; frame++) {
    const int16_t vx = frame < 300 ? 6 : 2;
    const int16_t vy = frame < 300 ? 0 : -3;
    x = uint16_t((x + vx) & mask);
    y = uint16_t(y + vy);
    w16(RiderPosX, x);
    w16(RiderPosY, y);
    w16(RiderVelX, uint16_t(vx * 8));
    const uint16_t cam_x = word(CameraX), cam_y = word(CameraY);
    widths(false, false);  // the row's widths, which the last pass left 8-bit
    ASSERT_EQ(run(row_call(kRace_UpdateCameraLong, 3)).result, 0u) << frame;
    const int16_t vel_x = int16_t(word(CameraVelX)), vel_y = int16_t(word(CameraVelY));
    ASSERT_LE(std::abs(vel_x), 16) << frame;
    ASSERT_LE(std::abs(vel_y), 16) << frame;
    ASSERT_EQ(word(CameraX), uint16_t((cam_x + vel_x) & mask)) << frame;
    ASSERT_EQ(word(CameraY), uint16_t(cam_y + vel_y)) << frame;
    const int16_t top = int16_t(word(CameraY));
    ASSERT_EQ(word(CameraTopOverhang), top < 0 ? uint16_t((-top + 63) / 64) : 0) << frame;
    if (word(CameraX) < cam_x && vel_x > 0) crossed++;
    if (top < 0) above++;
    if (frame > 100) {
      // Settled: the rider stays within the follow range and the band.
      const int dx = int16_t(uint16_t((x - word(CameraX) - 0x5F - int16_t(word(CameraLeadX))) << 4)) >> 4;
      ASSERT_LE(std::abs(dx), 24) << frame;
      const int dy = int16_t(uint16_t(y - word(CameraY)));
      ASSERT_GE(dy, 60) << frame;
      ASSERT_LE(dy, 130) << frame;
    }
  }
  EXPECT_EQ(crossed, 1) << "the camera crossed the seam once";
  EXPECT_GT(above, 100) << "the camera rose above the map's top";
}

}  // namespace
