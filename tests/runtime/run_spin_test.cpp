// The spin detectors: quiescence in until-quiescent runs, the vertical-blank
// fast-forward, the poll gate of scheduler runs.
#include <iterator>
#include <string>
#include <vector>

#include "tests/runtime/run_fixture.h"

namespace {

class SpinTest : public RunTest {
 protected:
  // A loop at $00:8000 (8-bit widths), run until quiescent against a
  // deadline far ahead; returns the instructions it executed.
  uint64_t run_loop(const char* text, uint64_t deadline_after = 200000) {
    boot(rom_with({{0x008000, text}}));
    widths(true, true);
    s->S = 0x1F00;
    interp_bridge_set_master_deadline(s->master_cycles + deadline_after);
    EXPECT_EQ(interp_bridge_run_until_quiescent(s, 0x008000), 1u);
    interp_bridge_set_master_deadline(0);
    return g_bridge->interp_bridge_steps;
  }
};

void NoteEveryStep(uint32_t, uint8_t, uint8_t) {}

// The check holds a state without comparing it until its address may have
// come up again, so each loop below is run twice: every step taken the whole
// way (a pc observer keeps the short way shut) and the short way; both end
// at the same step and resume address as comparing at every step did.
TEST_F(SpinTest, LoopsWithoutProgressAreQuiescentOnceTheirStateRepeatsAThirdTime) {
  struct Case {
    const char* name;
    const char* text;
    uint64_t steps;   // instructions executed before the run ended quiescent
    uint32_t resume;  // where it resumes
  };
  const Case cases[] = {
      {"BRA to itself", "loop: bra loop", 65, 0x008000},
      {"JMP to itself", "loop: jmp loop", 65, 0x008000},
      {"JML to itself", "loop: jml loop", 65, 0x008000},
      {"three instructions", "loop: nop \n nop \n bra loop", 67, 0x008001},
      // Found at an address reached by falling through, not by the branch.
      {"entered in the middle", "bra mid \n loop: nop \n mid: nop \n nop \n bra loop", 68, 0x008002},
      {"a forward branch inside", "loop: bne skip \n nop \n skip: nop \n bra loop", 67, 0x008003},
      {"a forward jump out and back", "loop: nop \n jmp far \n back: bra loop \n far: nop \n bra back", 66, 0x008001},
      // The state settles only once X has counted down.
      {"a count before the spin", "ldx #$04 \n loop: cpx #$00 \n beq stay \n dex \n bra loop \n stay: bra stay", 65,
       0x008009},
      // The loop's head is a jump to itself, reached after a count.
      {"a count into a jump to itself", "ldx #$03 \n loop: dex \n bne loop \n stay: jmp stay", 65, 0x008005},
      // The accumulator settles after the first pass: the first repeat is
      // in the middle of the loop, not at its head.
      {"a state that settles inside the loop", "lda #$05 \n loop: and #$00 \n nop \n bra loop", 67, 0x008002},
      // The state first repeats at a load, which moves no epoch: it is held
      // and compared like any other instruction's.
      {"a repeat at a load", "loop: nop \n lda $7E0210 \n bra loop", 67, 0x008001},
  };
  for (bool whole : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (whole ? ", whole steps" : ", the short way"));
      g_bridge->interp_bridge_pc_hook = whole ? NoteEveryStep : nullptr;
      const uint64_t steps = run_loop(c.text);
      g_bridge->interp_bridge_pc_hook = nullptr;
      EXPECT_EQ(steps, c.steps);
      EXPECT_EQ(interp_bridge_lle_took_quiescent(), 1);
      EXPECT_EQ(interp_bridge_lle_resume_pc(), c.resume);
      EXPECT_STREQ(interp_bridge_resume_site_name(last_resume_record()->site), "quiescent");
    }
  }
}

// Loops that never repeat a state: sixty-five instructions or more overwrite
// every record before it repeats, and a call (like an interrupt) writes the
// stack on every pass. They go on to the deadline.
TEST_F(SpinTest, LoopsThatNeverRepeatAStateRunToTheDeadline) {
  std::string long_loop = "loop:\n";
  for (int i = 0; i < 64; i++) long_loop += " nop\n";
  long_loop += " bra loop\n";
  const char* through_calls[] = {
      "loop: jsr sub \n bra loop \n sub: rts",
      "bra loop \n sub: nop \n rts \n loop: jsr sub \n bra loop",
  };
  std::vector<const char*> texts = {long_loop.c_str()};
  texts.insert(texts.end(), std::begin(through_calls), std::end(through_calls));
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    run_loop(text);
    EXPECT_EQ(interp_bridge_lle_took_quiescent(), 0);
    EXPECT_STREQ(interp_bridge_resume_site_name(last_resume_record()->site), "deadline");
  }
}

TEST_F(SpinTest, ALoopReadingHvbjoyOrLowRamIsNeverQuiescent) {
  for (const char* text : {"loop: lda $4212 \n bra loop", "loop: lda $0010 \n bra loop"}) {
    SCOPED_TRACE(text);
    run_loop(text);
    EXPECT_EQ(interp_bridge_lle_took_quiescent(), 0);
    EXPECT_STREQ(interp_bridge_resume_site_name(last_resume_record()->site), "deadline");
  }
  // The same byte read through bank $7E is no hardware poll.
  run_loop("loop: lda $7E0010 \n bra loop");
  EXPECT_EQ(interp_bridge_lle_took_quiescent(), 1);
}

// LDA $4212 : BPL back at $C2:DB39, on scanline 100 of frame 20, no
// deadline and no IRQ: one skip to vertical blank, in whole iterations.
TEST_F(SpinTest, AVblankWaitAtAKnownSiteSkipsToVerticalBlankInWholeIterations) {
  // $C2:DB39 shows the ROM byte of $82:DB39 on this 2 MB LoROM board.
  RomBuilder rom(RomBuilder::LoROM, 2 << 20);
  const Asm816Program p = asm816_assemble("wait: lda $4212 \n bpl wait \n wai", 0x82DB39);
  ASSERT_TRUE(p.ok()) << p.error;
  p.write([&](uint32_t addr, uint8_t v) { rom.put8(addr, v); });
  boot(rom.build());
  widths(true, true);
  s->flag_i = 0;
  cpu_mirrors_to_p(s);
  s->S = 0x1F00;
  const uint64_t start = 100 * kSnesClocksPerLine + 300;
  s->master_cycles = start;
  snes_sync_master_clock(g_snes, start);
  ASSERT_EQ(g_snes->v_pos, 100);
  snes_frame_counter = 20;
  g_bridge->apu_pending_master = 500;  // an earlier debt, paid along with the skip

  struct Seen {
    uint64_t master, cycles, debt, machine;
    bool done;
  };
  static Seen seen;
  seen = Seen{};
  interp_bridge_add_pre_opcode_hook(0xC2DB39, [](CpuState* cpu, uint32_t) {
    if (seen.done) return;
    seen = Seen{cpu->master_cycles, cpu->cycles, g_bridge->apu_pending_master, g_snes->master_clock, true};
  });
  const uint64_t cycles0 = s->cycles;
  EXPECT_EQ(interp_bridge_run_until_quiescent(s, 0xC2DB39), 1u);
  ASSERT_TRUE(seen.done);
  const uint64_t to_vblank = 225 * uint64_t(kSnesClocksPerLine) - start;
  const uint64_t skip = seen.master - start;
  EXPECT_EQ(skip % 42, 0u);
  EXPECT_GE(skip, to_vblank);
  EXPECT_LT(skip - 42, to_vblank);
  EXPECT_EQ(seen.cycles, cycles0);
  EXPECT_EQ(seen.debt, 0u);
  EXPECT_EQ(seen.machine, seen.master);
  // The load that follows sees vertical blank; the guest goes on to its WAI.
  EXPECT_EQ(interp_bridge_lle_resume_pc(), 0xC2DB3Eu + 1);
  EXPECT_EQ(interp_bridge_lle_took_wai(), 1);
}

TEST_F(SpinTest, TheFastForwardStaysOffWithItsSwitchOrADeadline) {
  for (int variant = 0; variant < 2; variant++) {
    SCOPED_TRACE(variant == 0 ? "switch" : "deadline");
    RomBuilder rom(RomBuilder::LoROM, 2 << 20);
    const Asm816Program p = asm816_assemble("wait: lda $4212 \n bpl wait \n wai", 0x82DB39);
    p.write([&](uint32_t addr, uint8_t v) { rom.put8(addr, v); });
    boot(rom.build());
    if (variant == 0) setenv("VELKOR_NO_VBLANK_FF", "1", 1);  // boot cleared it
    widths(true, true);
    s->flag_i = 0;
    s->S = 0x1F00;
    const uint64_t start = 100 * kSnesClocksPerLine + 300;
    s->master_cycles = start;
    snes_sync_master_clock(g_snes, start);
    snes_frame_counter = 20;
    if (variant == 1) interp_bridge_set_master_deadline(400 * kSnesClocksPerLine);
    EXPECT_EQ(interp_bridge_run_until_quiescent(s, 0xC2DB39), 1u);
    interp_bridge_set_master_deadline(0);
    // Interpreted iteration by iteration, all the way to vertical blank.
    EXPECT_GT(g_bridge->interp_bridge_steps, 2000u);
    EXPECT_EQ(interp_bridge_lle_resume_pc(), 0xC2DB3Eu + 1);
    unsetenv("VELKOR_NO_VBLANK_FF");
  }
}

// A scheduler run waiting in a RAM-polling loop yields at once through the
// poll gate; with the gate off it runs into its step cap.
TEST_F(SpinTest, TheGateEndsAStablePollUnlessItIsSwitchedOff) {
  const char* loop = "loop: lda $7E0010 \n beq loop \n wai";
  for (bool gate : {true, false}) {
    SCOPED_TRACE(gate ? "gate on" : "gate off");
    boot(rom_with({{0x008000, loop}}));
    setenv("VELKOR_INTERP_STEP_CAP", "1000", 1);
    if (!gate) setenv("VELKOR_NO_POLLGATE", "1", 1);
    interp_bridge_run_reset();
    widths(true, true);
    s->S = 0x1F00;
    testing::internal::CaptureStderr();
    const uint32_t r = interp_bridge_run_loop(s, 0x008000, 0x00A000, 0x0040, 1);
    testing::internal::GetCapturedStderr();
    if (gate) {
      EXPECT_EQ(r, 1u);
      EXPECT_LT(g_bridge->interp_bridge_steps, 10u);
      EXPECT_EQ(interp_bridge_lle_resume_pc(), 0x008000u);
      EXPECT_STREQ(interp_bridge_resume_site_name(last_resume_record()->site), "stable_poll");
    } else {
      EXPECT_EQ(r, 0u);
      EXPECT_EQ(g_bridge->interp_bridge_steps, 1000u);
    }
    unsetenv("VELKOR_NO_POLLGATE");
    unsetenv("VELKOR_INTERP_STEP_CAP");
  }
}

TEST_F(SpinTest, ASchedulerRunYieldsAtItsAddressWhenTheFlagIsRaised) {
  boot(rom_with({{0x008000, "idle: lda $0040 \n bne idle \n wai"}}));
  widths(true, true);
  s->S = 0x1F00;
  g_ram[0x40] = 1;
  EXPECT_EQ(interp_bridge_run_loop(s, 0x008000, 0x008000, 0x0040, 1), 1u);
  EXPECT_EQ(interp_bridge_lle_resume_pc(), 0x008000u);
  EXPECT_STREQ(interp_bridge_resume_site_name(last_resume_record()->site), "yield_flag");
  EXPECT_EQ(g_bridge->interp_bridge_steps, 0u);
}

}  // namespace
