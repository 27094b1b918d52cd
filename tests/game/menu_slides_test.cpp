// The panel slides: the BG2HOFS pairs of whole slides as hand-written
// lists, the map exchange, the window edges of the back pass, a hook that
// changes mid-slide, a 65816 step that ends the slide by its RTS; every
// entry against the interpreter.
#include <gtest/gtest.h>

#include "game/memory_map.h"
#include "game/menu/slides.h"
#include "snes/snes.h"
#include "tests/game/menu_cartridge.h"

namespace {

using namespace menu_cart;

constexpr uint64_t kActiveDisplay = 100 * kSnesClocksPerLine + 100;

// Steps in bank $00 for the hooks: one that takes over the default step
// from the next pass on (forward), one that ends the slide by itself after
// its passes (back).
constexpr uint32_t kOnceStep = 0x00E400;
constexpr uint32_t kOwnStep = 0x00E420;

// The speed climbs from 1 to 8, holds, then falls back to 1: 36 pixels in the first 8 passes, 24
// passes of 8 for 192, and 28 in the last 7, which makes 256 in 39 passes.
const std::vector<uint16_t> kForwardFrom0 = {
    1,   3,   6,   10,  15,  21,  28,  36,  44,  52,  60,  68,  76,  84,  92,  100, 108, 116, 124, 132,
    140, 148, 156, 164, 172, 180, 188, 196, 204, 212, 220, 228, 235, 241, 246, 250, 253, 255, 256};
// Each value is 256 less its partner in the forward list, so the back slide has the same speeds.
const std::vector<uint16_t> kBackFrom256 = {
    255, 253, 250, 246, 241, 235, 228, 220, 212, 204, 196, 188, 180, 172, 164, 156, 148, 140, 132, 124,
    116, 108, 100, 92,  84,  76,  68,  60,  52,  44,  36,  28,  21,  15,  10,  6,   3,   1,   0};

class MenuSlidesTest : public MenuTest {
 protected:
  // The flag is cleared before the base set-up runs so that the real slides are in place for it.
  // The first step stores $E23B, the default forward step, in the hook and rejoins the loop; the
  // second counts its passes at $1D00 and returns once the step count goes negative.
  void SetUp() override {
    stand_in_slides_ = false;
    MenuTest::SetUp();
    code(kOnceStep, "ldx #$E23B\n stx $56\n dec $76\n jmp $E228\n", Asm816Options{false, true});
    code(kOwnStep, "inc $1D00\n dec $76\n bmi done\n jmp $E273\n done: rts\n", Asm816Options{false, true});
    boot();
  }
  // The speed starts at $33, a leftover the slide has to replace. The hooks point at the default
  // steps, $E23B forward and $E286 back, and the two SlideParam bytes are the window edges the
  // back step must write.
  void prepare(uint16_t scroll, uint64_t start = kActiveDisplay) {
    menu_state();
    poke(PanelScrollX, {uint8_t(scroll), uint8_t(scroll >> 8)});
    poke(SlideSpeed, {0x33, 0x00});
    poke(SlideFwdHook, {0x3B, 0xE2, 0x86, 0xE2});
    poke(BgBackVramAddr, {0x00, 0x14});
    poke(BgFrontVramAddr, {0x00, 0x10});
    poke(SlideParam, {0x12, 0xE0});
    at_master(start);
  }
  // BG2HOFS takes its low byte and then its high byte through one address, so two writes make one
  // scroll. An unpaired last write would be dropped here, which is why the forward test also
  // checks for 78 writes.
  std::vector<uint16_t> scrolls() const {
    std::vector<uint16_t> v;
    const auto w = writes_to(BG2HOFS);
    for (size_t i = 0; i + 1 < w.size(); i += 2) v.push_back(uint16_t(w[i].value | w[i + 1].value << 8));
    return v;
  }
};

TEST_F(MenuSlidesTest, AForwardSlideMovesTheViewByAScreenIn39FramesAndExchangesTheMaps) {
  prepare(0);
  const GuestResult r = run(row_call(kSlide_Forward));
  EXPECT_EQ(r.result, 0u);
  EXPECT_EQ(scrolls(), kForwardFrom0);
  EXPECT_EQ(writes_to(BG2HOFS).size(), 78u);
  EXPECT_EQ(wram16(PanelScrollX), 256);
  EXPECT_EQ(wram16(BgFrontVramAddr), 0x1400);
  EXPECT_EQ(wram16(BgBackVramAddr), 0x1000);
  EXPECT_EQ(wram(TransitionStep), 0xFF);
  EXPECT_EQ(wram(SlideSpeed), 1);
  EXPECT_EQ(wram(kWipeMark), 'W');
  EXPECT_EQ(animations(), 39u);
  EXPECT_EQ(frame_of(cpu().master_cycles), 38u) << "one frame a pass";
  EXPECT_TRUE(writes_to(WH0).empty());
  EXPECT_EQ(cpu().S, 0x01FF);
}

TEST_F(MenuSlidesTest, ABackSlideMovesItBackWritesTheWindowEdgesAndRestoresTheMaps) {
  prepare(0);
  run(row_call(kSlide_Forward));
  // The log is emptied but prepare() is not called again: the back slide has to start from the
  // scroll of 256 and the exchanged maps that the forward slide left.
  game_log::reg_log().clear();
  menu_state();
  run(row_call(kSlide_Back));
  EXPECT_EQ(scrolls(), kBackFrom256);
  EXPECT_EQ(wram16(PanelScrollX), 0);
  EXPECT_EQ(wram16(BgFrontVramAddr), 0x1000);
  EXPECT_EQ(wram16(BgBackVramAddr), 0x1400);
  EXPECT_EQ(wram(kWipeMark), 'w');
  EXPECT_EQ(animations(), 39u) << "the back step animates nothing";
  const auto wh0 = writes_to(WH0), wh1 = writes_to(WH1);
  ASSERT_EQ(wh0.size(), 39u);
  ASSERT_EQ(wh1.size(), 39u);
  for (size_t i = 0; i < 39; i++) {
    EXPECT_EQ(wh0[i].value, 0x12);
    EXPECT_EQ(wh1[i].value, 0xE0);
  }
}

TEST_F(MenuSlidesTest, TheSpeedsHighByteMovesTheScrollByWholePages) {
  prepare(0);
  wram(SlideSpeed + 1) = 0x4C;
  run(row_call(kSlide_Forward));
  // Each of the 39 passes adds $4C pages: 39 * 76 = 2964, which is $94 modulo 256. The normal 256
  // pixels add one page more, giving $9500.
  EXPECT_EQ(wram16(PanelScrollX), 0x9500);
  EXPECT_EQ(wram(SlideSpeed + 1), 0x4C) << "never written";
}

TEST_F(MenuSlidesTest, AHookRewrittenMidSlideActsFromTheNextPass) {
  prepare(0);
  poke(SlideFwdHook, {uint8_t(kOnceStep), uint8_t(kOnceStep >> 8)});
  run(row_call(kSlide_Forward));
  const auto s = scrolls();
  ASSERT_EQ(s.size(), 38u) << "the first pass was the other step's";
  EXPECT_EQ(s.front(), 2);  // the default step's first pass runs at speed 2
  // The replaced pass wrote no scroll, so its single pixel is lost and the slide ends at 256 - 1 =
  // 255. The speed had still moved on to 2.
  EXPECT_EQ(wram16(PanelScrollX), 255);
  EXPECT_EQ(wram16(BgFrontVramAddr), 0x1400);
}

TEST_F(MenuSlidesTest, AnInterpretedStepEndsTheSlideByItsRtsWithTheCallersStackIntact) {
  prepare(0x0040);
  poke(SlideBackHook, {uint8_t(kOwnStep), uint8_t(kOwnStep >> 8)});
  const GuestResult r = run(row_call(kSlide_Back));
  EXPECT_EQ(r.result, 0u);
  EXPECT_EQ(wram(0x1D00), 39) << "39 passes of the step";
  EXPECT_EQ(cpu().S, 0x01FF);
  EXPECT_TRUE(writes_to(BG2HOFS).empty());
  EXPECT_EQ(wram16(BgFrontVramAddr), 0x1000) << "the step did not exchange the maps";
  // The step's RTS returns straight to the slide's caller, so the native record of nested calls
  // must be unwound along with the guest's stack pointer.
  EXPECT_EQ(g_recomp_stack_top, 0);
}

TEST_F(MenuSlidesTest, EveryEntryMatchesTheInterpreter) {
  struct Case {
    const char* what;
    Call call;
    uint16_t scroll;
    uint8_t step;  // TransitionStep for the step entries
    uint32_t hook;
    uint64_t start = kActiveDisplay;  // clear of the blank's edge (see the frame wait's tests)
  };
  const Case cases[] = {
      {"forward", row_call(kSlide_Forward), 0, 0, 0},
      {"forward, bank $80", row_call(kSlide_Forward_FastRom), 0x0300, 0, 0},
      {"back", row_call(kSlide_Back), 0x0100, 0, 0},
      {"back, bank $80", row_call(kSlide_Back_FastRom), 0x0100, 0, 0},
      {"forward step", row_call(kSlide_DefaultFwdStep, 2, 0, true), 0x0080, 5, 0, kActiveDisplay + 150},
      {"forward step, after the wait", row_call(kSlide_DefaultFwdStep_E242, 2, 0, true), 0x0080, 0, 0},
      {"back step", row_call(kSlide_DefaultBackStep, 2, 0, true), 0x0080, 9, 0},
      {"back step, after the wait", row_call(kSlide_DefaultBackStep_E289, 2, 0, true), 0x0080, 2, 0,
       kActiveDisplay + 150},
      {"forward, a step that changes the hook", row_call(kSlide_Forward), 0, 0, kOnceStep},
      {"back, an interpreted step", row_call(kSlide_Back), 0, 0, kOwnStep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sets up the whole state again inside the callback, so that each run being compared starts
    // from the same memory, registers and clock. The step is put in A as well as in TransitionStep
    // for the entries that begin inside a pass.
    EXPECT_TRUE(differential(c.call, [&] {
      prepare(c.scroll, c.start);
      wram(TransitionStep) = c.step;
      cpu().A = c.step;
      wram(SlideSpeed) = 4;
      // The entry address decides which hook is replaced: $00E21D uses the forward one and any
      // other entry the back one. A new case with a hook on the bank $80 forward entry would need
      // this test extended.
      if (c.hook) poke(c.call.entry24 == 0x00E21D ? SlideFwdHook : SlideBackHook, {uint8_t(c.hook), uint8_t(c.hook >> 8)});
      g_memsel = c.call.entry24 >> 23;
    }));
  }
}

}  // namespace
