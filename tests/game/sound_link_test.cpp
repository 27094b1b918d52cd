// The sound processor link against a scripted stand-in for the sound
// processor (apu_responder.h): the command ring and its sender, the data
// pointer and byte handshake, the program upload and the block-list stream
// - port traces, registers and memory, native against the interpreter on
// the listings' bytes, and runs broken by a deadline inside every wait.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "game/game_rtl.h"
#include "game/memory_map.h"
#include "runtime/beam_frame_driver.h"
#include "runtime/common_rtl.h"
#include "runtime/game_info.h"
#include "runtime/snes_setup.h"
#include "snes/snes.h"
#include "game/rom_tables.h"
#include "game/sound/block_list.h"
#include "game/sound/command_ring.h"
#include "game/sound/data_pointer.h"
#include "game/sound/upload.h"
#include "runtime/cpu_state.h"
#include "tests/game/apu_responder.h"
#include "tests/game/frame_wait_stand_in.h"
#include "tests/support/game_fixture.h"

namespace {

using State = ApuResponder::State;

constexpr uint32_t kHead = SoundQueueHead & 0xFFFF, kTail = SoundQueueTail & 0xFFFF,
                   kToggle = SoundQueueToggle & 0xFFFF, kParams = SoundQueueParams & 0xFFFF,
                   kCmds = SoundQueueCmds & 0xFFFF;

class SoundLinkTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (const KitListing* l : sound_link_listings()) code(*l);
  }
  void TearDown() override {
    g_bridge->native_handoff_enabled = 0;
    GameTest::TearDown();
  }

  // ---- the sound data chain at $10:8000
  // Lays blocks one after the other (each with its length word = 2 + the
  // body's size) from `at`, block 0 at the chain's start.
  uint32_t chain_ = SndDataChain;
  void block(const std::vector<uint8_t>& body) { chain_ = lay_block(chain_, body); }
  uint32_t lay_block(uint32_t at, const std::vector<uint8_t>& body) {
    const uint16_t length = uint16_t(body.size() + 2);
    rom().put16(at, length);
    uint32_t a = at + 2;
    if ((a & 0xFFFF) < 0x8000) a |= 0x8000;  // the length word ended the bank
    for (uint8_t b : body) {
      rom().put8(a++, b);
      if ((a & 0xFFFF) == 0) a |= 0x8000;  // on at $8000 of the next bank
    }
    uint32_t next = (at & 0xFFFF) + length;
    return next > 0xFFFF ? ((at & 0xFF0000) + 0x10000) | (next - 0x8000) : (at & 0xFF0000) | next;
  }
  // An upload block: count, entry word, destination, data.
  static std::vector<uint8_t> upload_body(uint16_t entry, uint16_t dest, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> v = {uint8_t(entry), uint8_t(entry >> 8), uint8_t(dest), uint8_t(dest >> 8)};
    v.insert(v.end(), data.begin(), data.end());
    return v;
  }

  // ---- the ring
  void ring(uint8_t head, uint8_t tail, uint8_t toggle) {
    wram(kHead) = head;
    wram(kHead + 1) = 0;
    wram(kTail) = tail;
    wram(kTail + 1) = 0;
    wram(kToggle) = toggle;
  }
  void regs(bool m8, bool x8, uint16_t a, uint16_t x, uint16_t y, uint8_t flags = 0) {
    widths(m8, x8);
    set_p(uint8_t((cpu().P & 0x30) | flags));
    cpu().A = a;
    cpu().X = x;
    cpu().Y = y;
    cpu().DB = 0x00;
    cpu().D = 0;
  }
  GuestResult queue(uint16_t word) {
    regs(false, false, word, 0x1234, 0x5678);
    return run(row_call(kSnd_QueueCommand, 3));
  }
  GuestResult send() {
    regs(false, false, 0xAAAA, 0x1234, 0x5678);
    return run(row_call(kSnd_SendQueuedCommand, 3));
  }

  // Native and interpreted runs of `call` from the same state against the
  // same script: the end states and the port traces must agree.
  ::testing::AssertionResult link_differential(const Call& call, const std::function<void()>& prepare,
                                               int64_t offset = 0) {
    std::vector<ApuResponder::Access> native;
    int runs = 0;
    ::testing::AssertionResult r = differential(
        call,
        [&] {
          if (runs++ == 1) native = apu.log;
          prepare();
        },
        offset);
    if (!r) return r;
    if (native != apu.log) {
      auto m = ::testing::AssertionFailure() << "port traces differ: native " << native.size() << ", interpreted "
                                             << apu.log.size() << " accesses";
      for (size_t i = 0; i < std::min(native.size(), apu.log.size()); i++)
        if (!(native[i] == apu.log[i])) {
          m << "; first at " << i << ": " << native[i].kind << int(native[i].port) << "=" << int(native[i].value)
            << " against " << apu.log[i].kind << int(apu.log[i].port) << "=" << int(apu.log[i].value);
          break;
        }
      return m;
    }
    return ::testing::AssertionSuccess();
  }

  ApuResponder apu;
};

// ---------------------------------------------------------------- the command ring

TEST_F(SoundLinkTest, TheSenderHandsOverOneCommandPerAcknowledgementWithTheToggleFlipping) {
  boot();
  apu.reset(State::kProgram);
  apu.answer = ApuResponder::Answer::kNever;  // the port-2 value is set by hand
  ring(1, 1, 0x80);
  queue(0x083F);
  queue(0x0204);
  EXPECT_EQ(wram(kTail), 3);

  GuestResult r = send();
  EXPECT_EQ(r.result, 0u);
  EXPECT_EQ(cpu().flag_c, 0);
  EXPECT_EQ(apu.writes(), (std::vector<ApuResponder::Access>{{'w', 3, 0x3F, 0}, {'w', 2, 0x48, 0}}));
  EXPECT_EQ(wram(kHead), 2);
  EXPECT_EQ(wram(kToggle), 0x40);

  apu.log.clear();  // port 2 still reads $80: no acknowledgement
  send();
  EXPECT_EQ(cpu().flag_c, 1);
  EXPECT_TRUE(apu.writes().empty());
  EXPECT_EQ(wram(kHead), 2);

  apu.out[2] = 0x40;
  send();
  EXPECT_EQ(cpu().flag_c, 0);
  EXPECT_EQ(apu.writes(), (std::vector<ApuResponder::Access>{{'w', 3, 0x04, 0}, {'w', 2, 0x82, 0}}));
  EXPECT_EQ(wram(kToggle), 0x80);
  EXPECT_EQ(wram(kHead), 3);
  // X, Y and P but the carry as on entry, DB and S kept.
  EXPECT_EQ(cpu().X, 0x1234);
  EXPECT_EQ(cpu().Y, 0x5678);
  EXPECT_EQ(cpu().m, 0);
  EXPECT_EQ(cpu().x, 0);
  EXPECT_EQ(cpu().S, 0x01FF);
}

TEST_F(SoundLinkTest, TheQueueFillsWrapsAndDropsTheSixteenthCommandWithRegistersKept) {
  struct Case {
    const char* what;
    uint8_t head, tail;
    bool x8;
    bool dropped;
    uint8_t new_tail;
  };
  const Case cases[] = {
      {"empty ring", 1, 1, false, false, 2},        {"8-bit index registers", 1, 1, true, false, 2},
      {"tail 15 wraps to 0", 3, 15, false, false, 0}, {"fourteen waiting", 1, 15, false, false, 0},
      {"fifteen waiting: full", 1, 0, false, true, 0}, {"full across the wrap", 0, 15, true, true, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int flags : {0x00, 0xC3}) {
      auto prepare = [&] {
        apu.reset(State::kProgram);
        ring(c.head, c.tail, 0x80);
        for (int i = 0; i < 16; i++) wram(kParams + i) = wram(kCmds + i) = 0xEE;
        regs(false, c.x8, 0x1A2B, c.x8 ? 0x0034 : 0x1234, c.x8 ? 0x0078 : 0x5678, uint8_t(flags));
      };
      ASSERT_TRUE(link_differential(row_call(kSnd_QueueCommand, 3), prepare));
      EXPECT_EQ(cpu().P & 0xFF, ((c.x8 ? 0x10 : 0x00) | flags) & 0xFF);
      EXPECT_EQ(cpu().X, c.x8 ? 0x0034 : 0x1234);
      EXPECT_EQ(cpu().Y, c.x8 ? 0x0078 : 0x5678);
      EXPECT_EQ(wram(kTail), c.new_tail);
      EXPECT_EQ(wram(kHead), c.head);
      if (c.dropped) {
        EXPECT_EQ(cpu().A, 0x1A2B);
        for (int i = 0; i < 16; i++) EXPECT_EQ(wram(kCmds + i), 0xEE);
      } else {
        EXPECT_EQ(cpu().A, 0x1A00 | c.new_tail);
        EXPECT_EQ(wram(kParams + c.tail), 0x2B);
        EXPECT_EQ(wram(kCmds + c.tail), 0x1A);
      }
      EXPECT_TRUE(apu.log.empty());
    }
  }
}

TEST_F(SoundLinkTest, TheSenderSendsNothingWithoutAnAcknowledgementOrACommand) {
  struct Case {
    const char* what;
    uint8_t head, tail, toggle, port2;
    bool m8;
    bool sent;
  };
  const Case cases[] = {
      {"empty ring, acknowledged", 4, 4, 0x80, 0x80, false, false},
      {"toggle $40, port 2 $00", 4, 6, 0x40, 0x00, false, false},
      {"toggle $40, port 2 $80", 4, 6, 0x40, 0x80, false, false},
      {"toggle $40, port 2 $C0", 4, 6, 0x40, 0xC0, true, false},
      {"toggle $40, port 2 $48", 4, 6, 0x40, 0x48, false, false},
      {"toggle $40 acknowledged", 4, 6, 0x40, 0x40, true, true},
      {"head 15 wraps to 0", 15, 2, 0x80, 0x80, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto prepare = [&] {
      apu.reset(State::kProgram);
      apu.answer = ApuResponder::Answer::kNever;
      apu.out[2] = c.port2;
      ring(c.head, c.tail, c.toggle);
      for (int i = 0; i < 16; i++) {
        wram(kParams + i) = uint8_t(0x10 + i);
        wram(kCmds + i) = uint8_t(0x20 + i);
      }
      regs(c.m8, false, 0xAAAA, 0x1234, 0x5678, 0x82);
    };
    ASSERT_TRUE(link_differential(row_call(kSnd_SendQueuedCommand, 3), prepare));
    EXPECT_EQ(cpu().flag_c, c.sent ? 0 : 1);
    EXPECT_EQ(cpu().m, c.m8 ? 1 : 0);
    EXPECT_EQ(cpu().X, 0x1234);
    EXPECT_EQ(cpu().Y, 0x5678);
    if (c.sent) {
      const uint8_t toggle = c.port2 ^ 0xC0;
      EXPECT_EQ(apu.writes(), (std::vector<ApuResponder::Access>{{'w', 3, uint8_t(0x10 + c.head), 0},
                                                                 {'w', 2, uint8_t(toggle | (0x20 + c.head)), 0}}));
      EXPECT_EQ(wram(kToggle), toggle);
      EXPECT_EQ(wram(kHead), (c.head + 1) & 15);
    } else {
      EXPECT_TRUE(apu.writes().empty());
      EXPECT_EQ(wram(kToggle), c.toggle);
      EXPECT_EQ(wram(kHead), c.head);
    }
  }
}


// A run of the sender stopped at any clock and taken up again makes every
// port access at the clock of the unbroken run, with a refresh line falling
// due just before each access or at it, and HDMA enabled (native blocks near
// a run's deadline then take the event step at every header, with no next
// event armed): the pause the line brings comes before the access in both.
TEST_F(SoundLinkTest, ASendStoppedAtAnyClockAccessesThePortsAtTheUnbrokenRunsClocksAroundARefreshLine) {
  const Call call = row_call(kSnd_SendQueuedCommand, 3);
  uint64_t line_at = 1300;  // the refresh line, clocks after the call's start (past its end at first)
  auto prepare = [&] {
    apu.reset(State::kProgram);
    apu.answer = ApuResponder::Answer::kNever;
    apu.out[2] = 0x40;
    ring(4, 6, 0x40);
    for (int i = 0; i < 16; i++) {
      wram(kParams + i) = uint8_t(0x10 + i);
      wram(kCmds + i) = uint8_t(0x20 + i);
    }
    regs(false, false, 0xAAAA, 0x1234, 0x5678);
    at_master(100000);  // mid-frame, the refresh charge under way
    snes_write(machine(), 0x420C, 0x01);
    refresh_charge(true);
    snes_refresh_state_set(kRefreshLineClocks - line_at, cpu().master_cycles);
  };
  auto clocks_of = [](const std::vector<ApuResponder::Access>& log, uint64_t m0) {
    std::vector<std::pair<char, uint64_t>> v;
    for (const ApuResponder::Access& a : log) v.push_back({a.kind, a.master - m0});
    return v;
  };
  // Where the accesses fall with no line in the run.
  boot();
  prepare();
  uint64_t m0 = cpu().master_cycles;
  ASSERT_EQ(run(call).result, 0u);
  ASSERT_EQ(apu.log.size(), 3u);  // the acknowledgement read, the parameter and command write
  const std::vector<std::pair<char, uint64_t>> unlined = clocks_of(apu.log, m0);
  const uint64_t unlined_span = cpu().master_cycles - m0;
  const std::set<std::pair<char, uint64_t>> accesses(unlined.begin(), unlined.end());  // a word write: one access
  for (const auto& [kind, at] : accesses) {
    for (uint64_t before : {0, 2}) {
      if (before > at) continue;
      line_at = at - before;
      SCOPED_TRACE(testing::Message() << "line " << before << " clocks before the " << kind << " at +" << at);
      boot();
      prepare();
      m0 = cpu().master_cycles;
      ASSERT_EQ(run(call).result, 0u);
      const std::vector<std::pair<char, uint64_t>> whole = clocks_of(apu.log, m0);
      const uint64_t span = cpu().master_cycles - m0;
      ASSERT_EQ(whole.size(), 3u);
      ASSERT_EQ(span, unlined_span + kRefreshPauseClocks) << "the line fell inside the run";
      int yields = 0;
      // Every clock from shortly before the access to past the pause, every
      // seventh elsewhere (a header within HDMA's margin of the stop).
      for (uint64_t d = 1; d < span; d += d + 64 >= at && d <= at + kRefreshPauseClocks ? 1 : 7) {
        boot();
        prepare();
        m0 = cpu().master_cycles;
        Call c = call;
        c.deadline = m0 + d;
        const GuestResult first = run(c);
        if (first.yielded) {
          yields++;
          ASSERT_EQ(resume().result, 0u);
        }
        ASSERT_EQ(clocks_of(apu.log, m0), whole) << "stopped " << d << " clocks after the start";
        ASSERT_EQ(cpu().master_cycles - m0, span) << "stopped " << d << " clocks after the start";
      }
      EXPECT_GT(yields, 0);
    }
  }
}

TEST_F(SoundLinkTest, AFrameWaitCallingTheSenderSendsOneCommandPerFrameOnceAcknowledged) {
  code(0x00FAC9, frame_wait_stand_in({.send_sound = true}), Asm816Options{false, true});
  boot();
  apu.reset(State::kProgram);
  apu.command_mode = true;
  apu.late_master = 380000;  // the program takes a little over a frame for each command
  ring(1, 1, 0x80);
  for (uint16_t w : {0x0801, 0x0902, 0x0A03, 0x0B04}) queue(w);
  std::vector<size_t> per_frame;
  for (int f = 0; f < 5; f++) {
    regs(true, false, 0, 0, 0);
    const size_t before = apu.commands.size();
    // The frame wait interpreted, the sender native.
    ASSERT_EQ(game_interp::run(&cpu(), 0x00FAC9, {}), 1u);
    per_frame.push_back(apu.commands.size() - before);
  }
  EXPECT_EQ(per_frame, (std::vector<size_t>{1, 1, 1, 1, 0}));
  EXPECT_EQ(apu.commands, (std::vector<ApuResponder::Command>{{0x08, 0x01}, {0x09, 0x02}, {0x0A, 0x03}, {0x0B, 0x04}}));
  EXPECT_EQ(wram(kHead), 5);
}

// The same through the beam frame driver: a synthetic game whose main loop
// is nothing but the frame wait, one command sent per frame.
TEST_F(SoundLinkTest, ThroughTheFrameDriverTheFrameWaitSendsOneCommandPerFrame) {
  code(0x00FAC9, frame_wait_stand_in({.send_sound = true}), Asm816Options{false, true});
  code(0x008000, R"(
          sei
          clc
          xce
          rep #$30
          ldx #$01FF
          txs
          lda #$0000
          tcd
          sep #$20
          pha
          plb
          stz $4200
  loop:   jsr $FAC9
          bra loop
  )", Asm816Options{false, true});
  rom().vector_reset(0x8000);
  power_on(kGameInfo);
  apu.reset(State::kProgram);
  apu.command_mode = true;
  apu.late_master = 380000;  // a little over a frame for each command
  ring(1, 5, 0x80);
  for (int i = 0; i < 4; i++) {
    wram(kParams + 1 + i) = uint8_t(0x10 + i);
    wram(kCmds + 1 + i) = uint8_t(0x08 + i);
  }
  std::vector<size_t> sent;
  for (int f = 0; f < 7; f++) {
    RtlRunFrame(0);
    sent.push_back(apu.commands.size());
  }
  RtlRegisterGame(nullptr);
  snes_beam_frame_driver_reset();
  // One command a frame from the first, each a frame and a bit after the last.
  for (size_t f = 1; f < sent.size(); f++) EXPECT_LE(sent[f] - sent[f - 1], 1u) << f;
  EXPECT_EQ(sent.front(), 1u);
  EXPECT_EQ(sent.back(), 4u);
  EXPECT_EQ(apu.commands, (std::vector<ApuResponder::Command>{{0x08, 0x10}, {0x09, 0x11}, {0x0A, 0x12}, {0x0B, 0x13}}));
  EXPECT_EQ(wram(kHead), 5);
}

// ---------------------------------------------------------------- the data pointer

TEST_F(SoundLinkTest, TheSeekWalksTheChainIntoLaterBanksFromXsLowByteOnly) {
  // Block 1 at $10:F000 (length $2000: block 2 at $11:9000), block 3 at
  // $12:8000 (length $8000: block 4 at $13:8000).
  block(std::vector<uint8_t>(0x7000 - 2, 0x11));
  block(std::vector<uint8_t>(0x2000 - 2, 0x22));
  block(std::vector<uint8_t>(0x7000 - 2, 0x33));
  block(std::vector<uint8_t>(0x8000 - 2, 0x44));
  block({0x55});
  struct Case {
    uint16_t x;
    uint32_t at;
  };
  const Case cases[] = {{0x0000, 0x108000}, {0xFF00, 0x108000}, {0x0001, 0x10F000},
                        {0x0002, 0x119000}, {0x8103, 0x128000}, {0x0004, 0x138000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "X = $" << c.x);
    for (uint32_t entry : {0x02812Au, 0x82812Au}) {
      auto prepare = [&] {
        apu.reset(State::kProgram);
        regs(true, false, 0x4321, c.x, 0x5678, 0xC1);
        poke(SndDataPtr, {0xEE, 0xEE, 0xEE, 0x9A});  // DP $66 rides along as the bank's high byte
        g_memsel = entry >> 23;
      };
      ASSERT_TRUE(link_differential(
          native_call(entry), prepare));
      EXPECT_EQ(wram(SndDataPtr) | wram(SndDataPtr + 1) << 8 | wram(SndDataPtr + 2) << 16, c.at);
      EXPECT_EQ(wram(SndDataPtr + 3), 0x9A);
      EXPECT_EQ(cpu().A, c.at & 0xFFFF);
      EXPECT_EQ(cpu().X, 0xFFFF);
      EXPECT_EQ(cpu().Y, 0x5678);
      EXPECT_EQ(cpu().P, 0xC1 | 0x20);
      EXPECT_TRUE(apu.log.empty());
    }
  }
}

TEST_F(SoundLinkTest, TheDataPointerStepsIntoTheNextBankAndKeepsEveryRegisterAndFlag) {
  struct Case {
    uint32_t from, to;
  };
  for (const Case c : {Case{0x10FFFF, 0x118000}, Case{0x1080FF, 0x108100}, Case{0x10ABCD, 0x10ABCE}}) {
    for (bool m8 : {false, true}) {
      for (uint8_t flags : {0x00, 0xC3, 0x4A}) {
        SCOPED_TRACE(testing::Message() << std::hex << "$" << c.from << (m8 ? " m = 1" : " m = 0") << " P $" << int(flags));
        auto prepare = [&] {
          apu.reset(State::kProgram);
          regs(m8, false, 0x1357, 0x2468, 0x9BDF, flags);
          poke(SndDataPtr, {uint8_t(c.from), uint8_t(c.from >> 8), uint8_t(c.from >> 16), 0x77});
        };
        ASSERT_TRUE(link_differential(row_call(kSnd_IncDataPtr_FastRom), prepare));
        EXPECT_EQ(wram(SndDataPtr) | wram(SndDataPtr + 1) << 8 | wram(SndDataPtr + 2) << 16, c.to);
        EXPECT_EQ(wram(SndDataPtr + 3), 0x77);
        EXPECT_EQ(cpu().A, 0x1357);
        EXPECT_EQ(cpu().X, 0x2468);
        EXPECT_EQ(cpu().Y, 0x9BDF);
        EXPECT_EQ(cpu().P, (m8 ? 0x20 : 0x00) | flags);
      }
    }
  }
}

TEST_F(SoundLinkTest, TheByteHandshakeWritesByteThenCounterAndWaitsForTheEcho) {
  for (uint16_t a : {0x81FF, 0xFF00, 0x0080}) {
    for (int late : {0, 7}) {
      SCOPED_TRACE(testing::Message() << std::hex << "A = $" << a << std::dec << ", echo after " << late << " reads");
      auto prepare = [&] {
        apu.reset(State::kProgram);
        apu.late = late;
        regs(true, false, a, 0x1111, 0x2222, 0x40);
      };
      ASSERT_TRUE(link_differential(row_call(kSnd_SendByteWait_FastRom), prepare));
      EXPECT_EQ(apu.writes(), (std::vector<ApuResponder::Access>{{'w', 3, uint8_t(a), 0}, {'w', 2, uint8_t(a >> 8), 0}}));
      EXPECT_EQ(apu.log.size(), 2u + late + 1);  // one read per pass until the echo
      EXPECT_EQ(cpu().A, uint16_t(((a + 0x100) & 0xFF00) | (a & 0xFF)));
      EXPECT_EQ(cpu().flag_c, 1);
      EXPECT_EQ(cpu().flag_v, 1);
      EXPECT_EQ(cpu().flag_z, (a & 0xFF) == 0);
      EXPECT_EQ(cpu().flag_n, (a & 0x80) != 0);
      EXPECT_EQ(cpu().X, 0x1111);
      EXPECT_EQ(cpu().Y, 0x2222);
    }
  }
}

TEST_F(SoundLinkTest, TheStreamStopClearsItsFieldsAndLeavesDp69) {
  for (auto [entry, frame] : {std::pair{0x828298u, uint8_t(2)}, std::pair{0x828294u, uint8_t(3)}}) {
    auto prepare = [&] {
      apu.reset(State::kProgram);
      regs(false, false, 0xABCD, 0x1234, 0x5678, 0x83);
      poke(0x67, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88});
    };
    ASSERT_TRUE(link_differential(native_call(entry, frame), prepare));
    EXPECT_EQ(wram(0x67), 0x11);
    EXPECT_EQ(wram(0x69), 0x33);
    EXPECT_EQ(wram(0x6E), 0x88);
    for (uint32_t a : {0x68u, 0x6Au, 0x6Bu, 0x6Cu, 0x6Du}) EXPECT_EQ(wram(a), 0) << std::hex << a;
    EXPECT_EQ(cpu().A, 0xABCD);
    EXPECT_EQ(cpu().P, 0x83);
  }
}

// ---------------------------------------------------------------- the upload

// The writes one upload makes: the request, the destination and transfer
// command, the kick, every byte with its index, the start (ports 2/3 with
// the high byte first), the end value and, when a program starts, the
// re-arm.
std::vector<ApuResponder::Access> upload_writes(uint16_t entry, uint16_t dest, const std::vector<uint8_t>& data) {
  std::vector<ApuResponder::Access> w = {{'w', 0, 0xFF, 0}, {'w', 2, uint8_t(dest), 0}, {'w', 3, uint8_t(dest >> 8), 0},
                                         {'w', 1, 0x01, 0}, {'w', 0, 0xCC, 0}};
  for (size_t i = 0; i < data.size(); i++) {
    w.push_back({'w', 1, data[i], 0});
    w.push_back({'w', 0, uint8_t(i), 0});
  }
  const uint16_t start = entry ? entry : 0xFFC0;
  w.push_back({'w', 3, uint8_t(start >> 8), 0});
  w.push_back({'w', 2, uint8_t(start), 0});
  w.push_back({'w', 1, 0x00, 0});
  w.push_back({'w', 0, uint8_t(data.size() + 3), 0});
  if (start != 0xFFC0) w.push_back({'w', 2, 0x80, 0});
  return w;
}

class UploadTest : public SoundLinkTest {
 protected:
  struct Block {
    uint16_t entry, dest, count;
  };
  static uint32_t step(uint32_t a) { return ((a + 1) & 0xFFFF) == 0 ? (a & 0xFF0000) + 0x18000 : a + 1; }
  // The chain from $10:8000: each block's count word is also the chain's
  // step, so block k + 1's six header bytes are the last six bytes block k
  // sends. Data bytes are distinct; the expected bytes are read back.
  void lay(const std::vector<Block>& blocks) {
    uint32_t at = SndDataChain;
    for (const Block& b : blocks) {
      uint32_t a = at;
      for (int i = 0; i < b.count + 6; i++, a = step(a)) put(a, uint8_t(i * 13 + b.count));
      a = at;
      for (uint8_t v : {uint8_t(b.count), uint8_t(b.count >> 8), uint8_t(b.entry), uint8_t(b.entry >> 8),
                        uint8_t(b.dest), uint8_t(b.dest >> 8)}) {
        put(a, v);
        a = step(a);
      }
      starts_.push_back(at);
      const uint32_t next = (at & 0xFFFF) + b.count;
      at = next > 0xFFFF ? ((at & 0xFF0000) + 0x10000) | (next - 0x8000) : (at & 0xFF0000) | next;
    }
    blocks_ = blocks;
    boot();
  }
  std::vector<uint8_t> data(uint8_t n) const {
    std::vector<uint8_t> v;
    uint32_t a = starts_[n];
    for (int i = 0; i < 6; i++) a = step(a);
    for (int i = 0; i < blocks_[n].count; i++, a = step(a)) v.push_back(shadow_.at(a));
    return v;
  }
  void put(uint32_t a, uint8_t v) {
    rom().put8(a, v);
    shadow_[a] = v;
  }
  void prepare(uint8_t number, bool m8 = false, bool x8 = false, State state = State::kRunning) {
    apu.reset(state);
    ring(5, 9, 0x40);
    regs(m8, x8, 0xA1B2, uint16_t(0x7700 | number) & (x8 ? 0xFF : 0xFFFF), 0xC3D4 & (x8 ? 0xFF : 0xFFFF), 0x41);
  }
  std::vector<uint32_t> starts_;
  std::vector<Block> blocks_;
  std::map<uint32_t, uint8_t> shadow_;
};

TEST_F(UploadTest, EachBlockGoesOutByTheBootRomProtocolAndOnlyAProgramStartReArmsTheRing) {
  // Block 3 runs across the end of bank $10; block 4, of one byte, ends
  // the chain (a count below six would overlap the next block's header).
  lay({{0xFFC0, 0x1000, 253}, {0x0400, 0x0400, 300}, {0x0000, 0x2000, 0x7DC7}, {0x0800, 0x3000, 40},
       {0x0000, 0x0200, 1}});
  ASSERT_EQ(starts_[3], 0x10FFF0u);
  for (uint8_t n : {0, 1, 3, 4}) {
    const Block& b = blocks_[n];
    const std::vector<uint8_t> d = data(n);
    SCOPED_TRACE(testing::Message() << "block " << int(n) << ", " << b.count << " bytes");
    ASSERT_TRUE(link_differential(row_call(kSnd_UploadBlock), [&] { prepare(n); }));
    EXPECT_EQ(apu.writes(), upload_writes(b.entry, b.dest, d));
    for (size_t i = 0; i < d.size(); i++) ASSERT_EQ(apu.aram[uint16_t(b.dest + i)], d[i]) << i;
    EXPECT_EQ(apu.started, std::vector<uint16_t>{b.entry ? b.entry : uint16_t(0xFFC0)});
    EXPECT_EQ(wram(SndUploadIndex), uint8_t(b.count));
    const bool program = b.entry != 0 && b.entry != 0xFFC0;
    EXPECT_EQ(wram16(kHead), program ? 1 : 5);
    EXPECT_EQ(wram16(kTail), program ? 1 : 9);
    EXPECT_EQ(wram(kToggle), program ? 0x80 : 0x40);
    EXPECT_EQ(cpu().A, 0xA1B2);
    EXPECT_EQ(cpu().X, 0x7700 | n);
    EXPECT_EQ(cpu().Y, 0xC3D4);
    EXPECT_EQ(cpu().P, 0x41);
    EXPECT_EQ(cpu().S, 0x01FF);
    // SndDataPtr on the last byte sent.
    uint32_t last = starts_[n] + 5;
    for (int i = 0; i < b.count; i++) last = step(last);
    EXPECT_EQ(wram(SndDataPtr) | wram(SndDataPtr + 1) << 8 | wram(SndDataPtr + 2) << 16, last);
  }
}

TEST_F(UploadTest, EveryEntryWidthSendsTheSameAndGetsItsRegistersBack) {
  lay({{0x0300, 0x0300, 4}});
  std::vector<ApuResponder::Access> first;
  for (int mx = 0; mx < 4; mx++) {
    const bool m8 = mx & 2, x8 = mx & 1;
    SCOPED_TRACE(testing::Message() << "m = " << m8 << ", x = " << x8);
    boot();
    prepare(0, m8, x8);
    ASSERT_EQ(run({0x828082, Snd_UploadBlock}).result, 0u);  // the dispatcher: native or interpreted by width
    if (mx == 0) first = apu.log;
    EXPECT_EQ(apu.log, first);
    EXPECT_EQ(cpu().A, 0xA1B2);
    EXPECT_EQ(cpu().X, x8 ? 0x00 : 0x7700);
    EXPECT_EQ(cpu().Y, x8 ? 0xD4 : 0xC3D4);
    EXPECT_EQ(cpu().P, 0x41 | (m8 ? 0x20 : 0) | (x8 ? 0x10 : 0));
    EXPECT_EQ(wram16(kHead), 1);
  }
  // The long stub.
  boot();
  prepare(0);
  ASSERT_TRUE(link_differential(row_call(kSnd_UploadBlockLong, 3), [&] { prepare(0); }));
  EXPECT_EQ(apu.log, first);
}

TEST_F(UploadTest, ASilentOrWrongSoundProcessorStallsTheGuestAtItsWaitNeverTheHost) {
  lay({{0x0300, 0x0300, 4}});
  g_bridge->native_handoff_enabled = 1;
  for (auto answer : {ApuResponder::Answer::kNever, ApuResponder::Answer::kWrong}) {
    boot();
    prepare(0);
    apu.answer = answer;
    const GuestResult r = run(row_call(kSnd_UploadBlock, 2, cpu().master_cycles + 200000));
    EXPECT_TRUE(r.yielded);
    EXPECT_TRUE(r.resume_pc == 0x828097 || r.resume_pc == 0x82809A) << std::hex << r.resume_pc;
    EXPECT_EQ(apu.writes().size(), 1u);  // the request alone
  }
}

// ---------------------------------------------------------------- the block-list stream

class BlockListTest : public SoundLinkTest {
 protected:
  static constexpr uint32_t kList = 0x03FB15;
  // The list's 64 entries ($FF where not given).
  void list(const std::vector<uint8_t>& entries) {
    entries_ = entries;
    entries_.resize(64, 0xFF);
    for (int i = 0; i < 64; i++) rom().put8(kList + i, entries_[i]);
  }
  // Blocks from the chain's start; their data bytes are remembered.
  void blocks(const std::vector<std::vector<uint8_t>>& bodies) {
    for (const auto& b : bodies) {
      data_.push_back(b);
      block(b);
    }
  }
  void prepare() {
    apu.reset(State::kProgram);
    regs(false, false, 0x1111, uint16_t(kList), 0x5678, 0x02);
    poke(SndDataPtr, {0xAB, 0xCD, 0x99, 0x3C});
    poke(DecompWork, {0x01, 0x02, 0x03, 0x04});
  }
  // The port writes the stream makes.
  std::vector<ApuResponder::Access> expected() const {
    std::vector<ApuResponder::Access> w;
    uint8_t c = 0x81;
    for (uint8_t b : entries_) {
      w.push_back({'w', 3, b, 0});
      w.push_back({'w', 2, c, 0});
      if (b == 0xFF) {
        c++;
        continue;
      }
      const std::vector<uint8_t>& d = data_.at(b);
      for (size_t k = 0; k < d.size(); k++) {
        w.push_back({'w', 3, d[k], 0});
        w.push_back({'w', 2, uint8_t(c + 1 + k), 0});
      }
      w.push_back({'w', 2, uint8_t(c + d.size() + 2), 0});
      c = uint8_t(c + d.size() + 3);
    }
    w.push_back({'w', 2, 0x80, 0});
    return w;
  }
  std::vector<uint8_t> entries_;
  std::vector<std::vector<uint8_t>> data_;
};

TEST_F(BlockListTest, SixtyFourEmptyEntriesGoOutWithCounters81ToC0ThenTheRestingValue) {
  list({});
  boot();
  ASSERT_TRUE(link_differential(row_call(kSnd_UploadBlockList), [&] { prepare(); }));
  std::vector<uint8_t> port2;
  for (int c = 0x81; c <= 0xC0; c++) port2.push_back(uint8_t(c));
  port2.push_back(0x80);
  EXPECT_EQ(apu.writes_to(2), port2);
  EXPECT_EQ(apu.writes_to(3), std::vector<uint8_t>(64, 0xFF));
  EXPECT_EQ(cpu().A, 0xC180);
  EXPECT_EQ(cpu().X, (kList & 0xFFFF) + 64);
  EXPECT_EQ(cpu().Y, 0x5678);
  EXPECT_EQ(cpu().P, 0x02);
  EXPECT_EQ(wram(SndListCount), 0);
  EXPECT_EQ(wram16(DecompWork + 1), (kList & 0xFFFF) + 63);
  EXPECT_EQ(wram(DecompWork), 0x01);
  EXPECT_EQ(wram(DecompWork + 3), 0x04);
  EXPECT_EQ(wram(SndDataPtr) | wram(SndDataPtr + 1) << 8 | wram(SndDataPtr + 2) << 16, 0x99CDABu);
  EXPECT_EQ(apu.out[2], 0x80);
}

TEST_F(BlockListTest, BlocksFollowTheirEntryWithTheCounterSkippingOneAtTheEnd) {
  struct Case {
    const char* what;
    std::vector<uint8_t> entries;
    std::vector<uint8_t> port2_head;  // the first port-2 values
  };
  std::vector<std::vector<uint8_t>> bodies(255, std::vector<uint8_t>{0x42});  // length word 3
  bodies[0] = {0xD0, 0xD1, 0xD2};                                            // length word 5
  const Case cases[] = {
      {"a three-byte block first", {0x00}, {0x81, 0x82, 0x83, 0x84, 0x86, 0x87}},
      {"length word 3", {0x01, 0xFF}, {0x81, 0x82, 0x84, 0x85}},
      {"$FE is a block number", {0xFF, 0xFE}, {0x81, 0x82, 0x83, 0x85, 0x86}},
      {"the counter wraps through $80", std::vector<uint8_t>(64, 0x00), {0x81, 0x82, 0x83, 0x84, 0x86}},
  };
  blocks(bodies);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list(c.entries);
    boot();
    ASSERT_TRUE(link_differential(row_call(kSnd_UploadBlockList), [&] { prepare(); }));
    EXPECT_EQ(apu.writes(), expected());
    const std::vector<uint8_t> p2 = apu.writes_to(2);
    EXPECT_EQ(std::vector<uint8_t>(p2.begin(), p2.begin() + c.port2_head.size()), c.port2_head);
    EXPECT_EQ(cpu().X, (kList & 0xFFFF) + 64);
    EXPECT_EQ(wram(SndListCount), 0);
    EXPECT_EQ(cpu().A & 0xFF, 0x80);
    // The last block named leaves DP $63-$64 = 0 and Y past its last byte.
    EXPECT_EQ(wram16(SndDataPtr), 0);
  }
  // The first case in full: $81, $82-$84, $86, then $87-$C5, then $80.
  list({0x00});
  boot();
  prepare();
  run(row_call(kSnd_UploadBlockList));
  std::vector<uint8_t> p2 = {0x81, 0x82, 0x83, 0x84, 0x86};
  for (int c = 0x87; c <= 0xC5; c++) p2.push_back(uint8_t(c));
  p2.push_back(0x80);
  EXPECT_EQ(apu.writes_to(2), p2);
}

TEST_F(BlockListTest, BlocksAcrossABankEndStepDp65WithTheLengthWordAndTheData) {
  // Block 1's length word sits at $10:FFFE: stepping over it rolls Y and
  // the word at DP $65 (DP $66 kept). Block 3 starts at $11:FFF0 and its
  // data run on at $12:8000, stepping DP $65 alone.
  std::vector<uint8_t> b1 = {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7}, b3(30);
  for (int i = 0; i < 30; i++) b3[i] = uint8_t(0x30 + i);
  blocks({std::vector<uint8_t>(0x7FFE - 2, 0x00), b1, std::vector<uint8_t>(0x7FE8 - 2, 0x00), b3});
  list({0x01, 0x03});
  boot();
  ASSERT_TRUE(
      link_differential(row_call(kSnd_UploadBlockList), [&] { prepare(); }));
  EXPECT_EQ(apu.writes(), expected());
  EXPECT_EQ(wram(SndDataPtr + 2), 0x12);
  EXPECT_EQ(wram(SndDataPtr + 3), 0x3C);
  EXPECT_EQ(cpu().Y, 0x8010);
  // Through the long stub, the same.
  ASSERT_TRUE(link_differential(row_call(kSnd_UploadBlockListLong, 3), [&] { prepare(); }));
  EXPECT_EQ(apu.writes(), expected());
}

// ---------------------------------------------------------------- waits broken by a deadline

// A deadline at every port read of an unbroken run, the sound processor
// answering each value three reads late: the run yields inside the wait,
// resumes at its bank $82 address (the bank $02 row serving it) and ends as
// the unbroken run ended, with the same port trace.
class LinkResumeTest : public BlockListTest {
 protected:
  std::set<uint32_t> deadlines_everywhere(const Call& call, const std::function<void()>& prepare) {
    g_bridge->native_handoff_enabled = 1;
    boot();
    prepare();
    const uint64_t start = cpu().master_cycles;
    EXPECT_EQ(run(call).result, 0u);
    const GuestState whole = capture();
    const std::vector<ApuResponder::Access> trace = apu.log;
    std::set<uint32_t> resumed_at;
    for (size_t i = 0; i < trace.size(); i++) {
      if (trace[i].kind != 'r') continue;
      SCOPED_TRACE(testing::Message() << "deadline at read " << i);
      boot();
      prepare();
      Call broken = call;
      broken.deadline = start + (trace[i].master - start);
      const GuestResult r = run(broken);
      if (!r.yielded) continue;
      resumed_at.insert(r.resume_pc);
      EXPECT_EQ(resume().result, 0u);
      EXPECT_EQ(differs(capture(), whole, true), "");
      EXPECT_EQ(apu.log, trace);
    }
    return resumed_at;
  }
};

TEST_F(LinkResumeTest, TheUploadResumesInsideEachWaitAndEndsAsAnUnbrokenRun) {
  rom().put(SndDataChain, {0x04, 0x00, 0x00, 0x05, 0x00, 0x05, 0x11, 0x22, 0x33, 0x44});
  boot();
  const std::set<uint32_t> at = deadlines_everywhere(row_call(kSnd_UploadBlock), [&] {
    apu.reset(State::kRunning);
    apu.late = 3;
    ring(5, 9, 0x40);
    regs(false, false, 0xA1B2, 0x0000, 0xC3D4, 0x41);
  });
  auto any = [&](std::initializer_list<uint32_t> pcs) {
    for (uint32_t pc : pcs)
      if (at.count(pc)) return true;
    return false;
  };
  EXPECT_TRUE(any({0x828097, 0x82809A})) << "the ready word";
  EXPECT_TRUE(any({0x8280C4})) << "the kick";
  EXPECT_TRUE(any({0x8280DB, 0x8280DE})) << "a byte's echo";
  EXPECT_TRUE(any({0x82810A, 0x82810D})) << "the program's $80";
  EXPECT_EQ(wram16(kHead), 1);
}

TEST_F(LinkResumeTest, TheStreamResumesInsideEachEchoWaitAndEndsAsAnUnbrokenRun) {
  blocks({{0xD0, 0xD1, 0xD2}});
  list({0x00, 0xFF});
  entries_.resize(4);  // a short list for a short trace: the entries past 4 are $FF all the same
  boot();
  const std::set<uint32_t> at = deadlines_everywhere(row_call(kSnd_UploadBlockList), [&] {
    prepare();
    apu.late = 3;
  });
  auto any = [&](std::initializer_list<uint32_t> pcs) {
    for (uint32_t pc : pcs)
      if (at.count(pc)) return true;
    return false;
  };
  EXPECT_TRUE(any({0x82832F})) << "an entry byte's echo";
  EXPECT_TRUE(any({0x828301, 0x828304})) << "a data byte's echo";
  EXPECT_TRUE(any({0x828310, 0x828313})) << "the end value's echo";
  EXPECT_TRUE(any({0x828321, 0x828324})) << "the resting value's echo";
}

// While the scheduler's poll answers true (its runs without native
// hand-off) the polling entries leave the routine to the interpreter at
// their own address before touching anything.
TEST_F(LinkResumeTest, PollingEntriesHandOverToTheInterpreterWhileThePollAnswersTrue) {
  rom().put(SndDataChain, {0x02, 0x00, 0x00, 0x05, 0x00, 0x05, 0x11, 0x22});
  list({});
  boot();
  struct Case {
    uint32_t entry;
    std::function<void()> prepare;
  };
  const Case cases[] = {
      {0x828082, [&] { apu.reset(State::kRunning); regs(false, false, 0, 0, 0); }},
      {0x8282A9, [&] { prepare(); }},
      {0x828328, [&] { apu.reset(State::kProgram); regs(true, false, 0x8112, 0, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "$" << c.entry);
    boot();
    c.prepare();
    g_bridge->native_handoff_enabled = 0;
    const GuestResult r = run(native_call(c.entry, 2, cpu().master_cycles + 10000000));
    ASSERT_TRUE(r.yielded);
    EXPECT_EQ(r.resume_pc, c.entry);
    EXPECT_TRUE(apu.log.empty());
    EXPECT_EQ(resume().result, 0u);  // the interpreter takes it from there
    EXPECT_FALSE(apu.writes().empty());
  }
}

}  // namespace
