// The running host's parts on their own: the pacing clock, input scripts,
// host commands and pad gestures, gamepad input and the audio block path.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_audio.h"
#include "host/host_clock.h"
#include "host/host_commands.h"
#include "host/host_input.h"
#include "host/host_main.h"
#include "host/host_shutdown.h"
#include "host/host_present.h"
#include "host/host_switches.h"
#include "host/output.h"
#include "host/input_script.h"
#include "host/snes_osd.h"
#include "host/snes_savestate_menu.h"
#include "host/key_map.h"
#include "host/keybinds.h"
#include "host/vyx_config.h"
#include "runtime/cpu_state.h"
#include "snes/snes.h"
#include "tests/host/host_test_util.h"
#include "tests/host/run_doubles.h"

using hosttest::ScratchDirTest;
using hosttest::WriteFile;

namespace {

// A rate in Hz, not kilohertz. One simulation period is about 16.64 ms, slightly shorter than the
// 16.67 ms of a 60 Hz presentation, so the two schedules drift apart and the clock keeps a
// deadline for each.
constexpr double kHz = 60.098811862;

// ---------------------------------------------------------------- clock

TEST(HostClock, ResetDefaultsAndDueTimes) {
  HostClock c;
  // NAN and -1 are both unusable as rates, and each falls back to its own default: the simulation
  // to kHz, the presentation to 60. The reset's own time becomes the first deadline, so a frame is
  // due at 10.0 at once and not one period later.
  snes_host_clock_reset(&c, 10.0, NAN, -1);
  EXPECT_DOUBLE_EQ(c.simulation_hz, kHz);
  EXPECT_DOUBLE_EQ(c.presentation_hz, 60.0);
  EXPECT_TRUE(snes_host_clock_simulation_due(&c, 10.0));
  EXPECT_FALSE(snes_host_clock_simulation_due(&c, 9.999));
}

TEST(HostClock, LateFrameDropsTheBacklog) {
  HostClock c;
  snes_host_clock_reset(&c, 0.0, kHz, kHz);
  // A frame that took 0.1 s: the next one is due one period after it ended.
  snes_host_clock_simulation_done(&c, false, 0.1, 1.0);
  // 0.1 s is about six periods. Stepping on from the old deadline would leave five or so frames
  // already due; instead the next one is due at about 0.1166 s.
  EXPECT_NEAR(c.next_simulation, 0.1 + 1.0 / kHz, 1e-12);
  // With keep_phase the schedule holds and frames run back to back.
  snes_host_clock_reset(&c, 0.0, kHz, kHz);
  // The deadline moves by one period only, to about 0.0166 s. That is already behind the time 0.1,
  // so the next frames are due at once until the schedule has caught up.
  snes_host_clock_simulation_done(&c, true, 0.1, 1.0);
  EXPECT_NEAR(c.next_simulation, 1.0 / kHz, 1e-12);
  // On time: exactly one period on, in whole-period steps.
  snes_host_clock_reset(&c, 0.0, kHz, kHz);
  // Passing the deadline itself as the time ends every frame exactly on schedule. The 600
  // additions collect rounding error, which is why the tolerance below is 1e-9 and not 1e-12.
  for (int i = 0; i < 600; i++) snes_host_clock_simulation_done(&c, false, c.next_simulation, 1.0);
  EXPECT_NEAR(c.next_simulation, 600.0 / kHz, 1e-9);
  // The two resets and two finished frames before this loop used the same clock, so a total of
  // exactly 600 also shows that a reset clears the count.
  EXPECT_EQ(c.simulations, 600u);
}

TEST(HostClock, PresentationMissesAndAlpha) {
  HostClock c;
  snes_host_clock_reset(&c, 0.0, kHz, 60.0);
  const double period = 1.0 / 60.0;
  // The deadline was 0. At 2.5 periods the deadlines at 0, 1 and 2 periods have passed, so the
  // schedule moves three steps, to 3 periods. One of the three is the presentation just made,
  // which leaves two missed.
  EXPECT_DOUBLE_EQ(snes_host_clock_presentation_done(&c, 2.5 * period), 3.0);
  EXPECT_EQ(c.missed_presentations, 2u);
  EXPECT_NEAR(c.next_presentation, 3 * period, 1e-12);

  snes_host_clock_reset(&c, 0.0, kHz, 60.0);
  // Alpha is the position between two simulation frames: 0 a full period before the deadline, 1 at
  // it, and held at 1 from then on. With a deadline of about 0.0166 s, a time of 1.0 s would
  // otherwise give about 60.
  c.next_simulation = 1.0 / kHz;  // a frame became due one full period ahead
  EXPECT_DOUBLE_EQ(snes_host_clock_alpha(&c, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(snes_host_clock_alpha(&c, 1.0 / kHz), 1.0);
  EXPECT_DOUBLE_EQ(snes_host_clock_alpha(&c, 1.0), 1.0);
  // The next deadline is the earlier of the two. The presentation is still due at 0 from the
  // reset, while the simulation was moved a period ahead.
  EXPECT_DOUBLE_EQ(snes_host_clock_next_deadline(&c), 0.0);
}

// The fast-forward's cap: one frame a period of 1 / (rate x speed); late
// frames run at once without a backlog; no cap for a speed of 0.
TEST(HostClock, FastForwardCap) {
  // 60 frames a second at four times the speed is 240 frames a second. A rate or a speed of 0
  // gives a period of 0, which snes_host_turbo_due takes as no cap.
  EXPECT_DOUBLE_EQ(snes_host_turbo_period(60.0, 4), 1.0 / 240.0);
  EXPECT_EQ(snes_host_turbo_period(60.0, 0), 0.0);
  EXPECT_EQ(snes_host_turbo_period(0.0, 4), 0.0);
  // A quarter is exact in binary, so the due times below carry no rounding error.
  const double p = 0.25;
  double due = 0;
  struct Step {
    double now;
    bool runs;
    double due_after;
  } steps[] = {
      {10.0, true, 10.25},   // the first frame at once (behind from 0: one period after now)
      {10.1, false, 10.25},  // early: waits
      {10.25, true, 10.5},   // on time: one period on
      {10.6, true, 10.75},   // a little late: the phase kept
      {12.0, true, 12.25},   // far behind: no backlog
  };
  // The steps share `due`, so their order matters. At 10.6 the deadline 10.5 plus 0.25 is 10.75,
  // still ahead, and the phase holds. At 12.0 the deadline 10.75 plus 0.25 is 11.0, already past,
  // so the schedule starts again from now: 12.25.
  for (const Step& s : steps) {
    EXPECT_EQ(snes_host_turbo_due(&due, s.now, p), s.runs) << s.now;
    EXPECT_DOUBLE_EQ(due, s.due_after) << s.now;
  }
  double unused = 5;
  EXPECT_TRUE(snes_host_turbo_due(&unused, 1.0, 0));  // no cap
  // Without a cap the due time is neither read for the answer nor moved.
  EXPECT_EQ(unused, 5);
}

TEST(HostClock, FrameRateSettings) {
  EXPECT_TRUE(snes_host_valid_fps(144));
  EXPECT_TRUE(snes_host_valid_fps(0));
  EXPECT_FALSE(snes_host_valid_fps(100));
  // 100 is not an accepted setting, so the display's own rate decides: 75 is used as it is, 500 is
  // held to 360, and 0.5 is too low to use and becomes 60. An accepted setting such as 144 wins
  // over the display's 60.
  EXPECT_DOUBLE_EQ(snes_host_presentation_hz(100, 75.0), 75.0);
  EXPECT_DOUBLE_EQ(snes_host_presentation_hz(100, 500.0), 360.0);
  EXPECT_DOUBLE_EQ(snes_host_presentation_hz(100, 0.5), 60.0);
  EXPECT_DOUBLE_EQ(snes_host_presentation_hz(144, 60.0), 144.0);
}

// ---------------------------------------------------------------- scripts

class ScriptTest : public ScratchDirTest {
 protected:
  // The scratch directory has to be set up first, since Load writes its script by a relative name.
  // g_host outlives the fixture, so the game pointer and turbo are set afresh for each test.
  void SetUp() override {
    ScratchDirTest::SetUp();
    rundouble::Reset();
    g_host->game = &desc_;
    g_host->turbo = 0;
  }
  void TearDown() override {
    // The script's state is global and would otherwise run on into the next test. The game pointer
    // goes back to null because desc_ ends with the fixture.
    ScriptUnload();
    g_host->game = nullptr;
    ScratchDirTest::TearDown();
  }
  // Each call overwrites the same file and replaces the running script, so one test can load
  // several scripts in turn.
  void Load(const std::string& text) {
    WriteFile("s.txt", text);
    LoadScript("s.txt");
  }
  // Ticks like the loop: the script, then (unless it quit) one frame.
  std::vector<uint32_t> Run(int frames) {
    // One word per tick, and the tick on which the script quits is counted too, though the frame
    // counter does not move for it. A script that quits on its first tick therefore gives one
    // word, and a call made after the quit gives none.
    std::vector<uint32_t> out;
    for (int i = 0; i < frames && !g_script_quit; i++) {
      out.push_back(TickScript(*g_host));
      if (g_script_quit) break;
      snes_frame_counter++;
    }
    return out;
  }
  GameDescriptor desc_ = rundouble::TestDescriptor();
};

TEST_F(ScriptTest, WaitsAddUpAndPressHoldsItsFrames) {
  // 10 + 5 waits fill words 0 to 14, the press holds words 15 to 17, and word 18 is empty again.
  // The comment and the blank line take no frames.
  Load("wait 10\nwait 5  # comment\n\npress a 3\n");
  std::vector<uint32_t> f = Run(20);
  for (int i = 0; i < 15; i++) EXPECT_EQ(f[i], 0u) << i;
  EXPECT_EQ(f[15], 0x100u);
  EXPECT_EQ(f[16], 0x100u);
  EXPECT_EQ(f[17], 0x100u);
  EXPECT_EQ(f[18], 0u);
}

TEST_F(ScriptTest, ButtonMasks) {
  // A player has 12 bits, and player 2's stand 12 higher: start is 0x8, so p2:start is 0x8000.
  // Plus, comma and bar all join names, as in 0x400 | 0x800 | 0x4 = 0xC04. An unknown name, an
  // unknown player or an empty piece in the middle makes the whole mask 0, while a trailing plus
  // is let pass. Names are matched in lower case only.
  struct Case {
    const char* text;
    uint32_t mask;
  } cases[] = {
      {"a", 0x100},       {"p1:b", 0x1},          {"p2:start", 0x8000},  {"a+b", 0x101},
      {"l,r|select", 0xC04}, {"p2:a+p2:b", 0x101000}, {"a++b", 0},        {"a+", 0x100},
      {"A", 0},           {"p3:a", 0},            {"up+down+left+right", 0xF0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseButtonMask(c.text), c.mask) << c.text;
  // The valid "a" in front does not save the mask: one bad piece voids all of it.
  EXPECT_EQ(ParseButtonMask("a+abcdefghijklmnopqrstuvwxyz012345"), 0u);  // a 32-character piece
}

TEST_F(ScriptTest, PlayerTwoPressMarksThePlayer) {
  Load("press p2:start 1\n");
  // The mark is already there after loading, before the press has run on any tick.
  EXPECT_EQ(g_script_controllers, 2u);
  EXPECT_EQ(Run(1)[0], 0x8000u);
}

TEST_F(ScriptTest, PokesWriteWorkRam) {
  // Addresses and bytes are hexadecimal in either case, and pairs of digits go to consecutive
  // addresses: "abcd" at 100 puts 0xAB at 0x100 and 0xCD at 0x101.
  Load("poke 100 ABC\npoke 100 abcd\npokefor 200 01 3\npoke 1FFFF 0102\npoke 20000 01\n");
  Run(1);
  EXPECT_EQ(g_ram[0x100], 0xAB);
  EXPECT_EQ(g_ram[0x101], 0xCD);
  int writes = 0;
  for (int i = 0; i < 10; i++) {
    // Clearing the byte before each tick tells a new write from one left standing. The script
    // writes 01, so adding the byte up counts the frames with a write.
    g_ram[0x200] = 0;
    Run(1);
    writes += g_ram[0x200];
  }
  EXPECT_EQ(writes, 3) << "pokefor 3 writes on three frames";
  EXPECT_EQ(g_ram[0x1FFFF], 0) << "bytes past the end of work RAM are dropped";
}

TEST_F(ScriptTest, ForcePokeHoldsTheByte) {
  Load("forcepoke 10AD 03\nwait 100\n");
  // The forced poke has to be in force before the loop starts. The long wait behind it keeps the
  // script from ending meanwhile.
  Run(2);
  for (int i = 0; i < 5; i++) {
    g_ram[0x10AD] = 0x77;  // the game writes something else
    // The byte is restored by this call alone, without a tick. The tick that follows must leave it
    // at 3 as well.
    ScriptApplyForcedPokes();
    EXPECT_EQ(g_ram[0x10AD], 3);
    TickScript(*g_host);
    EXPECT_EQ(g_ram[0x10AD], 3);
  }
}

TEST_F(ScriptTest, UntilPassesAtOnceOrTimesOut) {
  g_ram[0x10AD] = 1;
  Load("until 10AD == 1\npress b 1\n");
  // The condition is checked and the press started within the same tick, so the first word already
  // has the button.
  std::vector<uint32_t> f = Run(1);
  EXPECT_EQ(f[0], 0x1u) << "a met condition takes no frame of its own";
  EXPECT_FALSE(g_script_failed);

  g_ram[0x10AD] = 0;
  // The trailing 5 is the limit in frames. Running out of it sets both the failed and the quit
  // flag, which is what ends Run short of its ten frames.
  Load("until 10AD != 0 5\n");
  testing::internal::CaptureStderr();
  f = Run(10);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(f.size(), 6u) << "five frames wait, the sixth check times out";
  EXPECT_TRUE(g_script_failed);
  EXPECT_TRUE(g_script_quit);
  EXPECT_NE(err.find("until 010AD timed out after 5 frames"), std::string::npos) << err;
}

TEST_F(ScriptTest, Until16ReadsAWordAndChecksTheEnd) {
  g_ram[0x300] = 0x34;
  g_ram[0x301] = 0x12;
  g_ram[0x1FFFF] = 1;
  testing::internal::CaptureStderr();
  // The word is read low byte first: 0x34 at 300 and 0x12 at 301 make 1234. At 1FFFF a word would
  // need a byte past the end of work RAM, so until16 is refused there while the one-byte until is
  // taken. A refused line is reported at load and dropped, and the rest of the script still runs.
  Load("until16 1FFFF == 1\nuntil 1FFFF == 1 1\nuntil16 300 == 1234\nuntil 300 >= 1\nquit\n");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("script: bad until16 line: until16 1FFFF == 1"), std::string::npos) << err;
  EXPECT_NE(err.find("script: bad until line: until 300 >= 1"), std::string::npos) << err;
  std::vector<uint32_t> f = Run(5);
  EXPECT_TRUE(g_script_quit);
  EXPECT_FALSE(g_script_failed) << "until 1FFFF is accepted";
  EXPECT_EQ(f.size(), 1u) << "every condition already holds";
}

// Addresses near the top of the 32-bit range and waits near the top of the
// int range: the lines that once read outside work RAM or overflowed.
TEST_F(ScriptTest, WrappingAddressesAndHugeWaitsAreSafe) {
  // The high addresses are picked for 32-bit wrapping: FFFFFFFF + 1 and FFFFFFFE + 2 are both 0,
  // so a check on the end address alone would let them through. 20000 is simply the first address
  // past work RAM.
  struct Case {
    const char* text;
    const char* message;  // expected on stderr, or "" for none
  } cases[] = {
      {"until FFFFFFFF == 01\n", "script: bad until line: until FFFFFFFF == 01"},
      {"until16 FFFFFFFF == 0001\n", "script: bad until16 line: until16 FFFFFFFF == 0001"},
      {"until16 FFFFFFFE == 0001\n", "script: bad until16 line"},
      {"until 20000 == 01\n", "script: bad until line"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    Load(c.text);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.message), std::string::npos) << c.text << err;
    Run(3);  // nothing left to read outside work RAM
    // A bad until line costs only that line. This differs from a bad turbo line, which fails the
    // whole script.
    EXPECT_FALSE(g_script_failed) << c.text;
  }

  // 2147483647 is the largest int, so adding the wait of 1 has to stop at that value. A wrapped
  // sum would be negative and let the press run at once.
  Load("wait 2147483647\nwait 1\npress a\n");
  std::vector<uint32_t> f = Run(5);
  EXPECT_EQ(f, std::vector<uint32_t>(5, 0u)) << "the saturated wait holds the press back";
  // The first count is too large even for 64 bits. Neither it nor the negative wait after it may
  // bring the press into the first five frames.
  Load("wait 99999999999999999999\nwait -5\npress a\n");
  EXPECT_EQ(Run(5), std::vector<uint32_t>(5, 0u));
}

// A count beyond the int range is the largest count, whatever came before
// it: once a wait of 5 plus a saturated wait wrapped to a negative wait and
// the press ran at once, and a huge press or until count became -1.
TEST_F(ScriptTest, CountsBeyondTheIntRangeAreTheLargest) {
  struct Case {
    const char* text;
    std::vector<uint32_t> frames;  // the words of the first five frames
    int pokes;                     // frames on which work RAM 0x200 was written
  } cases[] = {
      {"wait 5\nwait 99999999999999999999\npress a\n", std::vector<uint32_t>(5, 0u), 0},
      {"wait 99999999999999999999\nwait 5\npress a\n", std::vector<uint32_t>(5, 0u), 0},
      {"wait 2147483647\nwait 99999999999999999999\npress a\n", std::vector<uint32_t>(5, 0u), 0},
      {"press a 99999999999999999999\n", std::vector<uint32_t>(5, 0x100u), 0},
      {"until 10AD == 1 99999999999999999999\npress a\n", std::vector<uint32_t>(5, 0u), 0},
      {"pokefor 200 01 99999999999999999999\n", std::vector<uint32_t>(5, 0u), 5},
  };
  // The ticks are spelled out here instead of calling Run, because the byte at 0x200 must be
  // cleared before each one for the pokes to be counted.
  for (const Case& c : cases) {
    // At 0 the condition "10AD == 1" stays unmet, so that case depends on its huge limit alone:
    // with a limit of -1 it could time out, and the quit flag below would show it.
    g_ram[0x10AD] = 0;
    Load(c.text);
    int pokes = 0;
    std::vector<uint32_t> f;
    for (int i = 0; i < 5 && !g_script_quit; i++) {
      g_ram[0x200] = 0;
      f.push_back(TickScript(*g_host));
      pokes += g_ram[0x200];
      snes_frame_counter++;
    }
    EXPECT_EQ(f, c.frames) << c.text;
    EXPECT_EQ(pokes, c.pokes) << c.text;
    EXPECT_FALSE(g_script_quit) << c.text;
    EXPECT_FALSE(g_script_failed) << c.text;
  }
}

TEST_F(ScriptTest, TheSharedBadScriptsLoadSafely) {
  const hosttest::fs::path dir = hosttest::fs::path(CYCLOVANE_SHARED_DIR) / "testdata/bad-inputs";
  // The shared material may be absent from a checkout; the test is then skipped and does not fail.
  if (!hosttest::fs::is_directory(dir)) GTEST_SKIP() << "no shared test material at " << dir;
  for (const char* name : {"input_script_until_wrap.txt", "input_script_until16_wrap.txt",
                           "input_script_wait_overflow.txt"}) {
    testing::internal::CaptureStderr();
    // These files lie outside the scratch directory, so they are loaded by path and not through
    // Load. Their messages are captured and dropped, since only the outcome of the run counts
    // here.
    LoadScript((dir / name).c_str());
    testing::internal::GetCapturedStderr();
    Run(3);
    EXPECT_FALSE(g_script_failed) << name;
  }
}

TEST_F(ScriptTest, TextInMemoryReadsLikeAFile) {
  // There is no line break after "quit": the last line must count even when the text ends without
  // one.
  const std::string text = "wait 2\npress a 1\nquit";
  LoadScriptText(text.data(), text.size(), "memory");
  std::vector<uint32_t> f = Run(10);
  // Words 0 and 1 are the wait, word 2 the press, word 3 the release, and the quit comes on the
  // fifth tick.
  ASSERT_EQ(f.size(), 5u) << "two frames of wait, the press, then the quit a frame later";
  EXPECT_EQ(f[2], 0x100u);
  EXPECT_TRUE(g_script_quit);
}

TEST_F(ScriptTest, QuitAfterAPress) {
  Load("press a 1\nquit\n");
  std::vector<uint32_t> f = Run(10);
  // A press is followed by a frame with the button up before the next command runs. So the words
  // are the press, the release and the tick of the quit.
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0], 0x100u);
  EXPECT_EQ(f[1], 0u);
  EXPECT_TRUE(g_script_quit);
  EXPECT_FALSE(g_script_failed);
}

TEST_F(ScriptTest, BadTurboFailsAtOnceAndUnknownCommandsAreSkipped) {
  testing::internal::CaptureStderr();
  // No tick is run: both messages and both flags come from loading alone. The unknown command only
  // costs its own line, or the turbo line after it would not have been reached.
  Load("jump 3\nturbo maybe\n");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("script: unknown command 'jump'"), std::string::npos);
  EXPECT_TRUE(g_script_failed);
  EXPECT_TRUE(g_script_quit);
}

TEST_F(ScriptTest, TurboLoadstateResetAndDump) {
  Load("turbo on\nloadstate 19\nreset\ndump here\nturbo off\n");
  testing::internal::CaptureStderr();
  Run(6);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(rundouble::g_record.slot_calls.size(), 1u);
  EXPECT_EQ(rundouble::g_record.slot_calls[0], "load 3") << "the low four bits of the slot";
  EXPECT_EQ(rundouble::g_record.resets, 1);
  EXPECT_NE(err.find("turbo on"), std::string::npos);
  EXPECT_NE(err.find("dump here ok"), std::string::npos) << err;
  // The dump's name from the script becomes the start of the file name, and the file lands in the
  // current directory.
  EXPECT_TRUE(hosttest::fs::exists("here.wram.bin"));
  EXPECT_EQ(g_host->turbo, 0);
}

// ---------------------------------------------------------------- commands and gestures

class CommandTest : public ::testing::Test {
 protected:
  // HandleCommand works on the global g_host and g_config, so whatever an earlier test left has to
  // be cleared. Held buttons collect in input_state and would show up in the next test's pad word.
  void SetUp() override {
    rundouble::Reset();
    ConfigSetDefaults();
    desc_ = rundouble::TestDescriptor();
    g_host->game = &desc_;
    g_host->paused = g_host->turbo = g_host->volume_changed = g_host->open_launcher_hotkey = 0;
    g_host->input.input_state = 0;
  }
  // desc_ ends with the fixture, so the global must not keep pointing at it.
  void TearDown() override { g_host->game = nullptr; }
  GameDescriptor desc_;
};

TEST_F(CommandTest, VolumeStepsClampAndSetTheGain) {
  // The start values lie within one step of the ends, so that the step would overshoot and must
  // stop at 100 and at 0. The gain is the volume scaled from 100 to 128 and rounded down: 50 gives
  // 64, and 1 gives 1.28, so 1.
  g_config.volume = 98;
  HandleCommand(*g_host, kCmdVolumeUp, true);
  EXPECT_EQ(g_config.volume, 100);
  EXPECT_EQ(g_sdl_audio_mixer_volume, 128);
  EXPECT_TRUE(g_host->volume_changed);
  g_config.volume = 3;
  HandleCommand(*g_host, kCmdVolumeDown, true);
  EXPECT_EQ(g_config.volume, 0);
  EXPECT_EQ(g_sdl_audio_mixer_volume, 0);
  HandleCommand(*g_host, kCmdVolumeUp, false);  // releases do nothing
  EXPECT_EQ(g_config.volume, 0);
  EXPECT_EQ(HostAudioGainForVolume(50), 64);
  EXPECT_EQ(HostAudioGainForVolume(1), 1);
}

TEST_F(CommandTest, PadButtonsSlotsPauseTurboAndLauncher) {
  HandleCommand(*g_host, kCmdP1First + 7, true);  // B
  HandleCommand(*g_host, kCmdP2First + 6, true);  // player 2 A
  // The pad commands come in a fixed button order, not in the order of the bits: number 7 is B at
  // bit 0 and number 6 is A at bit 8. Player 2's word starts 12 bits up, and a release clears only
  // its own bit.
  EXPECT_EQ(g_host->input.input_state, 0x1u | (0x100u << 12));
  HandleCommand(*g_host, kCmdP1First + 7, false);
  EXPECT_EQ(g_host->input.input_state, 0x100u << 12);

  testing::internal::CaptureStdout();
  HandleCommand(*g_host, kCmdLoadFirst + 3, true);
  HandleCommand(*g_host, kCmdLoadFirst + 3, false);
  HandleCommand(*g_host, kCmdSaveFirst + 1, true);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Loading slot 3"), std::string::npos);
  // Three slot commands were sent but two calls recorded: the release of the load key does
  // nothing.
  ASSERT_EQ(rundouble::g_record.slot_calls.size(), 2u);
  EXPECT_EQ(rundouble::g_record.slot_calls[1], "save 1");

  HandleCommand(*g_host, kCmdPause, true);
  EXPECT_EQ(g_host->paused, 1);
  // Both pause commands switch the one paused flag, so either of them ends a pause that the other
  // began. Turbo differs: it lasts only while its key is held.
  HandleCommand(*g_host, kCmdPauseDimmed, true);
  EXPECT_EQ(g_host->paused, 0);
  HandleCommand(*g_host, kCmdTurbo, true);
  EXPECT_EQ(g_host->turbo, 1);
  HandleCommand(*g_host, kCmdTurbo, false);
  EXPECT_EQ(g_host->turbo, 0);

  HandleCommand(*g_host, kCmdOpenLauncher, true);
  EXPECT_EQ(g_host->open_launcher_hotkey, 1);
  g_host->open_launcher_hotkey = 0;
  // g_host->game points at desc_, so the change takes effect at once. A game without the in-game
  // launcher ignores the hotkey.
  desc_.ingame_launcher = 0;
  HandleCommand(*g_host, kCmdOpenLauncher, true);
  EXPECT_EQ(g_host->open_launcher_hotkey, 0);
  HandleCommand(*g_host, kCmdReset, true);
  EXPECT_EQ(rundouble::g_record.resets, 1);
  HandleCommand(*g_host, 999, true);  // ignored
}

// What the player sees after a hotkey: the on-screen display says it, with
// slots numbered from 1 as the save-state browser numbers them.
TEST_F(CommandTest, HotkeysSayWhatHappenedOnScreen) {
  // Compares pictures, not strings: it copies what the display shows, clears it, pushes the
  // expected text and compares the pixels. The first copy must be taken before the reset, since
  // the image belongs to the display. Afterwards the display holds the expected text, so each case
  // has to start with a reset of its own.
  auto shown = [](const char* text) {
    const uint32_t* px;
    int w, h;
    if (!snes_osd_image(&px, &w, &h)) return std::vector<uint32_t>{};
    std::vector<uint32_t> now(px, px + size_t(w) * h);
    snes_osd_reset();
    snes_osd_push(text, 2000);
    snes_osd_image(&px, &w, &h);
    std::vector<uint32_t> expected(px, px + size_t(w) * h);
    return now == expected ? now : std::vector<uint32_t>{};
  };
  // Commands count slots from 0 and the screen from 1, so kCmdLoadFirst + 2 is slot 3. An empty
  // slot gets a message of its own; other failures are quoted after "did not load".
  const struct {
    uint32_t command;
    const char* failure;  // of the slot load, "" for none
    const char* text;
  } cases[] = {
      {kCmdSaveFirst + 0, "", "Slot 1 saved"},
      {kCmdLoadFirst + 0, "", "Slot 1 loaded"},
      {kCmdLoadFirst + 2, "cut short at byte 812", "Slot 3 did not load: cut short at byte 812"},
      {kCmdLoadFirst + 1, "not a save state", "Slot 2 did not load: not a save state"},
      {kCmdLoadFirst + 4, "nothing saved there", "Slot 5 empty"},
      {kCmdToggleRenderer, "", "Renderer: layered (new)"},
      {kCmdToggleRenderer, "", "Renderer: per-pixel (old)"},
      {kCmdReset, "", "Console reset"},
      {kCmdToggleWidescreen, "", "No widescreen picture for this game"},
  };
  // The two renderer cases depend on this start and on their order: the first toggle goes from
  // per-pixel to layered, the second goes back.
  g_host->frame.ppu_render_flags = 0;
  testing::internal::CaptureStdout();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    snes_osd_reset();
    // Set again for each case, also to "", so that one case's failure does not reach the next slot
    // load.
    rundouble::g_load_failure = c.failure;
    HandleCommand(*g_host, c.command, true);
    EXPECT_FALSE(shown(c.text).empty()) << "the display does not show \"" << c.text << "\"";
  }
  // A screenshot on the SDL renderer says how to get one.
  testing::internal::CaptureStderr();
  g_config.output_method = 0;
  snes_osd_reset();
  HandleCommand(*g_host, kCmdScreenshot, true);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Screenshots require OutputMethod = OpenGL"), std::string::npos);
  EXPECT_FALSE(shown("Screenshots need OutputMethod = OpenGL in config.ini").empty());
  // The terminal numbers the slots as the screen does.
  const std::string out = testing::internal::GetCapturedStdout();
  for (const char* line : {"[osd] Slot 1 saved\n", "[osd] Slot 3 did not load: cut short at byte 812\n",
                           "[osd] Slot 5 empty\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  // Pausing shows the PAUSED badge in the status line.
  snes_osd_reset();
  snes_osd_set_paused(1);
  const uint32_t* px;
  int w, h;
  ASSERT_EQ(snes_osd_image(&px, &w, &h), 1);
  // Each character is 16 pixels wide and the panel adds 8, so the six letters of PAUSED make 104.
  // With TURBO and two spaces it is 13 characters, or 216.
  EXPECT_EQ(w, 16 * 6 + 8);
  snes_osd_set_turbo(1);
  snes_osd_image(&px, &w, &h);
  EXPECT_EQ(w, 16 * 13 + 8) << "TURBO  PAUSED";
  snes_osd_reset();
}

// A key of a player's keybinds.ini that is also a hotkey's key (with the
// modifiers held) reaches only the hotkey: the pad word leaves it out.
TEST_F(CommandTest, KeysOfHotkeysStayOutOfThePadWord) {
  g_config.source_p1 = 1;
  // All of player 1's keys are unbound first, so only the three set below can put bits into the
  // word.
  for (int i = 0; i < keybinds_button_count(); i++) keybinds_set_button(1, i, 0);
  keybinds_set_button(1, 0, SDL_SCANCODE_X);  // a
  keybinds_set_button(1, 1, SDL_SCANCODE_Z);  // b
  keybinds_set_button(1, 7, SDL_SCANCODE_RSHIFT);  // select
  auto word = [](std::initializer_list<SDL_Scancode> held) {
    // Bytes and not a std::vector<bool>, which packs its values into bits and has no array of bool
    // to hand over.
    std::vector<uint8_t> keys(SDL_SCANCODE_COUNT, 0);
    for (SDL_Scancode k : held) keys[k] = 1;
    return HostKeyboardWord(reinterpret_cast<const bool*>(keys.data()));
  };
  constexpr uint32_t kA = 1u << 8, kB = 1u << 0, kSelect = 1u << 2;
  KeyMap_Clear();
  KeyMap_InstallDefaults();
  EXPECT_EQ(word({SDL_SCANCODE_X, SDL_SCANCODE_Z}), kA | kB) << "the default hotkeys leave the pad keys alone";

  char spec[] = "x";
  KeyMap_Clear();
  KeyMap_ParseValue(KeyNameIndex("Turbo"), spec);
  // Only X is taken by the hotkey, so A drops out while Z still gives B.
  EXPECT_EQ(word({SDL_SCANCODE_X, SDL_SCANCODE_Z}), kB);

  char shifted[] = "Shift+x";
  KeyMap_Clear();
  KeyMap_ParseValue(KeyNameIndex("Screenshot"), shifted);
  EXPECT_EQ(word({SDL_SCANCODE_X}), kA);
  // X alone lacks the modifier and stays a pad key. With Shift held X belongs to the hotkey, but
  // the Shift key itself is only the modifier and still reaches the pad as Select.
  EXPECT_EQ(word({SDL_SCANCODE_X, SDL_SCANCODE_RSHIFT}), kSelect) << "Shift+X is the screenshot's";
  // The key map and the bindings are global, so both go back to their defaults for the tests that
  // follow.
  KeyMap_Clear();
  KeyMap_InstallDefaults();
  keybinds_reset_player(1);
}

// Over the save-state browser a message stands under its title bar, and
// wraps inside the picture.
// A standing 256 x 224 picture of one colour, presented into `pixels`
// through a stand-in renderer while it lives.
class StandingPicture {
 public:
  // The whole set of renderer functions is saved before two of them are replaced, and the
  // destructor puts it back. The display is cleared on both sides so that no message passes into
  // or out of the picture's life.
  explicit StandingPicture(uint32_t colour) : saved_(g_host->renderer_funcs) {
    HostFrame& hf = g_host->frame;
    hf.frozen_w = 256;
    hf.frozen_h = 224;
    std::fill(hf.frozen_frame, hf.frozen_frame + 256 * 224, colour);
    g_host->renderer_funcs.BeginDraw = Begin;
    g_host->renderer_funcs.EndDraw = [] {};
    snes_osd_reset();
  }
  ~StandingPicture() {
    snes_osd_reset();
    g_host->renderer_funcs = saved_;
  }
  // Static because Begin is called through a plain function pointer and has no object to write to.
  // Only one picture should therefore live at a time, and the pixels last until the next draw.
  static std::vector<uint32_t> pixels;

 private:
  static void Begin(int w, int h, uint32_t** out, int* pitch) {
    // The buffer takes the size that was asked for, so its length also tells how large the
    // presented picture was. The pitch is in bytes, four for each pixel.
    pixels.assign(size_t(w) * h, 0);
    *out = pixels.data();
    *pitch = w * 4;
  }
  RendererFuncs saved_;
};
std::vector<uint32_t> StandingPicture::pixels;

TEST_F(CommandTest, MessagesOverTheBrowserLeaveItsTitleBar) {
  const StandingPicture picture(0xFF000000u);
  snes_osd_push("Slot 3 did not load: cut short at byte 812", 4000);
  // The pad word 0x804 is Select (0x4) held with R (0x800), which opens the browser.
  snes_savestate_menu_poll_open(0x804);
  ASSERT_TRUE(snes_savestate_menu_is_open());
  PresentFrozenWithOverlay(*g_host);
  // Closed before the checks on the picture, so that a failed ASSERT does not leave the browser
  // open for later tests. The pixels stay readable, since they are a copy in StandingPicture.
  snes_savestate_menu_close();
  const std::vector<uint32_t>& px = StandingPicture::pixels;
  ASSERT_EQ(px.size(), size_t(512) * 448);
  // Asked for the presented height of 448, not the 224 lines of the standing picture, because the
  // rows counted below are those of the presented one.
  const int bar = snes_savestate_menu_title_height(448);
  int above = 0, below = 0, right = 0;
  for (int y = 0; y < 448; y++)
    for (int x = 0; x < 512; x++)
      if (px[size_t(y) * 512 + x] == 0xFF202020u) {  // the message panel's ground
        (y < bar ? above : below)++;
        right = std::max(right, x);
      }
  EXPECT_EQ(above, 0) << "the message covers the browser's title";
  EXPECT_GT(below, 0) << "the message is not shown";
  EXPECT_LT(right, 512 - 2) << "the message runs off the picture";
}

// Pause (dimmed) pauses as Pause does, and the standing picture is dimmed;
// Pause leaves it as it was.
TEST_F(CommandTest, PauseDimmedDimsTheStandingPicture) {
  const StandingPicture picture(0xFFF0E0C0u);
  // Dimming halves each colour and leaves the alpha: F0, E0, C0 become 78, 70, 60. The rows run in
  // order, and a pixel of 0 marks the second press, which only ends the pause. The last row then
  // shows that a plain pause does not keep the dimming.
  const struct {
    uint32_t command;
    uint32_t pixel;  // far from the PAUSED badge
  } cases[] = {{kCmdPauseDimmed, 0xFF787060u}, {kCmdPauseDimmed, 0}, {kCmdPause, 0xFFF0E0C0u}};
  for (const auto& c : cases) {
    HandleCommand(*g_host, c.command, true);
    if (!c.pixel) {
      EXPECT_EQ(g_host->paused, 0) << "pressed again: running";
      continue;
    }
    EXPECT_EQ(g_host->paused, 1);
    PresentFrozenWithOverlay(*g_host);
    ASSERT_EQ(StandingPicture::pixels.size(), size_t(512) * 448);
    EXPECT_EQ(StandingPicture::pixels[size_t(300) * 512 + 300], c.pixel) << c.command;
  }
  // The last case leaves the host paused, and g_host is shared with the later tests.
  g_host->paused = g_host->pause_dimmed = 0;
}

TEST(PadGesture, ParseAndConfigure) {
  PadGesture g;
  uint32_t pad;
  // A gesture can mix two kinds of button. Select is part of the SNES pad word and goes into
  // `buttons`, while R3 has no SNES counterpart and goes into the separate pad mask. Case and the
  // spaces around the plus do not matter.
  EXPECT_EQ(PadGestureParse("Select + R3", &g, &pad, "rewind", "RewindGesture"), 2);
  EXPECT_EQ(g.buttons, 0x4);
  EXPECT_EQ(pad, 1u << 8);
  testing::internal::CaptureStderr();
  EXPECT_EQ(PadGestureParse("select+foo", &g, &pad, "rewind", "RewindGesture"), -1);
  // One button alone would fire in ordinary play, so "Start" is refused and the default gesture is
  // used in its place. The word "none", in any case, turns the gesture off instead.
  PadGestureConfigure(&g, "Start", "Select+R3", "rewind", "RewindGesture");
  EXPECT_EQ(g.buttons, 0x4);
  EXPECT_EQ(g.pad_buttons, 1u << 8);
  EXPECT_TRUE(g.configured);
  PadGestureConfigure(&g, "NoNe", "Select+R3", "rewind", "RewindGesture");
  EXPECT_FALSE(g.configured);
  // "back" is another name for select, and a gesture may have more than two buttons.
  PadGestureConfigure(&g, "l+back+start", "Select+L3", "launcher", "LauncherGesture");
  EXPECT_EQ(g.buttons, 0x400 | 0x4 | 0x8);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[rewind] unknown button \"foo\" in [Controller] RewindGesture"), std::string::npos);
  EXPECT_NE(err.find("[rewind] \"start\" is not a usable gesture; using select+r3"), std::string::npos);
  EXPECT_NE(err.find("[rewind] pad gesture disabled ([Controller] RewindGesture = none)"), std::string::npos);
}

TEST(PadGesture, FiresOncePerCompletion) {
  PadGesture g;
  testing::internal::CaptureStderr();
  // An empty setting takes the default gesture, here Select with R3.
  PadGestureConfigure(&g, "", "Select+R3", "rewind", "RewindGesture");
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(PadGestureFired(&g, 0x4, 0));
  EXPECT_TRUE(PadGestureFired(&g, 0x4, 1u << 8));
  // The extra A button does not break the gesture: only its own buttons are looked at. Letting go
  // of one of them, as on the next line, is what allows it to fire again.
  EXPECT_FALSE(PadGestureFired(&g, 0x4 | 0x100, 1u << 8)) << "held on: no second firing";
  EXPECT_FALSE(PadGestureFired(&g, 0x0, 1u << 8));
  EXPECT_TRUE(PadGestureFired(&g, 0x4, 1u << 8)) << "broken and completed again";
}

// ---------------------------------------------------------------- gamepads

TEST(GamepadInput, StickOctantsAndDeadZone) {
  // A positive y is down, as SDL reports it. The directions are the d-pad bits of the pad word:
  // 0x10 up, 0x20 down, 0x40 left, 0x80 right. A diagonal sets two of them, 0x80 | 0x20 = 0xA0.
  EXPECT_EQ(StickDirections(30000, 0, 3277), 0x80);
  EXPECT_EQ(StickDirections(0, 30000, 3277), 0x20);
  EXPECT_EQ(StickDirections(0, -30000, 3277), 0x10);
  EXPECT_EQ(StickDirections(-30000, 0, 3277), 0x40);
  EXPECT_EQ(StickDirections(20000, 20000, 3277), 0xA0);
  EXPECT_EQ(StickDirections(-20000, -20000, 3277), 0x50);
  EXPECT_EQ(StickDirections(2000, 2000, 3277), 0);
}

class GamepadTest : public ::testing::Test {
 protected:
  // The button map is cleared before the defaults go in, so a mapping that one test adds does not
  // reach the next. SDL uses 0 for no joystick, so slot 0 gets another number to count as
  // connected.
  void SetUp() override {
    ConfigSetDefaults();
    GamepadMap_Clear();
    GamepadMap_InstallDefaults();
    HostInputResetSlots(g_host->input, false);
    g_host->input.gamepad[0].joystick_id = 7;
    g_host->overlay_modal = 0;
    g_host->turbo = 0;
  }
  void TearDown() override { HostInputResetSlots(g_host->input, false); }
};

TEST_F(GamepadTest, ButtonsReachThePadWordOncePerEdge) {
  HandleGamepadInput(*g_host, 0, SDL_GAMEPAD_BUTTON_SOUTH, true);
  EXPECT_EQ(g_host->input.pad_buttons, 0x1u) << "south is SNES B";
  HandleGamepadInput(*g_host, 0, SDL_GAMEPAD_BUTTON_SOUTH, true);  // a second press of a held button changes nothing
  HandleGamepadInput(*g_host, 0, SDL_GAMEPAD_BUTTON_DPAD_UP, true);
  EXPECT_EQ(g_host->input.pad_buttons, 0x11u);
  HandleGamepadInput(*g_host, 0, SDL_GAMEPAD_BUTTON_SOUTH, false);
  // One release is enough after two presses: the word holds a bit for each button and does not
  // count presses.
  EXPECT_EQ(g_host->input.pad_buttons, 0x10u);
  g_host->input.gamepad[1].joystick_id = 8;
  // Players are numbered from 0, so 1 is the second player, whose Start bit 0x8 lands at 0x8000.
  g_host->input.gamepad[1].player = 1;
  HandleGamepadInput(*g_host, 1, SDL_GAMEPAD_BUTTON_START, true);
  EXPECT_EQ(g_host->input.pad_buttons, 0x10u | (0x8u << 12));
}

TEST_F(GamepadTest, TriggersHaveHysteresis) {
  GamepadMap_Add(15, 0, kCmdTurbo);  // left trigger: turbo
  // The trigger goes on somewhere between 14000 and 16000, but off only between 13000 and 11999.
  // The gap keeps a trigger that trembles around one point from switching turbo back and forth, so
  // 13000 is still on after 16000.
  HandleGamepadAxisInput(*g_host, 0, 4, 14000);
  EXPECT_EQ(g_host->turbo, 0);
  HandleGamepadAxisInput(*g_host, 0, 4, 16000);
  EXPECT_EQ(g_host->turbo, 1);
  HandleGamepadAxisInput(*g_host, 0, 4, 13000);
  EXPECT_EQ(g_host->turbo, 1);
  HandleGamepadAxisInput(*g_host, 0, 4, 11999);
  EXPECT_EQ(g_host->turbo, 0);
  // Hotkeys from the pad are ignored while an overlay is open.
  g_host->overlay_modal = 1;
  // 20000 is well past the point where the trigger goes on, so turbo can only stay off because of
  // the open overlay.
  HandleGamepadAxisInput(*g_host, 0, 4, 20000);
  EXPECT_EQ(g_host->turbo, 0);
  g_host->overlay_modal = 0;
}

// ---------------------------------------------------------------- audio blocks

class AudioBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rundouble::Reset();
    // The global machine is kept and put back in TearDown, since the audio code reads its sound
    // through g_snes. At the rate of 32040 set below, a block is 534 frames of four bytes, 2136
    // bytes.
    old_ = g_snes;
    g_snes = rundouble::FakeMachine();
    HostAudioConfigureBlock(32040);
    HostAudioSetVolume(100);
  }
  void TearDown() override {
    g_snes = old_;
    HostAudioClose();
  }
  Snes* old_ = nullptr;
};

TEST_F(AudioBlockTest, BlockSizesFollowTheRate) {
  // A block is the rate divided by 60 and rounded down, not divided by the exact frame rate: 32040
  // / 60 is 534, where 60.0988 would give 533. 32000 / 60 is 533.3, so 533.
  EXPECT_EQ(HostAudioFramesPerBlock(32040), 534);
  EXPECT_EQ(HostAudioFramesPerBlock(32000), 533);
  EXPECT_EQ(HostAudioFramesPerBlock(44100), 735);
  EXPECT_EQ(HostAudioFramesPerBlock(48000), 800);
}

TEST_F(AudioBlockTest, PrimingSilenceThenRenderThenDry) {
  std::vector<uint8_t> out(2136 * 4);
  // The number 2136 has two meanings in this test: as ring_frames it is the four blocks of 534
  // frames needed before sound starts, and as a request it is the bytes of one block. 2135 frames
  // is one too few, so the block is silence and nothing is rendered.
  rundouble::g_record.ring_frames = 2135;
  HostAudioProduce(out.data(), 2136);  // one block
  EXPECT_EQ(rundouble::g_record.render_calls, 0);
  EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 2136, [](uint8_t b) { return b == 0; }));
  EXPECT_FALSE(HostAudioPrimed());
  rundouble::g_record.ring_frames = 2136;
  HostAudioProduce(out.data(), 2136);
  EXPECT_EQ(rundouble::g_record.render_calls, 1);
  EXPECT_TRUE(HostAudioPrimed());
  int16_t s;
  // Offset 2 is the second 16-bit sample, the other channel of the first stereo frame. memcpy
  // reads it without treating the byte buffer as an int16_t array.
  memcpy(&s, out.data() + 2, 2);
  EXPECT_EQ(s, 7) << "gain 128 copies the rendered samples unchanged";
  rundouble::g_record.ring_frames = 3;  // ran dry in that render
  HostAudioProduce(out.data(), 2136);
  EXPECT_FALSE(HostAudioPrimed());
  // A reset drops the pending block and primes again.
  rundouble::g_record.ring_frames = 5000;
  // Only 100 bytes of the block are taken, so 2036 are still pending when the reset comes.
  HostAudioProduce(out.data(), 100);
  EXPECT_TRUE(HostAudioPrimed());
  HostAudioReset();
  EXPECT_FALSE(HostAudioPrimed());
}

TEST_F(AudioBlockTest, LargeRequestSpansBlocks) {
  rundouble::g_record.ring_frames = 5000;
  std::vector<uint8_t> out(8192);
  HostAudioProduce(out.data(), 1000);  // first block, 1136 bytes of it left
  EXPECT_EQ(rundouble::g_record.render_calls, 1);
  // 4100 bytes are the 1136 left over, a whole block of 2136 and 828 of the next. That takes two
  // more renders, three in all.
  HostAudioProduce(out.data(), 4100);  // the rest, one whole block and part of a third
  EXPECT_EQ(rundouble::g_record.render_calls, 3);
}

TEST_F(AudioBlockTest, VolumeZeroIsSilence) {
  rundouble::g_record.ring_frames = 5000;
  HostAudioSetVolume(0);
  // The buffer starts as 0x55 to show that the silence is written and not just left there. With
  // 5000 frames in the ring the path is past its priming, so the zeros come from the volume.
  std::vector<uint8_t> out(2136, 0x55);
  HostAudioProduce(out.data(), int(out.size()));
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0; }));
}

// ---------------------------------------------------------------- diagnostic switches

// Read once into the record: the VELKOR_ name before the game's prefix, an
// empty value as unset, frame numbers in any base with negatives off; the
// VELKOR_-only names ignore the prefix.
TEST(HostSwitchesTest, ReadOnceWithBothPrefixesAndTheirNumberForms) {
  GameDescriptor desc = rundouble::TestDescriptor();
  desc.env_prefix = "SWTEST";
  // The prefix is taken from the current game, so a local descriptor stands in while the switches
  // are read. The old pointer returns before the checks, because desc ends with this test.
  const GameDescriptor* before = g_host->game;
  g_host->game = &desc;
  hosttest::ScopedEnv run("VELKOR_RUN_FRAMES", "40");
  hosttest::ScopedEnv run_prefixed("SWTEST_RUN_FRAMES", "7");
  hosttest::ScopedEnv trace("VELKOR_STATE_TRACE", "");  // empty: the prefixed one counts
  hosttest::ScopedEnv trace_prefixed("SWTEST_STATE_TRACE", "trace.csv");
  hosttest::ScopedEnv shot("SWTEST_SCREENSHOT", "shot.ppm");
  hosttest::ScopedEnv shot_frame("VELKOR_SCREENSHOT_FRAME", "-1");
  hosttest::ScopedEnv to("VELKOR_SCREENSHOT_TO", "0x20");
  hosttest::ScopedEnv demo("VELKOR_VOLUME_DEMO", "010");
  hosttest::ScopedEnv pad("VELKOR_OVERLAY_SELFTEST_PAD", "-3");
  hosttest::ScopedEnv fps("VELKOR_OSD_FPS", "0");
  hosttest::ScopedEnv profile("SWTEST_HOST_PROFILE", "2");
  hosttest::ScopedEnv start("VELKOR_HOST_PROFILE_START_FRAME", "-5");
  hosttest::ScopedEnv no_launcher("SWTEST_NO_LAUNCHER", "1");
  hosttest::ScopedEnv port("VELKOR_DEBUG_PORT", "");
  hosttest::ScopedEnv rewind_off("VELKOR_REWIND", "0");
  hosttest::ScopedEnv depth_prefixed("SWTEST_REWIND_DEPTH", "9");
  hosttest::ScopedEnv ahead("VELKOR_RUNAHEAD", "2");
  hosttest::ScopedEnv dump_end("VELKOR_FRAMEDUMP_END", "");
  HostSwitches sw;
  HostSwitchesRead(&sw);
  g_host->game = before;

  EXPECT_EQ(sw.run_frames, 40u);
  EXPECT_STREQ(sw.state_trace, "trace.csv");
  EXPECT_EQ(sw.screenshot, nullptr) << "a negative SCREENSHOT_FRAME takes the screenshot away";
  // The refused -1 is not kept: the frame falls back to 1. A negative start frame for the profile
  // becomes 0, and a negative pad self-test becomes -1, the same value as the unset self-test.
  EXPECT_EQ(sw.screenshot_frame, 1u);
  EXPECT_EQ(sw.screenshot_from, 0u);
  EXPECT_EQ(sw.screenshot_to, 0x20u);
  EXPECT_EQ(sw.volume_demo, 8) << "a leading 0 is octal";
  EXPECT_EQ(sw.overlay_selftest_pad, -1);
  EXPECT_EQ(sw.overlay_selftest, -1);
  EXPECT_FALSE(sw.osd_fps);
  EXPECT_TRUE(sw.host_profile);
  EXPECT_EQ(sw.host_profile_start_frame, 0u);
  EXPECT_FALSE(sw.no_launcher) << "only VELKOR_NO_LAUNCHER counts";
  EXPECT_EQ(sw.debug_port, nullptr);
  // Rewind, run-ahead and frame dumps: VELKOR_ names only, the text as given
  // (an empty value too: their parts parse it as they always did).
  EXPECT_STREQ(sw.rewind, "0");
  EXPECT_EQ(sw.rewind_depth, nullptr) << "only VELKOR_REWIND_DEPTH counts";
  EXPECT_STREQ(sw.runahead, "2");
  EXPECT_STREQ(sw.framedump_end, "");
  EXPECT_EQ(sw.framedump_start, nullptr);
}

// The table of host switches in docs/SWITCHES.md names every switch the
// record reads.
TEST(HostSwitchesTest, TheSwitchesDocumentListsEverySwitch) {
  std::ifstream in(std::string(CYCLOVANE_SOURCE_DIR) + "/docs/SWITCHES.md");
  ASSERT_TRUE(in) << "docs/SWITCHES.md";
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  // The search below starts at this heading, so a switch that is named only earlier in the
  // document does not count.
  const size_t section = readme.find("## Host switches");
  ASSERT_NE(section, std::string::npos);
  // A table that had become empty would let the loop pass without checking anything.
  ASSERT_GT(kHostSwitchCount, 20);
  // The backquotes are part of the search. Without them SCREENSHOT would be found inside
  // SCREENSHOT_FRAME and would pass without an entry of its own.
  for (int i = 0; i < kHostSwitchCount; i++)
    EXPECT_NE(readme.find(std::string("`VELKOR_") + kHostSwitchList[i].name + "`", section), std::string::npos)
        << kHostSwitchList[i].name;
}

}  // namespace

// The error box draws each line as it stands: a long line of the message
// (the audio failure's hint with a config path) runs past the screen unless
// it is broken.
TEST(ErrorBoxText, LongLinesBreakAtSpacesAndLongWordsStayWhole) {
  // With a width of 9, "three four" would be 10 and breaks, while "four five" is 9 and stays
  // together: a line may fill the width exactly. A break takes the place of the whole run of
  // spaces, breaks already in the text are kept, and a word longer than the width gets a line of
  // its own, uncut, so a path can still be copied.
  const struct {
    const char* message;
    size_t width;
    const char* box;
  } cases[] = {
      {"short line\nand another", 20, "short line\nand another"},
      {"one two three four five", 9, "one two\nthree\nfour five"},
      {"exactly nine", 12, "exactly nine"},
      {"a /very/long/path/that/will/not/fit here", 10, "a\n/very/long/path/that/will/not/fit\nhere"},
      {"/no/space/anywhere/in/this/line", 8, "/no/space/anywhere/in/this/line"},
      {"trailing break stays\n", 8, "trailing\nbreak\nstays\n"},
      {"spaces   between   words", 8, "spaces\nbetween\nwords"},
      {"", 8, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HostBoxText(c.message, c.width), c.box) << c.message;
  // A null message gives an empty text. Here and for the hint below the width is left to its
  // default, which the check on the lines holds to 72 at most.
  EXPECT_EQ(HostBoxText(nullptr), "");

  // The audio failure's box as the program writes it: no line over the width,
  // every word kept in order.
  const std::string hint =
      "Failed to open audio device: ALSA: Couldn't open audio device: No such file or directory\n\n"
      "To play without sound, set EnableAudio = 0 in the [Sound] section of /home/player/games/cyclovane/config.ini\n\n"
      "Or open the launcher's Settings page and switch Sound off.";
  const std::string box = HostBoxText(hint.c_str());
  std::istringstream lines(box);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 72u) << line;
  // Splitting at any white space makes breaks and spaces equal, so the two lists match only if
  // wrapping lost, cut or moved no word.
  auto words = [](const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> w;
    for (std::string x; in >> x;) w.push_back(x);
    return w;
  };
  EXPECT_EQ(words(box), words(hint));
}
