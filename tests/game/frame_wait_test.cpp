// The race frame wait and the PPU memory clears on the menu video cartridge:
// native against the interpreter on the listing's bytes, deadlines in every
// block ending as the unbroken run, and what each routine promises (the wait
// lasts until the next NMI whatever the flag held, the caller's registers
// and flags come back; all of VRAM, colours 0-79 and W12SEL cleared).
#include <gtest/gtest.h>

#include <set>

#include "game/memory_map.h"
#include "game/video/frame_wait.h"
#include "game/video/frame_wait_listing.h"
#include "snes/ppu.h"
#include "tests/game/menu_video_cartridge.h"

namespace {

class FrameWaitTest : public MenuVideoTest {
 protected:
  void SetUp() override {
    MenuVideoTest::SetUp();
    code(listing::video_frame_wait::kListing);
    boot();
  }
  // The caller's registers: A, X, Y and P as given, D = 0, VMAIN $80, some
  // VRAM, CGRAM and W12SEL left from before.
  void caller(uint8_t p, uint16_t a = 0xA5C3, uint16_t x = 0x1234, uint16_t y = 0x5678) {
    menu_state();
    set_p(p);
    cpu().A = a;
    cpu().X = x;
    cpu().Y = y;
    wram(0x59) = 0x77;
    for (uint32_t w = 0; w < 0x8000; w += 0x111) g_ppu->vram[w] = uint16_t(0x8000 | w);
    g_ppu->vram[0x7FFF] = 0xBEEF;
    g_ppu->vram_addr = 0x2345;
    for (int c = 0; c < 256; c++) g_ppu->cgram[c] = uint16_t(0x1000 + c);
    g_ppu->w12sel = 0x55;
  }
};

// P values: m and x as the rows serve them, with a few flags set.
constexpr uint8_t kM1X0 = 0x20 | 0x01 | 0x40;
constexpr uint8_t kM0X0 = 0x00 | 0x80 | 0x02;
constexpr uint8_t kM1X1 = 0x30 | 0x04 | 0x80;

TEST_F(FrameWaitTest, TheWaitLastsUntilTheNextNmiAndGivesTheCallerBackItsRegisters) {
  struct Case {
    const char* what;
    Call call;
    uint8_t p;
    uint8_t flag;  // NmiFlag on entry
  };
  const Case cases[] = {
      {"stub, m = 1, x = 0, flag $FF", row_call(kWaitForNMI_Long, 3), kM1X0, 0xFF},
      {"stub, m = 0, x = 0", row_call(kWaitForNMI_Long, 3), kM0X0, 0x00},
      {"stub, m = 1, x = 1", row_call(kWaitForNMI_Long, 3), kM1X1, 0x80},
      {"routine, m = 0, x = 0, flag $FF", row_call(kWaitForNMI), kM0X0, 0xFF},
      {"routine, m = 1, x = 1", row_call(kWaitForNMI), kM1X1, 0x40},
      {"routine, m = 1, x = 1, decimal", row_call(kWaitForNMI), kM1X1 | 0x08, 0x40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool x8 = (c.p & 0x10) != 0;
    // In decimal mode the routine is left to the interpreter from its entry
    // (where the run that owns the call may take it up: a yield there), and
    // the interpreter's yields come at other instructions.
    const bool native_body = (c.p & 0x08) == 0;
    uint64_t results[2][6] = {};
    for (int interp = 0; interp < 2; interp++) {
      boot();
      caller(c.p, 0xA5C3, x8 ? 0x34 : 0x1234, x8 ? 0x78 : 0x5678);
      wram(NmiFlag) = c.flag;
      Call call = c.call;
      if (interp) call.native = nullptr;
      // Two frames pass with no NMI: the wait goes on.
      call.deadline = cpu().master_cycles + 2000;
      GuestResult r = run(call);
      ASSERT_TRUE(r.yielded);
      if (!interp && native_body) {
        EXPECT_EQ(r.resume_pc, 0x82D4EEu);
      }
      if (interp || native_body) {
        EXPECT_EQ(wram(NmiFlag), 0);
      }
      r = resume(cpu().master_cycles + 3000);
      ASSERT_TRUE(r.yielded);
      if (!interp && native_body) {
        // With x = 1 the loop has no compiled entry: the interpreter runs
        // it and stops at its BPL, where no block starts.
        EXPECT_EQ(r.resume_pc, x8 ? 0x82D4F0u : 0x82D4EEu);
      }
      // The stand-in NMI handler sets the flag; the wait ends.
      wram(NmiFlag) = 0xFF;
      r = resume();
      EXPECT_FALSE(r.yielded);
      EXPECT_EQ(r.result, 0u);
      EXPECT_EQ(cpu().A, 0xA5C3);
      EXPECT_EQ(cpu().X, x8 ? 0x34 : 0x1234);
      EXPECT_EQ(cpu().Y, x8 ? 0x78 : 0x5678);
      EXPECT_EQ(wram(0x59), 0);
      EXPECT_EQ(wram(NmiFlag), 0xFF);
      const GuestState s = capture();
      EXPECT_EQ(s.p, c.p) << std::hex << int(s.p);
      const uint64_t got[6] = {s.a, s.x, s.y, s.p, s.s, s.cycles};
      for (int i = 0; i < 6; i++) results[interp][i] = got[i];
    }
    for (int i = 0; i < 5; i++) EXPECT_EQ(results[0][i], results[1][i]) << i;
  }
}

TEST_F(FrameWaitTest, VramClearZeroesAllOfVramAndEndsAsTheUnbrokenRun) {
  for (const Call& call : {row_call(kVram_Clear_Long, 3), row_call(kVram_Clear)}) {
    SCOPED_TRACE(testing::Message() << std::hex << call.entry24);
    boot();
    caller(kM1X0);
    ASSERT_EQ(run(call).result, 0u);
    for (uint32_t w = 0; w < 0x8000; w++) ASSERT_EQ(g_ppu->vram[w], 0) << std::hex << w;
    EXPECT_EQ(g_ppu->vram_addr & 0x7FFF, 0);  // the step past word $7FFF wraps
    EXPECT_EQ(cpu().X, 0);
    EXPECT_EQ(cpu().Y, 0);
    EXPECT_EQ(cpu().A, 0xA5C3);
    EXPECT_EQ(capture().p, kM1X0);
    EXPECT_EQ(writes_to(0x2118).size(), 0x8000u);
    EXPECT_EQ(writes_to(0x2119).size(), 0x8000u);
    EXPECT_TRUE(differential(call, [&] { caller(kM1X0); }));
  }
  const auto at = yields_end_alike(row_call(kVram_Clear_Long, 3), [&] { caller(kM1X0); }, 24);
  std::set<uint16_t> loop;
  for (uint32_t pc : at) loop.insert(uint16_t(pc));
  for (uint16_t block : {0xD506, 0xD509, 0xD50A}) EXPECT_TRUE(loop.count(block)) << std::hex << block;
}

TEST_F(FrameWaitTest, CgramClearBlacksColours0To79AndClearsW12sel) {
  for (const Call& call : {row_call(kCgram_Clear_Long, 3), row_call(kCgram_Clear)}) {
    SCOPED_TRACE(testing::Message() << std::hex << call.entry24);
    boot();
    caller(kM1X0);
    ASSERT_EQ(run(call).result, 0u);
    for (int c = 0; c < 80; c++) EXPECT_EQ(g_ppu->cgram[c], 0) << c;
    for (int c = 80; c < 256; c++) EXPECT_EQ(g_ppu->cgram[c], 0x1000 + c) << c;
    EXPECT_EQ(g_ppu->w12sel, 0);
    EXPECT_EQ(writes_to(0x2122).size(), 161u);
    EXPECT_EQ(writes_to(0x2123).size(), 160u);
    EXPECT_EQ(g_ppu->cgram_second, 1);  // the 161st byte waits as colour 80's low half
    EXPECT_EQ(g_ppu->cgram_low_latch, 0);
    EXPECT_EQ(cpu().X, 0);
    EXPECT_EQ(cpu().Y, 0);
    EXPECT_EQ(cpu().A, 0xA5C3);
    EXPECT_EQ(capture().p, kM1X0);
    EXPECT_TRUE(differential(call, [&] { caller(kM1X0); }));
  }
  yields_end_alike(row_call(kCgram_Clear_Long, 3), [&] { caller(kM1X0); }, 12);
}

}  // namespace
