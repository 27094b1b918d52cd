// The run core and its entry points on the real machine: native hand-off,
// bounces and their results, returns past the exit S, WAI, RTI, the step
// cap; and the interpreter fallbacks native code calls.
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "runtime/recomp_kit.h"
#include "snes/apu.h"
#include "snes/cart.h"
#include "snes/dma.h"
#include "snes/ppu.h"
#include "tests/runtime/run_fixture.h"

namespace {

using namespace kit;

// ---------------------------------------------------------------- native routines of these tests

// $00:9000 (M1X1): LDA #$42 : RTL.
RoutineResult LoadA(Routine& k, uint16_t at) {
  KIT_BLOCK(0x9000, 8, 40, 32);
  k.lda(imm(0x42));
  return k.rtl(0x9002);
}
KIT_ENTRY(LoadA_M1X1, 0x9000, LoadA)

// Routines that return a skip count outright.
RoutineResult ReturnsThree(CpuState*) { return 3; }
RoutineResult ReturnsFive(CpuState*) { return 5; }

// $00:9300 (M1X1): JMP ($xxxx) whose target has no native code: the
// interpreter goes on there.
RoutineResult JumpsAway(Routine& k, uint16_t at) {
  KIT_BLOCK(0x9300, 5, 24, 18);
  return k.jump_interp(0x9300, 0x008700);
}
KIT_ENTRY(JumpsAway_M1X1, 0x9300, JumpsAway)

// $00:9400 (M1X1): runs an until-quiescent run of $8100 from inside a
// bounce (as an outer scheduler would), then returns without pulling.
RoutineResult NestedQuiescent(CpuState* cpu) {
  interp_bridge_run_until_quiescent(cpu, 0x008100);
  return 0;
}

// $00:9500 (M1X1): an interrupt handler, LDA #$24 : ADC #$00 : RTI. It notes
// the record's P as it is entered.
// Both handlers at $9500 note the innermost interpreter scope's name below
// them.
std::string g_scope_at_handler;
void note_scope() {
  for (int32_t i = g_recomp_stack_top; i >= 0; i--)
    if (const char* name = g_recomp_stack[i]; name && std::strncmp(name, "interp@", 7) == 0) {
      g_scope_at_handler = name;
      return;
    }
}
uint8_t g_p_at_handler;
RoutineResult LoadsAndReturns(Routine& k, uint16_t at) {
  g_p_at_handler = k.rec->P;
  note_scope();
  KIT_BLOCK(0x9500, 10, 48, 40);
  k.lda(imm(0x24));
  k.adc(imm(0x00));
  return k.rti();
}
KIT_ENTRY(LoadsAndReturns_M1X1, 0x9500, LoadsAndReturns)

// $00:9600 (M1X1): JMP ($xxxx) to a loop at $8800 that never ends.
RoutineResult JumpsToALoop(Routine& k, uint16_t at) {
  KIT_BLOCK(0x9600, 5, 24, 18);
  return k.jump_interp(0x9600, 0x008800);
}
KIT_ENTRY(JumpsToALoop_M1X1, 0x9600, JumpsToALoop)

// $00:9500 (M1X1) in another program: LDA #$5A : RTI.
RoutineResult LoadsOtherAndReturns(Routine& k, uint16_t at) {
  note_scope();
  KIT_BLOCK(0x9500, 6, 32, 24);
  k.lda(imm(0x5A));
  return k.rti();
}
KIT_ENTRY(LoadsOtherAndReturns_M1X1, 0x9500, LoadsOtherAndReturns)

const DispatchEntry kOtherTable[] = {
    {0x009500, {nullptr, nullptr, nullptr, LoadsOtherAndReturns_M1X1}, 0},
};

const DispatchEntry kTestTable[] = {
    {0x009000, {nullptr, nullptr, nullptr, LoadA_M1X1}, 2},  // two argument bytes follow its calls
    {0x009100, {nullptr, nullptr, nullptr, ReturnsThree}, 0},
    {0x009200, {nullptr, nullptr, nullptr, ReturnsFive}, 0},
    {0x009300, {nullptr, nullptr, nullptr, JumpsAway_M1X1}, 0},
    {0x009400, {nullptr, nullptr, nullptr, NestedQuiescent}, 0},
    {0x009500, {nullptr, nullptr, nullptr, LoadsAndReturns_M1X1}, 0},
    {0x009600, {nullptr, nullptr, nullptr, JumpsToALoop_M1X1}, 0},
};

class RunCoreTest : public RunTest {
 protected:
  // A cartridge with the given code (and save RAM), the test table
  // selected, 8-bit widths.
  void boot_with(std::initializer_list<std::pair<uint32_t, const char*>> code, uint32_t sram_kb = 0) {
    boot(rom_with(code, sram_kb));
    cpu_select_program(kTestTable, sizeof kTestTable / sizeof kTestTable[0], nullptr, 0);
    widths(true, true);
  }
  // A return address on the guest stack, as a JSR (2) or JSL (3) pushes it.
  void push_return(uint32_t ret24, int size) {
    if (size == 3) g_ram[s->S--] = uint8_t(ret24 >> 16);
    g_ram[s->S--] = uint8_t((ret24 - 1) >> 8);
    g_ram[s->S--] = uint8_t(ret24 - 1);
  }
};

// ---------------------------------------------------------------- native hand-off

TEST_F(RunCoreTest, HandOffAtTheFirstStepRunsNothingInTheInterpreterUntilTheDeadline) {
  boot(run_program::build_rom());
  widths(false, false);
  s->S = 0x1FF0;
  const uint64_t deadline = s->master_cycles + 100000;
  interp_bridge_set_master_deadline(deadline);
  const uint32_t r = interp_bridge_run_until_quiescent(s, run_program::kLongWork);
  interp_bridge_set_master_deadline(0);
  EXPECT_EQ(r, 1u);
  EXPECT_EQ(g_bridge->interp_bridge_steps, 0u);
  EXPECT_EQ(g_bridge->interp_bridge_bounces, 1u);
  EXPECT_GE(s->master_cycles, deadline);
  EXPECT_EQ(interp_bridge_lle_resume_pc(), run_program::kLongWorkLoop);  // the loop head's block yielded
  const ResumeRingEntry* e = last_resume_record();
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(interp_bridge_resume_site_name(e->site), "deadline_unwind");
  EXPECT_STREQ(interp_bridge_resume_kind_name(e->kind), "set");
  EXPECT_EQ(g_bridge->lle_unwind_active, 0u);
  EXPECT_EQ(g_bridge->interp_bridge_depth, 0);
  EXPECT_EQ(g_bridge->lle_sched_depth, 0);
  EXPECT_EQ(g_recomp_stack_top, 0);
}

// An interrupt run whose handler has a native entry hands over before it
// sets itself up; the same run with an output for its first target takes
// every step of its own. Both must leave the same machine and records:
// a handler that returns natively (at its row and through the FastROM
// mirror), one that hands the guest back to the interpreter (and one whose
// loop there meets the step cap), one with no native entry, and one entered
// with a carry byte that is neither 0 nor 1.
TEST_F(RunCoreTest, AnInterruptRunsHandOffAtItsFirstStepEndsAsItsOwnStepDoes) {
  struct Case {
    const char* name;
    uint32_t handler;
    uint8_t flag_c;  // the carry's byte as the record holds it
  };
  const Case cases[] = {
      {"native, returns natively", 0x009500, 1},
      {"native through the mirror", 0x809500, 0},
      {"native, hands back to $8700", 0x009300, 1},
      {"interpreted", 0x008300, 0},
      {"native, carry byte 2", 0x009500, 2},
      {"native, hands back to a loop until the cap", 0x009600, 0},
  };
  struct End {
    uint32_t result, steps, bounces, first;
    uint16_t a, s;
    uint8_t p, pb, flag_c, p_at_handler;
    uint64_t master, edges, resumes;
    int32_t stack_top, depth;
    InterpEdge last_edge;
  };
  auto run = [&](const Case& c, bool own_steps) {
    boot_with({{0x008300, "lda #$11 \n rti"}, {0x008700, "lda #$33 \n rti"}, {0x008800, "loop: bra loop"}});
    setenv("VELKOR_INTERP_STEP_CAP", "1000", 1);
    interp_bridge_run_reset();
    s->S = 0x1F00;
    g_ram[s->S--] = 0x12;  // PB
    g_ram[s->S--] = 0x34;  // PC high
    g_ram[s->S--] = 0x56;  // PC low
    g_ram[s->S--] = 0x31;  // P: m x, C
    s->flag_c = c.flag_c;
    s->P = 0;  // stale: the hand-over packs it
    g_p_at_handler = 0;
    End e{};
    e.first = 0xFFFFFFFF;
    testing::internal::CaptureStderr();  // the step cap's report
    e.result = own_steps ? interp_bridge_run_plain(s, c.handler, s->S, &e.first, nullptr, 1)
                         : interp_bridge_run_interrupt(s, c.handler);
    testing::internal::GetCapturedStderr();
    e.steps = uint32_t(g_bridge->interp_bridge_steps);
    e.bounces = uint32_t(g_bridge->interp_bridge_bounces);
    e.a = s->A;
    e.s = s->S;
    e.p = s->P;
    e.pb = s->PB;
    e.flag_c = s->flag_c;
    e.p_at_handler = g_p_at_handler;
    e.master = s->master_cycles;
    e.edges = interp_bridge_edge_total();
    e.resumes = interp_bridge_resume_total();
    e.stack_top = g_recomp_stack_top;
    e.depth = g_bridge->interp_bridge_depth;
    EXPECT_TRUE(interp_bridge_edge_get(e.edges - 1, &e.last_edge));
    return e;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const End handed = run(c, false);
    const End own = run(c, true);
    EXPECT_EQ(handed.result, own.result);
    EXPECT_EQ(handed.steps, own.steps);
    EXPECT_EQ(handed.bounces, own.bounces);
    EXPECT_EQ(handed.a, own.a);
    EXPECT_EQ(handed.s, own.s);
    EXPECT_EQ(handed.p, own.p);
    EXPECT_EQ(handed.pb, own.pb);
    EXPECT_EQ(handed.flag_c, own.flag_c);
    EXPECT_EQ(handed.p_at_handler, own.p_at_handler);
    EXPECT_EQ(handed.master, own.master);
    EXPECT_EQ(handed.edges, own.edges);
    EXPECT_EQ(handed.resumes, own.resumes);
    EXPECT_EQ(handed.stack_top, own.stack_top);
    EXPECT_EQ(handed.depth, 0);
    EXPECT_EQ(own.depth, 0);
    EXPECT_EQ(handed.last_edge.from, own.last_edge.from);
    EXPECT_EQ(handed.last_edge.to, own.last_edge.to);
    EXPECT_EQ(handed.last_edge.kind, own.last_edge.kind);
    EXPECT_EQ(handed.last_edge.count, own.last_edge.count);
    if (c.handler != 0x009600) {
      EXPECT_EQ(handed.s, 0x1F00);
      EXPECT_EQ(handed.pb, 0x12);
    }
  }
  // What each handler did, on the run that hands over at once.
  EXPECT_EQ(run(cases[0], false).a & 0xFF, 0x25);
  EXPECT_EQ(run(cases[4], false).a & 0xFF, 0x25);  // the carry taken as 1
  EXPECT_EQ(run(cases[1], false).bounces, 1u);
  EXPECT_EQ(run(cases[2], false).a & 0xFF, 0x33);
  EXPECT_EQ(run(cases[3], false).a & 0xFF, 0x11);
  const End capped = run(cases[5], false);
  EXPECT_EQ(capped.result, 0u);
  EXPECT_EQ(capped.steps, 999u);  // the hand-off was the first of the cap's steps
}

// Interrupt runs of one handler one after another, the run record kept
// between them: each enters the entry the table selected at that moment
// has for the widths the handler is entered with, and counts its hit.
TEST_F(RunCoreTest, AnInterruptRunEntersTheHandlerTheSelectionAndTheWidthsGiveAtEachRun) {
  boot_with({{0x009500, "inx \n rti"}});
  interp_bridge_run_reset();
  struct Step {
    const char* name;
    const DispatchEntry* table;  // selected before the run; null: as before
    uint32_t count;
    bool eight_bit;  // m and x at the handler's entry
    uint8_t a;       // A's low byte after the handler
    uint16_t x;
    bool native;
    bool excluded = false;      // the handler on the program's exclusion list for this run
    bool handoff_diag = false;  // VELKOR_HANDOFF_DIAG on for this run
    bool no_deadline = false;   // a deadline test that never stops there (set only when it changes)
    bool refused = false;       // the program's hand-off refusal at the handler (the same)
    bool reset = false;         // the run core reset before the run
  };
  const Step steps[] = {
      {"the first program's handler", nullptr, 0, true, 0x25, 0x0007, true},
      {"the same again", nullptr, 0, true, 0x25, 0x0007, true},
      {"another program selected", kOtherTable, 1, true, 0x5A, 0x0007, true},
      {"16-bit widths: no entry, the bytes interpreted", nullptr, 0, false, 0x00, 0x0108, false},
      {"8-bit widths again", nullptr, 0, true, 0x5A, 0x0007, true},
      {"the first program again", kTestTable, sizeof kTestTable / sizeof kTestTable[0], true, 0x25, 0x0007, true},
      {"the handler excluded: interpreted", nullptr, 0, true, 0x00, 0x0008, false, true},
      {"the exclusion lifted", nullptr, 0, true, 0x25, 0x0007, true},
      {"the hand-off's diagnostic switched on", nullptr, 0, true, 0x25, 0x0007, true, false, true},
      {"and off again", nullptr, 0, true, 0x25, 0x0007, true},
      // The refusal holds only where the deadline may not stop; each row
      // changes one of the two tests.
      {"a deadline test that never stops at the handler: still native", nullptr, 0, true, 0x25, 0x0007, true, false,
       false, true, false},
      {"and the program refuses it: interpreted", nullptr, 0, true, 0x00, 0x0008, false, false, false, true, true},
      {"the refusal lifted", nullptr, 0, true, 0x25, 0x0007, true, false, false, true, false},
      {"the deadline test lifted", nullptr, 0, true, 0x25, 0x0007, true},
      {"refused where the deadline may stop: native", nullptr, 0, true, 0x25, 0x0007, true, false, false, false, true},
      {"the deadline test back: interpreted", nullptr, 0, true, 0x00, 0x0008, false, false, false, true, true},
      {"the run core reset", nullptr, 0, true, 0x25, 0x0007, true, false, false, false, false, true},
  };
  bool no_deadline = false, refused = false;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.name);
    if (st.table) cpu_select_program(st.table, st.count, nullptr, 0);
    if (st.no_deadline != no_deadline)
      interp_bridge_set_deadline_stop(st.no_deadline ? +[](uint32_t) { return false; } : nullptr);
    if (st.refused != refused)
      cpu_dispatch_set_handoff_refusal(st.refused ? +[](uint32_t pc24) { return pc24 == 0x009500; } : nullptr);
    no_deadline = st.no_deadline;
    refused = st.refused;
    if (st.reset) interp_bridge_run_reset();
    g_scope_at_handler.clear();
    const uint32_t excluded[] = {0x009500};
    interp_bridge_set_lle_bounce_exclusions(excluded, st.excluded ? 1 : 0);
    if (st.handoff_diag) setenv("VELKOR_HANDOFF_DIAG", "1", 1);
    else unsetenv("VELKOR_HANDOFF_DIAG");
    interp_bridge_trace_reset();
    s->flag_c = 1;
    widths(st.eight_bit, st.eight_bit);
    s->A = 0;
    s->X = st.eight_bit ? 0x0007 : 0x0107;
    s->S = 0x1F00;
    g_ram[s->S--] = 0x00;  // PB
    g_ram[s->S--] = 0x80;  // PC high
    g_ram[s->S--] = 0x00;  // PC low
    g_ram[s->S--] = st.eight_bit ? 0x30 : 0x00;  // P: the widths as entered
    uint64_t hits_before = 0, hits_after = 0;
    cpu_dispatch_found_totals(&hits_before, nullptr);
    const uint64_t steps_before = g_bridge->interp_bridge_steps;
    testing::internal::CaptureStderr();
    EXPECT_EQ(interp_bridge_run_interrupt(s, 0x009500), 1u);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("[handoff]") != std::string::npos, st.handoff_diag) << printed;
    cpu_dispatch_found_totals(&hits_after, nullptr);
    EXPECT_EQ(s->A & 0xFF, st.a);
    EXPECT_EQ(s->X, st.x);
    EXPECT_EQ(s->S, 0x1F00);
    EXPECT_EQ(hits_after - hits_before, st.native ? 1u : 0u);
    EXPECT_EQ(g_bridge->interp_bridge_steps > steps_before, !st.native);
    // The run's scope bore the handler's address, and its entry edge is noted.
    EXPECT_EQ(g_scope_at_handler, st.native ? "interp@$009500" : "");
    InterpEdge edge{};
    ASSERT_GE(interp_bridge_edge_total(), 1u);
    EXPECT_TRUE(interp_bridge_edge_get(0, &edge) && edge.kind == kEdgeEntry && edge.to == 0x009500u);
  }
  interp_bridge_set_deadline_stop(nullptr);
  cpu_dispatch_set_handoff_refusal(nullptr);
}

TEST_F(RunCoreTest, AnExcludedResumeAddressIsInterpretedAndItsFirstCallBounces) {
  boot(run_program::build_rom());
  setenv("VELKOR_LLE_INTERP_TARGET", "8032", 1);
  interp_bridge_exclusions_reset();
  widths(true, false);
  s->S = 0x1FF0;
  g_ram[0x08] = 0x80;
  const uint32_t r = interp_bridge_run_until_quiescent(s, run_program::kMainLoop);
  EXPECT_EQ(r, 1u);
  EXPECT_GT(g_bridge->interp_bridge_steps, 0u);
  // REP, then the JSR to Update: bounced.
  bool bounced_update = false;
  for (uint64_t i = 0; i < interp_bridge_edge_total(); i++) {
    InterpEdge e;
    if (interp_bridge_edge_get(i, &e) && e.kind == kEdgeAotCall) {
      EXPECT_EQ(e.to, run_program::kUpdate) << "the first bounce";
      EXPECT_EQ(e.from, 0x008034u);
      bounced_update = true;
      break;
    }
  }
  EXPECT_TRUE(bounced_update);
  // The pass ended at the main loop's WAI.
  EXPECT_EQ(interp_bridge_lle_resume_pc(), run_program::kMainWai + 1);
  EXPECT_EQ(interp_bridge_lle_took_wai(), 1);
}

// ---------------------------------------------------------------- bounces

TEST_F(RunCoreTest, ABouncedJslThatReturnsGoesOnAfterTheCallAndItsArgumentBytes) {
  boot_with({{0x008000, "jsl $009000 \n .byte $AA, $BB \n lda #$01 \n rts"}});
  s->S = 0x1F00;
  const uint32_t stop = 0x008006;
  const uint32_t r = interp_bridge_resume_task(s, 0x008000, s->S, &stop, 1);
  EXPECT_EQ(r, 1u);
  EXPECT_EQ(s->A & 0xFF, 0x42);  // the native routine ran, the stop came before LDA #$01
  EXPECT_EQ(s->S, 0x1F00);        // its RTL pulled what the JSL pushed
  EXPECT_EQ(g_bridge->interp_bridge_bounces, 1u);
}

TEST_F(RunCoreTest, ASkipFromABouncedRoutineIsPassedUpBeyondDepthOne) {
  boot_with({{0x008100, "jsr $9100 \n rts"}});
  s->S = 0x1F00;
  EXPECT_EQ(interp_bridge_run(s, 0x008100), 1u);  // depth 1: nobody to pass it to
  s->S = 0x1F00;
  g_bridge->interp_bridge_depth = 1;  // as inside an outer run
  EXPECT_EQ(interp_bridge_run(s, 0x008100), 5u);
  g_bridge->interp_bridge_depth = 0;
}

TEST_F(RunCoreTest, AHandBackFromABouncedRoutineContinuesWhereNativeCodeLeftOff) {
  boot_with({{0x008600, "jsr $9300 \n rts"}, {0x008700, "lda #$33 \n rts"}});
  s->S = 0x1F00;
  push_return(0x00FF00, 2);
  EXPECT_EQ(interp_bridge_run(s, 0x008600), 1u);
  EXPECT_EQ(s->A & 0xFF, 0x33);  // $8700 ran and returned to after the JSR
  EXPECT_EQ(s->S, 0x1F00);
  EXPECT_EQ(g_bridge->lle_unwind_active, 0u);
  bool consumed = false;
  for (uint64_t i = 0; i < interp_bridge_resume_total(); i++) {
    ResumeRingEntry e;
    if (interp_bridge_resume_get(i, &e) && e.site == kResumeYieldUnwind && e.kind == kResumeUnwindConsume) {
      EXPECT_EQ(e.next, 0x008700u);
      consumed = true;
    }
  }
  EXPECT_TRUE(consumed);
}

// ---------------------------------------------------------------- returns, WAI, RTI, the step cap

TEST_F(RunCoreTest, WaiIsDroppedInAPlainRunAndEndsAnUntilQuiescentRun) {
  boot_with({{0x008200, "wai \n lda #$55 \n rts"}});
  s->S = 0x1F00;
  push_return(0x00FF00, 2);
  EXPECT_EQ(interp_bridge_run(s, 0x008200), 1u);
  EXPECT_EQ(s->A & 0xFF, 0x55);
  EXPECT_EQ(interp_bridge_lle_took_wai(), 0);

  s->A = 0;
  EXPECT_EQ(interp_bridge_run_until_quiescent(s, 0x008200), 1u);
  EXPECT_EQ(s->A & 0xFF, 0x00);
  EXPECT_EQ(interp_bridge_lle_resume_pc(), 0x008201u);
  EXPECT_EQ(interp_bridge_lle_took_wai(), 1);
  EXPECT_STREQ(interp_bridge_resume_site_name(last_resume_record()->site), "wai");
}

TEST_F(RunCoreTest, RtiEndsAnInterruptRunAfterRestoringPAndTheReturnAddress) {
  boot_with({{0x008300, "lda #$77 \n rti"}});
  s->S = 0x1F00;
  g_ram[s->S--] = 0x12;  // PB
  g_ram[s->S--] = 0x34;  // PC high
  g_ram[s->S--] = 0x56;  // PC low
  g_ram[s->S--] = 0xC3;  // P: N V m x ... C
  widths(true, true);
  EXPECT_EQ(interp_bridge_run_interrupt(s, 0x008300), 1u);
  EXPECT_EQ(s->S, 0x1F00);
  EXPECT_EQ(s->P, 0xC3);
  EXPECT_EQ(s->flag_n, 1);
  EXPECT_EQ(s->flag_c, 1);
  EXPECT_EQ(s->m, 0);
  EXPECT_EQ(s->PB, 0x12);
  EXPECT_EQ(s->A & 0xFF, 0x77);
}

TEST_F(RunCoreTest, TheStepCapAbandonsAnEndlessInterruptRunWithoutTouchingTheResumeAddress) {
  boot_with({{0x008400, "loop: bra loop"}});
  setenv("VELKOR_INTERP_STEP_CAP", "10", 1);
  interp_bridge_run_reset();
  EXPECT_EQ(interp_bridge_step_cap(), 1000);
  interp_bridge_set_lle_resume_pc(0x123456);
  testing::internal::CaptureStderr();
  EXPECT_EQ(interp_bridge_run_interrupt(s, 0x008400), 0u);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_bridge->interp_bridge_steps, 1000u);
  EXPECT_EQ(interp_bridge_lle_resume_pc(), 0x123456u);
  EXPECT_NE(err.find("[interp_cap] entry=$008400 last=$008400 op=$80"), std::string::npos) << err;
  EXPECT_NE(err.find("[diag] PC=$008400 op=$80"), std::string::npos) << err;
}

TEST_F(RunCoreTest, TheStepCapIsAThousandAtLeastAndTwoMillionUnset) {
  EXPECT_EQ(interp_bridge_step_cap(), 2000000);
  setenv("VELKOR_INTERP_STEP_CAP", "250000", 1);
  interp_bridge_run_reset();
  EXPECT_EQ(interp_bridge_step_cap(), 250000);
  unsetenv("VELKOR_INTERP_STEP_CAP");
}

TEST_F(RunCoreTest, EntryPointsRestoreEveryDepthAndTheOwnerState) {
  boot_with({{0x008500, "rts"}});
  s->S = 0x1F00;
  push_return(0x00FF00, 2);
  g_bridge->interp_owner_exit_valid = 0;
  g_bridge->interp_owner_exit_s = 0x1234;
  g_last_recomp_func = "before";
  EXPECT_EQ(interp_bridge_run(s, 0x008500), 1u);
  EXPECT_EQ(g_bridge->interp_bridge_depth, 0);
  EXPECT_EQ(g_bridge->lle_sched_depth, 0);
  EXPECT_EQ(g_bridge->interp_owner_exit_valid, 0);
  EXPECT_EQ(g_bridge->interp_owner_exit_s, 0x1234);
  EXPECT_STREQ(g_last_recomp_func, "before");
  EXPECT_EQ(g_recomp_stack_top, 0);
  EXPECT_EQ(g_interp_apu_driving, 0u);
}

// ---------------------------------------------------------------- entry points

TEST_F(RunCoreTest, RunsAtOneAddressShareOneScopeNameUntilTheTableIsFull) {
  const char* a = interp_bridge_scope_name(0x808000);
  EXPECT_STREQ(a, "interp@$808000");
  EXPECT_EQ(interp_bridge_scope_name(0x808000), a);
  for (uint32_t i = 1; i < 4096; i++) interp_bridge_scope_name(0x100000 + i);
  EXPECT_STREQ(interp_bridge_scope_name(0x200000), "interp@(table full)");
  EXPECT_EQ(interp_bridge_scope_name(0x808000), a);
  EXPECT_STREQ(interp_bridge_scope_name(0x100FFF), "interp@$100FFF");
}

TEST_F(RunCoreTest, AnUntilQuiescentRunInsideASchedulerRunKeepsItsYieldAddress) {
  boot_with({{0x008000, "jsr $9400 \n wai"}, {0x008100, "wai"}});
  struct Seen {
    uint32_t yield_pc;
    int32_t sched_depth, bridge_depth;
  };
  static Seen seen;
  seen = Seen{};
  interp_bridge_add_pre_opcode_hook(0x008100, [](CpuState*, uint32_t) {
    seen = Seen{g_bridge->sched_yield_pc, g_bridge->lle_sched_depth, g_bridge->interp_bridge_depth};
  });
  s->S = 0x1F00;
  EXPECT_EQ(interp_bridge_run_loop(s, 0x008000, 0x00A000, 0x0040, 1), 1u);
  EXPECT_EQ(seen.yield_pc, 0x00A000u);
  EXPECT_EQ(seen.sched_depth, 2);
  EXPECT_EQ(seen.bridge_depth, 2);
  EXPECT_EQ(g_bridge->sched_yield_pc, 0u);              // restored when the loop run ended
  EXPECT_EQ(interp_bridge_lle_resume_pc(), 0x008004u);  // the outer run's own WAI
}

// ---------------------------------------------------------------- fallbacks

TEST_F(RunCoreTest, ABridgeResultBecomesTheNativeCallersResult) {
  boot_with({{0x008500, "jsr $9200 \n rts"}, {0x008600, "rts"}, {0x008700, "loop: bra loop"}});
  setenv("VELKOR_INTERP_STEP_CAP", "1000", 1);
  interp_bridge_run_reset();
  struct Case {
    uint32_t pc;
    RoutineResult expect;
  };
  for (const Case& c : {Case{0x008500, 5}, Case{0x008600, 0}, Case{0x008700, 0}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.pc);
    s->S = 0x1F00;
    push_return(0x00FF00, 2);
    g_bridge->interp_bridge_depth = 1;  // the bounced routine's skip 5 comes back as 7
    testing::internal::CaptureStderr();
    EXPECT_EQ(interp_tier_dispatch(s, c.pc), c.expect);
    testing::internal::GetCapturedStderr();
    g_bridge->interp_bridge_depth = 0;
  }
  EXPECT_EQ(g_bridge->tier_hits, 3u);
}

TEST_F(RunCoreTest, ACallFrameRunForAJslLeavesTheFramePoppedEvenWhenAbandoned) {
  boot_with({{0x008800, "lda #$01 \n rtl"}, {0x008900, "loop: bra loop"}});
  setenv("VELKOR_INTERP_STEP_CAP", "1000", 1);
  interp_bridge_run_reset();
  for (uint32_t target : {0x008800u, 0x008900u}) {
    SCOPED_TRACE(testing::Message() << std::hex << target);
    s->S = 0x1F00;
    push_return(0x02A000, 3);
    const uint16_t s0 = s->S;
    uint32_t exit_pc = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(interp_tier_run_call_frame(s, target, 0x029FFD, 3, &exit_pc), 0u);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(s->S, uint16_t(s0 + 3));
    if (target == 0x008800) {
      EXPECT_EQ(exit_pc, 0x02A000u);
    }
  }
}

// Inside a bounce, a called routine that the step cap abandons hands the
// guest back to the owning run where it stopped, on the stack it left: the
// callee's return address and what it pushed stay, as when the caller's own
// bytes run in the interpreter and the cap stops them there.
TEST_F(RunCoreTest, ACallFrameAbandonedInsideABounceLeavesTheCalleesStackForTheOwner) {
  boot_with({{0x008800, "jsr $8900 \n rts"}, {0x008900, "pha \n phx \n loop: bra loop"}});
  setenv("VELKOR_INTERP_STEP_CAP", "1000", 1);
  interp_bridge_run_reset();
  // The caller's bytes, all interpreted.
  s->S = 0x1F00;
  push_return(0x00FF00, 2);
  testing::internal::CaptureStderr();
  EXPECT_EQ(interp_bridge_run(s, 0x008800), 0u);
  testing::internal::GetCapturedStderr();
  const uint16_t interpreted_s = s->S;
  const uint32_t interpreted_resume = interp_bridge_lle_resume_pc();
  EXPECT_EQ(interpreted_s, 0x1EFE - 2 - 2);
  EXPECT_EQ(interpreted_resume, 0x008902u);

  // The caller native: its JSR pushed the return address, the callee runs
  // in a bounce's nested run.
  interp_bridge_set_lle_resume_pc(0);
  s->S = 0x1F00;
  push_return(0x00FF00, 2);
  push_return(0x008803, 2);
  g_bridge->interp_bounce_owner_depth = 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(interp_tier_run_call_frame(s, 0x008900, 0x008800, 2, nullptr), kRecompYieldUnwind);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(s->S, interpreted_s);
  EXPECT_EQ(g_ram[0x1EFE], 0x88);  // the return address is still there for the callee's RTS
  EXPECT_EQ(g_ram[0x1EFD], 0x02);
  EXPECT_EQ(g_bridge->lle_unwind_active, 1u);
  EXPECT_EQ(g_bridge->lle_unwind_pc24, interpreted_resume);
  g_bridge->interp_bounce_owner_depth = 0;
  g_bridge->lle_unwind_active = 0;
}

TEST_F(RunCoreTest, APoppedReturnDuringAHandOffAtThisDepthRunsNothing) {
  boot_with({});
  g_bridge->interp_bridge_depth = 1;
  g_bridge->dispatch_handoff_depth = 1;
  s->PB = 0x00;
  s->host_return_valid = 2;
  EXPECT_EQ(interp_tier_dispatch_popped_return(s, 0x81C000, 0x008123, 0x1F00), 0u);
  EXPECT_EQ(g_bridge->dispatch_handoff_missed, 1u);
  EXPECT_EQ(g_bridge->dispatch_handoff_miss_pc24, 0x81C000u);
  EXPECT_EQ(s->PB, 0x81);
  EXPECT_EQ(s->host_return_valid, 0);
  EXPECT_EQ(g_bridge->interp_bridge_steps, 0u);
  g_bridge->interp_bridge_depth = 0;
  g_bridge->dispatch_handoff_depth = 0;
}

TEST_F(RunCoreTest, ATailJumpInsideABounceGoesBackToTheOwner) {
  boot_with({});
  g_bridge->interp_bounce_owner_depth = 1;
  EXPECT_EQ(interp_tier_dispatch_tail(s, 0x00C123, 0x008000, 0x1F00, 2), kRecompYieldUnwind);
  EXPECT_EQ(g_bridge->lle_unwind_active, 1u);
  EXPECT_EQ(g_bridge->lle_unwind_pc24, 0x00C123u);
  EXPECT_EQ(g_bridge->lle_unwind_owner_depth, 1);
  EXPECT_EQ(g_bridge->interp_bridge_steps, 0u);
  // A return the guest rewrote, inside a bounce with no frames of its own:
  // handed back the same way.
  g_bridge->lle_unwind_active = 0;
  g_bridge->interp_bounce_recomp_base = -1;
  EXPECT_EQ(interp_tier_dispatch_rewritten_return(s, 0x00C200, 0x008000), kRecompYieldUnwind);
  EXPECT_EQ(g_bridge->lle_unwind_pc24, 0x00C200u);
  g_bridge->interp_bounce_owner_depth = 0;
}

TEST_F(RunCoreTest, AnAbandonedTailJumpReturnsAsIfTheCalleeHadReturned) {
  boot_with({{0x008900, "loop: bra loop"}});
  setenv("VELKOR_INTERP_STEP_CAP", "1000", 1);
  interp_bridge_run_reset();
  s->S = 0x1EFD;
  testing::internal::CaptureStderr();
  EXPECT_EQ(interp_tier_dispatch_tail(s, 0x008900, 0x008456, 0x1EFD, 2), 0u);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(s->S, 0x1EFF);
  EXPECT_EQ(cpu_unresolved_abandon_hits(0x008456), 1u);
}

TEST_F(RunCoreTest, ARewrittenReturnOutsideABounceRunsTheTarget) {
  boot_with({{0x008A00, "lda #$66 \n rts"}});
  s->S = 0x1F00;
  push_return(0x00FF00, 2);
  const uint16_t s0 = s->S;
  EXPECT_EQ(interp_tier_dispatch_rewritten_return(s, 0x008A00, 0x008000), 1u);  // no frame to resolve: 1
  EXPECT_EQ(s->S, uint16_t(s0 + 2));
  EXPECT_EQ(s->A & 0xFF, 0x66);
}

// ---------------------------------------------------------------- the short way

// What a run leaves behind for the rest of the machine.
// Where native hand-off took the guest: the clocks and registers it found.
struct HandOff {
  uint64_t master, beam_clock, debt;
  uint32_t steps;
  uint16_t x;
  bool operator==(const HandOff&) const = default;
};
void PrintTo(const HandOff& h, std::ostream* os) {
  *os << "{master " << h.master << ", beam " << h.beam_clock << ", debt " << h.debt << ", steps " << h.steps
      << ", X " << h.x << "}";
}
std::vector<HandOff> g_handoffs;

// The loop's INX (at $00:801E), natively: notes what it found and hands the
// guest back to the interpreter at the CPX after it.
RoutineResult CountsNatively(CpuState* cpu) {
  g_handoffs.push_back(HandOff{cpu->master_cycles, g_snes->master_clock, g_bridge->apu_pending_master,
                               uint32_t(g_bridge->interp_bridge_steps), cpu->X});
  cpu->X = uint8_t(cpu->X + 1);
  return cpu_dispatch_pc(cpu, 0x00801F, cpu->S);
}

// Entries along the loop of the test below: the INX's through the bank-$80
// mirror, one at its first STA only for flags the run never has, and one the
// run never reaches.
const DispatchEntry kHandOffTable[] = {
    {0x008005, {CountsNatively, nullptr, nullptr, nullptr}, 0},
    {0x00F000, {nullptr, nullptr, nullptr, CountsNatively}, 0},
    {0x80801E, {nullptr, nullptr, nullptr, CountsNatively}, 0},
};

// Where a run until quiescent left the machine: clocks, beam, APU debt,
// refresh charge, registers, the resume point, the epochs and the value
// cache of watched reads.
struct MachineEnd {
  uint64_t master, cycles, beam_clock, debt, refresh_phase, refresh_upto, apu_clock, write_epoch;
  uint64_t read_epoch, progress_epoch;
  uint16_t h, v, a, x, y, sp;
  uint32_t resume, bus_address;
  uint8_t open_bus;
  std::array<uint64_t, kBridgeDynamicValues> value_cache;
  bool operator==(const MachineEnd&) const = default;
};

struct Outcome : MachineEnd {
  uint32_t steps;
  std::vector<uint8_t> ram;
  std::vector<HandOff> handoffs;
  std::string raster;  // the picture unit's stores by line, where recorded
  bool operator==(const Outcome&) const = default;
};

void NoteEveryStep(uint32_t, uint8_t, uint8_t) {}

// Two runs of one program ended alike: the figures that show where they
// parted first, then everything.
void expect_same_end(const Outcome& whole, const Outcome& quick) {
  EXPECT_EQ(whole.resume, quick.resume);
  EXPECT_EQ(whole.steps, quick.steps);
  EXPECT_EQ(whole.master, quick.master);
  EXPECT_EQ(whole.cycles, quick.cycles);
  EXPECT_EQ(whole.h, quick.h);
  EXPECT_EQ(whole.v, quick.v);
  EXPECT_EQ(whole.debt, quick.debt);
  EXPECT_EQ(whole.refresh_phase, quick.refresh_phase);
  EXPECT_TRUE(whole == quick);
}

// Runs from $00:8000 until quiescent or `deadline_after` master clocks on,
// every step taken the whole way (a pc observer keeps the short way shut)
// or with the short way open; returns where the machine stands.
MachineEnd machine_end(const CpuState* s);
MachineEnd run_until_quiescent(CpuState* s, bool whole, uint64_t deadline_after) {
  g_bridge->interp_bridge_pc_hook = whole ? NoteEveryStep : nullptr;
  interp_bridge_set_master_deadline(s->master_cycles + deadline_after);
  EXPECT_EQ(interp_bridge_run_until_quiescent(s, 0x008000), 1u);
  interp_bridge_set_master_deadline(0);
  g_bridge->interp_bridge_pc_hook = nullptr;
  return machine_end(s);
}

MachineEnd machine_end(const CpuState* s) {
  MachineEnd e;
  e.master = s->master_cycles;
  e.cycles = s->cycles;
  e.beam_clock = g_snes->master_clock;
  e.debt = g_bridge->apu_pending_master;
  snes_refresh_state_get(&e.refresh_phase, &e.refresh_upto);
  e.apu_clock = g_snes->apu->apu_clock;
  e.h = g_snes->h_pos;
  e.v = g_snes->v_pos;
  e.a = s->A;
  e.x = s->X;
  e.y = s->Y;
  e.sp = s->S;
  e.resume = interp_bridge_lle_resume_pc();
  e.write_epoch = g_bridge->interp_bridge_write_epoch;
  e.read_epoch = g_bridge->interp_continuous_read_epoch;
  e.progress_epoch = g_bridge->interp_dynamic_progress_epoch;
  for (int i = 0; i < kBridgeDynamicValues; i++) {
    const BridgeDynamicValue& v = g_bridge->bridge_dynamic_values[i];
    e.value_cache[i] = v.valid ? uint64_t(v.address) << 8 | v.value : ~uint64_t(0);
  }
  e.bus_address = g_snes->cart->cpu_bus_addr;
  e.open_bus = s->open_bus;
  return e;
}

// A loop over ROM, work RAM and the beam's ports run until quiescent,
// against deadlines that end it inside the loop and after it: every step
// taken the whole way (a pc observer keeps the short way shut) and with the
// short way open must leave the clocks, the beam, the APU debt, the
// refresh charge, the registers and the RAM alike, so windows that shut at
// the beam's stops, the refresh charges, the debt payments, the deadline
// and the register reads (which bring the machine level inside a window
// and keep it open; an APU port read pays the debt there) are all
// exercised. With native hand-off on and
// entries along the loop, the hand-offs must come at the same instructions
// and clocks too, also when the loop switches the vertical timer IRQ on and
// off (no hand-off while it is on; I is set, so it is never taken).
TEST_F(RunCoreTest, TheShortWayLeavesTheMachineAsWholeStepsDo) {
  enum class Mode { kNoHandOff, kPortReads, kSteadyReads, kWords, kStores, kSaveRam, kHandOff, kHandOffTimerIrq };
  auto program = [](Mode mode) {
    return std::string(
               " ldx #$00\n"
               "loop: lda $8400,x\n"
               " sta $0200,x\n"
               " adc $0201,x\n"
               " sta $7E3000,x\n"
               " lda $2137\n"  // the H/V latch reads the beam
               " lda $213C\n"
               " sta $0400,x\n") +
           (mode == Mode::kHandOffTimerIrq ? " txa\n and #$20\n sta $4200\n"  // on while bit 5 of X is set
           : mode == Mode::kPortReads ? " lda $2140\n"  // an APU port: the debt is paid inside the instruction
                                        " lda $6000\n"   // the expansion window: no work RAM, no ROM
           // HVBJOY, the pads and HVBJOY again with another open bus (its
           // unused bits show it; [$10] is $00:4212): the window keeps a
           // read's answer for the same address and open bus only.
           : mode == Mode::kSteadyReads ? " lda $4212\n sta $0500,x\n lda $4218\n sta $0580\n lda [$10]\n sta $0300,x\n"
           // Words: ROM and work RAM inside a page, watched low RAM, a
           // read-modify-write store, a ROM word across a page's end, the
           // open bus after them; an operand word at the end of bank $7E,
           // its high byte at $7E:0000 (the code there, below).
           : mode == Mode::kWords ? " rep #$20\n lda $8400,x\n sta $0200,x\n adc $7E3001,x\n sta $7E3040,x\n adc $0210,x\n"
                                    " phb\n pea $7E7E\n plb\n plb\n inc $3080,x\n plb\n lda $9FFF\n sta $0580\n lda $6000\n sta $0590\n sep #$20\n"
                                    " lda $4212\n sta $0500,x\n jsl $7EFFFE\n sta $0598\n"
           // Stores to the picture unit and the DMA channels' settings, bytes
           // and words, which a window runs on through, between reads of the
           // beam; WMDATA's port into work RAM, which shuts it.
           : mode == Mode::kStores ? " stx $210D\n sta $2121\n stx $2122\n sta $4302,x\n lda $2137\n rep #$20\n sta $4305\n"
                                     " sta $2116\n sep #$20\n lda $213C\n sta $0500,x\n txa\n and #$0F\n bne nowm\n"
                                     " sta $2180\nnowm: sta $4375\n"
           // Save RAM (bank $70 of the board below): bytes and words read and
           // stored between reads of the beam, which the window runs on
           // through without bringing the beam level.
           : mode == Mode::kSaveRam ? " lda $700010,x\n adc #$03\n sta $700010,x\n lda $2137\n rep #$20\n"
                                      " lda $700100,x\n adc $0201,x\n sta $700181,x\n sep #$20\n lda $213C\n"
                                      " lda $700181,x\n sta $0500,x\n lda $700010,x\n sta $0580,x\n"
                                  : " lda $4212\n sta $0500,x\n") +
           " inx\n"  // $00:801E
           " cpx #$C0\n"
           " bne loop\n"
           "done: bra done";
  };
  auto run = [&](bool whole, Mode mode, uint64_t deadline_after) {
    const std::string text = program(mode);
    boot_with({{0x008000, text.c_str()}}, mode == Mode::kSaveRam ? 8 : 0);
    if (mode == Mode::kSaveRam) {
      EXPECT_NE(g_sram, nullptr);
      for (uint32_t i = 0; g_sram && i < 0x300; i++) g_sram[i] = uint8_t(i * 7 + 1);
    }
    const bool handoff = mode == Mode::kHandOff || mode == Mode::kHandOffTimerIrq;
    interp_bridge_set_native_handoff(handoff ? 1 : 0);
    if (handoff) cpu_select_program(kHandOffTable, sizeof kHandOffTable / sizeof kHandOffTable[0], nullptr, 0);
    g_handoffs.clear();
    g_ram[0x10] = 0x12;
    g_ram[0x11] = 0x42;
    g_ram[0x12] = 0x00;
    // $7E:FFFE: LDA $0210, the operand's high byte at $7E:0000 (pc wraps in
    // its bank), then RTL; $7F:0000, where a read past the bank would land,
    // holds another byte.
    g_ram[0xFFFE] = 0xAD;
    g_ram[0xFFFF] = 0x10;
    g_ram[0x0000] = 0x02;
    g_ram[0x0001] = 0x6B;
    g_ram[0x10000] = 0x05;
    s->flag_i = 1;
    cpu_mirrors_to_p(s);
    s->S = 0x1F00;
    g_bridge->apu_pending_master = 700;
    snes_refresh_state_set(900, s->master_cycles);
    // The raster recorder notes each picture-unit store with the beam's
    // line: a store inside a window must find the beam brought level.
    ppu_rasterReset();
    if (mode == Mode::kStores) ppu_rasterBegin(g_snes->ppu);
    Outcome o;
    static_cast<MachineEnd&>(o) = run_until_quiescent(s, whole, deadline_after);
    o.steps = uint32_t(g_bridge->interp_bridge_steps);
    o.ram.assign(g_ram, g_ram + 0x600);
    o.ram.insert(o.ram.end(), g_ram + 0x3000, g_ram + 0x3200);
    o.ram.insert(o.ram.end(), g_ram + 0x13000, g_ram + 0x13100);
    o.handoffs = g_handoffs;
    if (mode == Mode::kStores) {
      std::vector<char> dump(1 << 16);
      o.raster.assign(dump.data(), ppu_rasterDebugDump(dump.data(), dump.size()));
      EXPECT_NE(o.raster.find("2116"), std::string::npos) << o.raster.substr(0, 200);
    }
    ppu_rasterReset();
    return o;
  };
  for (Mode mode :
       {Mode::kNoHandOff, Mode::kPortReads, Mode::kSteadyReads, Mode::kWords, Mode::kStores, Mode::kSaveRam,
        Mode::kHandOff, Mode::kHandOffTimerIrq}) {
    for (uint64_t deadline_after : {5000ull, 37000ull, 400000ull}) {
      SCOPED_TRACE(deadline_after);
      SCOPED_TRACE(int(mode));
      const Outcome whole = run(true, mode, deadline_after);
      const Outcome quick = run(false, mode, deadline_after);
      EXPECT_GT(whole.steps, 100u);
      if (mode != Mode::kHandOff && mode != Mode::kHandOffTimerIrq) {
        EXPECT_TRUE(whole.handoffs.empty());
      } else {
        EXPECT_GT(whole.handoffs.size(), 10u);
        EXPECT_EQ(whole.handoffs, quick.handoffs);
      }
      expect_same_end(whole, quick);
    }
  }
}

// Inside a window the interpreter reads and stores work RAM and ROM in
// line. A run ends at the deadline after whichever access came last: ended
// after every instruction of a loop of byte and word accesses in turn (a
// read-modify-write word leaves its low byte on the bus, a plain word store
// its high byte), the bus's last address and byte, the clocks and the RAM
// must be those of whole steps.
TEST_F(RunCoreTest, TheShortWayLeavesTheBusAsTheLastAccessDid) {
  const char* text =
      " rep #$20\n pea $7E7E\n plb\n plb\n ldx #$00\n"
      "loop: inc $3080\n lda $8401,x\n sta $3100,x\n dec $3082,x\n sep #$20\n lda $8403\n"
      " sta $3104\n inc $3106\n rep #$20\n inx\n bra loop";
  for (uint64_t deadline_after = 900; deadline_after < 1100; deadline_after += 2) {
    SCOPED_TRACE(deadline_after);
    std::vector<uint8_t> ram[2];
    MachineEnd end[2];
    for (const bool whole : {true, false}) {
      boot_with({{0x008000, text}});
      s->flag_i = 1;
      cpu_mirrors_to_p(s);
      s->S = 0x1F00;
      end[whole] = run_until_quiescent(s, whole, deadline_after);
      ram[whole].assign(g_ram + 0x3080, g_ram + 0x3200);
    }
    EXPECT_EQ(end[0].bus_address, end[1].bus_address);
    EXPECT_EQ(end[0].open_bus, end[1].open_bus);
    EXPECT_TRUE(end[0] == end[1]);
    EXPECT_EQ(ram[0], ram[1]);
  }
}

// A run with stop addresses (as the tests and benchmarks run a routine's
// bytes alone) stops at the same instruction and clock with windows open
// as with every step taken the whole way: a stop reached by falling
// through in the middle of a straight run of code, one reached through the
// bank-$80 mirror inside a subroutine, one after a polling loop on HVBJOY
// whose passes are taken at once, past bounces into native code (which
// restart the step count of a resumed task) and the refresh charges and
// beam stops of a long loop.
uint32_t g_stopped_at = 0;
template <uint32_t kAt>
RoutineResult NotesTheStop(CpuState*) {
  g_stopped_at = kAt;
  return 0;
}

TEST_F(RunCoreTest, AStopAddressEndsTheShortWayWhereWholeStepsEndIt) {
  struct Case {
    const char* name;
    const char* main;     // at $00:8000
    const char* sub;      // at $00:8700
    uint32_t stops[2];
    RoutineResult (*stopped)(CpuState*);  // native code at the stop that should end the run
  };
  const Case cases[] = {
      {"fall through after a loop",
       " ldx #$00\n"
       "loop: lda $8400,x\n sta $0200,x\n lda $2137\n lda $213C\n sta $0400,x\n inx\n cpx #$C0\n bne loop\n"
       " jmp $8700\n",
       " nop\n nop\n lda #$05\n sta $0300\n stp\n",
       {0x008702, 0x009F00}, NotesTheStop<0x008702>},
      {"in a subroutine through the mirror",
       " ldx #$00\n"
       "loop: jsr $8700\n inx\n cpx #$70\n bne loop\n stp\n",
       " lda $8400,x\n sta $0200,x\n cpx #$6A\n bne skip\n lda $2137\n lda #$09\n sta $0301\n"
       "skip: rts\n",
       {0x80870F, 0x009F00}, NotesTheStop<0x00870F>},
      {"after a polling loop",
       " ldx #$00\n"
       "loop: lda $8400,x\n sta $0200,x\n inx\n cpx #$40\n bne loop\n"
       "wait: lda $4212\n bpl wait\n"
       " lda $2137\n lda $213C\n jmp $8700\n",
       " inc $0302\n inc $0302\n stp\n",
       {0x009F00, 0x008703}, NotesTheStop<0x008703>},
      {"past bounces",
       " ldx #$00\n"
       "loop: jsl $009000\n .byte $11, $22\n sta $0200,x\n lda $4212\n sta $0400,x\n inx\n cpx #$B0\n bne loop\n"
       " jmp $8700\n",
       " lda #$07\n sta $0303\n stp\n",
       {0x008700, 0x009F00}, NotesTheStop<0x008700>},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = [&](bool whole) {
      boot_with({{0x008000, c.main}, {0x008700, c.sub}});
      const uint32_t stop = (c.stops[0] == 0x009F00 ? c.stops[1] : c.stops[0]) & 0x7FFFFF;
      const DispatchEntry table[] = {{stop, {nullptr, nullptr, nullptr, c.stopped}, 0}, kTestTable[0]};  // by address
      cpu_select_program(table, 2, nullptr, 0);
      g_stopped_at = 0;
      s->flag_i = 1;
      cpu_mirrors_to_p(s);
      s->S = 0x1F00;
      g_bridge->apu_pending_master = 300;
      snes_refresh_state_set(700, s->master_cycles);
      g_bridge->interp_bridge_pc_hook = whole ? NoteEveryStep : nullptr;
      const uint32_t result = interp_bridge_resume_task(s, 0x008000, s->S, c.stops, 2);
      g_bridge->interp_bridge_pc_hook = nullptr;
      Outcome o;
      static_cast<MachineEnd&>(o) = machine_end(s);
      o.resume = g_stopped_at;  // where the run handed over
      o.steps = uint32_t(g_bridge->interp_bridge_steps);
      o.ram.assign(g_ram, g_ram + 0x600);
      return std::pair{result, o};
    };
    const auto [whole_result, whole] = run(true);
    const auto [quick_result, quick] = run(false);
    EXPECT_EQ(whole_result, 1u);
    EXPECT_EQ(quick_result, whole_result);
    EXPECT_GT(whole.steps, 300u);
    EXPECT_EQ(whole.resume, (c.stops[0] == 0x009F00 ? c.stops[1] : c.stops[0]) & 0x7FFFFF);
    expect_same_end(whole, quick);
  }
}

// Calls and returns run inside a window. A plain run of a routine that
// calls subroutines by JSR and JSL (one of them native, which the window
// shuts for once the call is done) and ends with the return past its exit
// S must end where whole steps end it: the same clocks, beam, APU debt (the
// window's share owed before the run's closing payment), refresh charge,
// registers and RAM, for every length of the loop, so that the end falls at
// every point of the windows' limits.
TEST_F(RunCoreTest, CallsAndReturnsInsideAWindowLeaveTheMachineAsWholeStepsDo) {
  const char* main_code =
      " ldx #$00\n"
      "loop: jsr $8700\n jsl $008720\n sta $0300,x\n inx\n cpx $05F0\n bne loop\n"
      " jsl $009000\n .byte $11, $22\n sta $0400\n rts\n";
  const char* sub = " lda $8400,x\n sta $0200,x\n rts\n";
  const char* far = " adc $0201,x\n rtl\n";
  for (uint8_t passes : {1, 7, 40, 90, 200}) {
    SCOPED_TRACE(int(passes));
    std::pair<uint32_t, Outcome> end[2];
    for (const bool whole : {true, false}) {
      boot_with({{0x008000, main_code}, {0x008700, sub}, {0x008720, far}});
      g_ram[0x05F0] = passes;
      s->flag_i = 1;
      cpu_mirrors_to_p(s);
      s->S = 0x1F00;
      push_return(0x00FF00, 2);
      g_bridge->apu_pending_master = 500;
      snes_refresh_state_set(800, s->master_cycles);
      g_bridge->interp_bridge_pc_hook = whole ? NoteEveryStep : nullptr;
      const uint32_t result = interp_bridge_run(s, 0x008000);
      g_bridge->interp_bridge_pc_hook = nullptr;
      Outcome& o = end[whole].second;
      static_cast<MachineEnd&>(o) = machine_end(s);
      o.steps = uint32_t(g_bridge->interp_bridge_steps);
      o.ram.assign(g_ram, g_ram + 0x600);
      end[whole].first = result;
    }
    EXPECT_EQ(end[1].first, 1u);
    EXPECT_EQ(end[0].first, end[1].first);
    EXPECT_EQ(end[1].second.sp, 0x1F00);
    EXPECT_EQ(end[1].second.steps, 11u * passes + 4u);
    expect_same_end(end[1].second, end[0].second);
  }
}

// Polling loops inside windows: a pass that repeats (same registers, no
// store, reads of work RAM, ROM and registers that answer the same a while
// longer) is taken several at a time. Run whole (a pc observer keeps
// windows shut) and the short way, against deadlines that end the run
// inside a pass and frames later, each loop must leave the clocks, the
// beam, the counts, the epochs the spin detectors read and the RAM alike:
// HVBJOY's blank and automatic-read bits turning inside a window (the
// automatic read is on), the automatic read's results, a watched low-RAM
// flag, a bank $7E flag the quiescence check ends, and the button wait
// with HDMA running on some lines (windows run on past the HDMA points and
// line ends where nothing happens, and the refresh charges inside them).
TEST_F(RunCoreTest, PollingLoopsTakenPassesAtOnceLeaveTheMachineAsWholeStepsDo) {
  struct Case {
    const char* name;
    const char* code;
    bool taken;                    // passes are taken at once
    const char* table = nullptr;   // at $00:A000
  };
  const Case cases[] = {
      {"button wait", "loop: lda $4212\n bit #$01\n bne loop\n lda $4218\n bpl loop\n bra loop", true},
      // The same from the FastROM mirror with MEMSEL on: its code reads
      // take 6 master clocks.
      {"button wait in FastROM",
       " lda #$01\n sta $420D\n jml $808009\n"
       "loop: lda $4212\n bit #$01\n bne loop\n lda $4218\n bpl loop\n bra loop",
       true},
      {"blank edges",
       " ldx #$00\n"
       "w1: lda $4212\n and #$40\n beq w1\n"
       "w2: lda $4212\n and #$41\n bne w2\n"
       " inx\n stx $0300\n lda $4219\n sta $0301\n bra w1",
       true},
      // The same waits keeping the beam's H position at every exit: a pass
      // taken too many or too few moves one.
      {"blank edges, H at each exit",
       " ldx #$00\n"
       "w1: lda $4212\n and #$40\n beq w1\n"
       "w2: lda $4212\n and #$41\n bne w2\n"
       " lda $2137\n lda $213C\n sta $0310,x\n inx\n bra w1",
       true},
      {"vertical blank", "loop: bit $4212\n bpl loop\n inc $0302\nw: bit $4212\n bmi w\n bra loop", true},
      // Passes that count a flag down and leave the registers as they found
      // them: neither they nor the pass after the last of them is taken.
      {"button wait after a count's passes",
       " lda #$02\n sta $0210\n"
       "loop: lda $0210\n beq skip\n dec $0210\nskip: lda $4218\n bpl loop\n bra loop",
       true},
      {"low-RAM flag", "loop: lda $0210\n beq loop\n bra loop", true},
      // $0210 and $0250 share a slot of the value cache: every pass puts
      // each in the other's place, so every pass makes progress.
      {"low-RAM flags in one cache slot", "loop: lda $0210\n ora $0250\n beq loop\n bra loop", false},
      {"bank $7E flag", "loop: lda $7E0210\n beq loop\n bra loop", false},
      // HDMA on channel 0 from the middle of a frame: its lines' HDMA points
      // stop the windows, the lines before and after it do not.
      {"button wait under HDMA",
       " lda #$00\n sta $4300\n lda #$32\n sta $4301\n lda #$00\n sta $4302\n lda #$A0\n sta $4303\n"
       " lda #$00\n sta $4304\n lda #$01\n sta $420C\n"
       "loop: lda $4212\n bit #$01\n bne loop\n lda $4218\n bpl loop\n bra loop",
       true, ".byte $10, $E0, $20, $E1, $7F, $E2, $00"},
  };
  struct Result : MachineEnd {
    uint64_t bridge_steps, insns, interp_cycles, write_epoch, read_epoch, volatile_epoch, progress_epoch, estimate;
    std::vector<uint8_t> ram;
    bool operator==(const Result&) const = default;
  };
  auto run = [&](const Case& c, bool whole, uint64_t deadline_after, uint64_t refresh_phase) {
    if (c.table) boot_with({{0x008000, c.code}, {0x00A000, c.table}});
    else boot_with({{0x008000, c.code}});
    interp_bridge_set_native_handoff(0);
    g_ram[0x0210] = 0;
    s->flag_i = 1;
    cpu_mirrors_to_p(s);
    s->S = 0x1F00;
    cpu_write8(s, 0, 0x4200, 0x01);  // the automatic read on, no NMI
    g_bridge->apu_pending_master = 700;
    snes_refresh_state_set(refresh_phase, s->master_cycles);
    const uint64_t insns = interp816_insns_total(), interp_cycles = interp816_cycles_total();
    const uint64_t estimate = g_main_cpu_cycles_estimate;
    const uint64_t taken = interp_bridge_poll_passes_taken();
    Result o;
    static_cast<MachineEnd&>(o) = run_until_quiescent(s, whole, deadline_after);
    o.bridge_steps = g_bridge->interp_bridge_steps;
    o.insns = interp816_insns_total() - insns;
    o.interp_cycles = interp816_cycles_total() - interp_cycles;
    o.write_epoch = g_bridge->interp_bridge_write_epoch;
    o.read_epoch = g_bridge->interp_continuous_read_epoch;
    o.volatile_epoch = g_bridge_bus->interp_volatile_read_epoch;
    o.progress_epoch = g_bridge->interp_dynamic_progress_epoch;
    o.estimate = g_main_cpu_cycles_estimate - estimate;
    o.ram.assign(g_ram, g_ram + 0x400);
    if (c.table) {
      EXPECT_NE(g_snes->dma->channels[0].hdma_active, 0);
    }
    if (whole || !c.taken) {
      EXPECT_EQ(interp_bridge_poll_passes_taken(), taken);
    } else if (deadline_after > 5000) {
      EXPECT_GT(interp_bridge_poll_passes_taken(), taken);
    }
    return o;
  };
  auto compare = [&](const Case& c, uint64_t deadline_after, uint64_t refresh_phase) {
    const Result whole = run(c, true, deadline_after, refresh_phase);
    const Result quick = run(c, false, deadline_after, refresh_phase);
    if (c.taken) {
      EXPECT_GT(whole.bridge_steps, 100u);
    }
    EXPECT_EQ(whole.master, quick.master);
    EXPECT_EQ(whole.bridge_steps, quick.bridge_steps);
    EXPECT_EQ(whole.insns, quick.insns);
    EXPECT_EQ(whole.read_epoch, quick.read_epoch);
    EXPECT_EQ(whole.progress_epoch, quick.progress_epoch);
    EXPECT_EQ(whole.resume, quick.resume);
    EXPECT_TRUE(whole == quick);
  };
  for (const Case& c : cases) {
    for (uint64_t deadline_after : {5000ull, 37000ull, 400000ull, 800000ull}) {
      SCOPED_TRACE(deadline_after);
      SCOPED_TRACE(c.name);
      compare(c, deadline_after, 900);
    }
  }
  // Passes are taken across the refresh charge, and a pass that held its
  // pause is repeated without it: the charge falls at every point of the
  // passes and of the blank edges' waits.
  for (uint64_t refresh_phase = 0; refresh_phase < kRefreshLineClocks; refresh_phase += 97) {
    SCOPED_TRACE(refresh_phase);
    for (const Case& c : {cases[0], cases[3]}) {
      SCOPED_TRACE(c.name);
      compare(c, 120000, refresh_phase);
    }
  }
}

// The per-step rings (recent steps, branch edges) cost nothing unless asked
// for: off, a run notes only its entry; VELKOR_INTERP_RECENT keeps them.
TEST_F(RunCoreTest, PerStepRingsAreKeptOnlyWithTheirSwitch) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    boot_with({{0x008000, " ldx #$03\nloop: dex\n bne loop\n rts"}});
    if (on) setenv("VELKOR_INTERP_RECENT", "1", 1);
    interp_bridge_trace_reset();
    s->S = 0x1F00;
    push_return(0x00FF00, 2);
    EXPECT_EQ(interp_bridge_run(s, 0x008000), 1u);
    unsetenv("VELKOR_INTERP_RECENT");
    EXPECT_EQ(g_bridge->interp_bridge_steps, 8u);
    EXPECT_EQ(g_interp_trace->itrace_recent_n, on ? 8u : 0u);
    uint32_t branches = 0;
    for (uint64_t i = 0; i < interp_bridge_edge_total(); i++) {
      InterpEdge e;
      if (interp_bridge_edge_get(i, &e) && e.kind == kEdgeBranch) branches += e.count;
    }
    EXPECT_EQ(branches, on ? 2u : 0u);  // two taken BNEs back to the loop
  }
  interp_bridge_trace_reset();
}

}  // namespace

// ---------------------------------------------------------------- where a deadline stops

// Where the program says so, a deadline that falls inside a native block's
// stretch lets the interpreter run on to the next place it may stop: the
// frame ends where native code polls, whatever instruction the clock
// reached the deadline at.
TEST_F(RunCoreTest, ADeadlineStopsInterpretedCodeOnlyWhereTheProgramLetsIt) {
  boot_with({{0x008000, "loop: inc $10 \n inc $11 \n inc $12 \n inc $13 \n bra loop"}});
  s->S = 0x1F00;
  const uint64_t start = s->master_cycles;
  auto stop_after = [&](uint64_t clocks) {
    boot_with({{0x008000, "loop: inc $10 \n inc $11 \n inc $12 \n inc $13 \n bra loop"}});
    s->S = 0x1F00;
    s->master_cycles = start;
    interp_bridge_set_master_deadline(start + clocks);
    interp_bridge_run_until_quiescent(s, 0x008000);
    interp_bridge_set_master_deadline(0);
    return interp_bridge_lle_resume_pc() & 0xFFFF;
  };
  std::set<uint32_t> anywhere, at_the_head;
  for (uint64_t clocks = 2000; clocks < 2400; clocks += 14) anywhere.insert(stop_after(clocks));
  interp_bridge_set_deadline_stop([](uint32_t pc24) { return (pc24 & 0xFFFF) == 0x8000; });
  for (uint64_t clocks = 2000; clocks < 2400; clocks += 14) at_the_head.insert(stop_after(clocks));
  interp_bridge_set_deadline_stop(nullptr);
  EXPECT_GT(anywhere.size(), 1u) << "the deadlines fall at different instructions";
  EXPECT_EQ(at_the_head, std::set<uint32_t>{0x8000});
}
