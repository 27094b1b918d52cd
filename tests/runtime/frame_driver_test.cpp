// The frame drivers on the real machine and runtime: the synthetic game from
// its reset vector for 600 frames, interpreted and with its native
// routines; a deadline inside a native routine; interrupts, WAI and idle
// time; the pictures; the drivers' snapshot block.
#include <algorithm>
#include <climits>
#include <string>

#include "base/crc32.h"
#include "runtime/recomp_kit.h"
#include "base/state_stream.h"
#include "snes/apu.h"
#include "snes/cart.h"
#include "snes/sa1.h"
#include "snes/dsp.h"
#include "runtime/interp816.h"
#include "runtime/interp_spin.h"
#include "tests/runtime/run_fixture.h"

// Counted through the linker (the test binary wraps these two functions,
// tests/runtime/run.cmake): the lines the pictures draw, and the idle steps
// that plan up to the next IRQ.
namespace {
int s_lines_drawn;
int s_irq_plans;
}  // namespace
extern "C" {
void __real__Z11ppu_runLineP3Ppui(Ppu* ppu, int line);
uint32_t __real__Z28snes_master_clocks_until_irqPK4Snes(const Snes* snes);
void __wrap__Z11ppu_runLineP3Ppui(Ppu* ppu, int line) {
  s_lines_drawn++;
  __real__Z11ppu_runLineP3Ppui(ppu, line);
}
uint32_t __wrap__Z28snes_master_clocks_until_irqPK4Snes(const Snes* snes) {
  s_irq_plans++;
  return __real__Z28snes_master_clocks_until_irqPK4Snes(snes);
}
}

namespace {

// ---------------------------------------------------------------- the synthetic game, frame by frame

struct FrameRecord {
  uint32_t wram, vram;
  uint16_t a, x, y, s, d;
  uint8_t db, pb, p, e, m, xf;
  uint64_t cycles;
  uint32_t resume;
  bool halted;
  bool operator==(const FrameRecord&) const = default;
};

std::string describe(const FrameRecord& r) {
  char text[200];
  std::snprintf(text, sizeof text,
                "wram %08X vram %08X A=%04X X=%04X Y=%04X S=%04X D=%04X DB=%02X PB=%02X P=%02X e=%u cycles=%llu "
                "resume=$%06X halted=%d",
                r.wram, r.vram, r.a, r.x, r.y, r.s, r.d, r.db, r.pb, r.p, r.e,
                static_cast<unsigned long long>(r.cycles), r.resume, r.halted);
  return text;
}

FrameRecord record_frame() {
  const CpuState& c = g_cpu;
  return FrameRecord{crc32_compute(g_ram, sizeof g_ram),
                     crc32_compute(g_ppu->vram, sizeof g_ppu->vram),
                     c.A, c.X, c.Y, c.S, c.D, c.DB, c.PB, c.P, c.e, c.m, c.x,
                     c.cycles,
                     snes_beam_frame_driver_resume_pc(),
                     snes_beam_frame_driver_wai_halted()};
}

class FrameDriverTest : public RunTest {
 protected:
  // The synthetic game from power-on: emulation mode, as the reset vector
  // finds the CPU.
  void boot_game(bool native, uint16_t buffer_words = 64) {
    boot(run_program::build_rom(buffer_words));
    g_cpu.e = 1;
    if (!native) cpu_select_interpreted_program();
  }
  std::vector<FrameRecord> run_frames(int n) {
    std::vector<FrameRecord> frames;
    for (int f = 0; f < n; f++) {
      RtlRunFrame(0);
      frames.push_back(record_frame());
    }
    return frames;
  }
  // A small cartridge for the driver's own rules, run in the interpreter.
  void boot_small(std::initializer_list<std::pair<uint32_t, const char*>> code) {
    boot(rom_with(code));
    g_cpu.e = 1;
    cpu_select_interpreted_program();
  }
};

TEST_F(FrameDriverTest, TheGameRunsTheSameEveryFrameWithAndWithoutItsNativeRoutines) {
  boot_game(false);
  const std::vector<FrameRecord> interpreted = run_frames(600);
  const uint64_t interpreted_steps = g_bridge->interp_bridge_steps;
  const uint16_t frames_counted = uint16_t(g_ram[0] | g_ram[1] << 8);
  const uint16_t irqs = uint16_t(g_ram[2] | g_ram[3] << 8);
  EXPECT_EQ(g_bridge->interp_bridge_bounces, 0u);

  boot_game(true);
  const std::vector<FrameRecord> native = run_frames(600);
  EXPECT_GT(g_bridge->interp_bridge_bounces, 1000u);
  uint64_t native_entries = 0;
  cpu_dispatch_found_totals(&native_entries, nullptr);
  EXPECT_GT(native_entries, 1000u);
  EXPECT_LT(g_bridge->interp_bridge_steps * 4, interpreted_steps) << "most of the work ran natively";

  ASSERT_EQ(interpreted.size(), native.size());
  int differing = 0;
  for (size_t f = 0; f < native.size() && differing < 5; f++) {
    if (interpreted[f] == native[f]) continue;
    differing++;
    ADD_FAILURE() << "frame " << f << ":\n  interpreted " << describe(interpreted[f]) << "\n  native      "
                  << describe(native[f]);
  }
  // The game did its work: a frame count from its NMI handler, IRQs in
  // frames 100 to 300, the buffer in VRAM, halted in its WAI at every end.
  EXPECT_EQ(frames_counted, 599);
  EXPECT_EQ(irqs, 200);
  EXPECT_NE(g_ppu->vram[0x1000], 0);
  for (const FrameRecord& r : native) EXPECT_TRUE(r.halted);
}

// A shifted deadline stops the guest's run inside every frame - once, or
// every so many clocks before that - and the next pass takes it up at once:
// the frames end as the plain ones do, natively and interpreted, while
// native code yielded where the plain frames never do.
TEST_F(FrameDriverTest, AShiftedDeadlineStopsTheRunInsideTheFrameAndChangesNothingOfIt) {
  for (bool native : {true, false}) {
    SCOPED_TRACE(native ? "native" : "interpreted");
    boot_game(native);
    const std::vector<FrameRecord> plain = run_frames(300);
    const uint64_t plain_bounces = g_bridge->interp_bridge_bounces;
    for (auto [shift, every] : {std::pair<uint32_t, uint32_t>{200000, 0}, {1, 700}, {350, 300}}) {
      boot_game(native);
      snes_beam_frame_driver_set_deadline_shift(shift, every);
      const std::vector<FrameRecord> shifted = run_frames(300);
      snes_beam_frame_driver_set_deadline_shift(0);
      if (native && every) {
        EXPECT_GT(g_bridge->interp_bridge_bounces, plain_bounces) << "the stops took the guest up again";
      }
      ASSERT_EQ(shifted.size(), plain.size());
      for (size_t f = 0; f < plain.size(); f++)
        if (!(shifted[f] == plain[f])) {
          ADD_FAILURE() << "shift " << shift << " every " << every << ", frame " << f << ":\n  plain   "
                        << describe(plain[f]) << "\n  shifted " << describe(shifted[f]);
          break;
        }
    }
  }
}

// The sound unit runs a frame's worth of steps every frame whoever runs the
// game: the interpreter clocks it as it goes, native code does not, and the
// game never writes a port.
TEST_F(FrameDriverTest, TheSoundUnitRunsAFrameOfStepsPerFrameInterpretedAndNative) {
  constexpr uint64_t kFrames = 60;
  uint64_t steps[2] = {};
  for (int native = 0; native < 2; native++) {
    SCOPED_TRACE(native ? "native" : "interpreted");
    boot_game(native != 0, 600);  // busy for most of the frame
    run_frames(3);  // past the boot
    const uint64_t before = g_snes->apu->apu_clock;
    run_frames(int(kFrames));
    steps[native] = g_snes->apu->apu_clock - before;
    EXPECT_NEAR(double(steps[native]), double(kFrames * kApuStepsPerFrame), kApuStepsPerFrame);
  }
  EXPECT_NEAR(double(steps[0]), double(steps[1]), kApuStepsPerFrame);
}

// The interpreter pays the sound unit's debt in batches; a port access pays
// first, so every port read finds the sound unit where paying after every
// instruction would have put it, and each frame ends with it in the same
// place. Between its port accesses the guest waits without touching a port
// for far longer than a batch (about 70,000 master clocks), and calls a
// native routine (Pause, a bounce) in the middle of the wait, whose time
// the interpreter's debt never sees; plain and extended frame timing alike.
std::vector<uint64_t> s_apu_clock_at_reads;
int64_t s_apu_lead_at_reads;

// $00:9000 (M1X0): LDY #$0100 : wait: DEY : BNE wait : LDA $2140 : RTS.
using namespace kit;
RoutineResult Pause(Routine& k, uint16_t) {
  KIT_BLOCK(0x9000, 3, 24, 18);
  k.ldy(imm(0x0100));
  KIT_BLOCK(0x9003, 4, 20, 16);
  k.dey();
  KIT_BNE(0x9003);
  KIT_BLOCK(0x9006, 10, 60, 52);
  k.lda(ab(0x2140));
  return k.rts(0x9009);
}
KIT_ENTRY(Pause_M1X0, 0x9000, Pause)
const DispatchEntry kPauseTable[] = {{0x009000, {nullptr, nullptr, Pause_M1X0, nullptr}, 0}};

TEST_F(FrameDriverTest, TheDebtPaidInBatchesLeavesTheSoundUnitAsPayingEveryInstruction) {
  const auto note_read = [](uint16_t, uint8_t*) {
    s_apu_clock_at_reads.push_back(g_snes->apu->apu_clock);
    // How far the sound unit stands ahead of the guest's time (its anchors
    // pair the two clocks).
    const Apu* apu = g_snes->apu;
    const int64_t guest = int64_t(rtl_apu_guest_time(g_cpu.master_cycles) - apu->anchor_guest + apu->anchor_apu);
    s_apu_lead_at_reads = std::max(s_apu_lead_at_reads, int64_t(apu->apu_clock) - guest);
    return false;
  };
  struct Run {
    std::vector<uint64_t> at_reads;
    std::vector<uint64_t> frame_ends;  // sound unit clock and S-DSP ring position
    uint64_t bounces;
    int64_t lead;  // the most the sound unit stood ahead of the guest at a read
  };
  auto run = [&](const char* threshold, bool extended) {
    setenv("VELKOR_LLE_APU_FLUSH_THRESH", threshold, 1);
    boot_small({{0x008000, R"(
          clc
          xce
          rep #$10
          sep #$20
          .i16
          lda #$80
          sta $4200
  outer:  ldx #$0000
  loop:   lda $2140
          sta $7E1000,x
          lda $2141
          sta $7E3000,x
          txa
          sta $2142
          ldy #$0800
  wait1:  dey
          bne wait1
          jsr $9000
          ldy #$0400
  wait2:  dey
          bne wait2
          inx
          cpx #$0010
          bne loop
          bra outer
)"},
                {0x008100, "rti"},
                {0x009000, R"(
          .i16
          ldy #$0100
  wait:   dey
          bne wait
          lda $2140
          rts
)"}});
    unsetenv("VELKOR_LLE_APU_FLUSH_THRESH");
    cpu_select_program(kPauseTable, sizeof kPauseTable / sizeof kPauseTable[0], nullptr, 0);
    g_extended_frame_timing = extended ? 1 : 0;
    s_apu_clock_at_reads.clear();
    s_apu_lead_at_reads = INT64_MIN;
    RtlAddApuPortReadObserver(note_read);
    Run r;
    for (int f = 0; f < 10; f++) {
      RtlRunFrame(0);
      r.frame_ends.push_back(g_snes->apu->apu_clock);
      r.frame_ends.push_back(g_snes->apu->dsp->ring_write);
    }
    RtlRemoveApuPortReadObserver(note_read);
    r.at_reads = s_apu_clock_at_reads;
    r.bounces = g_bridge->interp_bridge_bounces;
    r.lead = s_apu_lead_at_reads;
    g_extended_frame_timing = 0;
    return r;
  };
  for (const bool extended : {false, true}) {
    SCOPED_TRACE(extended ? "extended frame timing" : "plain frame timing");
    const Run every = run("0", extended);
    ASSERT_GT(every.at_reads.size(), 40u);
    EXPECT_GT(every.bounces, 20u);
    // Pause reads a port, which brings the sound unit level with the guest;
    // a debt left from before the call must not drive it on past that.
    EXPECT_LE(every.lead, 8);
    EXPECT_EQ(g_ram[0x1000], 0xAA);  // the boot loader's greeting, read through the ports
    EXPECT_EQ(g_ram[0x3000], 0xBB);
    for (const char* threshold : {"1024", ""}) {  // "": the default batches
      SCOPED_TRACE(threshold);
      const Run batched = run(threshold, extended);
      EXPECT_EQ(batched.at_reads, every.at_reads);
      EXPECT_EQ(batched.frame_ends, every.frame_ends);
      EXPECT_LE(batched.lead, 8);
    }
  }
}

// A deadline inside LongWork: the yield records the block it stopped at, the
// next run resumes there (natively through the loop head's entry, or in the
// interpreter without it), and the end is that of an uninterrupted run.
TEST_F(FrameDriverTest, AYieldInsideANativeRoutineResumesAtItsAddressAndEndsAsAnUninterruptedRun) {
  auto start = [&](bool loop_entry) {
    boot(run_program::build_rom());
    widths(false, false);
    s->S = 0x1FF0;
    g_ram[0x04] = 0x5A;
    if (!loop_entry) {
      uint32_t count = 0;
      const DispatchEntry* table = run_program::table_without_loop_entry(&count);
      cpu_select_program(table, count, nullptr, 0);
    }
  };
  struct EndState {
    std::vector<uint8_t> wram;
    uint16_t a, x, y, s;
    uint8_t p, db, pb, e;
    uint64_t cycles;
    bool operator==(const EndState&) const = default;
  };
  auto end_state = [&] {
    return EndState{std::vector<uint8_t>(g_ram, g_ram + sizeof g_ram), s->A, s->X, s->Y, s->S, s->P, s->DB, s->PB,
                    s->e, s->cycles};
  };

  start(true);
  EXPECT_EQ(interp_bridge_run_until_quiescent(s, run_program::kLongWorkStub), 1u);
  EXPECT_EQ(interp_bridge_lle_took_wai(), 1);
  const EndState whole = end_state();
  const uint64_t whole_master = s->master_cycles;
  EXPECT_NE(g_ram[0x10000 + 0x3FFE], 0);  // LongWork wrote its last word

  for (bool loop_entry : {true, false}) {
    SCOPED_TRACE(loop_entry ? "resumed natively" : "resumed in the interpreter");
    start(loop_entry);
    uint32_t resume = run_program::kLongWorkStub;
    std::vector<uint32_t> resumed_at;
    for (int pass = 0; pass < 100; pass++) {
      interp_bridge_set_master_deadline(s->master_cycles + 150000);
      EXPECT_EQ(interp_bridge_run_until_quiescent(s, resume), 1u);
      interp_bridge_set_master_deadline(0);
      resume = interp_bridge_lle_resume_pc();
      if (interp_bridge_lle_took_wai()) break;
      resumed_at.push_back(resume);
    }
    ASSERT_GE(resumed_at.size(), 3u) << "LongWork spans several passes";
    if (loop_entry) {
      for (uint32_t pc : resumed_at) EXPECT_EQ(pc, run_program::kLongWorkLoop);  // every yield at the loop head
      EXPECT_EQ(g_bridge->interp_bridge_steps, 4u);  // the stub's REP, JSR, SEP and WAI: nothing else
    } else {
      EXPECT_EQ(resumed_at[0], run_program::kLongWorkLoop);
      EXPECT_GT(g_bridge->interp_bridge_steps, 1000u);
    }
    EXPECT_TRUE(end_state() == whole);
    if (loop_entry) {
      EXPECT_EQ(s->master_cycles, whole_master);
    }
  }
}

// Native code calling a routine that has no native variant yet: the
// interpreted callee keeps the frame's deadline as native code does. A long
// callee therefore spans frames (each pass ends inside it and the next
// resumes there) instead of holding one frame until the step cap, and the
// guest ends exactly as an uninterrupted run does.
RoutineResult SlowCaller(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8600, 6, 30, 24);  // JSR $8500
  KIT_JSR(0x8600, 0x8500, kInterpreterOnly);
  KIT_BLOCK(0x8603, 6, 26, 24);  // RTS
  return k.rts(0x8603);
}
KIT_ENTRY(SlowCaller_M0X0, 0x8600, SlowCaller)

TEST_F(FrameDriverTest, AnInterpretedCalleeOfNativeCodeYieldsAtTheDeadlineAndEndsAsAnUninterruptedRun) {
  static const DispatchEntry kTable[] = {{0x008600, {SlowCaller_M0X0, nullptr, nullptr, nullptr}, 0}};
  auto start = [&] {
    boot(rom_with({{0x008480, R"(
      rep #$30
      jsr $8600
      sep #$20
      lda #$01
      sta $40
halt: wai
      bra halt
)"},
                   {0x008600, "jsr $8500\nrts"},
                   {0x008500, R"(
      .a16
      .i16
      ldy #$0003
outer: ldx #$FFFF
inner: dex
      bne inner
      dey
      bne outer
      lda #$1234
      sta $30
      rts
)"}}));
    widths(false, false);
    s->S = 0x1FF0;
    cpu_select_program(kTable, 1, nullptr, 0);
  };
  struct EndState {
    uint8_t a30, a31, a40;
    uint16_t a, x, y, s;
    uint8_t p, db, pb;
    bool operator==(const EndState&) const = default;
  };
  auto end_state = [&] {
    return EndState{g_ram[0x30], g_ram[0x31], g_ram[0x40], s->A, s->X, s->Y, s->S, s->P, s->DB, s->PB};
  };

  start();
  EXPECT_EQ(interp_bridge_run_until_quiescent(s, 0x008480), 1u);
  ASSERT_EQ(interp_bridge_lle_took_wai(), 1);
  const EndState whole = end_state();
  EXPECT_EQ(whole.a30 | whole.a31 << 8, 0x1234);
  EXPECT_EQ(whole.a40, 1);

  start();
  uint32_t resume = 0x008480;
  int passes = 0, inside_callee = 0;
  for (; passes < 200; passes++) {
    interp_bridge_set_master_deadline(s->master_cycles + kSnesClocksPerFrame);
    EXPECT_EQ(interp_bridge_run_until_quiescent(s, resume), 1u);
    interp_bridge_set_master_deadline(0);
    if (interp_bridge_lle_took_wai()) break;
    resume = interp_bridge_lle_resume_pc();
    inside_callee += resume >= 0x008500 && resume < 0x008520;
  }
  EXPECT_GE(passes, 10) << "the callee spans many frames";
  EXPECT_GE(inside_callee, passes - 1) << "every pass but the last ends inside the callee";
  EXPECT_EQ(cpu_unresolved_abandon_stats().total_hits, 0u);
  EXPECT_TRUE(end_state() == whole);
}

// The same wait for the NMI, polled through bank $7E (no hardware poll: the
// spin ends the pass and the driver skips the idle time) and through the
// low-RAM mirror (a hardware-like poll, interpreted to the deadline): the
// same memory and registers every frame, from far fewer instructions.
TEST_F(FrameDriverTest, AWaitLoopThatSpinsIsSkippedWithoutChangingTheResult) {
  auto program = [](bool wram_bank) {
    static std::string text;
    text = R"(
          sei
          clc
          xce
          rep #$10
          .i16
          ldx #$1FFF
          txs
          sep #$30
          .i8
          lda #$81
          sta $4200
  wait:   lda $BANK0010
          beq wait
          stz $10
          lda $7E0020
          inc a
          sta $7E0020
          sta $2100
          bra wait
)";
    for (size_t at; (at = text.find("BANK")) != std::string::npos;) text.replace(at, 4, wram_bank ? "7E" : "00");
    return text.c_str();
  };
  struct Run {
    std::vector<FrameRecord> frames;
    uint64_t steps;
  };
  auto run = [&](bool wram_bank) {
    boot_small({{0x008000, program(wram_bank)}, {0x008100, "pha \n lda #$01 \n sta $7E0010 \n pla \n rti"}});
    Run r;
    for (int f = 0; f < 60; f++) {
      RtlRunFrame(0);
      FrameRecord rec = record_frame();
      // The interrupt frame the driver pushes holds wherever the pass
      // stopped: leave the stack page out.
      std::vector<uint8_t> ram(g_ram, g_ram + sizeof g_ram);
      std::fill(ram.begin() + 0x1F00, ram.begin() + 0x2000, 0);
      rec.wram = crc32_compute(ram.data(), ram.size());
      rec.cycles = 0;
      rec.resume = 0;
      r.frames.push_back(rec);
    }
    r.steps = g_bridge->interp_bridge_steps;
    return r;
  };
  const Run spinning = run(true);
  const Run polling = run(false);
  EXPECT_EQ(g_ram[0x20], 59);  // one pass of the loop's work per NMI
  ASSERT_EQ(spinning.frames.size(), polling.frames.size());
  for (size_t f = 0; f < spinning.frames.size(); f++)
    EXPECT_EQ(spinning.frames[f], polling.frames[f]) << "frame " << f << "\n  " << describe(spinning.frames[f])
                                                     << "\n  " << describe(polling.frames[f]);
  // Each pass spends about 65 steps finding the spin again, then the driver
  // skips a scanline: a third of the interpreting saved at least.
  EXPECT_LT(spinning.steps * 3, polling.steps * 2);
}

// ---------------------------------------------------------------- the driver's rules

TEST_F(FrameDriverTest, AFrameStartingExactlyAtVerticalBlankLastsAWholeFrame) {
  boot_small({{0x008000, "sei \n loop: wai \n bra loop"}});
  s->master_cycles = 225 * uint64_t(kSnesClocksPerLine);
  snes_sync_master_clock(g_snes, s->master_cycles);
  ASSERT_EQ(snes_master_clocks_until_line(g_snes, 225), 0u);
  const uint64_t start = g_snes->master_clock;
  snes_beam_frame_driver_run_frame();
  EXPECT_EQ(g_snes->master_clock - start, kSnesClocksPerFrame);
  EXPECT_EQ(s->master_cycles, start + kSnesClocksPerFrame);
}

TEST_F(FrameDriverTest, TheFirstFrameAfterAResetStartsAtTheResetVectorWithoutAnNmi) {
  boot_small({{0x008000, "lda #$01 \n sta $7E0010 \n loop: wai \n bra loop"},
              {0x008100, "lda #$01 \n sta $7E0011 \n rti"}});
  g_snes->nmi_enabled = 1;
  snes_beam_frame_driver_run_frame();
  EXPECT_EQ(g_ram[0x10], 1);
  EXPECT_EQ(g_ram[0x11], 0);
  EXPECT_TRUE(snes_beam_frame_driver_wai_halted());
  snes_beam_frame_driver_run_frame();
  EXPECT_EQ(g_ram[0x11], 1);

  snes_beam_frame_driver_reset();
  g_ram[0x10] = g_ram[0x11] = 0;
  snes_beam_frame_driver_run_frame();
  EXPECT_EQ(g_ram[0x10], 1);
  EXPECT_EQ(g_ram[0x11], 0);
}

TEST_F(FrameDriverTest, AGuestInWaiWithInterruptsMaskedResumesAfterItWithoutTheHandler) {
  boot_small({{0x008000, R"(
          sei
          clc
          xce
          sep #$30
          lda #50
          sta $4209
          stz $420A
          lda #$20
          sta $4200
          wai
          inc $10
  loop:   bra loop
)"},
              {0x008100, "inc $11 \n rti"}});
  snes_beam_frame_driver_run_frame();
  EXPECT_EQ(g_ram[0x10], 1);
  EXPECT_EQ(g_ram[0x11], 0);
  EXPECT_EQ(g_snes->irq_flag, 1);  // nobody acknowledged it
}

TEST_F(FrameDriverTest, IdleTimeAdvancesByScanlinesOrJustPastTheNextIrq) {
  struct Driver {
    const char* name;
    void (*run_frame)();
    int idle_steps;  // halted from the frame's first line to its end
  };
  // The beam driver's frame ends at vertical blank (line 225), the generic
  // driver's a whole frame (262 lines) after it began.
  for (const Driver& d : {Driver{"beam", snes_beam_frame_driver_run_frame, 225},
                          Driver{"generic", snes_generic_frame_driver_run_frame, 262}}) {
    SCOPED_TRACE(d.name);
    // Halted with interrupts masked and no IRQ: one scanline per idle step.
    boot_small({{0x008000, "sei \n loop: wai \n bra loop"}});
    s_irq_plans = 0;
    d.run_frame();
    EXPECT_EQ(s_irq_plans, d.idle_steps);  // SEI and WAI take a few clocks of the first line

    // Halted waiting for a V-IRQ at line 100: the last idle step lands one
    // clock past it, and the handler starts there.
    boot_small({{0x008000, R"(
          clc
          xce
          sep #$30
          lda #100
          sta $4209
          stz $420A
          lda #$20
          sta $4200
          cli
  loop:   wai
          bra loop
)"},
                {0x008100, "lda $4211 \n inc $10 \n rti"}});
    ASSERT_EQ(g_snes->v_pos, 0);
    static uint64_t handler_master;
    handler_master = 0;
    interp_bridge_add_pre_opcode_hook(0x008100, [](CpuState* cpu, uint32_t) {
      if (!handler_master) handler_master = cpu->master_cycles;
    });
    d.run_frame();
    EXPECT_EQ(handler_master, 100 * uint64_t(kSnesClocksPerLine) + 1);
    EXPECT_EQ(g_ram[0x10], 1);  // once, and the guest back in its WAI
  }
}

TEST_F(FrameDriverTest, AnInterruptStartsWithIMaskedAndDecimalModeOff) {
  boot_small({{0x008000, "clc \n xce \n sed \n loop: wai \n bra loop"},
              {0x008100, "php \n pla \n sta $7E0010 \n rti"}});
  g_snes->nmi_enabled = 1;
  snes_beam_frame_driver_run_frame();
  snes_beam_frame_driver_run_frame();
  EXPECT_EQ(g_ram[0x10] & 0x0C, 0x04);  // I set, D clear in the handler
  EXPECT_EQ(s->flag_d, 1);              // and the guest's own P back after RTI
}

TEST_F(FrameDriverTest, BothPicturesRunTheFrameStartAndTheVisibleLines) {
  boot_small({{0x008000, "sei \n loop: wai \n bra loop"}});
  snes_beam_frame_driver_run_frame();
  s_lines_drawn = 0;
  snes_beam_frame_driver_draw_ppu_frame();
  EXPECT_EQ(s_lines_drawn, 225);
  s_lines_drawn = 0;
  snes_generic_frame_driver_draw_ppu_frame();
  EXPECT_EQ(s_lines_drawn, 225);
}

// ---------------------------------------------------------------- the generic driver

TEST_F(FrameDriverTest, TheGenericDriverRunsAWholeFrameOfMachineTimeWhileTheGuestWaits) {
  // NMI on, the guest in WAI for the rest of every frame.
  boot_small({{0x008000, "clc \n xce \n sep #$30 \n lda #$80 \n sta $4200 \n loop: wai \n bra loop"},
              {0x008100, "inc $10 \n rti"}});
  RtlRegisterGame(snes_generic_frame_driver_game_info(nullptr));
  RtlRunFrame(0);  // boots from the reset vector
  const uint64_t cpu0 = s->master_cycles, apu0 = g_snes->apu->apu_clock;
  constexpr uint64_t kFrames = 40;
  for (uint64_t f = 1; f <= kFrames; f++) {
    RtlRunFrame(0);
    ASSERT_EQ(s->master_cycles - cpu0, f * kSnesClocksPerFrame) << "frame " << f;
    ASSERT_EQ(g_snes->master_clock, s->master_cycles) << "frame " << f;
    // The sound unit follows the same clock, within a frame.
    const double apu = double(g_snes->apu->apu_clock - apu0);
    ASSERT_NEAR(apu, double(f * kApuStepsPerFrame), kApuStepsPerFrame) << "frame " << f;
  }
  EXPECT_EQ(g_ram[0x10], kFrames);  // the NMI handler every frame
}

TEST_F(FrameDriverTest, TheGenericDriverBootsByItsPolicyAndSaysSo) {
  const char* code = "sei \n loop: wai \n bra loop";
  BootPolicy policy{};
  policy.pokes[0] = SnesGenericBootPoke{0x7E0100, 0x5A, {}};
  policy.poke_count = 1;
  policy.entry = 0x008100;
  struct Case {
    uint32_t entry;
    const char* line;
  };
  for (const Case& c : {Case{0x008100, "[frame-driver] boot policy: 1 poke(s), entry $008100\n"},
                        Case{0, "[frame-driver] boot policy: 1 poke(s), entry $008000\n"}}) {
    boot_small({{0x008000, code}, {0x008100, code}});
    policy.entry = c.entry;
    snes_generic_frame_driver_set_boot_policy(&policy);
    testing::internal::CaptureStderr();
    snes_generic_frame_driver_run_frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    EXPECT_EQ(g_ram[0x100], 0x5A);
    EXPECT_EQ(snes_generic_frame_driver_resume_pc(), (c.entry ? c.entry : 0x008000) + 2);
  }
  policy.poke_count = 12;
  snes_generic_frame_driver_set_boot_policy(&policy);
  EXPECT_EQ(snes_generic_frame_driver_boot_policy()->poke_count, 8u);
  snes_generic_frame_driver_set_boot_policy(nullptr);
  EXPECT_EQ(snes_generic_frame_driver_boot_policy()->poke_count, 0u);
}

TEST_F(FrameDriverTest, TheGenericDriversGameInfoRunsThroughIt) {
  GameInfo* info = snes_generic_frame_driver_game_info(nullptr);
  EXPECT_STREQ(info->id, "variant");
  EXPECT_EQ(info->run_one_frame, snes_generic_frame_driver_run_frame);
  EXPECT_EQ(info->draw_ppu_frame, snes_generic_frame_driver_draw_ppu_frame);
  EXPECT_EQ(info->driver_reset, snes_generic_frame_driver_reset);
  EXPECT_STREQ(info->save_stem, "save");
  EXPECT_EQ(info->initialize, nullptr);
  EXPECT_EQ(info->save_extension, nullptr);
  const std::string long_id(80, 'v');
  EXPECT_EQ(std::string(snes_generic_frame_driver_game_info(long_id.c_str())->id), long_id.substr(0, 63));
  EXPECT_STREQ(snes_generic_frame_driver_game_info("")->id, long_id.substr(0, 63).c_str());
  EXPECT_STREQ(snes_generic_frame_driver_game_info("demo")->id, "demo");
}

// A coprocessor's IRQ ends a WAI and runs the handler as the timer's does,
// under both drivers. On an SA-1 board the guest releases the SA-1 and
// waits; the SA-1 counts down a while, then raises its IRQ to the CPU. The
// handler acknowledges it and notes whether the guest had got past its WAI.
// The CPU's start on the SA-1 boards below (at $8000): native mode with
// 8-bit registers, the SA-1 set to start at $9000 with its IRQs reaching
// the CPU, then released.
const std::string kReleaseSa1 = R"(
          sei
          clc
          xce
          sep #$30
          stz $2203
          lda #$90
          sta $2204       ; the SA-1 starts at $9000
          lda #$80
          sta $2201       ; its IRQs reach the CPU
          stz $2200       ; released
)";

TEST_F(FrameDriverTest, ACoprocessorIrqDuringWaiRunsTheHandler) {
  RomBuilder rom(RomBuilder::LoROM, 512 * 1024);
  rom.map_mode(0x23).chipset(0x35).vector_reset(0x8000).vector_irq(0x8100);
  const std::string start = kReleaseSa1 + R"(
          cli
  loop:   wai
          inc $11
          bra loop
)";
  const std::pair<uint32_t, const char*> code[] = {{0x008000, start.c_str()},
                                                   {0x008100, R"(
          pha
          lda #$80
          sta $2202       ; acknowledged
          lda $11
          sta $12
          inc $10
          pla
          rti
)"},
                                                   {0x009000, R"(
          ldy #$04
  outer:  ldx #$00
  inner:  dex
          bne inner
          dey
          bne outer
          lda #$80
          sta $2209       ; IRQ to the CPU
  halt:   bra halt
)"}};
  for (const auto& [at, text] : code) {
    const Asm816Program p = asm816_assemble(text, at);
    ASSERT_TRUE(p.ok()) << p.error;
    p.write([&](uint32_t addr, uint8_t v) { rom.put8(addr, v); });
  }
  const std::vector<uint8_t> image = rom.build();
  struct Driver {
    const char* name;
    void (*run_frame)();
  };
  for (const Driver& d : {Driver{"beam", snes_beam_frame_driver_run_frame},
                          Driver{"generic", snes_generic_frame_driver_run_frame}}) {
    SCOPED_TRACE(d.name);
    boot(image);
    ASSERT_EQ(g_snes->cart->kind, kCartSa1);
    g_cpu.e = 1;
    cpu_select_interpreted_program();
    d.run_frame();
    EXPECT_EQ(g_ram[0x10], 1);  // the handler, once
    EXPECT_EQ(g_ram[0x12], 0);  // taken in the WAI
    EXPECT_EQ(g_ram[0x11], 1);  // then on after it, and waiting again
  }
}

// The CPU's windows on an SA-1 board end where its whole steps would: the
// guest runs from work RAM with IRQs open, reading the I-RAM and BW-RAM
// bytes the SA-1 keeps changing and logging what it saw; the SA-1 counts in
// both and raises its IRQ to the CPU now and then, at clocks that depend on
// how its waits followed the CPU's bus (the CPU's ROM fetches in the
// handler, its BW-RAM reads). Both ways must leave the same clocks, the same
// memories (the logs: every shared byte read in the same order) and the
// SA-1's IRQ raised at the same clocks and counts.
struct Sa1RunEnd {
  uint64_t master, cycles, sa1_clock, sa1_steps;
  std::vector<uint8_t> wram, iram, bwram;
  std::vector<std::pair<uint64_t, uint16_t>> raised;  // the SA-1's clock and X at each raise
  bool operator==(const Sa1RunEnd&) const = default;
};

void note_sa1_raise(void* user, const Sa1ObserverEvent* event) {
  static_cast<Sa1RunEnd*>(user)->raised.emplace_back(event->clock, event->x);
}

void every_step_whole(uint32_t, uint8_t, uint8_t) {}

TEST_F(FrameDriverTest, WindowsOnAnSa1BoardEndAsWholeStepsDo) {
  RomBuilder rom(RomBuilder::LoROM, 512 * 1024);
  rom.map_mode(0x23).chipset(0x35).sram_kb(8).vector_reset(0x8000).vector_irq(0x8100);
  const std::string start = kReleaseSa1 + R"(
          cli
          jml $7E1000
)";
  const std::pair<uint32_t, const char*> code[] = {{0x008000, start.c_str()},
                                                   {0x008100, R"(
          pha
          phx
          lda #$80
          sta $2202       ; acknowledged
          ldx $22
          lda $3001
          sta $7E3000,x   ; the SA-1's round when its IRQ came
          lda $20
          sta $7E3100,x   ; and how far the guest had got
          inc $22
          plx
          pla
          rti
)"},
                                                   {0x009000, R"(
          sep #$30
          lda #$FF
          sta $222A       ; the SA-1 may write I-RAM
          lda #$80
          sta $2227       ; and BW-RAM
  round:  ldx #$00
  top:    inc $3000
          inc $6000
          ldy #$05
  wait:   dey
          bne wait
          inx
          cpx #$30
          bne top
          inc $3001
  raise:  lda #$80
          sta $2209       ; IRQ to the CPU
          bra round
)"}};
  // The guest's loop in work RAM: a short stretch of its own, then the
  // shared bytes read and logged.
  const Asm816Program guest = asm816_assemble(R"(
  loop:   inc $20
          ldy #$06
  spin:   dey
          bne spin
          ldx $21
          lda $3000
          sta $7E2000,x
          lda $6000
          sta $7E2100,x
          inc $21
          bra loop
)", 0x7E1000);
  ASSERT_TRUE(guest.ok()) << guest.error;
  uint32_t raise_pc = 0;
  for (const auto& [at, text] : code) {
    const Asm816Program p = asm816_assemble(text, at);
    ASSERT_TRUE(p.ok()) << p.error;
    p.write([&](uint32_t addr, uint8_t v) { rom.put8(addr, v); });
    if (at == 0x009000) raise_pc = p.label("raise");
  }
  const std::vector<uint8_t> image = rom.build();
  Sa1RunEnd ends[2];
  for (int whole = 1; whole >= 0; whole--) {
    SCOPED_TRACE(whole ? "whole steps" : "windows");
    Sa1RunEnd& end = ends[whole];
    boot(image);
    ASSERT_EQ(g_snes->cart->kind, kCartSa1);
    guest.write([&](uint32_t addr, uint8_t v) { g_ram[addr & 0x1FFFF] = v; });
    g_cpu.e = 1;
    cpu_select_interpreted_program();
    Sa1* sa1 = g_snes->cart->sa1;
    ASSERT_EQ(sa1_set_observer(sa1, &raise_pc, 1, note_sa1_raise, &end), 1);
    g_bridge->interp_bridge_pc_hook = whole ? every_step_whole : nullptr;
    for (int f = 0; f < 3; f++) snes_beam_frame_driver_run_frame();
    g_bridge->interp_bridge_pc_hook = nullptr;
    sa1_set_observer(sa1, nullptr, 0, nullptr, nullptr);
    end.master = g_cpu.master_cycles;
    end.cycles = g_cpu.cycles;
    end.sa1_clock = sa1_master_clock(sa1);
    end.sa1_steps = sa1_instructions_executed(sa1);
    end.wram.assign(g_ram, g_ram + sizeof g_ram);
    const uint8_t* iram = sa1_cpu_memory_ptr(sa1, 0x00, 0x3000);
    ASSERT_NE(iram, nullptr);
    end.iram.assign(iram, iram + 0x800);
    end.bwram.assign(g_snes->cart->sram, g_snes->cart->sram + g_snes->cart->sram_size);
  }
  // The program did what it is there for: IRQs taken amid the loop, shared
  // bytes logged.
  EXPECT_GT(ends[1].raised.size(), 20u);
  EXPECT_GT(ends[1].wram[0x22], 20);
  EXPECT_NE(ends[1].wram[0x2000], ends[1].wram[0x2001]);
  EXPECT_EQ(ends[0].master, ends[1].master);
  EXPECT_EQ(ends[0].cycles, ends[1].cycles);
  EXPECT_EQ(ends[0].sa1_clock, ends[1].sa1_clock);
  EXPECT_EQ(ends[0].sa1_steps, ends[1].sa1_steps);
  EXPECT_TRUE(ends[0].raised == ends[1].raised);
  for (uint32_t i = 0; i < 0x20000; i++)
    if (ends[0].wram[i] != ends[1].wram[i]) {
      ADD_FAILURE() << "work RAM first differs at $" << std::hex << i;
      break;
    }
  EXPECT_TRUE(ends[0].iram == ends[1].iram);
  EXPECT_TRUE(ends[0].bwram == ends[1].bwram);
}

// An idle loop that waits for an interrupt (CMP #0 : BMI : JMP) ends every
// until-quiescent run the same way once the frame driver has idled a line,
// and its later runs replay its steps instead of stepping them: they must
// end as whole steps do. The loop runs from work RAM, ROM, I-RAM and
// BW-RAM (the SA-1's memories are read through the bus, with its waits);
// the SA-1 raises its IRQ to the CPU after a wait that grows by 13 rounds
// each time, so the IRQ comes at every step of the loop in turn. The
// handler logs the loop address it interrupted and the SA-1's round. Both
// ways must leave the same clocks, step counts, instruction counts, the SA-1
// at the same clock and instruction, its IRQ raised at the same clocks and
// the same log. With the APU debt paid every 1500 master clocks the windows
// shut amid many runs, which go on with whole steps from where the replay
// left the quiescence ring.
struct IdleLoopEnd {
  uint64_t master, cycles, steps, insns, sa1_clock, sa1_steps;
  std::vector<uint8_t> wram;
  std::vector<std::pair<uint64_t, uint16_t>> raised;
  bool operator==(const IdleLoopEnd&) const = default;
};

void note_idle_raise(void* user, const Sa1ObserverEvent* event) {
  static_cast<IdleLoopEnd*>(user)->raised.emplace_back(event->clock, event->x);
}

TEST_F(FrameDriverTest, IdleLoopsReplayedOnAnSa1BoardEndAsWholeStepsDo) {
  struct Place {
    const char* name;
    uint32_t at;  // the loop's address
  };
  const Place places[] = {{"work RAM", 0x7E1000}, {"ROM", 0x008800}, {"I-RAM", 0x003400}, {"BW-RAM", 0x006100}};
  for (const char* threshold : {"", "1500"})
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    SCOPED_TRACE(*threshold ? "the debt paid every 1500 clocks" : "the debt paid as usual");
    RomBuilder rom(RomBuilder::LoROM, 512 * 1024);
    rom.map_mode(0x23).chipset(0x35).sram_kb(8).vector_reset(0x8000).vector_irq(0x8100);
    char jump[64];
    std::snprintf(jump, sizeof jump, "          lda #$00\n          jml $%06X\n", place.at);
    const std::string start = kReleaseSa1 + "          cli\n" + jump;
    const std::pair<uint32_t, const char*> code[] = {{0x008000, start.c_str()},
                                                     {0x008100, R"(
          pha
          phx
          lda #$80
          sta $2202       ; acknowledged
          ldx $22
          lda 4,s
          sta $7E3000,x   ; where the IRQ landed
          lda $3001
          sta $7E3100,x   ; the SA-1's round
          inc $22
          plx
          pla
          rti
)"},
                                                     {0x009000, R"(
          sep #$30
          lda #$FF
          sta $222A       ; the SA-1 may write I-RAM
          lda #$07
          sta $3002
  round:  lda $3002
          clc
          adc #$0D
          sta $3002
          tay
  outer:  ldx #$10
  inner:  dex
          bne inner
          dey
          bne outer
          inc $3001
  raise:  lda #$80
          sta $2209       ; IRQ to the CPU
          bra round
)"}};
    const Asm816Program loop = asm816_assemble(R"(
  wait:   cmp #$00
          bmi out
          jmp wait
  out:    bra out
)", place.at);
    ASSERT_TRUE(loop.ok()) << loop.error;
    uint32_t raise_pc = 0;
    for (const auto& [at, text] : code) {
      const Asm816Program p = asm816_assemble(text, at);
      ASSERT_TRUE(p.ok()) << p.error;
      p.write([&](uint32_t addr, uint8_t v) { rom.put8(addr, v); });
      if (at == 0x009000) raise_pc = p.label("raise");
    }
    if (place.at == 0x008800) loop.write([&](uint32_t addr, uint8_t v) { rom.put8(addr, v); });
    const std::vector<uint8_t> image = rom.build();
    IdleLoopEnd ends[2];
    uint64_t replayed[2];
    for (int whole = 1; whole >= 0; whole--) {
      SCOPED_TRACE(whole ? "whole steps" : "windows");
      IdleLoopEnd& end = ends[whole];
      boot(image);
      if (*threshold) setenv("VELKOR_LLE_APU_FLUSH_THRESH", threshold, 1);
      interp_bridge_bus_reset_switches();
      ASSERT_EQ(g_snes->cart->kind, kCartSa1);
      Sa1* sa1 = g_snes->cart->sa1;
      if (place.at >= 0x7E0000) {
        loop.write([&](uint32_t addr, uint8_t v) { g_ram[addr & 0x1FFFF] = v; });
      } else if (place.at < 0x008000) {
        loop.write([&](uint32_t addr, uint8_t v) {
          uint8_t* at = sa1_cpu_memory_ptr(sa1, uint8_t(addr >> 16), uint16_t(addr));
          ASSERT_NE(at, nullptr);
          *at = v;
        });
      }
      g_cpu.e = 1;
      cpu_select_interpreted_program();
      ASSERT_EQ(sa1_set_observer(sa1, &raise_pc, 1, note_idle_raise, &end), 1);
      g_bridge->interp_bridge_pc_hook = whole ? every_step_whole : nullptr;
      const uint64_t steps = g_bridge->interp_bridge_steps, insns = interp816_insns_total();
      const uint64_t replayed_before = interp_bridge_idle_loop_steps();
      for (int f = 0; f < 4; f++) snes_beam_frame_driver_run_frame();
      g_bridge->interp_bridge_pc_hook = nullptr;
      sa1_set_observer(sa1, nullptr, 0, nullptr, nullptr);
      replayed[whole] = interp_bridge_idle_loop_steps() - replayed_before;
      unsetenv("VELKOR_LLE_APU_FLUSH_THRESH");
      interp_bridge_bus_reset_switches();
      end.master = g_cpu.master_cycles;
      end.cycles = g_cpu.cycles;
      end.steps = g_bridge->interp_bridge_steps - steps;
      end.insns = interp816_insns_total() - insns;
      end.sa1_clock = sa1_master_clock(sa1);
      end.sa1_steps = sa1_instructions_executed(sa1);
      end.wram.assign(g_ram, g_ram + sizeof g_ram);
    }
    // The loop was replayed, and the IRQ landed at each of its steps.
    EXPECT_EQ(replayed[1], 0u);
    EXPECT_GT(replayed[0], 1000u);
    EXPECT_GT(ends[1].raised.size(), 20u);
    const uint8_t lows[3] = {uint8_t(place.at), uint8_t(place.at + 2), uint8_t(place.at + 4)};
    for (uint8_t low : lows)
      EXPECT_NE(std::find(ends[1].wram.begin() + 0x3000, ends[1].wram.begin() + 0x3000 + ends[1].wram[0x22], low),
                ends[1].wram.begin() + 0x3000 + ends[1].wram[0x22])
          << "no IRQ landed at $" << std::hex << int(low);
    EXPECT_EQ(ends[0].master, ends[1].master);
    EXPECT_EQ(ends[0].cycles, ends[1].cycles);
    EXPECT_EQ(ends[0].steps, ends[1].steps);
    EXPECT_EQ(ends[0].insns, ends[1].insns);
    EXPECT_EQ(ends[0].sa1_clock, ends[1].sa1_clock);
    EXPECT_EQ(ends[0].sa1_steps, ends[1].sa1_steps);
    EXPECT_TRUE(ends[0].raised == ends[1].raised);
    for (uint32_t i = 0; i < 0x20000; i++)
      if (ends[0].wram[i] != ends[1].wram[i]) {
        ADD_FAILURE() << "work RAM first differs at $" << std::hex << i;
        break;
      }
  }
}

// ---------------------------------------------------------------- snapshots

TEST_F(FrameDriverTest, TheDriversContinuationTravelsInTheSnapshotBlock) {
  boot_small({{0x008000, "sei \n loop: wai \n bra loop"}});
  snes_beam_frame_driver_run_frame();
  snes_generic_frame_driver_set_resume_pc(0x01A000);
  const uint32_t resume = snes_beam_frame_driver_resume_pc();
  ASSERT_TRUE(snes_beam_frame_driver_wai_halted());
  uint8_t block[64];
  StateStream out = StateStreamMemory(block, sizeof block, true);
  snes_frame_drivers_saveload(&out);
  ASSERT_FALSE(out.error);
  const uint64_t size = out.pos;

  snes_beam_frame_driver_reset();
  snes_generic_frame_driver_reset();
  StateStream in = StateStreamMemory(block, size, false);
  snes_frame_drivers_saveload(&in);
  EXPECT_FALSE(in.error);
  EXPECT_EQ(in.pos, size);
  EXPECT_EQ(snes_beam_frame_driver_resume_pc(), resume);
  EXPECT_TRUE(snes_beam_frame_driver_wai_halted());
  EXPECT_EQ(snes_generic_frame_driver_resume_pc(), 0x01A000u);

  // A block of another kind is refused and changes nothing.
  block[0] = 'X';
  snes_beam_frame_driver_reset();
  StateStream bad = StateStreamMemory(block, size, false);
  snes_frame_drivers_saveload(&bad);
  EXPECT_TRUE(bad.error);
  EXPECT_EQ(snes_beam_frame_driver_resume_pc(), 0u);
  StateStream short_block = StateStreamMemory(block, 5, false);
  snes_frame_drivers_saveload(&short_block);
  EXPECT_TRUE(short_block.error);
}

}  // namespace
