// The menu NMI handler through I_NMI and Nmi_Exit: the panel's movements as
// one table of sequences, the colour cycle's timeline, the interrupted
// registers; the panel requests and the snap; handler, requests and snap
// against the interpreter.
#include <gtest/gtest.h>

#include "game/interrupts/nmi.h"
#include "game/memory_map.h"
#include "game/menu/menu_nmi.h"
#include "runtime/common_cpu_infra.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/game/menu_cartridge.h"

namespace {

using namespace menu_cart;

// The return address that interrupt() pushes. The comparison with the interpreter also uses it as
// the address to stop at, so it doubles as the mark that the return from interrupt was reached.
constexpr uint16_t kInterruptedPc = 0xFF00;
constexpr uint16_t kInterruptedS = 0x01F0;
// An index into g_sram, not a bus address; the word lies there low byte first.
constexpr uint32_t kSaveFlags = 0x0742;  // SaveFlags in the cartridge's save RAM

// Plays the interrupted program: install() sets the handler's address, interrupt() builds
// registers and stack as an NMI leaves them, and nmi() runs one whole interrupt and checks that
// nothing of the program changed. A test that boots again has to call install() again before its
// first NMI.
class MenuNmiTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    install();
  }
  // Three bytes, low, high, bank: $80F60C. The last test overwrites the bank byte to reach the
  // same handler address through bank $00.
  void install() {
    wram(NmiVector) = 0x0C;
    wram(NmiVector + 1) = 0xF6;
    wram(NmiVector + 2) = 0x80;
  }
  void save_flags(uint16_t v) {
    g_sram[kSaveFlags] = uint8_t(v);
    g_sram[kSaveFlags + 1] = uint8_t(v >> 8);
  }
  uint16_t save_flags() const { return uint16_t(g_sram[kSaveFlags] | g_sram[kSaveFlags + 1] << 8); }
  // The interrupted code: odd registers in 16-bit widths, decimal off, and
  // PB, PC and P pushed as the NMI pushes them.
  void interrupt() {
    // Native mode comes first: only there can the registers be 16 bits wide, and only there does
    // an NMI push PB.
    cpu().e = 0;
    widths(false, false);
    // Clears decimal (bit 3) and sets N, V, Z and C. The width bits just chosen stay as they are,
    // and a flag lost on the way back shows in P.
    set_p(uint8_t((cpu().P & ~0x08) | 0xC3));
    cpu().A = 0x1357;
    cpu().X = 0x2468;
    cpu().Y = 0x9ABC;
    cpu().D = 0x0100;
    cpu().DB = 0x7E;
    cpu().S = kInterruptedS;
    p_before_ = cpu().P;
    // Pushed in hardware order, PB, PC high, PC low, P, each stored before S moves down. S goes
    // from $01F0 to $01EC, and the return from interrupt has to bring it back to $01F0.
    wram(cpu().S--) = 0x00;
    wram(cpu().S--) = uint8_t(kInterruptedPc >> 8);
    wram(cpu().S--) = uint8_t(kInterruptedPc);
    wram(cpu().S--) = p_before_;
    cpu().PB = 0x00;
    cpu().host_return_valid = 2;
  }
  // One NMI natively, from the entry to the exit; the interrupted state
  // comes back.
  void nmi() {
    interrupt();
    // A failed ASSERT leaves only this helper; the test that called it goes on with its next NMI.
    ASSERT_EQ(row_call(kI_NMI).native(&g_cpu), 0u);
    EXPECT_EQ(g_recomp_stack_top, 0);
    // The handler and its colour step run natively; the exit's PLD brings
    // back the interrupted D ($0100), so its PLB and RTI run in the
    // interpreter.
    for (const auto& f : fallbacks()) EXPECT_EQ(f.target, 0x80B0E7u) << std::hex << f.target;
    EXPECT_EQ(cpu().A, 0x1357);
    EXPECT_EQ(cpu().X, 0x2468);
    EXPECT_EQ(cpu().Y, 0x9ABC);
    EXPECT_EQ(cpu().D, 0x0100);
    EXPECT_EQ(cpu().DB, 0x7E);
    EXPECT_EQ(cpu().P, p_before_);
    EXPECT_EQ(cpu().S, kInterruptedS);
  }
  // The values BG1VOFS received, each followed by its high byte 0.
  std::vector<uint8_t> scrolls() {
    // BG1VOFS is written twice for one value, so the even entries are the low bytes. The bounds
    // check lets an odd number of writes fail in the size check below instead of reading past the
    // end.
    std::vector<uint8_t> v;
    const auto w = writes_to(BG1VOFS);
    for (size_t i = 0; i < w.size(); i += 2) {
      v.push_back(w[i].value);
      if (i + 1 < w.size()) {
        EXPECT_EQ(w[i + 1].value, 0);
      }
    }
    EXPECT_EQ(w.size() % 2, 0u);
    return v;
  }
  // Both ends are included and the direction follows from their order: steps(76, 0) gives 76, 74,
  // ... 0. The two ends need the same parity, or the last value is missed. The counter is an int
  // so that counting down can pass 0 and end the loop.
  static std::vector<uint8_t> steps(int from, int to) {
    std::vector<uint8_t> v;
    for (int p = from; from < to ? p <= to : p >= to; p += from < to ? 2 : -2) v.push_back(uint8_t(p));
    return v;
  }
  uint8_t p_before_ = 0;
};

// The longest way, 0 to 78 or 79 to 1, takes 39 steps. The remaining NMIs of the 45 check that a
// panel at rest writes nothing more.
TEST_F(MenuNmiTest, ThePanelMovesTwoLinesAnNmiTowardsWhatTheRequestAsks) {
  struct Case {
    const char* what;
    uint8_t start;
    bool open;
    std::vector<uint8_t> writes;  // over 45 NMIs
    uint8_t rests;
  };
  const Case cases[] = {
      {"opening from 0", 0, true, steps(2, 78), 78},   {"closing from 78", 78, false, steps(76, 0), 0},
      {"open at 79", 79, true, {}, 79},                 {"closing from 79", 79, false, steps(77, 1), 1},
      {"opening from 1", 1, true, steps(3, 79), 79},    {"closed at 0", 0, false, {}, 0},
      {"closed at 1", 1, false, {}, 1},                 {"opening from 40", 40, true, steps(42, 78), 78},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    install();
    wram(PanelScrollY) = c.start;
    // The two words are complements, so that bit 1 alone can account for the direction: open has
    // just that bit set, closed has every other bit set.
    save_flags(c.open ? 0x0002 : 0xFFFD);
    for (int i = 0; i < 45; i++) nmi();
    EXPECT_EQ(scrolls(), c.writes);
    EXPECT_EQ(wram(PanelScrollY), c.rests);
    // With no write expected, the start value exists only in PanelScrollY and the PPU register has
    // nothing to match.
    if (!c.writes.empty()) {
      EXPECT_EQ(g_ppu->bg_vofs[0], c.rests) << "the register holds the rest";
    }
  }
}

// Snapping goes to $4F, which is 79, whatever the scroll was. From an odd start steps of two never
// meet 0 or 78, so the rests are 1 and 79. 42 NMIs cover the 39 steps and three idle ones.
TEST_F(MenuNmiTest, SnappedOpenThenClosedAndReopenedTheOddPanelRestsAt1And79) {
  wram(PanelScrollY) = 30;
  menu_state();
  run(row_call(kMenu_SnapPanelOpen));
  EXPECT_EQ(scrolls(), std::vector<uint8_t>{0x4F});
  // The log keeps growing across calls; without clearing it the next scrolls() would return the
  // snap's write too.
  game_log::reg_log().clear();
  for (int i = 0; i < 5; i++) nmi();
  EXPECT_TRUE(scrolls().empty()) << "open already";

  // nmi() ends in the interrupted program's state, with D = $0100 and S = $01F0, so the menu's own
  // state is set up again before a direct call.
  menu_state();
  run(row_call(kMenu_RequestPanelClose));
  for (int i = 0; i < 42; i++) nmi();
  EXPECT_EQ(scrolls(), steps(77, 1));
  game_log::reg_log().clear();

  menu_state();
  run(row_call(kMenu_RequestPanelOpen));
  for (int i = 0; i < 42; i++) nmi();
  EXPECT_EQ(scrolls(), steps(3, 79));
}

// A step reloads the countdown with 6; six NMIs count it down and the seventh steps again, hence
// 1, 8, 15. The phase goes down by one each time and wraps from 0 to 3.
TEST_F(MenuNmiTest, TheColoursTurnAtTheFirstNmiAndThenEverySeventh) {
  struct Step {
    int nmi;    // 1-based
    int phase;  // the first table word
  };
  const Step expected[] = {{1, 3}, {8, 2}, {15, 1}, {22, 0}, {29, 3}, {36, 2}};
  size_t next = 0;
  for (int n = 1; n <= 40; n++) {
    SCOPED_TRACE(testing::Message() << "NMI " << n);
    game_log::reg_log().clear();
    nmi();
    // The bound is tested first because after the step at NMI 36 next is past the end of the
    // table.
    const bool step = next < std::size(expected) && expected[next].nmi == n;
    const auto cgadd = writes_to(CGADD);
    const auto cgdata = writes_to(CGDATA);
    if (!step) {
      EXPECT_TRUE(cgadd.empty());
      EXPECT_TRUE(cgdata.empty());
      continue;
    }
    const int k = expected[next++].phase;
    ASSERT_EQ(cgadd.size(), 4u);
    ASSERT_EQ(cgdata.size(), 8u);
    for (int c = 0; c < 4; c++) {
      // The four colours are written from $6F down to $6C, each with its own address write and a
      // low and a high data byte.
      EXPECT_EQ(cgadd[c].value, 0x6F - c);
      EXPECT_EQ(cgdata[2 * c].value | cgdata[2 * c + 1].value << 8, cycle_word(k + c));
      // CGRAM keeps 15 bits of a colour, so bit 15 of the table word is lost on the way.
      EXPECT_EQ(cgram(uint8_t(0x6F - c)), cycle_word(k + c) & 0x7FFF);
    }
    // The last colour went to $6C, and its second data byte moved the address on by one.
    EXPECT_EQ(g_ppu->cgram_addr, 0x6D);
    EXPECT_EQ(wram(NmiPaletteSub), 6);
    EXPECT_EQ(wram(NmiPaletteSub + 1), k);
  }
  EXPECT_EQ(next, std::size(expected));
}

TEST_F(MenuNmiTest, TheRequestsChangeBit1OnlyAndKeepTheCallersRegisters) {
  struct Case {
    const char* what;
    Call call;
    uint16_t before, after;
  };
  const Case cases[] = {
      {"open", row_call(kMenu_RequestPanelOpen), 0xA5A5, 0xA5A7},
      {"open, set already", row_call(kMenu_RequestPanelOpen_FastRom), 0xFFFF, 0xFFFF},
      {"close", row_call(kMenu_RequestPanelClose), 0xFFFF, 0xFFFD},
      {"close, clear already", row_call(kMenu_RequestPanelClose_FastRom), 0x5A58, 0x5A58},
      {"snap", row_call(kMenu_SnapPanelOpen), 0x8000, 0x8002},
      {"snap, bank $80", row_call(kMenu_SnapPanelOpen_FastRom), 0x0001, 0x0003},
      {"snap, long", row_call(kMenu_SnapPanelOpenLong, 3), 0x1234, 0x1236},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Used for the direct run and again by the differential run, so it must set everything the
    // call reads.
    auto prepare = [&] {
      menu_state();
      save_flags(c.before);
      wram(PanelScrollY) = 12;
      cpu().X = 0x1111;
      cpu().Y = 0x2222;
      set_p(uint8_t(cpu().P | 0xC3));
      // Bit 23 of the entry address: 1 for an entry in bank $80, 0 for one in bank $00.
      g_memsel = c.call.entry24 >> 23;
    };
    boot();
    prepare();
    const uint8_t p0 = cpu().P;
    run(c.call);
    EXPECT_EQ(save_flags(), c.after);
    EXPECT_EQ(cpu().P, p0);
    EXPECT_EQ(cpu().X, 0x1111);
    EXPECT_EQ(cpu().Y, 0x2222);
    EXPECT_EQ(cpu().S, 0x01FF);
    // The label selects the expectations: a case starting with "snap" also has to move the panel
    // at once, the others only change the flag word and leave it in A.
    const bool snap = std::string(c.what).rfind("snap", 0) == 0;
    if (snap) {
      EXPECT_EQ(cpu().A & 0xFF, 0x4F);
      EXPECT_EQ(wram(PanelScrollY), 0x4F);
      EXPECT_EQ(scrolls(), std::vector<uint8_t>{0x4F});
    } else {
      EXPECT_EQ(cpu().A, c.after);
      EXPECT_EQ(wram(PanelScrollY), 12);
      EXPECT_TRUE(writes_to(BG1VOFS).empty());
    }
    EXPECT_TRUE(differential(c.call, prepare));
  }
}

// Entry to exit natively and in the interpreter from the vector to the
// return from interrupt: the same end, the return from interrupt's pulls
// of PC and PB included (their clocks and the pulled PB).
TEST_F(MenuNmiTest, TheHandlerMatchesTheInterpreterFromVectorToReturn) {
  struct Case {
    const char* what;
    uint8_t scroll;
    uint16_t flags;
    uint8_t countdown, phase;
    bool bank00;  // the copy nothing installs
  };
  const Case cases[] = {
      {"opening, colour step", 10, 0x0002, 0, 0, false}, {"closing, no step", 10, 0x0000, 3, 2, false},
      {"open, phase wraps", 78, 0x0002, 0, 0, false},    {"closed at 1", 1, 0x0000, 0, 2, false},
      {"the bank $00 copy", 50, 0x0002, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Boots as well, so the native and the interpreted run start from the same memory, registers
    // and clock.
    auto prepare = [&] {
      boot();
      install();
      if (c.bank00) wram(NmiVector + 2) = 0x00;
      wram(PanelScrollY) = c.scroll;
      save_flags(c.flags);
      wram(NmiPaletteSub) = c.countdown;
      wram(NmiPaletteSub + 1) = c.phase;
      interrupt();
      cpu().master_cycles = 800;
    };
    prepare();
    ASSERT_EQ(row_call(kI_NMI).native(&g_cpu), 0u);
    // Captured before the second prepare() wipes the native run's result.
    GuestState native = capture();
    prepare();
    game_interp::RunOptions o;
    // The run ends by address, when the return from interrupt has pulled the pushed PC.
    o.stop_pc = kInterruptedPc;
    o.stop_on_return = false;
    o.handoff = false;
    game_interp::run(&g_cpu, 0x008588, o);
    const GuestState interp = capture();
    EXPECT_EQ(native.pb, 0x00);
    EXPECT_EQ(differs(native, interp), "");
  }
}

}  // namespace
