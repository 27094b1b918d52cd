// The award screens' frame wait and fades, with NMI off: where in the frame
// a wait returns, the sender before every poll, P given back whole, the
// fades' INIDISP steps one blank each; native against interpreted for both
// banks' copies and every width; a deadline anywhere resumes and ends
// alike.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/memory_map.h"
#include "game/screen/ppu_fades.h"
#include "game/screen/ppu_fades_listing.h"
#include "snes/snes.h"
#include "tests/game/screen_helper_fixture.h"

namespace {

constexpr uint16_t kSends = 0x1FF0;  // the sender stand-in's call count (work RAM)

// Snd_SendQueuedCommand: counts its calls, keeps P.
constexpr const char* kSender = R"(
          php
          rep #$20
          inc $1FF0
          plp
          rtl
)";

class PpuFadesTest : public ScreenHelperTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::screen_ppu_fades::kListing);
    code(0x828035, kSender);
    boot();
  }
  // The award screens' state: NMI and pad reading off, DB = $80, forced
  // blank; the guest clock at `line` of frame 0.
  void prepare(bool m8, uint8_t p_bits, uint32_t line) {
    screen_state(m8, p_bits);
    machine_write(0x2100, 0x80);
    start_at_line(line, 10);
  }
  size_t polls() const {
    size_t n = 0;
    for (const auto& a : reg_log()) n += a.kind == 'r' && a.address == (HVBJOY & 0xFFFF);
    return n;
  }
};

struct WaitCase {
  const char* name;
  uint32_t entry;
  RecompFunc native;
  bool m8;
  uint32_t line;        // where the call starts, frame 0
  uint64_t end_frame;   // the blank it returns in
};
// The start lines keep the blank's first poll clear of the few clocks by
// which a native block's read follows its own fetch charge.
const WaitCase kWaits[] = {
    {"$83, m = 1, active display", 0x83A923, Ppu_WaitVBlank_FastRom, true, 100, 0},
    {"$83, m = 0, active display", 0x83A923, Ppu_WaitVBlank_FastRom, false, 10, 0},
    {"$83, m = 1, inside a blank", 0x83A923, Ppu_WaitVBlank_FastRom, true, 240, 1},
    {"$83, m = 0, inside a blank", 0x83A923, Ppu_WaitVBlank_FastRom, false, 226, 1},
    {"$03, m = 1, active display", 0x03A923, Ppu_WaitVBlank, true, 5, 0},
    {"$03, m = 1, inside a blank", 0x03A923, Ppu_WaitVBlank, true, 261, 1},
    {"$03, m = 0", 0x03A923, Ppu_WaitVBlank, false, 252, 1},
};

TEST_F(PpuFadesTest, AWaitReturnsAtTheStartOfTheNextBlankWithPWhole) {
  for (const WaitCase& c : kWaits) {
    for (uint8_t p_bits : {uint8_t(0x00), uint8_t(0xCF)}) {  // none; N, V, D, I, Z, C
      SCOPED_TRACE(testing::Message() << c.name << ", P bits $" << std::hex << int(p_bits));
      boot();
      prepare(c.m8, p_bits, c.line);
      const GuestResult r = run({c.entry, c.native});
      ASSERT_EQ(r.result, 0u);
      EXPECT_EQ(frame_of(cpu().master_cycles), c.end_frame);
      EXPECT_EQ(line_of(cpu().master_cycles), 225u) << "early in the blank";
      EXPECT_EQ(cpu().P, uint8_t(p_bits | (c.m8 ? 0x20 : 0)));
      EXPECT_EQ(cpu().A & 0x80, 0x80) << "the last HVBJOY read";
      EXPECT_EQ(cpu().X, 0x5678);
      EXPECT_EQ(cpu().Y, 0x9ABC);
      EXPECT_EQ(cpu().S, 0x01FF);
      EXPECT_EQ(wram16(kSends), polls()) << "the sender runs before every poll";
      EXPECT_GT(polls(), 2u);
      EXPECT_TRUE(differential({c.entry, c.native}, [&] { prepare(c.m8, p_bits, c.line); }));
    }
  }
}

TEST_F(PpuFadesTest, FadeInStepsUpOneLevelABlankAndFadeOutEndsInForcedBlank) {
  struct Fade {
    const char* name;
    uint32_t entry;
    std::vector<uint8_t> written;
    uint8_t level, a;
  };
  const Fade fades[] = {
      {"in", 0x83A4D2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 0x0F, 0x0F},
      {"out", 0x83A4E9,
       {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0xFF, 0x80}, 0xFF, 0x80},
  };
  for (const Fade& f : fades) {
    SCOPED_TRACE(f.name);
    boot();
    prepare(true, 0x41, 20);
    const GuestResult r = run(native_call(f.entry));
    ASSERT_EQ(r.result, 0u);
    EXPECT_EQ(written(INIDISP), f.written);
    const auto steps = writes_to(INIDISP);
    const size_t waits = f.entry == 0x83A4D2 ? 15 : 16;
    for (size_t i = 0; i < waits; i++) {
      EXPECT_EQ(frame_of(steps[i].master), i) << "step " << i;
      EXPECT_GE(line_of(steps[i].master), 225u) << "step " << i;
    }
    if (steps.size() > waits) {
      EXPECT_EQ(frame_of(steps[waits].master), waits - 1) << "$80 in the same blank";
    }
    EXPECT_EQ(wram(DpScratch), f.level);
    EXPECT_EQ(cpu().A & 0xFF, f.a);
    EXPECT_EQ(cpu().Y, 0xFFFF);
    EXPECT_EQ(cpu().X, 0x5678);
    EXPECT_EQ(cpu().P, 0x61);
    EXPECT_EQ(cpu().S, 0x01FF);
    for (bool m8 : {true, false}) {  // m = 0: the interpreter, through the dispatcher
      EXPECT_TRUE(differential({f.entry, m8 ? native_at(f.entry) : (f.entry == 0x83A4D2 ? Ppu_FadeIn : Ppu_FadeOut)},
                               [&] { prepare(m8, 0x81, 20); }));
    }
  }
}

TEST_F(PpuFadesTest, ADeadlineAnywhereResumesAndEndsAlike) {
  std::set<uint32_t> at;
  for (const WaitCase& c : {kWaits[0], kWaits[5]}) {
    const auto w = yields_end_alike(native_call(c.entry), [&] { prepare(c.m8, 0x00, c.line); }, 61);
    at.insert(w.begin(), w.end());
  }
  const auto in = yields_end_alike(row_call(kPpu_FadeIn), [&] { prepare(true, 0x00, 100); }, 40);
  const auto out = yields_end_alike(row_call(kPpu_FadeOut), [&] { prepare(true, 0x00, 100); }, 40);
  at.insert(in.begin(), in.end());
  at.insert(out.begin(), out.end());
  EXPECT_TRUE(at.count(0x03A933)) << "the bank $03 row inside the second loop";
  EXPECT_TRUE(at.count(0x83A933)) << "the bank $83 copy's second loop, resumed at the bank $03 row";
  EXPECT_TRUE(at.count(0x83A92A) || at.count(0x83A926)) << "the first loop";
}

}  // namespace
