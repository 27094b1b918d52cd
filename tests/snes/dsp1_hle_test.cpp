// DSP-1 command emulation: the search that falls back to it, the host
// protocol and its busy times, the command results (by hand values and by
// properties of the maths), the stop on an unknown command, and snapshots.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/snes/dsp1_fixture.h"

namespace {

using Dsp1Hle = Dsp1Dir;

// The chip is created here and not through CreateHle, because that helper captures the fallback
// report and throws it away, and the report's exact text is what is checked. The load returns 0
// even though the chip is usable afterwards: 0 means no firmware was loaded, and dsp1_hle_active
// tells that command emulation took over.
TEST_F(Dsp1Hle, EmptyDirectoryFallsBackToCommandEmulationWithItsReport) {
  dsp1_ = dsp1_create();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(dsp1_load_firmware(dsp1_, nullptr), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[dsp1] no firmware found; using firmware-free HLE. Unverified commands stop execution and request "
            "firmware.\n");
  EXPECT_TRUE(dsp1_hle_active(dsp1_));
  EXPECT_FALSE(dsp1_firmware_loaded(dsp1_));
  // Idle: RQM = 1, DRC = 1 (8-bit command bytes), DRS = 0.
  EXPECT_EQ(dsp1_read(dsp1_, 1), 0x84);
}

// Walks one product through the handshake by hand, then repeats the protocol through Command. In
// 1.15 fixed point $4000 is 0.5, so $4000 * $4000 gives 0.25, which is $2000. Command $20 takes
// the same inputs and answers one higher, $2001.
TEST_F(Dsp1Hle, ProductCommandsAnswerAfterTheirBusyTime) {
  CreateHle();
  Write(0x00);
  EXPECT_EQ(Status(), 0x00) << "16-bit inputs, busy after the command byte";
  // ClocksFor rounds up: 2 DSP cycles are 5.65 master clocks, so 6 are passed. With 5 the chip
  // would still owe a cycle and RQM would stay low.
  Advance(ClocksFor(2));
  EXPECT_EQ(Status() & 0x80, 0x80);
  Write(0x00);
  // $90 is RQM ($80) plus DRS ($10). The high byte may follow at once, so only whole words need a
  // wait.
  EXPECT_EQ(Status(), 0x90) << "low byte taken: DRS shows, RQM stays";
  Write(0x40);
  Advance(ClocksFor(2));
  Write(0x00);
  Write(0x40);
  // Read straight from the record before the clock moves, so it is the full time charged for the
  // last input.
  EXPECT_EQ(dsp1_->hle.busy, 4u);
  EXPECT_EQ(Status() & 0x80, 0) << "computing";
  Advance(ClocksFor(4));
  EXPECT_EQ(Status() & 0x80, 0x80);
  EXPECT_EQ(ReadWord(), 0x2000);
  WaitReady();
  EXPECT_EQ(Status(), 0x84) << "back to idle";
  EXPECT_EQ(Command(0x20, {0x4000, 0x4000}, 1), std::vector<int16_t>{0x2001});
  EXPECT_EQ(dsp1_command_count(dsp1_, 0x00), 1u);
  EXPECT_EQ(dsp1_command_count(dsp1_, 0x20), 1u);
}

// With the clock standing still only the accesses themselves can use up the busy time. Without
// that charge, a host reading in a tight loop at one clock value would never see the chip finish.
TEST_F(Dsp1Hle, DataAccessesWithoutTimeBetweenCountSixCyclesEach) {
  CreateHle();
  Write(0x10);
  Advance(ClocksFor(2));
  WriteWord(0x4000);
  WaitReady();
  Write(0x00);
  Write(0x00);  // last input: busy 40
  ASSERT_EQ(dsp1_->hle.busy, 40u);
  for (int i = 0; i < 6; i++) Read();  // no clock between: RQM clear, each read returns 0
  // Six reads take 36 of the 40 cycles and leave 4. The seventh would take 6 but stops at 0; the
  // counter must not wrap below zero.
  EXPECT_EQ(dsp1_->hle.busy, 40u - 6 * 6);
  Read();
  EXPECT_EQ(dsp1_->hle.busy, 0u);
  EXPECT_EQ(Status() & 0x80, 0x80);
}

// Busy times after the last input of the commands whose time depends on
// their inputs, and of the fixed ones.
TEST_F(Dsp1Hle, BusyTimesFollowTheCommandTable) {
  struct Case {
    uint8_t command;
    std::vector<int16_t> inputs;
    uint32_t busy;
  };
  // Command $02 appears several times because its time depends on its inputs: with the others
  // equal, input 0 of $0880 costs 529 cycles and $0800 costs 483. At input 0 = $0EE0, input 5
  // decides: $8000 gives 505, $00C0 gives 517 and 5 gives 521.
  const std::vector<Case> fixed = {
      {0x00, {1, 1}, 4},      {0x04, {0, 1}, 4},     {0x08, {1, 1, 1}, 6},       {0x0C, {0, 1, 1}, 4},
      {0x10, {0x100, 0}, 40}, {0x18, {1, 1, 1, 1}, 6}, {0x20, {1, 1}, 4},        {0x28, {0x1000, 0, 0}, 65},
      {0x02, {0x0880, 0, 0, 0, 0x100, 0, 0}, 529},   {0x02, {0x0800, 0, 0, 0, 0x100, 0, 0}, 483},
      {0x02, {0x0EE0, 0, 0, 0, 0x100, int16_t(0x8000), 0}, 505},
      {0x02, {0x0EE0, 0, 0, 0, 0x100, 0x00C0, 0}, 517}, {0x02, {0x0EE0, 0, 0, 0, 0x100, 5, 0}, 521},
      {0x02, {0x0100, 0, 0, 0, 0x100, 0, 0}, 503},
  };
  CreateHle();
  for (const Case& c : fixed) {
    SCOPED_TRACE(testing::Message() << "command " << int(c.command) << " input0 " << c.inputs[0]);
    WaitReady();
    Write(c.command);
    // Sends everything but the last input. That one is written below as two bytes, and busy is
    // compared before the clock moves again.
    for (size_t i = 0; i + 1 < c.inputs.size(); i++) WriteWord(c.inputs[i]);
    WaitReady();
    Write(uint8_t(c.inputs.back()));
    Write(uint8_t(uint16_t(c.inputs.back()) >> 8));
    EXPECT_EQ(dsp1_->hle.busy, c.busy);
    int outputs = 0;
    // The outputs must be drained before the next case. While words are still waiting, the chip is
    // sending, and the next byte would not be taken as a new command.
    dsp1_hle_command_shape(c.command, nullptr, &outputs);
    for (int i = 0; i < outputs; i++) ReadWord();
  }
  // Point projection: by the setup's input 0 and 5 and the point's X and Y.
  struct Projection {
    int16_t setup0, setup5;
    uint16_t x, y;
    uint32_t busy;
  };
  // Neighbouring rows pin the exact thresholds. With input 0 = $0800, Y = $0B10 costs 334 cycles
  // and $0B0F costs 336; with $0EE0, $00C0 and X = $0E60, Y = $80 costs 351 and $7F costs 353.
  const Projection projections[] = {
      {0x0800, 0, 0, 0x0B10, 334},      {0x0800, 0, 0, 0x0B0F, 336},      {0x0EE0, 0x00C0, 0x0430, 0, 327},
      {0x0EE0, int16_t(0x8000), 0x0100, 0, 339}, {0x0EE0, 7, 0x0100, 0, 334}, {0x0EE0, 0x00C0, 0x0E60, 0x80, 351},
      {0x0EE0, 0x00C0, 0x0E60, 0x7F, 353}, {0x0EE0, int16_t(0x8000), 0x0E60, 0, 353}, {0x0EE0, 7, 0x0E60, 0, 356},
      {0x0EE0, 0x00C0, 0x0EE0, 0x0B10, 346}, {0x0EE0, 0x00C0, 0x0EE0, 0x0BD0, 346},
      {0x0EE0, 0x00C0, 0x0EE0, 0x0A50, 342}, {0x0EE0, 0x00C0, 0x0EE0, 0x0100, 344},
      {0x0EE0, int16_t(0x8000), 0x0EE0, 0, 321}, {0x0EE0, 7, 0x0EE0, 0x0BD0, 298}, {0x0EE0, 7, 0x0EE0, 0, 338},
      {0x0EE0, 7, 0x0500, 0, 338},       {0x0123, 0, 0, 0, 338},
  };
  for (const Projection& p : projections) {
    SCOPED_TRACE(testing::Message() << std::hex << "setup " << p.setup0 << "/" << p.setup5 << " x " << p.x << " y "
                                    << p.y);
    // Each row needs its own setup, since command $06 takes its time from the projection state the
    // last $02 left behind. The zenith of $1000 is inside the accepted range, so the setup itself
    // cannot stop the chip.
    Command(0x02, {p.setup0, 0, 0, 0x100, 0x100, p.setup5, 0x1000}, 4);
    ASSERT_FALSE(dsp1_hle_failed(dsp1_));
    WaitReady();
    Write(0x06);
    WriteWord(int16_t(p.x));
    WriteWord(int16_t(p.y));
    WaitReady();
    // Z is 0 in each row; its second byte starts the computation.
    Write(0x00);
    Write(0x00);
    EXPECT_EQ(dsp1_->hle.busy, p.busy);
    for (int i = 0; i < 3; i++) ReadWord();
  }
}

TEST_F(Dsp1Hle, UnknownCommandStopsForGoodWithTheRingReport) {
  CreateHle();
  Command(0x00, {0x100, 0x100}, 1);
  WaitReady();
  ::testing::internal::CaptureStderr();
  Write(0x01);
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("[dsp1-host] master="), std::string::npos);
  // The ring entry shows the state before the byte took effect: sr is still the idle $84, while a
  // stopped chip reads $04. The master clock value between the two fragments is left unchecked.
  EXPECT_NE(report.find(" W=01 sr=84 phase=0 command=00 input_byte=0 output_byte=0\n"), std::string::npos) << report;
  EXPECT_NE(report.find("[dsp1] HLE stopped on unsupported or invalid command 01; provide DSP-1 firmware to "
                        "continue\n"),
            std::string::npos);
  EXPECT_TRUE(dsp1_hle_failed(dsp1_));
  EXPECT_EQ(dsp1_hle_failed_command(dsp1_), 0x01);
  // Each round passes over 35,000 DSP cycles, far more than the longest busy time in the tables
  // above, so a low RQM here cannot be mere computing. Writes are ignored and reads give 0 until a
  // reset.
  for (int i = 0; i < 4; i++) {
    Advance(100000);
    EXPECT_EQ(Status(), 0x04) << "RQM = 0, DRC = 1 for ever";
    Write(0x00);
    EXPECT_EQ(Read(), 0);
  }
  dsp1_reset(dsp1_);
  EXPECT_FALSE(dsp1_hle_failed(dsp1_));
  EXPECT_EQ(dsp1_read(dsp1_, 1), 0x84);
}

TEST_F(Dsp1Hle, RasterLineStreamsUntilTheHostWrites) {
  CreateHle();
  Command(0x02, {0x0800, 0, 0x0200, 0x0100, 0x0180, 0x1000, 0x1000}, 4);
  // A copy of the state, so the expected lines are computed beside the chip without touching what
  // it is streaming from.
  Dsp1Projection state = dsp1_->hle.projection;
  auto line = [&](int16_t n) {
    int16_t out[4];
    int count = 0;
    EXPECT_TRUE(dsp1_hle_execute_state(&state, 0x0A, &n, 1, out, 4, &count));
    return std::vector<int16_t>(out, out + 4);
  };
  EXPECT_EQ(Command(0x0A, {0x20}, 4), line(0x20));
  // No input was written after the fourth word, yet busy is already charged: reading a line's last
  // byte starts the line after it, here $21.
  EXPECT_EQ(dsp1_->hle.busy, 121u) << "the next line is computed at once";
  std::vector<int16_t> next;
  for (int i = 0; i < 4; i++) next.push_back(ReadWord());
  EXPECT_EQ(next, line(0x21));
  // A write during the output ends the stream after this line.
  WaitReady();
  Read();
  // A line is 4 words, 8 bytes. This write takes the place of one byte transfer: one read, this
  // write and the six reads below make up the 8, after which the chip goes idle and does not start
  // line $23.
  Write(0xFF);
  EXPECT_EQ(dsp1_->hle.phase, kDsp1Sending);
  for (int i = 0; i < 6; i++) {  // the rest of the line
    WaitReady();
    Read();
  }
  EXPECT_EQ(dsp1_->hle.phase, kDsp1Idle);
  EXPECT_EQ(dsp1_->hle.command, 0);
  WaitReady();
  EXPECT_EQ(Status(), 0x84);
}

// The limit is $3800 either way, 78.75 degrees when $4000 is a quarter turn. Both ends are
// accepted, and one step past the positive end stops the chip like an unknown command.
TEST_F(Dsp1Hle, ProjectionSetupAcceptsZenithUpToLimit) {
  CreateHle();
  Command(0x02, {0, 0, 0, 0, 0x100, 0, 0x3800}, 4);
  EXPECT_FALSE(dsp1_hle_failed(dsp1_));
  EXPECT_EQ(dsp1_->hle.projection.valid, 1);
  Command(0x02, {0, 0, 0, 0, 0x100, 0, -0x3800}, 4);
  EXPECT_FALSE(dsp1_hle_failed(dsp1_));
  ::testing::internal::CaptureStderr();
  WaitReady();
  // Sent by hand, because Command would go on to read four outputs that never come, each wait
  // running to its 100000-poll limit.
  Write(0x02);
  for (int16_t v : {0, 0, 0, 0, 0x100, 0}) WriteWord(int16_t(v));
  WriteWord(0x3801);
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(dsp1_hle_failed(dsp1_));
  EXPECT_EQ(dsp1_hle_failed_command(dsp1_), 0x02);
  EXPECT_NE(report.find("command 02;"), std::string::npos);
}

TEST(Dsp1HleMaths, ExecuteRefusesBadCalls) {
  // count starts at 99 so that the 0 checked below proves a refused call clears it.
  int16_t in[7] = {1, 2, 3, 4, 5, 6, 7}, out[4];
  int count = 99;
  Dsp1Projection state{};
  EXPECT_FALSE(dsp1_hle_execute(0x01, in, 0, out, 4, &count));
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(dsp1_hle_execute(0x00, in, 3, out, 4, &count)) << "wrong input count";
  EXPECT_FALSE(dsp1_hle_execute(0x04, in, 2, out, 1, &count)) << "output capacity below the count";
  EXPECT_FALSE(dsp1_hle_execute(0x00, nullptr, 2, out, 4, &count));
  EXPECT_FALSE(dsp1_hle_execute(0x00, in, 2, nullptr, 4, &count));
  // dsp1_hle_execute has no state to pass on, so the projection setup is refused even with the
  // right number of inputs. The two calls after it do pass a state, but a zeroed one whose valid
  // flag no setup has raised.
  EXPECT_FALSE(dsp1_hle_execute(0x02, in, 7, out, 4, &count)) << "needs a projection state";
  EXPECT_FALSE(dsp1_hle_execute_state(&state, 0x06, in, 3, out, 4, &count)) << "before a setup";
  EXPECT_FALSE(dsp1_hle_execute_state(&state, 0x0A, in, 1, out, 4, &count)) << "before a setup";
  // Command $80 is valid with no inputs and no outputs, so success with a count of 0 differs from
  // a refusal only in the return value.
  EXPECT_TRUE(dsp1_hle_execute(0x80, in, 0, out, 0, &count));
  EXPECT_EQ(count, 0);
  int inputs = -1, outputs = -1;
  EXPECT_TRUE(dsp1_hle_command_shape(0x02, &inputs, &outputs));
  EXPECT_EQ(inputs, 7);
  EXPECT_EQ(outputs, 4);
  EXPECT_TRUE(dsp1_hle_command_shape(0x28, nullptr, nullptr));
  EXPECT_FALSE(dsp1_hle_command_shape(0x01, &inputs, &outputs));
}

// Runs a command that needs no projection state. Four outputs is the largest count used here. If
// the call is refused, the expectation fails and the test carries on with whatever count was
// returned.
std::vector<int16_t> run(uint8_t command, std::vector<int16_t> in) {
  int16_t out[4] = {};
  int count = 0;
  EXPECT_TRUE(dsp1_hle_execute(command, in.data(), int(in.size()), out, 4, &count));
  return std::vector<int16_t>(out, out + count);
}

TEST(Dsp1HleMaths, HandValues) {
  EXPECT_EQ(dsp1_sin(-32768), 0);
  // The negative peak of the cosine reaches -32768, but the sine at -$4000 stops at -$7FFF, so the
  // two are not exact shifted copies of each other.
  EXPECT_EQ(dsp1_cos(-32768), -32768);
  EXPECT_EQ(dsp1_sin(0), 0);
  EXPECT_EQ(dsp1_cos(0), 0x7FFF);
  EXPECT_EQ(dsp1_sin(0x4000), 0x7FFF);
  EXPECT_EQ(dsp1_sin(-0x4000), -0x7FFF);
  EXPECT_EQ(run(0x00, {0x4000, 0x4000}), std::vector<int16_t>{0x2000});
  EXPECT_EQ(run(0x00, {-0x4000, 0x4000}), std::vector<int16_t>{-0x2000});
  EXPECT_EQ(run(0x20, {0x4000, 0x4000}), std::vector<int16_t>{0x2001});
  // Zero has no reciprocal: the answer is the largest coefficient with exponent 47, whatever
  // exponent came in, as 5 and -9 show.
  EXPECT_EQ(run(0x10, {0, 5}), (std::vector<int16_t>{0x7FFF, 47}));
  EXPECT_EQ(run(0x10, {0, -9}), (std::vector<int16_t>{0x7FFF, 47}));
  EXPECT_EQ(run(0x10, {0x4000, 0}), (std::vector<int16_t>{0x7FFF, 1}));
  // -32768 with exponent 2 is -1 * 4 = -4. Its reciprocal -0.25 comes back as $C000, which is
  // -0.5, with exponent -1.
  EXPECT_EQ(run(0x10, {-32768, 2}), (std::vector<int16_t>{int16_t(0xC000), -1}));
  EXPECT_EQ(run(0x10, {0x2000, 0}), (std::vector<int16_t>{0x7FFF, 2})) << "doubles to $4000 once";
  // Squared radius: (1 + 4 + 9) * 2 = 28, and a sum past 16 bits.
  EXPECT_EQ(run(0x08, {1, 2, 3}), (std::vector<int16_t>{28, 0}));
  // $4000 squared and doubled is $20000000, returned low word first.
  EXPECT_EQ(run(0x08, {0x4000, 0, 0}), (std::vector<int16_t>{0, 0x2000}));
  // The three squares are added and the fourth input's square is taken off: 0.25 + 0.25 + 0 - 0.25
  // = 0.25, or $2000.
  EXPECT_EQ(run(0x18, {0x4000, 0x4000, 0, 0x4000}), std::vector<int16_t>{0x2000});
  // Polar to rectangular at a quarter turn; rotation by zero.
  EXPECT_EQ(run(0x04, {0x4000, 0x4000}), (std::vector<int16_t>{0x3FFF, 0}));
  // cos(0) is $7FFF, not a full 1.0, and products round down: $1234 loses one, while -$0567 rounds
  // back to itself.
  EXPECT_EQ(run(0x0C, {0, 0x1234, -0x0567}), (std::vector<int16_t>{0x1233, -0x0567}));
  EXPECT_EQ(run(0x28, {0, 0, 0}), std::vector<int16_t>{0});
}

// The sine and cosine interpolate a 256-entry table linearly; the error of
// a linear step over 1/256 of a turn is below 0.025^2 / 2 of full scale, plus
// the truncations.
TEST(Dsp1HleMaths, SineAndCosineStayWithinTheInterpolationBound) {
  int worst_sin = 0, worst_cos = 0;
  // The counter is an int because an int16_t could never reach 32768 and the loop would not end.
  for (int a = -32768; a < 32768; a++) {
    const double angle = a * M_PI / 32768.0;
    const int s = dsp1_sin(int16_t(a)), c = dsp1_cos(int16_t(a));
    // The cast drops the fraction, so the limit of 12 admits errors below 13.
    worst_sin = std::max(worst_sin, int(std::fabs(s - std::sin(angle) * 32768.0)));
    worst_cos = std::max(worst_cos, int(std::fabs(c - std::cos(angle) * 32768.0)));
  }
  EXPECT_LE(worst_sin, 12);
  EXPECT_LE(worst_cos, 12);
  EXPECT_GE(worst_sin, 1) << "not an exact sine: the table steps show";
}

// Rotation ($0C) turns (x, y) by the angle: x' = x cos + y sin,
// y' = y cos - x sin, at an angle in each quadrant and on the axes, within
// the sine table's interpolation error (a sign or a term swapped is off by
// thousands).
TEST(Dsp1HleMaths, RotationTurnsThePointInEveryQuadrant) {
  const int16_t kAngles[] = {0x1555, 0x2000, 0x4000, 0x6000, 0x7AAA, -0x8000, -0x6000, -0x4000, -0x2000, -0x0AAA};
  // Each point is less than 32768 from the origin, so no rotated coordinate can leave the 16-bit
  // range. For example, ($4000, $2000) turned by $2000, 45 degrees, should land near (17378,
  // -5793).
  const int16_t kPoints[][2] = {{0x4000, 0x2000}, {-0x3000, 0x1800}, {0x0100, -0x7000}};
  for (const int16_t angle : kAngles) {
    const double t = angle * M_PI / 32768.0;
    for (const auto& p : kPoints) {
      const std::vector<int16_t> got = run(0x0C, {angle, p[0], p[1]});
      ASSERT_EQ(got.size(), 2u);
      EXPECT_NEAR(got[0], p[0] * std::cos(t) + p[1] * std::sin(t), 16)
          << "angle " << angle << " point (" << p[0] << ", " << p[1] << ")";
      EXPECT_NEAR(got[1], p[1] * std::cos(t) - p[0] * std::sin(t), 16)
          << "angle " << angle << " point (" << p[0] << ", " << p[1] << ")";
    }
  }
}

TEST(Dsp1HleMaths, ValueTimesReciprocalIsOne) {
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; i++) {
    int16_t a = int16_t(rng());
    // Zero has no reciprocal, and -32768 has its own exact check in HandValues.
    if (a == 0 || a == -32768) continue;
    // The remainder is cast to int before 5 is taken off; in unsigned arithmetic small values
    // would wrap. The exponent runs from -5 to 5.
    const int16_t e = int16_t(int(rng() % 11) - 5);
    const std::vector<int16_t> r = run(0x10, {a, e});
    const double value = a / 32768.0 * std::ldexp(1.0, e);
    const double recip = r[0] / 32768.0 * std::ldexp(1.0, r[1]);
    // Because the product is compared with 1, the tolerance is relative and holds equally for tiny
    // and huge values.
    ASSERT_NEAR(value * recip, 1.0, 2e-3) << "a " << a << " e " << e;
  }
}

TEST(Dsp1HleMaths, DistanceFollowsTheEuclideanDistance) {
  std::mt19937 rng(11);
  for (int i = 0; i < 20000; i++) {
    // Coordinates run from -$3000 to $2FFF. The longest distance, about 21283, still fits a signed
    // 16-bit result.
    const int16_t x = int16_t(int(rng() % 0x6000) - 0x3000), y = int16_t(int(rng() % 0x6000) - 0x3000),
                  z = int16_t(int(rng() % 0x6000) - 0x3000);
    const double want = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    // Very short vectors are left out, where whole-number results are coarse. Elsewhere 0.2
    // percent plus 2 is allowed, so 22 at a distance of 10000.
    if (want < 4) continue;
    const std::vector<int16_t> got = run(0x28, {x, y, z});
    ASSERT_NEAR(got[0], want, want * 0.002 + 2) << x << "," << y << "," << z;
  }
}

TEST(Dsp1HleMaths, ProjectionChainIsConsistent) {
  // Looking straight down the axis (zenith 0): a point on the axis lands
  // on the screen centre.
  Dsp1Projection state{};
  // The setup has to run first: it fills the state that each later $06 call reads.
  int16_t setup[7] = {0, 0, 0x400, 0x100, 0x100, 0, 0};
  int16_t out[4];
  int count = 0;
  ASSERT_TRUE(dsp1_hle_execute_state(&state, 0x02, setup, 7, out, 4, &count));
  EXPECT_EQ(state.valid, 1);
  EXPECT_EQ(state.word[kDsp1ProjCosZen], 0x7FFF);
  EXPECT_EQ(state.word[kDsp1ProjDist], 0x100);
  int16_t point[3] = {0, 0, 0};
  ASSERT_TRUE(dsp1_hle_execute_state(&state, 0x06, point, 3, out, 4, &count));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
  // Further off to one side lands further out on the screen.
  int16_t near_point[3] = {0x40, 0, 0}, far_point[3] = {0x80, 0, 0};
  int16_t near_out[4], far_out[4];
  ASSERT_TRUE(dsp1_hle_execute_state(&state, 0x06, near_point, 3, near_out, 4, &count));
  ASSERT_TRUE(dsp1_hle_execute_state(&state, 0x06, far_point, 3, far_out, 4, &count));
  // Absolute values, so the check does not depend on which way the screen's X axis points.
  EXPECT_GT(std::abs(far_out[0]), std::abs(near_out[0]));
}

TEST_F(Dsp1Hle, SnapshotRoundTripRepeatsExactly) {
  CreateHle();
  Command(0x02, {0x0800, 0, 0x0200, 0x0100, 0x0180, 0x1000, 0x1000}, 4);
  WaitReady();
  Write(0x0A);
  WriteWord(0x10);  // busy now
  const std::vector<uint8_t> saved = Save();
  // The parts add up to 716 bytes. The next test relies on this layout: registers start at 512 and
  // the command emulation block is the last 104 bytes.
  EXPECT_EQ(saved.size(), 512u + 76 + 6 + 6 + 8 + 4 + 104);
  const uint64_t at = clock_;
  std::vector<int16_t> first;
  // Eight words are two raster lines, so the replay also covers the line the chip starts by
  // itself. A third is already pending when the second snapshot is taken.
  for (int i = 0; i < 8; i++) first.push_back(ReadWord());
  const std::vector<uint8_t> after_first = Save();

  // The host clock goes back to the moment of the save, so both runs poll at the same clock values
  // and the final snapshots can match byte for byte.
  clock_ = at;
  ASSERT_TRUE(Load(saved));
  dsp1_sync(dsp1_, clock_);  // the first sync after a load only anchors
  std::vector<int16_t> second;
  for (int i = 0; i < 8; i++) second.push_back(ReadWord());
  EXPECT_EQ(first, second);
  EXPECT_EQ(Save(), after_first);
}

TEST_F(Dsp1Hle, LoadRefusesImpossibleBlocksAndMasksPointers) {
  CreateHle();
  const std::vector<uint8_t> good = Save();
  const size_t block = good.size() - 104;
  struct Bad {
    size_t offset;
    uint8_t value;
  };
  // One byte of a good snapshot is changed at a time, so each refusal comes from that byte alone.
  for (Bad b : {Bad{60, 4}, Bad{62, 8}, Bad{63, 5}, Bad{64, 15}, Bad{65, 9}}) {
    std::vector<uint8_t> bytes = good;
    bytes[block + b.offset] = b.value;
    // A marker that the refused load must leave alone. The bad byte lies in the stream's last
    // block, so the loader has to check the whole stream before it changes the chip.
    dsp1_->a = 0x1234;
    EXPECT_FALSE(Load(bytes)) << "offset " << b.offset;
    EXPECT_EQ(dsp1_->a, 0x1234) << "a refused load changes nothing";
  }
  std::vector<uint8_t> wide = good;
  const size_t regs = 512;
  wide[regs + 32] = 0xFF, wide[regs + 33] = 0xFF;  // PC
  wide[regs + 34] = 0xFF, wide[regs + 35] = 0xFF;  // RP
  wide[regs + 36] = 0xFF, wide[regs + 37] = 0xFF;  // DP
  wide[regs + 38] = 0xFF;                          // SP
  // Values too wide here are accepted and cut to 11, 10, 8 and 4 bits, unlike the bad bytes above,
  // which refuse the whole load.
  ASSERT_TRUE(Load(wide));
  EXPECT_EQ(dsp1_->pc, 0x7FF);
  EXPECT_EQ(dsp1_->rp, 0x3FF);
  EXPECT_EQ(dsp1_->dp, 0xFF);
  EXPECT_EQ(dsp1_->sp, 0x0F);
}

TEST_F(Dsp1Hle, ResetLateInTheRunDoesNotReplayTheTimeBefore) {
  CreateHle();
  // The product is about 12.9 billion clocks, too big for 32 bits, hence the cast before
  // multiplying.
  Advance(uint64_t(21477272) * 600);  // ten minutes
  Write(0x00);
  // Arrives with a product command waiting for inputs. The reset must drop it, or the $10 below
  // would be taken as an input byte. A time anchor left at zero would also make the chip owe some
  // 4.56 billion DSP cycles at the next sync.
  dsp1_reset(dsp1_);
  Advance(ClocksFor(1));  // the first sync after a reset only anchors
  EXPECT_EQ(dsp1_->remainder, 0u);
  Write(0x10);
  EXPECT_EQ(dsp1_->hle.busy, 2u);
  // Three master clocks are 1.06 DSP cycles. Starting from a remainder of 0, exactly one is
  // counted, so busy goes from 2 to 1.
  Advance(ClocksFor(1));
  EXPECT_EQ(dsp1_->hle.busy, 1u);
}

}  // namespace
