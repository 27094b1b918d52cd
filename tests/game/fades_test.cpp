// Brightness fades: seven frames of INIDISP steps, each after a frame wait
// and a sprite-table upload, from both copies; resuming after the frame
// wait; a deadline anywhere in a fade yields and the resumed run ends as an
// uninterrupted one.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/memory_map.h"
#include "game/screen/fades.h"
#include "runtime/program_module.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "game/screen/fades_listing.h"
#include "game/screen/uploads_listing.h"
#include "tests/game/frame_wait_stand_in.h"
#include "tests/support/game_fixture.h"

namespace {

// The frame wait is a stand-in (frame_wait_stand_in.h); the sprite-table
// upload is the game's own (uploads.asm).

class FadeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    const Asm816Options a8i16{false, true};
    code(listing::screen_fades::kListing);
    code(0x00FAC9, frame_wait_stand_in(), a8i16);
    code(listing::screen_uploads::kListing);
    boot();
    prepare();
  }
  // The state a menu screen leaves before it fades: forced blank, a sprite
  // table in its shadow, m = 1, x = 0, DB = $00.
  void prepare() {
    widths(true, false);
    cpu().DB = 0x00;
    cpu().Y = 0x1234;
    for (int i = 0; i < MenuOamBufferSize; i++) wram(MenuOamBuffer + i) = uint8_t(i * 7 + 3);
    cpu().master_cycles = kStart;
    g_ppu->inidisp = 0x80;
  }
  static constexpr uint64_t kStart = 1000;  // the guest clock when the fade is called
  static bool in_frame_wait(uint32_t pc24) { return pc24 >= 0x00FAC9 && pc24 < 0x00FAD4; }
};

TEST_F(FadeTest, FadeInRaisesTheBrightnessOverSevenFramesSendingTheSpritesInEach) {
  const GuestResult r = run(row_call(kVideo_FadeIn));
  EXPECT_EQ(r.result, 0u);
  EXPECT_EQ(written(INIDISP), (std::vector<uint8_t>{0x02, 0x04, 0x06, 0x08, 0x0A, 0x0C, 0x0E}));

  // One step per frame, in its vertical blank, right after that frame's upload.
  const auto steps = writes_to(INIDISP);
  const auto uploads = writes_to(MDMAEN);
  ASSERT_EQ(uploads.size(), 7u);
  for (size_t i = 0; i < steps.size(); i++) {
    EXPECT_EQ(frame_of(steps[i].master), i) << "step " << i;
    EXPECT_GE(line_of(steps[i].master), 225u) << "step " << i;
    EXPECT_EQ(uploads[i].value, 0x02);
    EXPECT_EQ(frame_of(uploads[i].master), i);
    EXPECT_LT(uploads[i].master, steps[i].master);
  }
  for (int i = 0; i < MenuOamBufferSize; i++) ASSERT_EQ(oam_byte(uint16_t(i)), wram(MenuOamBuffer + i)) << i;

  EXPECT_EQ(g_ppu->inidisp, 0x0E);
  EXPECT_EQ(wram(DpScratch), 0x0E);
  EXPECT_EQ(cpu().A & 0xFF, 0x0E);
  EXPECT_EQ(cpu().Y, 0xFFFF);
  EXPECT_EQ(cpu().m, 1);
  EXPECT_EQ(cpu().x, 0);
  EXPECT_EQ(cpu().S, 0x01FF);

  // The frame wait ran in the interpreter, from the fade's own calls; the
  // upload natively.
  ASSERT_EQ(fallbacks().size(), 7u);
  for (size_t i = 0; i < 7; i++) {
    EXPECT_EQ(fallbacks()[i].target, 0x00FAC9u);
    EXPECT_EQ(fallbacks()[i].site, 0x00986Eu);
  }
}

TEST_F(FadeTest, FadeOutStepsDownAndBlanksInTheSeventhVerticalBlank) {
  g_ppu->inidisp = 0x80;  // called in forced blank: the first frame still shows at $0D
  const GuestResult r = run(row_call(kVideo_FadeOut));
  EXPECT_EQ(r.result, 0u);
  EXPECT_EQ(written(INIDISP), (std::vector<uint8_t>{0x0D, 0x0B, 0x09, 0x07, 0x05, 0x03, 0x01, 0x80}));
  const auto steps = writes_to(INIDISP);
  EXPECT_EQ(frame_of(steps[6].master), frame_of(steps[7].master));  // brightness 1 is never shown
  EXPECT_GE(line_of(steps[7].master), 225u);
  EXPECT_EQ(g_ppu->inidisp, 0x80);
  EXPECT_EQ(wram(DpScratch), 0x01);
  EXPECT_EQ(cpu().A & 0xFF, 0x80);
  EXPECT_EQ(cpu().Y, 0xFFFF);
  EXPECT_EQ(writes_to(MDMAEN).size(), 7u);
}

TEST_F(FadeTest, BothCopiesOfBothFadesMatchTheInterpreterOnTheirOwnBytes) {
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_ScreenFades), {.prepare = [&](const RowRun& r) {
                               prepare();
                               if (r.row.resume) cpu().Y = 0x0003;  // entered after a wait: three passes left
                               g_memsel = r.row.addr24 >> 23;
                             }});
  EXPECT_TRUE(at.at("Video_FadeIn").count(0x009871)) << "resumed after the frame wait";
  EXPECT_TRUE(at.at("Video_FadeOut").count(0x00988F)) << "resumed after the frame wait";
}

// The table-driven check sees a fault in one instruction: the interpreter
// runs a step that the native body does not.
TEST_F(FadeTest, TheRowCheckFindsAnInstructionTheNativeBodyDoesNotDo) {
  uint32_t step = 0;
  const KitListing& l = listing::screen_fades::kListing;
  for (uint32_t i = 0; i < l.label_count; i++)
    if (std::string_view(l.labels[i].name) == "FadeIn_Step") step = l.labels[i].addr24;
  ASSERT_NE(step, 0u);
  rom().put(step, {0xC6, 0x00});  // dec $00 where the listing says inc $00
  testing::TestPartResultArray failures;
  {
    testing::ScopedFakeTestPartResultReporter reporter(testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                                                       &failures);
    rows_alike(only(FAMILY_ROWS(GAME_FAMILY_ScreenFades), {"Video_FadeIn"}),
               {.prepare = [&](const RowRun&) { prepare(); }, .deadlines = false});
  }
  ASSERT_EQ(failures.size(), 1);
  const std::string why = failures.GetTestPartResult(0).message();
  EXPECT_NE(why.find("native and interpreted runs of $9869 differ"), std::string::npos) << why;
  EXPECT_NE(why.find("wram[$0]"), std::string::npos) << why;
}

TEST_F(FadeTest, ASecondFadeInStartsFromTheBottomAgain) {
  run(row_call(kVideo_FadeIn));
  game_doubles::reg_log().clear();
  run(row_call(kVideo_FadeIn));
  EXPECT_EQ(written(INIDISP), (std::vector<uint8_t>{0x02, 0x04, 0x06, 0x08, 0x0A, 0x0C, 0x0E}));
}

// A callee that selects SlowROM: the FastROM copy, written for the speed it
// was entered at, goes on in the interpreter after the call (its blocks
// would be charged at the old speed), and the fade ends as the
// interpreter's.
TEST_F(FadeTest, ACalleeThatChangesTheRomSpeedHandsTheRestToTheInterpreter) {
  code(0x00FAC9, "php\n sep #$20\n stz $420D\n plp\n rts\n", {false, true});
  const Call call = row_call(kVideo_FadeIn_FastRom);
  const auto prep = [&] {
    prepare();
    g_memsel = 1;
  };
  EXPECT_TRUE(alike(call, prep));
  boot();
  prep();
  EXPECT_EQ(run(call).result, 0u);
  EXPECT_EQ(g_memsel, 0);
  EXPECT_EQ(written(INIDISP), (std::vector<uint8_t>{0x02, 0x04, 0x06, 0x08, 0x0A, 0x0C, 0x0E}));
  // The stand-in in the interpreter, then the hand-over after its call.
  ASSERT_EQ(fallbacks().size(), 2u);
  EXPECT_EQ(fallbacks()[0].target, 0x80FAC9u);
  EXPECT_EQ(fallbacks()[1].target, 0x809871u);
  EXPECT_EQ(fallbacks()[1].site, 0x80986Eu);
}

TEST_F(FadeTest, TheFastRomCopiesCallTheBank80CopiesAtFastRomSpeed) {
  const GuestResult slow = run(row_call(kVideo_FadeIn));
  boot();
  prepare();
  g_memsel = 1;
  const GuestResult fast = run(row_call(kVideo_FadeIn_FastRom));
  EXPECT_EQ(fast.result, 0u);
  EXPECT_EQ(written(INIDISP), (std::vector<uint8_t>{0x02, 0x04, 0x06, 0x08, 0x0A, 0x0C, 0x0E}));
  ASSERT_EQ(fallbacks().size(), 7u);
  EXPECT_EQ(fallbacks()[0].target, 0x80FAC9u);
  EXPECT_EQ(fallbacks()[0].site, 0x80986Eu);
  EXPECT_EQ(cpu().PB, 0x80);
  // The frame waits absorb the faster code: the steps keep their frames.
  const auto steps = writes_to(INIDISP);
  for (size_t i = 0; i < steps.size(); i++) EXPECT_EQ(frame_of(steps[i].master), i);
  EXPECT_EQ(frame_of(slow.master), frame_of(fast.master));

  boot();
  prepare();
  g_memsel = 1;
  run(row_call(kVideo_FadeOut_FastRom));
  EXPECT_EQ(written(INIDISP).back(), 0x80);
  EXPECT_EQ(fallbacks()[0].target, 0x80FAC9u);
}

TEST_F(FadeTest, AfterTheFrameWaitTheFadeDoesExactlyThePassesLeft) {
  // The frame wait returned into the last pass: Y = 0, level $0C.
  cpu().Y = 0;
  wram(DpScratch) = 0x0C;
  const GuestResult r = run(row_call(kVideo_FadeIn_9871, 2, 0, true));
  EXPECT_EQ(r.result, 0u);
  EXPECT_EQ(written(INIDISP), std::vector<uint8_t>{0x0E});
  EXPECT_TRUE(fallbacks().empty());  // the upload runs natively
  EXPECT_EQ(cpu().Y, 0xFFFF);
  EXPECT_EQ(cpu().S, 0x01FF);

  boot();
  prepare();
  cpu().Y = 1;
  wram(DpScratch) = 0x05;
  run(row_call(kVideo_FadeOut_988F, 2, 0, true));
  EXPECT_EQ(written(INIDISP), (std::vector<uint8_t>{0x03, 0x01, 0x80}));
}

// A frame's deadline anywhere in a fade: the run yields with a resume
// address, and going on from there ends exactly as the uninterrupted run -
// registers, memory, OAM, cycles, master clock and every register write.
TEST_F(FadeTest, ADeadlineAnywhereYieldsAndTheResumedFadeEndsAsAnUninterruptedOne) {
  for (const Call& call : {row_call(kVideo_FadeIn), row_call(kVideo_FadeOut)}) {
    const uint32_t entry = call.entry24;
    SCOPED_TRACE(testing::Message() << "entry $" << std::hex << entry);
    boot();
    prepare();
    run(call);
    const auto whole_log = writes_to(INIDISP);
    const auto uploads = writes_to(MDMAEN);

    // Deadlines at the entry, in the frame wait, in the upload, at the
    // fade's own block right after the upload (its poll comes 160 master
    // clocks before the step's write), and right after a step.
    std::vector<uint64_t> deadlines = {kStart, 200000, 3 * kSnesClocksPerFrame + 100000};
    for (size_t i = 0; i < uploads.size(); i++) {
      deadlines.push_back(uploads[i].master - 40);
      deadlines.push_back(uploads[i].master + 1);
      deadlines.push_back(whole_log[i].master - 160);
      deadlines.push_back(whole_log[i].master);
    }
    size_t yielded = 0;
    const std::set<uint32_t> resumed_at = yields_end_alike(
        call, [&] { prepare(); }, deadlines, [](const GuestResult&) { cpu_dispatch_reset_stats(); },
        [&](const GuestResult& first) {
          yielded++;
          uint64_t native_entries = 0;
          cpu_dispatch_found_totals(&native_entries, nullptr);
          if (in_frame_wait(first.resume_pc)) {
            EXPECT_GE(native_entries, 1u) << "the fade goes on natively after the wait";
          }
          const auto log = writes_to(INIDISP);
          ASSERT_EQ(log.size(), whole_log.size());
          // An interpreted instruction's accesses carry the instruction's
          // start (its time is charged after it), a native block charges all
          // of its fetches up front: within a block the two may differ, at
          // the block's end they agree.
          for (size_t i = 0; i < log.size(); i++) {
            EXPECT_EQ(log[i].value, whole_log[i].value);
            EXPECT_NEAR(double(log[i].master), double(whole_log[i].master), 64.0);
            EXPECT_EQ(frame_of(log[i].master), frame_of(whole_log[i].master));
          }
        });
    EXPECT_EQ(yielded, deadlines.size()) << "every deadline yields";
    // The yields fell in the fade's own blocks, and inside the frame wait:
    // an interpreted callee of native code keeps the frame's deadline too,
    // and the fade goes on natively once the wait has returned.
    const uint32_t bank0 = entry == 0x009869 ? 0x009869 : 0x009885;
    EXPECT_TRUE(resumed_at.count(bank0)) << "a yield at the entry";
    EXPECT_TRUE(resumed_at.count(entry == 0x009869 ? 0x00986E : 0x00988C)) << "a yield at the loop head";
    EXPECT_TRUE(std::any_of(resumed_at.begin(), resumed_at.end(), in_frame_wait)) << "a yield inside the frame wait";
    EXPECT_TRUE(resumed_at.count(entry == 0x009869 ? 0x009874 : 0x009892)) << "a yield after the upload";
  }
}

}  // namespace
