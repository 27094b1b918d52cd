// The main menu loop: one table of pad scripts over its returns (moves,
// wraps, the latch, confirm, the exact combinations), the idle count, the
// hidden list (its action, its ways out into the main loop's top, the stack
// at each of them), the second combination's route, every entry against
// the interpreter and a deadline at every block.
#include <gtest/gtest.h>

#include <set>

#include "game/memory_map.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_listing.h"
#include "game/rom_tables.h"
#include "snes/snes.h"
#include "tests/game/front_menu_cartridge.h"

namespace {

using namespace front_cart;
using namespace menu_cart;

constexpr uint64_t kActiveDisplay = 100 * kSnesClocksPerLine + 100;
constexpr uint8_t kColumns[5] = {0x04, 0x0C, 0x10, 0x80, 0xFE};  // unsigned here: $80 x 128 = $4000
constexpr uint32_t kListText = 0x00E900;
constexpr uint32_t kLoopLog = 0x1D00;    // the main-loop stand-in: count word, then S, done, slid per pass
constexpr uint32_t kActionCount = 0x1D40;  // the hidden list's action stand-in
constexpr uint32_t kRouteLog = 0x1D20;   // $83:AB9A's stand-in: Y, S, the return address on the stack
constexpr uint16_t kList = 0x1C40, kRoute = 0x4C06;

uint16_t row(int item) { return uint16_t(0x0580 + 0x0180 * item); }

class MainMenuTest : public FrontMenuTest {
 protected:
  void SetUp() override {
    for (int i = 0; i < 5; i++) rom().put8(MainMenuItemTable + i, kColumns[i]);
    for (int i = 0; i < 2; i++) {
      rom().put16(HiddenListTexts + 2 * i, uint16_t(kListText + 4 * i));
      rom().put16(kListText + 4 * i, uint16_t(200 + 32 * i));
      rom().put16(kListText + 4 * i + 2, uint16_t(0x2160 + i));
    }
    rom().put16(HiddenListActions, 0xAA0C);
    rom().put8(HiddenListColumns, 0x03);
    rom().put8(HiddenListColumns + 1, 0x05);
    FrontMenuTest::SetUp();
    Asm816Options a8i16{false, true, true};
    // The main loop's top: S, MenuDoneFlag and MenuSlidFlag noted, the
    // main menu's table, MainMenu_Run; its return ends the call (a return
    // to the call's sentinel: the hidden list took the call's own return
    // address off the stack).
    code(0x008881,
         "rep #$30\n tsc\n ldx $1D00\n sta $1D02,x\n lda $A6\n sta $1D04,x\n txa\n clc\n adc #$0004\n sta $1D00\n"
         " sep #$20\n ldx #$88BE\n stx $AE\n jsr $ABB9\n pea $FEFF\n rts\n",
         a8i16);
    // The hidden list's first action (the save-wipe screen): counted,
    // returning A = $80 as the screen does.
    code(0x00AA0C, "rep #$20\n lda $1D40\n inc a\n sta $1D40\n sep #$20\n lda #$80\n rts\n", {false, false, true});
    // What the second combination leads to: Y, S and the return address
    // on the stack noted; the call ends by that return (through an RTS in
    // bank $00).
    code(0x83AB9A, "sty $1D20\n tsx\n stx $1D22\n rep #$20\n lda $01,s\n sta $1D24\n sep #$20\n jml $00EFF0\n", a8i16);
    code(0x00EFF0, "rts\n", a8i16);
    boot();
  }
  void prepare(uint64_t start = kActiveDisplay) {
    menu_state();
    at_master(start);
    poke(MenuItemTable, {uint8_t(MainMenuItemTable), uint8_t(MainMenuItemTable >> 8)});
    poke(MenuChoice, {0x02, 0x00});
    poke(MenuCursorTargetX, {0x34, 0x12});
    poke(MenuCursorTargetY, {0x78, 0x56});
    poke(MenuIdleTimer, {0x11, 0x11});
    wram(MenuMoveLatch) = 1;
    wram(MenuDoneFlag) = 1;
    poke(BgFrontVramAddr, {0x00, 0x10});
    poke(BgBackVramAddr, {0x00, 0x14});
    poke(SlideFwdHook, {0x3B, 0xE2});
    poke(SlideBackHook, {0x86, 0xE2});
    sram16(kSaveFlags, 0x0600);  // both pads ignored until the set-up
  }
  // The main-loop stand-in's passes: S and the done/slid bytes.
  struct LoopPass {
    uint16_t s;
    uint8_t done, slid;
  };
  std::vector<LoopPass> loop_passes() const {
    std::vector<LoopPass> v;
    for (uint32_t i = 0; i < wram16(kLoopLog); i += 4)
      v.push_back({wram16(kLoopLog + 2 + i), uint8_t(wram16(kLoopLog + 4 + i)), uint8_t(wram16(kLoopLog + 4 + i) >> 8)});
    return v;
  }
  static std::vector<uint16_t> frames(std::vector<uint16_t> v, uint16_t word, int n) {
    v.insert(v.end(), n, word);
    return v;
  }
};

TEST_F(MainMenuTest, PadScriptsMoveWrapAndConfirmAsTheirTableSays) {
  struct Case {
    const char* what;
    std::vector<uint16_t> pad1, pad2;
    uint8_t choice;
    int passes, moves;
    uint8_t latch;
    int last_move;  // the pass of the last move, or -1
  };
  const Case cases[] = {
      {"confirm held on the first pass", {kA}, {0}, 0, 1, 0, 0, -1},
      {"two presses of down", {kDown, 0, kDown, kStart}, {0}, 2, 4, 2, 1, 2},
      {"down held moves once", {kDown, kDown, kDown, kB}, {0}, 1, 4, 1, 1, 0},
      {"select moves down", {kSelect, kB}, {0}, 1, 2, 1, 1, 0},
      {"up from the first item: the last", {kUp, kB}, {0}, 4, 2, 1, 1, 0},
      {"down from the last item: the first", {kUp, 0, kDown, kA}, {0}, 0, 4, 2, 1, 2},
      {"up held, then down as well", {kUp, kUp | kDown, kUp | kDown, kB}, {0}, 4, 4, 1, 1, 0},
      {"confirm and down together: confirm", {kDown | kA}, {0}, 0, 1, 0, 0, -1},
      {"the combination and B: not it", {kList | kB}, {0}, 0, 1, 0, 0, -1},
      {"the combination less Start: not it", {0x0C40, kB}, {0}, 1, 2, 1, 1, 0},
      {"the second combination and A: not it", {kRoute | kA}, {0}, 0, 1, 0, 0, -1},
      {"pad 2 moves and confirms", {0}, {kDown, 0, kDown, 0, kB}, 2, 5, 2, 0, 2},
      {"a column byte of $80", {kUp, 0, kUp, kA}, {0}, 3, 4, 2, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare();
    passes(c.pad1, c.pad2);
    const GuestResult r = run(row_call(kMainMenu_Run));
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(pad_latches(), c.passes);
    EXPECT_EQ(cursor_sounds(), c.moves);
    EXPECT_EQ(wram16(MenuChoice), c.choice) << "the low byte only";
    EXPECT_EQ(wram(MenuDoneFlag), 1);
    EXPECT_EQ(wram(MenuMoveLatch), c.latch);
    EXPECT_EQ(cpu().A & 0xFF, 1);
    EXPECT_EQ(wram16(MenuCursorTargetX), c.moves ? kColumns[c.choice] * 128 : 0x04FD);
    EXPECT_EQ(wram16(MenuCursorTargetY), row(c.choice));
    // 480 at the start, 1500 after a move, one less every pass after.
    EXPECT_EQ(wram16(MenuIdleTimer), c.last_move < 0 ? 480 - c.passes : 1500 - (c.passes - 1 - c.last_move));
    EXPECT_EQ(sram16(kSaveFlags), 0x0000) << "both pads listened to";
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().S, 0x01FF);
  }
}

TEST_F(MainMenuTest, WithoutAMoveTheMenuTimesOutOnPass481AndAfterOneOnThe1501stPassAfterIt) {
  struct Case {
    const char* what;
    std::vector<uint16_t> pad1;
    int passes;
  };
  const Case cases[] = {
      {"no input", {0}, 481},
      {"a move on pass 2", {0, kDown, 0}, 2 + 1501},
      {"confirm on the pass that times out", frames(frames({}, 0, 480), kA, 1), 481},
      {"a latched direction holds nothing back", {kDown}, 1 + 1501},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare();
    passes(c.pad1);
    run(row_call(kMainMenu_Run));
    EXPECT_EQ(pad_latches(), c.passes);
    EXPECT_EQ(wram16(MenuChoice), 5);
    EXPECT_EQ(wram(MenuDoneFlag), 1);
    EXPECT_EQ(cpu().A & 0xFF, 1);
    EXPECT_EQ(wram16(MenuIdleTimer), 0) << "the count that ran out is not stored";
  }
}

// The first combination: the hidden list, drawn and slid in; its first item
// runs the action, whose A = $80 slides the list back in when it is drawn
// again; its second item or cancel leaves for the main loop's top with the
// panel to slide back, and every later pass of the main loop finds the stack
// where the first one did.
TEST_F(MainMenuTest, TheHiddenListRunsItsActionAndLeavesForTheMainLoopWithTheStackAsItWas) {
  constexpr int kSlide = 39;  // frames of the list's slide, an upload each
  struct Case {
    const char* what;
    std::vector<uint16_t> pad1, pad2;
    int exits, actions;
  };
  // Open the list, let it slide in, leave it by cancel: 1 + 39 + 1 frames.
  auto leave_by_cancel = [&](std::vector<uint16_t> v, uint16_t open) { return frames(frames(std::move(v), open, 1), kX, kSlide + 1); };
  const Case cases[] = {
      {"pad 1, cancel", frames(leave_by_cancel({}, kList), kA, 1), {0}, 1, 0},
      {"pad 2 alone", frames(frames(frames({}, 0, kSlide + 1), kX, 1), kA, 1), {kList, 0}, 1, 0},
      {"the first combination wins over the second", frames(leave_by_cancel({}, kRoute), kA, 1), {kList, 0}, 1, 0},
      {"three times running", frames(leave_by_cancel(leave_by_cancel(leave_by_cancel({}, kList), kList), kList), kA, 1),
       {0}, 3, 0},
      // The action, then the list slides back in and its second item is
      // taken: down, then confirm.
      {"the action, then the second item",
       frames(frames(frames(frames(frames({kList}, 0, kSlide), kB, 1), 0, kSlide), kDown, 1), kB, 3), {0}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare();
    passes(c.pad1, c.pad2);
    const GuestResult r = run(row_call(kMainMenu_Run));
    EXPECT_FALSE(r.yielded);
    const std::vector<LoopPass> loop = loop_passes();
    ASSERT_EQ(loop.size(), size_t(c.exits));
    for (const LoopPass& p : loop) {
      EXPECT_EQ(p.s, 0x01FF) << "the stack as the main loop had it";
      EXPECT_EQ(p.done, 0);
      EXPECT_EQ(p.slid, 1);
    }
    EXPECT_EQ(wram16(kActionCount), c.actions);
    // The last run of MainMenu_Run confirmed item 0 from its own set-up.
    EXPECT_EQ(wram16(MenuChoice), 0);
    EXPECT_EQ(wram16(MenuItemTable), MainMenuItemTable & 0xFFFF) << "the main loop's table again";
    EXPECT_EQ(wram16(MenuItemCount), 1) << "the hidden list's count stays";
    // The list's texts drawn once a time it was shown, the last entry first.
    EXPECT_EQ(wram16(kTextLogBytes), 4 * (c.exits + c.actions));
    // Its slides: forward on opening, back after the action.
    std::vector<uint16_t> wipes;
    for (int i = 0; i < c.exits; i++) {
      wipes.push_back(0x084F);
      wipes.push_back(0x0202);
      if (i < c.actions) {
        wipes.push_back(0x084F);
        wipes.push_back(0x0201);
      }
    }
    std::vector<uint16_t> heard;
    for (uint16_t w : sounds())
      if (w != kCursorSound && w != 0x0203) heard.push_back(w);
    EXPECT_EQ(heard, wipes);
  }
}

TEST_F(MainMenuTest, TheSecondCombinationOpensThePanelHidesTheCursorAndLeavesFor83AB9AAfter31Frames) {
  for (bool pad2 : {true, false}) {
    SCOPED_TRACE(pad2 ? "pad 2" : "pad 1");
    boot();
    prepare();
    if (pad2)
      passes({0}, {kRoute, 0});
    else
      passes({kRoute, 0});
    // Run as a frame pass runs it: the jump yields to the interpreter there.
    const GuestResult r = run(row_call(kMainMenu_Run, 2, 60 * kSnesClocksPerFrame));
    ASSERT_TRUE(r.yielded);
    EXPECT_EQ(r.resume_pc, 0x83AB9Au);
    EXPECT_FALSE(resume().yielded);
    EXPECT_EQ(wram16(kRouteLog), 0xFFFF) << "Y";
    EXPECT_EQ(wram16(kRouteLog + 2), 0x01FD) << "S: the caller's return address still on the stack";
    EXPECT_EQ(wram16(kRouteLog + 4), (sentinel24() - 1) & 0xFFFF);
    EXPECT_EQ(pad_latches(), 1 + 31) << "the pass, then 31 sprite uploads";
    EXPECT_EQ(frame_of(cpu().master_cycles), 31u);
    EXPECT_EQ(sram16(kSaveFlags) & 2, 2) << "the panel asked open";
    EXPECT_EQ(wram16(MenuCursorTargetX), 0xFD00);
    EXPECT_EQ(wram16(MenuCursorTargetY), 0x0700);
    EXPECT_EQ(wram(MenuDoneFlag), 0);
    EXPECT_EQ(wram16(MenuChoice), 0);
  }
}

struct EntryCase {
  const char* what;
  Call call;
  std::vector<uint16_t> pad1, pad2;
  uint16_t idle;  // MenuIdleTimer for the entry after the wait
  bool differential;  // the hidden list drops the call's own return address: no interpreted call ends alike
};
const EntryCase kEntries[] = {
    {"moves and confirm", row_call(kMainMenu_Run), {kUp, kUp, 0, kDown, kDown, 0, kSelect, 0, kUp, kA}, {0}, 0, true},
    {"the hidden list", row_call(kMainMenu_Run), {kList, 0, 0}, {0}, 0, false},
    {"the route", row_call(kMainMenu_Run), {0}, {kRoute}, 0, true},
    {"after the wait: moves", row_call(kMainMenu_Run_ABD7, 2, 0, true), {kDown, 0, kUp, kB}, {0}, 9, true},
    {"after the wait: the count runs out", row_call(kMainMenu_Run_ABD7, 2, 0, true), {0}, {0}, 0, true},
};
// The route's waits start clear of a blank's edge (see the frame wait's tests).
constexpr uint64_t kRouteStart = kActiveDisplay + 4000;

// The hidden list's script: in, the action, back in, then its second item
// and a confirm on the main menu.
std::vector<uint16_t> script(const EntryCase& c) {
  if (c.pad1[0] != kList) return c.pad1;
  std::vector<uint16_t> v{kList};
  for (auto [word, n] : {std::pair{uint16_t(0), 39}, {kB, 1}, {uint16_t(0), 39}, {kDown, 1}, {kB, 3}}) v.insert(v.end(), n, word);
  return v;
}

TEST_F(MainMenuTest, EveryEntryMatchesTheInterpreter) {
  for (const EntryCase& c : kEntries) {
    if (!c.differential) continue;
    SCOPED_TRACE(c.what);
    const std::vector<uint16_t> pad1 = script(c);
    EXPECT_TRUE(differential(c.call, [&] {
      prepare(c.pad2[0] == kRoute ? kRouteStart : kActiveDisplay);
      poke(MenuIdleTimer, {uint8_t(c.idle), uint8_t(c.idle >> 8)});
      passes(pad1, c.pad2);
    }));
  }
}

TEST_F(MainMenuTest, ADeadlineAtEveryBlockResumesToTheEndOfAnUnbrokenRun) {
  std::set<uint16_t> yielded;
  for (const EntryCase& c : kEntries) {
    SCOPED_TRACE(c.what);
    const std::vector<uint16_t> pad1 = script(c);
    // Long runs (the list's slides, the route's wait) only at their own blocks.
    std::function<bool(uint16_t)> only;
    if (pad1[0] == kList) only = [](uint16_t a) { return a < 0xABB9 || a == 0xAC1A; };
    if (c.pad2[0] == kRoute) only = [](uint16_t a) { return (a >= 0xABEA && a <= 0xABFB) || a >= 0xF0C0; };
    for (uint16_t label : yield_at_every_block(c.call, listing::menu_main_menu::kListing, [&] {
           boot();
           prepare(c.pad2[0] == kRoute ? kRouteStart : kActiveDisplay);
           poke(MenuIdleTimer, {uint8_t(c.idle), uint8_t(c.idle >> 8)});
           passes(pad1, c.pad2);
         }, only))
      yielded.insert(label);
  }
  for (uint32_t i = 0; i < listing::menu_main_menu::kListing.label_count; i++) {
    const uint16_t a = uint16_t(listing::menu_main_menu::kListing.labels[i].addr24);
    EXPECT_TRUE(yielded.count(a)) << "no yield at $" << std::hex << a;
  }
}

}  // namespace
