// The sound processor link against a scripted stand-in for the sound
// processor (apu_responder.h): the command ring and its sender, the data
// pointer and byte handshake, the program upload and the block-list stream
// - port traces, registers and memory, native against the interpreter on
// the listings' bytes, and runs broken by a deadline inside every wait.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/sound/block_list.h"
#include "game/sound/block_list_listing.h"
#include "game/sound/command_ring.h"
#include "game/sound/command_ring_listing.h"
#include "game/sound/data_pointer.h"
#include "game/sound/data_pointer_listing.h"
#include "game/sound/upload.h"
#include "game/sound/upload_listing.h"
#include "runtime/cpu_state.h"
#include "tests/game/apu_responder.h"
#include "tests/support/game_fixture.h"

namespace {

using State = ApuResponder::State;

constexpr uint32_t kHead = SoundQueueHead & 0xFFFF, kTail = SoundQueueTail & 0xFFFF,
                   kToggle = SoundQueueToggle & 0xFFFF, kParams = SoundQueueParams & 0xFFFF,
                   kCmds = SoundQueueCmds & 0xFFFF;

// A native long indirect load ([dp], [dp],Y) is charged three internal
// cycles less than the interpreter counts it.
constexpr int64_t kLongIndirect = -3 * 6;

class SoundLinkTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::sound_command_ring::kListing);
    code(listing::sound_data_pointer::kListing);
    code(listing::sound_upload::kListing);
    code(listing::sound_block_list::kListing);
  }
  void TearDown() override {
    s_native_handoff_enabled = 0;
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
    for (uint8_t b : body) {
      if ((a & 0xFFFF) == 0) a = (a & 0xFF0000) | 0x8000;
      rom().put8(a++, b);
      if ((a & 0xFFFF) == 0) a = (a + 0x10000) | 0x8000;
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
    return run({0x828000, Snd_QueueCommand_Native, 3});
  }
  GuestResult send() {
    regs(false, false, 0xAAAA, 0x1234, 0x5678);
    return run({0x828035, Snd_SendQueuedCommand_Native, 3});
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
      ASSERT_TRUE(link_differential({0x828000, Snd_QueueCommand_Native, 3}, prepare));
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
    ASSERT_TRUE(link_differential({0x828035, Snd_SendQueuedCommand_Native, 3}, prepare));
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

// A stand-in for the menus' frame wait: the sender called again and again
// until the vertical blank begins, as the game's frame waits do.
constexpr const char* kFrameWait = R"(
  still:  jsl $828035
          sep #$20
          lda $4212
          bmi still
  wait:   jsl $828035
          sep #$20
          lda $4212
          bpl wait
          rts
)";

TEST_F(SoundLinkTest, AFrameWaitCallingTheSenderSendsOneCommandPerFrameOnceAcknowledged) {
  code(0x00FAC9, kFrameWait, Asm816Options{false, true});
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

}  // namespace
