// The title and attract sequence on stand-ins that log what they are asked
// (one byte string: a mark per call and its arguments): the wait's length
// and the button (the game's any-button test on ignored pads too), the demo
// track rotation, SaveFlags around the race, the jump back into the main
// loop with the stack as before the dispatch; native against interpreted
// (register writes too), from bank $80 as well, and a deadline anywhere,
// and after each call that has a return row, resuming alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/menu/attract.h"
#include "game/menu/attract_listing.h"
#include "game/input/pad_predicates_listing.h"
#include "tests/game/screen_helper_fixture.h"

namespace {

constexpr uint32_t kLog = 0x1E00, kLogLen = 0x1DFE;  // the calls' log and its length
constexpr uint32_t kWaits = 0x1F10;                   // word: WaitVBlank calls
constexpr uint32_t kPressAt = 0x1F12;                 // word: the wait whose pads hold a button (0: none)
constexpr uint32_t kMenuS = 0x1F20;                   // word: S at $8878
constexpr uint32_t kMenuY = 0x1F22;                   // word: Y at $8878
constexpr uint32_t kMenuPB = 0x1F24;                  // byte: PB at $8878

// A stand-in's prologue: the mark and, for each of `args`, A's or X's low
// or high byte ("al", "ah", "xl", "xh") appended to the log; registers and
// P kept.
std::string log_call(char mark, std::vector<std::string> args = {}) {
  std::string s = "php\n rep #$30\n .a16\n .i16\n pha\n phx\n ldx $1DFE\n lda #" +
                  std::to_string(int(mark)) + "\n sep #$20\n .a8\n sta $1E00,x\n inx\n";
  for (const std::string& a : args) {
    s += std::string(" rep #$20\n .a16\n lda ") + (a[0] == 'a' ? "3,s" : "1,s") + "\n";
    if (a[1] == 'h') s += " xba\n";
    s += " sep #$20\n .a8\n sta $1E00,x\n inx\n";
  }
  return s + " stx $1DFE\n rep #$30\n plx\n pla\n plp\n";
}

class AttractTest : public ScreenHelperTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::menu_attract::kListing);
    const Asm816Options a8i16{false, true};
    // The stand-ins whose calls have a return row: where each returns.
    const auto returning = [&](const Asm816Program& p) { returns_.push_back(p.end() - 1); };
    returning(code(0x009885, log_call('F') + "rts\n", a8i16));  // Video_FadeOut
    returning(code(0x00D1FD, log_call('S') + "rts\n", a8i16));  // Menu_InitScreen
    code(0x00A08B, log_call('M') + "rts\n", a8i16);  // Menu_InitVideo
    returning(code(0x00E2BD, log_call('W') + "rts\n", a8i16));  // Screen_OpenWipe
    code(0x00D1DB, "rts\n", a8i16);                  // Input_ReadPads
    returning(code(0x00FAC9, frame_wait_stand_in({.wait = false, .count_at = 0x1F10}), a8i16));  // WaitVBlank
    // Input_IsAnyButtonHeld: Z clear at the wait kPressAt names.
    code(0x00B6BE,
         "php\n rep #$20\n .a16\n lda $1F10\n cmp $1F12\n bne up\n plp\n rep #$02\n rts\n up: plp\n sep #$02\n "
         "rts\n",
         a8i16);
    code(0x82B180, log_call('C', {"al", "xl"}) + "rtl\n", a8i16);
    returning(code(0x82B1D8, log_call('V', {"al", "xh"}) + "rtl\n", a8i16));
    returning(code(0x82807E, log_call('U', {"xl"}) + "rtl\n", a8i16));
    returning(code(0x8282A5, log_call('L', {"xh", "xl"}) + "rtl\n", a8i16));
    code(0x828000, log_call('Q', {"ah", "al"}) + "rtl\n", a8i16);
    code(0x8389BA, log_call('P') + "rtl\n", a8i16);  // Ppu_ResetBgScroll
    // Track_SetCurrentLong: kind 2 for the tracks that leave 2 divided by 5.
    code(0x839983,
         log_call('T') +
             "php\n sep #$20\n .a8\n lda $CE\n mod: cmp #$05\n bcc rest\n sbc #$05\n bra mod\n rest: cmp #$02\n beq "
             "stunt\n lda #$00\n stunt: sta $77074B\n plp\n rtl\n",
         a8i16);
    // Race_Start: logs SaveFlags as it finds it.
    code(0x0099A4,
         log_call('R') + "php\n rep #$30\n .a16\n ldx $1DFE\n lda $770742\n sta $1E00,x\n inx\n inx\n stx $1DFE\n plp\n "
                         "rts\n",
         a8i16);
    // $8878, the main menu: S and Y noted, then back to the test as if the
    // sequence had returned there.
    code(0x008878,
         log_call('Z') + "tsx\n stx $1F20\n sty $1F22\n phk\n pla\n sta $1F24\n pea $" +
             hex4(uint16_t(kSentinel - 1)) + "\n rts\n",
         a8i16);
    boot();
  }
  static std::string hex4(uint16_t v) {
    char t[8];
    std::snprintf(t, sizeof t, "%04X", v);
    return t;
  }
  void prepare(uint16_t press_at, uint8_t demo_track, uint16_t flags) {
    widths(false, false);
    cpu().D = 0;
    cpu().DB = 0x00;
    cpu().Y = 0x5555;
    poke(kPressAt, {uint8_t(press_at), uint8_t(press_at >> 8)});
    g_sram[SaveDemoTrack & 0xFFFF] = demo_track;
    sram16(SaveFlags, flags);
    poke(MenuP1Profile, {0x07, 0x0E});
    poke(MenuP2Profile, {0x08, 0x0F});
    poke(MenuSlidFlag - 1, {0x11, 0x22});
  }
  std::string log() const {
    std::string s;
    for (uint16_t i = 0; i < wram16(kLogLen); i++) s += char(g_ram[kLog + i]);
    return s;
  }
  std::vector<uint32_t> returns_;  // the RTS or RTL of the stand-ins above
};

std::string b(std::initializer_list<int> v) {
  std::string s;
  for (int c : v) s += char(c);
  return s;
}

// What both ways do before the wait.
const std::string kTitle = "F" "S" + b({'C', 0x1B, 0x00, 'V', 0x4E, 0x00, 'V', 0x48, 0x20, 'U', 0x32, 'U', 0x34, 'U', 0x38,
                                         'L', 0xFB, 0x15, 'Q', 0x01, 0x02, 'Q', 0x08, 0xFF, 'Q', 0x07, 0x7F}) + "W";

TEST_F(AttractTest, TheWaitEndsOnAButtonOrRunsTheDemoRace) {
  struct Case {
    const char* name;
    uint16_t press_at;
    uint16_t waits;
    bool demo;
  };
  const Case kCases[] = {
      {"no button: 241 waits, then the demo", 0, 241, true},
      {"a button at the first test", 1, 1, false},
      {"a button at the last test", 241, 241, false},
      {"a button one test too late", 242, 241, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    boot();
    prepare(c.press_at, 0, 0x1234);
    const uint16_t s0 = cpu().S;
    ASSERT_EQ(run({0x0093FB, Attract_Main, 2}).result, 0u);
    EXPECT_EQ(wram16(kWaits), c.waits);
    const std::string tail = b({'P', 'Z'});
    if (c.demo) {
      EXPECT_EQ(log(), kTitle + b({'T', 'F', 'R', 0x0A, 0x12}) + tail) << "track 1, flags $120A in the race";
      EXPECT_EQ(g_sram[SaveDemoTrack & 0xFFFF], 1);
      EXPECT_EQ(wram16(CurTrack), 0x0001);
      EXPECT_EQ(sram16(SaveGameMode), 0x0005);
      EXPECT_EQ(wram16(MenuP1Profile), 0x0E03);
      EXPECT_EQ(wram16(MenuP2Profile), 0x0F01);
      EXPECT_EQ(wram16(kMenuY), 0xFFFF);
    } else {
      EXPECT_EQ(log(), kTitle + "FMS" + tail);
      EXPECT_EQ(g_sram[SaveDemoTrack & 0xFFFF], 0);
      EXPECT_EQ(wram16(MenuP1Profile), 0x0E07) << "the demo values untouched";
    }
    EXPECT_EQ(sram16(SaveFlags), 0x1234);
    EXPECT_EQ(written(0x4200), std::vector<uint8_t>{0x81});
    EXPECT_EQ(written(0x210B), std::vector<uint8_t>{0x02});
    EXPECT_EQ(written(0x212C), std::vector<uint8_t>{0x01});
    EXPECT_EQ(written(0x212D), std::vector<uint8_t>{0x00});
    EXPECT_EQ(wram16(MenuSlidFlag - 1), 0x0000);
    EXPECT_EQ(wram16(SoundSetupWordA), 0x0010);
    EXPECT_EQ(wram16(SoundSetupWordB), 0x8000);
    EXPECT_EQ(wram16(kMenuS), s0) << "the stack as before the dispatch";
    EXPECT_TRUE(alike({0x0093FB, Attract_Main, 2}, [&] { prepare(c.press_at, 0, 0x1234); }));
  }
}

TEST_F(AttractTest, TheDemoTracksRotateWithoutStuntTracks) {
  const struct {
    int from, to;
  } kRotation[] = {{0, 1}, {1, 3}, {36, 38}, {38, 39}, {39, 0}, {40, 0}, {255, 0}, {6, 8}};
  for (const auto& r : kRotation) {
    SCOPED_TRACE(testing::Message() << "from " << r.from);
    boot();
    prepare(0, uint8_t(r.from), 0x0000);
    ASSERT_EQ(run({0x0093FB, Attract_Main, 2}).result, 0u);
    EXPECT_EQ(g_sram[SaveDemoTrack & 0xFFFF], r.to);
    EXPECT_EQ(wram(CurTrack), r.to);
    EXPECT_EQ(g_sram[SaveRaceKind & 0xFFFF], 0) << "the race's track is no stunt track";
  }
  EXPECT_TRUE(differential({0x0093FB, Attract_Main, 2}, [&] { prepare(0, 1, 0x0000); }));
}

TEST_F(AttractTest, AResumedWaitKeepsOrRestartsItsCount) {
  for (uint16_t at : {0x9481, 0x947A}) {
    SCOPED_TRACE(testing::Message() << std::hex << at);
    boot();
    prepare(0xFFFF, 0, 0);  // no button
    widths(true, false);
    cpu().Y = 100;
    // Resumed as the dispatch table resumes a return point.
    ASSERT_EQ(run({at, at == 0x9481 ? Attract_Main_9481 : Attract_Main_947A, 2, 0, true}).result, 0u);
    EXPECT_EQ(wram16(kWaits), at == 0x9481 ? 100 : 241);
  }
}

TEST_F(AttractTest, ADeadlineAnywhereResumesAndEndsAlike) {
  for (uint16_t press : {0, 5}) {
    const auto at = yields_end_alike(row_call(kAttract_Main, 2), [&] { prepare(press, 3, 0x1234); }, 10);
    EXPECT_GE(at.size(), 3u);
  }
}

// Where each call before a return row returns (master clock at its RTS or
// RTL, the row it returns to).
struct ReturnSeen {
  uint64_t master;
  uint16_t row;
};
std::vector<ReturnSeen> g_returns;
void at_return(CpuState* cpu, uint32_t) {
  const uint16_t pushed = uint16_t(g_ram[uint16_t(cpu->S + 1)] | g_ram[uint16_t(cpu->S + 2)] << 8);
  g_returns.push_back({cpu->master_cycles, uint16_t(pushed + 1)});
}

TEST_F(AttractTest, ADeadlineInEachCallResumesAtItsRow) {
  for (const uint32_t ret : returns_) on_instruction(ret, at_return);
  const auto prep = [&] {
    prepare(0, 3, 0x1234);
    g_returns.clear();
  };
  boot();
  prep();
  ASSERT_EQ(run(row_call(kAttract_Main, 2)).result, 0u);
  const std::vector<ReturnSeen> returns = g_returns;
  // A deadline inside the return of each row's call: the sequence yields
  // at the row and the dispatch table takes it up there.
  const uint16_t kRows[] = {0x9400, 0x9408, 0x941F, 0x9428, 0x9447, 0x9450, 0x9459, 0x9460, 0x947A, 0x9481, 0x94BC};
  std::vector<uint64_t> deadlines;
  for (const uint16_t row : kRows) {
    const auto c = std::find_if(returns.begin(), returns.end(), [&](const ReturnSeen& r) { return r.row == row; });
    ASSERT_NE(c, returns.end()) << "no call returns to $" << std::hex << row;
    deadlines.push_back(c->master + 1);
  }
  const auto at = yields_end_alike(row_call(kAttract_Main, 2), prep, deadlines);
  for (const uint16_t row : kRows) EXPECT_EQ(at.count(row), 1u) << "row $" << std::hex << row;
}

TEST_F(AttractTest, FromBank80TheSequenceStaysThereAndMatchesTheInterpreter) {
  for (uint16_t press : {0, 1}) {
    SCOPED_TRACE(press ? "a button" : "the demo race");
    const auto prep = [&](uint8_t memsel) {
      return [this, press, memsel] {
        prepare(press, 0, 0x1234);
        g_memsel = memsel;
      };
    };
    boot();
    prep(0)();
    ASSERT_EQ(run({0x0093FB, Attract_Main, 2}).result, 0u);
    const std::string bank0_log = log();
    const uint64_t bank0_clocks = capture().master;
    boot();
    prep(1)();
    const uint16_t s0 = cpu().S;
    ASSERT_EQ(run({0x8093FB, Attract_Main, 2}).result, 0u);
    EXPECT_EQ(log(), bank0_log) << "the same calls, through the bank-$80 copies";
    EXPECT_EQ(wram(kMenuPB), 0x80) << "on at $80:8878";
    EXPECT_EQ(wram16(kMenuS), s0);
    EXPECT_LT(capture().master, bank0_clocks) << "FastROM timing";
    EXPECT_TRUE(alike({0x8093FB, Attract_Main, 2}, prep(1)));
  }
}

// The game's any-button test instead of the stand-in, on pads a latch
// stand-in fills from work RAM.
class AttractPadsTest : public AttractTest {
 protected:
  static constexpr uint32_t kPads = 0x1F14;  // two words: PadState1 and PadState2 at every latch
  void SetUp() override {
    AttractTest::SetUp();
    code(listing::input_pad_predicates::kListing);
    code(0x00D1DB, "php\n rep #$20\n .a16\n lda $1F14\n sta $72\n lda $1F16\n sta $74\n plp\n rts\n", {false, true});
    boot();
  }
};

TEST_F(AttractPadsTest, AnIgnoredPadDoesNotEndTheWait) {
  struct Case {
    const char* name;
    uint16_t pad1, pad2, flags;
    bool button;
  };
  const Case kCases[] = {
      {"B on pad 1", 0x8000, 0x0000, 0x0000, true},
      {"B on pad 1, pad 1 ignored", 0x8000, 0x0000, 0x0200, false},
      {"A on pad 2, pad 2 ignored", 0x0000, 0x0080, 0x0400, false},
      {"A on pad 2, pad 1 ignored", 0x0000, 0x0080, 0x0200, true},
      {"both pads, both ignored", 0x8000, 0x0080, 0x0600, false},
      {"only the identification bits", 0x000F, 0x000F, 0x0000, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto prep = [&] {
      prepare(0, 0, c.flags);
      poke(kPads, {uint8_t(c.pad1), uint8_t(c.pad1 >> 8), uint8_t(c.pad2), uint8_t(c.pad2 >> 8)});
    };
    boot();
    prep();
    ASSERT_EQ(run({0x0093FB, Attract_Main, 2}).result, 0u);
    EXPECT_EQ(wram16(kWaits), c.button ? 1 : 241);
    EXPECT_EQ(g_sram[SaveDemoTrack & 0xFFFF], c.button ? 0 : 1) << "the demo race only without a button";
    EXPECT_EQ(sram16(SaveFlags), c.flags);
    EXPECT_TRUE(alike({0x0093FB, Attract_Main, 2}, prep));
  }
}

}  // namespace
