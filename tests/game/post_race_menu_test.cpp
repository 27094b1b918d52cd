// The post-race menu and its five actions, natively against the interpreter
// on the listing's bytes in banks $00 and $80, with recording stand-ins for
// the frame wait, the palettes, the option list, the list menu, the pickers,
// the pre-race card, the track set-up and the tier, and the game's own pad
// predicates reading the pads the stand-ins leave. A script in work RAM says
// how each screen ends (the item or the pick, the buttons held).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "game/input/pad_predicates_listing.h"
#include "game/memory_map.h"
#include "game/menu/post_race_menu.h"
#include "game/menu/post_race_menu_listing.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint16_t kStack = 0x01EF;  // in page 1, as the game's stack
constexpr uint64_t kStart = 1000;
constexpr uint16_t kBackMap = 0x1400;

// The pads a screen ends with.
constexpr uint16_t kNone = 0x0000, kCancel = 0x4000, kConfirm = 0x8000, kBoth = 0xC000;
constexpr uint16_t kKeep = 0xFFFF;  // a picker left without a pick

// Work RAM of the stand-ins: the script (a word value and a pad word a
// screen) and its index; the screens' log ((id, ScreenResult) words); the
// tracks made current; the call log (ids in order, P of each call).
constexpr uint16_t kScriptIndex = 0x19FE, kScript = 0x1A00;
constexpr int kScriptSteps = 64;  // $1A00-$1AFF
constexpr uint16_t kScreenCount = 0x1BFC, kScreens = 0x1C00;
constexpr uint16_t kTrackCount = 0x1BFA, kTracks = 0x1C80;  // the first 64
constexpr uint16_t kDrawX = 0x1BF8, kDrawCount = 0x1BF6, kDrawTable = 0x1BF4;
constexpr uint16_t kCgramA = 0x1BF2, kCgramX = 0x1BF0, kTier = 0x1BEE;
constexpr uint16_t kActionStack = 0x1BEC;
constexpr uint16_t kLogCount = 0x1E00, kLog = 0x1E02, kLogP = 0x1E80;

enum Callee : uint8_t {
  kWait = 1, kOam, kPlayerColor, kCgram, kShow, kSpritePals, kTop, kLoop, kConfirmCue, kSetTrack, kTier_, kCard,
  kPickTour, kPickTrack, kAction0,
};

constexpr uint32_t kLogger = 0x858000;
const char* const kLoggerText =
    ".a16\n .i16\n phx\n pha\n lda $7E1E00\n tax\n inc a\n sta $7E1E00\n lda $01,s\n sep #$20\n sta $7E1E02,x\n"
    " rep #$20\n and #$00FF\n tax\n sep #$20\n lda $0A,s\n sta $7E1E80,x\n rep #$20\n pla\n plx\n rtl\n";

// A recording stand-in: logs its id and P, then runs `body` (16-bit, its own
// php/plp around it) and `ret`.
std::string recorder(Callee id, const std::string& body, const char* ret) {
  char head[160];
  std::snprintf(head, sizeof head, "php\n rep #$30\n .a16\n .i16\n pha\n lda #$%04X\n jsl $%06X\n", id, kLogger);
  return std::string(head) + body + "pla\n plp\n .a8\n " + ret;
}
// (id, ScreenResult) noted in the screens' log.
std::string note(Callee id) {
  char text[200];
  std::snprintf(text, sizeof text,
                "ldx $1BFC\n lda $AC\n and #$00FF\n xba\n ora #$%04X\n sta $1C00,x\n inx\n inx\n stx $1BFC\n", id);
  return text;
}
// The body of a screen that ends on buttons: noted, the next script step's
// pads into PadState1 (pad 2 idle), its value in A for `effect`.
std::string screen(Callee id, const std::string& effect) {
  return note(id) + "ldx $19FE\n lda $1A02,x\n sta $72\n stz $74\n lda $1A00,x\n inx\n inx\n inx\n inx\n stx $19FE\n" +
         effect;
}

struct Step {
  uint16_t value;
  uint16_t pads;
};
using Screens = std::vector<std::pair<Callee, uint8_t>>;

// The action table's order in these tests: not the ROM's address order.
constexpr int kItemTour = 0, kItemQuit = 1, kItemNext = 2, kItemTrack = 3, kItemSame = 4;

// Where the interpreter passes the menu's return point, and what the list
// stand-in sees of the native chain.
int s_returns = 0;
void count_return(CpuState*, uint32_t) { s_returns++; }
std::vector<std::pair<int32_t, uintptr_t>> s_depths;
void note_depth(CpuState*, uint32_t) {
  int probe = 0;
  s_depths.push_back({g_recomp_stack_top, reinterpret_cast<uintptr_t>(&probe)});
}

class PostRaceMenuTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::menu_post_race_menu::kListing);
    code(listing::input_pad_predicates::kListing);
    code(kLogger, kLoggerText);
    code(0x00FAC9, recorder(kWait, "", "rts"));
    code(0x009318, recorder(kOam, "", "rts"));
    code(0x8391F7, recorder(kPlayerColor, "", "rtl"));
    code(0x82B180, recorder(kCgram, "lda $01,s\n sta $1BF2\n stx $1BF0\n", "rtl"));
    code(0x00EF37,
         recorder(kShow, "stx $1BF8\n lda $9D\n sta $1BF6\n lda $AE\n sta $1BF4\n" + note(kShow), "rts"));
    code(0x00A849, recorder(kSpritePals, "", "rts"));
    code(0x00B927, recorder(kTop, screen(kTop, "sta $9B\n"), "rts"));
    code(0x00B965, recorder(kLoop, screen(kLoop, "sta $9B\n"), "rts"));
    code(0x00B115, recorder(kConfirmCue, "", "rts"));
    code(0x839983, recorder(kSetTrack,
                            "lda $CE\n and #$00FF\n ldx $1BFA\n cpx #$0080\n bcs full\n sta $1C80,x\n inx\n inx\n stx $1BFA\n"
                            "full: ldx #$0000\n"
                            "div: cmp #$0005\n bcc done\n sbc #$0005\n inx\n bra div\n done: stx $D0\n",
                            "rtl"));
    code(0x839F14, recorder(kTier_, "", "lda $1BEE\n rtl"));
    code(0x00B17E, recorder(kCard, screen(kCard, ""), "rts"));
    code(0x00E53A, recorder(kPickTour, screen(kPickTour, "cmp #$FFFF\n beq keep\n sta $D0\n keep:\n"), "rts"));
    code(0x00E838,
         recorder(kPickTrack, screen(kPickTrack, "cmp #$FFFF\n beq keep\n sep #$20\n sta $CE\n rep #$20\n keep:\n"),
                  "rts"));
    table({0x00AF0C, 0x00AED7, 0x00AE81, 0x00AEE4, 0x00AEBF});
    for (int t = 0; t < 10; t++) rom().put8(TourMinTierTable + t, 0);  // tours 0-9; the track picker follows
    boot();
  }

  void table(std::initializer_list<uint32_t> actions) {
    int i = 0;
    for (uint32_t a : actions) rom().put16(PostRaceActionTable + 2 * i++, uint16_t(a));
  }

  // The state a call starts in: the script, the pads of the first screen
  // unknown, the tracks, the outcome byte stale.
  void prepare(const std::vector<Step>& steps, uint8_t db, bool m8) {
    menu_state();
    cpu().DB = db;
    cpu().S = kStack;
    widths(m8, false);
    at_master(kStart);
    sram16(0x770742, 0);  // SaveFlags: both pads listened to
    for (int i = 0; i < kScriptSteps; i++) {
      const Step s = i < int(steps.size()) ? steps[size_t(i)] : Step{kItemQuit, kConfirm};
      poke(kScript + 4 * i, {uint8_t(s.value), uint8_t(s.value >> 8), uint8_t(s.pads), uint8_t(s.pads >> 8)});
    }
    poke(BgBackVramAddr, {uint8_t(kBackMap), uint8_t(kBackMap >> 8)});
    poke(TilemapVramAddr, {0x00, 0x10});
    poke(CurTrack, {7, 0});
    poke(CurTour, {1, 0});
    wram(PostRaceDecision) = 0x55;
    wram(kTier) = 0;
  }

  std::vector<uint8_t> calls() {
    std::vector<uint8_t> v;
    for (uint16_t i = 0; i < wram16(kLogCount); i++) v.push_back(wram(kLog + i));
    return v;
  }
  int count(Callee c) {
    int n = 0;
    for (uint8_t id : calls()) n += id == c;
    return n;
  }
  Screens screens() {
    Screens v;
    for (uint16_t i = 0; i < wram16(kScreenCount); i += 2) {
      const uint16_t w = wram16(kScreens + i);
      v.push_back({Callee(w & 0xFF), uint8_t(w >> 8)});
    }
    return v;
  }
  std::vector<uint8_t> tracks() {
    std::vector<uint8_t> v;
    for (uint16_t i = 0; i < wram16(kTrackCount); i += 2) v.push_back(wram(kTracks + i));
    return v;
  }
};

TEST_F(PostRaceMenuTest, EveryRowMatchesTheInterpreterInBothBanksWithAYieldAtEveryBlock) {
  // A cancel on the list, a confirm from the resumed list on the track
  // choice, a back-out from its picker, the next track with two tours
  // closed, its card started.
  const std::vector<Step> steps = {{0, kCancel}, {kItemTrack, kConfirm}, {kKeep, kCancel}, {kItemNext, kConfirm}};
  rom().put8(TourMinTierTable + 1, 2);
  rom().put8(TourMinTierTable + 2, 3);
  boot();
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_PostRaceMenu), {.prepare = [&](const RowRun& r) {
    prepare(steps, uint8_t(r.row.addr24 >> 16), r.m8);
    wram(kTier) = 1;
    g_memsel = r.row.addr24 >> 23;
  }});
  EXPECT_TRUE(at.at("PostRace_Menu").count(0x00ADEB)) << "the menu yields where a back-out goes on";
  EXPECT_TRUE(at.at("PostRace_Menu_FastRom").count(0x80AE23)) << "and at its return point";
}

TEST_F(PostRaceMenuTest, TheFirstShowLoadsThePalettesAndDrawsTheFiveItemsSlidingForward) {
  for (uint8_t db : {0x00, 0x80}) {
    boot();
    prepare({{kItemQuit, kConfirm}}, db, true);
    const GuestResult r = run(row_call(db ? kPostRace_Menu_FastRom : kPostRace_Menu));
    ASSERT_EQ(r.result, 0u);
    EXPECT_EQ(calls(), (std::vector<uint8_t>{kWait, kOam, kPlayerColor, kCgram, kShow, kSpritePals, kTop}));
    EXPECT_EQ(wram(kCgramA), 0x1C);
    EXPECT_EQ(wram16(kCgramX), 0x00D0);
    EXPECT_EQ(wram16(kDrawX), 0xAE26) << "the option list";
    EXPECT_EQ(wram16(kDrawCount), 4) << "the last item's index";
    EXPECT_EQ(wram16(kDrawTable), 0xAE72) << "the item table";
    EXPECT_EQ(screens(), (Screens{{kShow, 1}, {kTop, 1}}));
  }
}

// How the list menu's end decides: cancel goes on with the list where it
// stands (also with confirm held), neither starts it again on item 0,
// confirm dispatches.
TEST_F(PostRaceMenuTest, CancelResumesTheListNeitherRestartsItConfirmDispatches) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<uint8_t> list_calls;
  };
  const Case cases[] = {
      {"confirm at once", {{kItemQuit, kConfirm}}, {kTop}},
      {"cancel twice", {{kItemNext, kCancel}, {kItemNext, kCancel}, {kItemQuit, kConfirm}}, {kTop, kLoop, kLoop}},
      {"confirm with cancel counts as cancel", {{kItemSame, kBoth}, {kItemQuit, kConfirm}}, {kTop, kLoop}},
      {"neither restarts on item 0", {{kItemSame, kNone}, {kItemQuit, kConfirm}}, {kTop, kTop}},
      {"neither after a cancel", {{3, kCancel}, {kItemSame, kNone}, {kItemQuit, kConfirm}}, {kTop, kLoop, kTop}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(c.steps, 0x80, true);
    ASSERT_EQ(run(row_call(kPostRace_Menu_FastRom)).result, 0u);
    std::vector<uint8_t> list;
    for (uint8_t id : calls())
      if (id == kTop || id == kLoop) list.push_back(id);
    EXPECT_EQ(list, c.list_calls);
    EXPECT_EQ(wram(PostRaceDecision), 0xFF) << "the quit item ran";
    EXPECT_EQ(count(kShow), 1);
  }
}

TEST_F(PostRaceMenuTest, ConfirmOnItemIEntersTheWordAtTheTableWithSixteenBitRegistersAndTheReturnPushed) {
  // Five stand-in actions, listed in the table in reverse: each logs its id
  // and the word on top of the stack, then returns as an action does.
  for (int i = 0; i < 5; i++) {
    char body[120];
    std::snprintf(body, sizeof body, "lda $04,s\n sta $%04X\n", kActionStack);
    code(0x00E900 + 0x40 * uint32_t(i),
         recorder(Callee(kAction0 + i), body, "sep #$20\n stz $00\n ldx $A8\n stx $5A\n lda #$02\n rts"));
  }
  rom().put16(PostRaceActionTable + 0, 0xE900 + 0x40 * 4);
  rom().put16(PostRaceActionTable + 2, 0xE900 + 0x40 * 3);
  rom().put16(PostRaceActionTable + 4, 0xE900 + 0x40 * 2);
  rom().put16(PostRaceActionTable + 6, 0xE900 + 0x40 * 1);
  rom().put16(PostRaceActionTable + 8, 0xE900 + 0x40 * 0);
  for (uint8_t db : {0x00, 0x80})
    for (int item = 0; item < 5; item++) {
      SCOPED_TRACE(testing::Message() << "bank " << int(db) << " item " << item);
      boot();
      prepare({{uint16_t(item), kConfirm}}, db, true);
      const GuestResult r = run(row_call(db ? kPostRace_Menu_FastRom : kPostRace_Menu));
      ASSERT_EQ(r.result, 0u);
      const Callee action = Callee(kAction0 + 4 - item);
      EXPECT_EQ(calls().back(), action);
      EXPECT_EQ(wram(kLogP + action) & 0x30, 0) << "m = 0, x = 0";
      EXPECT_EQ(wram16(kActionStack), 0xAE22) << "the return into the menu";
      EXPECT_EQ(cpu().S, kStack);
      EXPECT_TRUE(cpu().m) << "the menu returns with m = 1";
      EXPECT_EQ(wram(PostRaceDecision), 0);
    }
}

// Every ending of every action, as one table: the screens each opens with
// the ScreenResult it sees, the outcome, the tracks kept after back-outs;
// the same natively and interpreted, in both banks.
TEST_F(PostRaceMenuTest, EachActionsEndingsAndChainsOfScreens) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    Screens screens;  // after the first show and list
    uint8_t outcome, track, tour;
  };
  const Case cases[] = {
      {"quit", {{kItemQuit, kConfirm}}, {}, 0xFF, 7, 1},
      {"same track, started", {{kItemSame, kConfirm}, {0, kConfirm}}, {{kCard, 1}}, 0, 7, 1},
      {"same track, backed out",
       {{kItemSame, kConfirm}, {0, kCancel}},
       {{kCard, 1}, {kShow, 2}, {kTop, 2}},
       0xFF, 7, 1},
      {"next track, started", {{kItemNext, kConfirm}, {0, kConfirm}}, {{kCard, 1}}, 0, 8, 1},
      {"next track, backed out: the advanced track stays",
       {{kItemNext, kConfirm}, {0, kCancel}},
       {{kCard, 1}, {kShow, 2}, {kTop, 2}},
       0xFF, 8, 1},
      {"track choice, started", {{kItemTrack, kConfirm}, {12, kConfirm}, {0, kConfirm}}, {{kPickTrack, 1}, {kCard, 1}}, 0,
       12, 1},
      {"track choice, backed out",
       {{kItemTrack, kConfirm}, {kKeep, kCancel}},
       {{kPickTrack, 1}, {kShow, 2}, {kTop, 2}},
       0xFF, 7, 1},
      {"track choice, card then picker cancelled: the pick stays",
       {{kItemTrack, kConfirm}, {12, kConfirm}, {0, kCancel}, {kKeep, kCancel}},
       {{kPickTrack, 1}, {kCard, 1}, {kPickTrack, 2}, {kShow, 2}, {kTop, 2}},
       0xFF, 12, 1},
      {"tour choice, started",
       {{kItemTour, kConfirm}, {3, kConfirm}, {16, kConfirm}, {0, kConfirm}},
       {{kPickTour, 2}, {kPickTrack, 1}, {kCard, 1}},
       0, 16, 3},
      {"tour choice, backed out",
       {{kItemTour, kConfirm}, {kKeep, kCancel}},
       {{kPickTour, 2}, {kShow, 2}, {kTop, 2}},
       0xFF, 7, 1},
      {"tour choice, track picker then tour picker cancelled: the tour stays",
       {{kItemTour, kConfirm}, {3, kConfirm}, {kKeep, kCancel}, {kKeep, kCancel}},
       {{kPickTour, 2}, {kPickTrack, 1}, {kPickTour, 1}, {kShow, 2}, {kTop, 2}},
       0xFF, 7, 3},
      {"tour choice, card cancelled: the track picker again",
       {{kItemTour, kConfirm}, {3, kConfirm}, {16, kConfirm}, {0, kCancel}, {17, kConfirm}, {0, kConfirm}},
       {{kPickTour, 2}, {kPickTrack, 1}, {kCard, 1}, {kPickTrack, 2}, {kCard, 2}},
       0, 17, 3},
  };
  for (const Case& c : cases)
    for (uint8_t db : {0x00, 0x80}) {
      SCOPED_TRACE(testing::Message() << c.what << ", bank " << int(db));
      const Call call = row_call(db ? kPostRace_Menu_FastRom : kPostRace_Menu);
      const auto prep = [&] {
        prepare(c.steps, db, true);
        g_memsel = db >> 7;
      };
      EXPECT_TRUE(alike(call, prep));
      boot();
      prep();
      ASSERT_EQ(run(call).result, 0u);
      Screens seen = screens();
      ASSERT_GE(seen.size(), 2u);
      EXPECT_EQ(Screens(seen.begin() + 2, seen.end()), c.screens);
      EXPECT_EQ(wram(PostRaceDecision), c.outcome);
      EXPECT_EQ(wram(CurTrack), c.track);
      EXPECT_EQ(wram(CurTour), c.tour);
      EXPECT_EQ(wram16(TilemapVramAddr), kBackMap);
      EXPECT_EQ(cpu().X, kBackMap);
      EXPECT_EQ(cpu().A & 0xFF, 0x02);
      EXPECT_TRUE(cpu().m);
      EXPECT_EQ(cpu().S, kStack) << "one return to the caller";
      EXPECT_EQ(count(kPlayerColor), 1) << "the palettes load on the first show only";
      EXPECT_EQ(count(kCgram), 1);
      EXPECT_EQ(count(kWait), 1);
      EXPECT_EQ(count(kShow), count(kSpritePals));
    }
}

// n back-outs, then the quit item: the caller sees one return with S as
// before the call; the return point is passed n + 1 times; the stack page
// holds what the interpreter leaves there; natively the menu stays one
// activation: every show sees the same shadow depth and host stack.
TEST_F(PostRaceMenuTest, BackOutsPileReturnAddressesThatTheFinalReturnTakesWithoutNativeNesting) {
  on_instruction(0x00AE23, count_return);
  on_instruction(0x80AE23, count_return);
  on_instruction(0x00EF37, note_depth);
  boot();
  std::pair<int32_t, uintptr_t> first_show{};
  for (int n : {0, 1, 3, 30}) {
    SCOPED_TRACE(testing::Message() << n << " back-outs");
    std::vector<Step> steps;
    for (int i = 0; i < n; i++) {
      steps.push_back({kItemSame, kConfirm});
      steps.push_back({0, kCancel});
    }
    steps.push_back({kItemQuit, kConfirm});
    for (uint8_t db : {0x00, 0x80}) {
      const Call call = row_call(db ? kPostRace_Menu_FastRom : kPostRace_Menu);
      const auto prep = [&] { prepare(steps, db, true); };
      EXPECT_TRUE(alike(call, prep)) << "registers, RAM with the stack page, clocks";

      boot();
      prep();
      s_returns = 0;
      ASSERT_EQ(run(Call{call.entry24}).result, 0u);
      EXPECT_EQ(s_returns, n + 1) << "interpreted";
      EXPECT_EQ(cpu().S, kStack);

      boot();
      prep();
      s_depths.clear();
      ASSERT_EQ(run(call).result, 0u);
      EXPECT_EQ(cpu().S, kStack);
      EXPECT_EQ(wram(PostRaceDecision), 0xFF);
      ASSERT_EQ(s_depths.size(), size_t(n + 1));
      if (n == 0 && db == 0) first_show = s_depths[0];
      for (const auto& d : s_depths) {
        EXPECT_EQ(d.first, first_show.first) << "shadow depth";
        EXPECT_EQ(d.second, first_show.second) << "host stack";
      }
      for (int i = 0; i <= n; i++) EXPECT_EQ(wram16(kStack - 3 - 2 * i), 0xAE22) << "a stacked return " << i;
    }
  }
}

// The next-track search on a synthetic tier table: each candidate is made
// current with a confirm cue, no frame wait, DP $CF untouched.
TEST_F(PostRaceMenuTest, NextTrackSearchesForTheNextOpenTrack) {
  struct Case {
    uint8_t from, tier, tour1_min;
    std::vector<uint8_t> tried;
  };
  const Case cases[] = {
      {44, 0, 0, {0}},
      {45, 0, 0, {0}},
      {49, 0, 0, {0}},
      {4, 2, 3, {5, 6, 7, 8, 9, 10}},
      {4, 3, 3, {5}},  // an equal tier opens
      {7, 2, 3, {8, 9, 10}},
  };
  for (const Case& c : cases)
    for (uint8_t db : {0x00, 0x80}) {
      SCOPED_TRACE(testing::Message() << "from " << int(c.from) << " tier " << int(c.tier) << " bank " << int(db));
      rom().put8(TourMinTierTable + 1, c.tour1_min);
      boot();
      const Call call = row_call(db ? kPostRace_NextTrack_FastRom : kPostRace_NextTrack);
      const auto prep = [&] {
        prepare({{0, kConfirm}}, db, false);
        poke(CurTrack, {c.from, 0x07});
        wram(kTier) = c.tier;
        g_memsel = db >> 7;
      };
      EXPECT_TRUE(alike(call, prep));
      boot();
      prep();
      ASSERT_EQ(run(call).result, 0u);
      EXPECT_EQ(tracks(), c.tried);
      EXPECT_EQ(count(kConfirmCue), int(c.tried.size()));
      EXPECT_EQ(count(kWait), 0);
      EXPECT_EQ(wram(CurTrack), c.tried.back());
      EXPECT_EQ(wram(CurTrack + 1), 0x07);
      EXPECT_EQ(wram(PostRaceDecision), 0);
      EXPECT_EQ(screens(), (Screens{{kCard, 0}}));
    }
}

// With every tour closed the search does not end: under the frame
// scheduler it yields at each deadline, natively as interpreted, and the
// two runs have tried the same tracks at each.
TEST_F(PostRaceMenuTest, ASearchWithEveryTourClosedYieldsEachFrameAlikeNativelyAndInterpreted) {
  for (int t = 0; t < 10; t++) rom().put8(TourMinTierTable + t, 1);  // tours 0-9; the track picker follows
  boot();
  constexpr uint64_t kFrame = 357368;
  for (uint8_t db : {0x00, 0x80}) {
    SCOPED_TRACE(testing::Message() << "bank " << int(db));
    std::vector<size_t> tried[2];
    for (int native = 0; native < 2; native++) {
      boot();
      prepare({}, db, false);
      g_memsel = db >> 7;
      const Call whole = row_call(db ? kPostRace_NextTrack_FastRom : kPostRace_NextTrack);
      Call call{whole.entry24, native ? whole.native : nullptr, 2, kStart + kFrame};
      GuestResult r = run(call);
      for (int frame = 0; frame < 3; frame++) {
        ASSERT_TRUE(r.yielded) << "frame " << frame;
        tried[native].push_back(size_t(count(kConfirmCue)));
        if (frame < 2) r = resume(kStart + kFrame * uint64_t(frame + 2));
      }
      EXPECT_GT(count(kConfirmCue), 45) << "every track tried, and on";
      EXPECT_EQ(count(kCard), 0);
    }
    for (int frame = 0; frame < 3; frame++) {
      const long d = long(tried[1][size_t(frame)]) - long(tried[0][size_t(frame)]);
      EXPECT_LE(std::abs(d), 1) << "frame " << frame << ": the runs stop within one candidate of each other";
    }
  }
}

}  // namespace
