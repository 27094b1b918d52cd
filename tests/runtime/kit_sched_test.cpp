// The deadline scheduler: when the deadline test fires, what a yield unwind
// arms and records, the resume ring, the return-site tests and the rollback
// block.
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/runtime/kit_fixture.h"

namespace {

// The tests write bridge fields by hand, call the interp_bridge functions on them and compare what
// comes back with what is left in the bridge. Their shared state is g_bridge, the CPU state s, the
// shadow stack of native frames and the resume ring. A deadline test that fires leaves a flag for
// the next yield unwind to consume; unwinds, address changes and rollback loads add ring records.
// Several tests look records up from number 0, so they need an empty ring at the start.
class SchedTest : public KitTest {};

TEST_F(SchedTest, DeadlineFiresOnlyInsideAnOwnedSchedulerRun) {
  struct Case {
    int sched, owner;
    uint64_t deadline, master;
    bool fires;
  };
  // The comparison is inclusive: with a deadline of 1000, a clock of 1000 fires and 999 does not.
  // A deadline of 0 means none is set, so even a clock of 5000 passes it by.
  const Case cases[] = {
      {1, 1, 1000, 1000, true},  {1, 1, 1000, 5000, true}, {1, 1, 1000, 999, false}, {1, 1, 0, 5000, false},
      {0, 1, 1000, 5000, false},  // a plain run (an interrupt handler): never
      {1, 0, 1000, 5000, false},  // no bounce owner
      {0, 0, 1000, 5000, false},  // no bridge run at all, however late
  };
  for (const Case& c : cases) {
    g_bridge->lle_sched_depth = c.sched;
    g_bridge->interp_bounce_owner_depth = c.owner;
    interp_bridge_set_master_deadline(c.deadline);
    s->master_cycles = c.master;
    // Cleared for each row, or a row that fired would leave its mark for the next one.
    g_bridge->lle_next_unwind_is_deadline = 0;
    EXPECT_EQ(interp_bridge_lle_master_deadline_reached(s), c.fires) << c.sched << c.owner << " " << c.master;
    // The test is more than a query: when it fires it also marks the next unwind as caused by the
    // deadline.
    EXPECT_EQ(g_bridge->lle_next_unwind_is_deadline, c.fires ? 1u : 0u);
  }
  EXPECT_FALSE(interp_bridge_lle_master_deadline_reached(nullptr));
}

TEST_F(SchedTest, DeadlineDiagnosticsReportWithinTheirLimits) {
  setenv("VELKOR_DEADLINE_DIAG", "1", 1);
  // The reset comes after the environment change, here and again after unsetenv, so the scheduler
  // state that follows goes with the variable's current setting.
  interp_bridge_sched_reset();
  interp_bridge_set_master_deadline(100);
  s->master_cycles = 200;
  ::testing::internal::CaptureStderr();
  // The clock is past the deadline, but both depths are still 0, so each poll is refused.
  for (int i = 0; i < 10; i++) EXPECT_FALSE(interp_bridge_lle_master_deadline_reached(s));
  g_bridge->lle_sched_depth = 1;
  g_bridge->interp_bounce_owner_depth = 1;
  for (int i = 0; i < 6; i++) EXPECT_TRUE(interp_bridge_lle_master_deadline_reached(s));
  const std::string err = ::testing::internal::GetCapturedStderr();
  unsetenv("VELKOR_DEADLINE_DIAG");
  interp_bridge_sched_reset();
  auto count = [&](const char* what) {
    int n = 0;
    for (size_t p = err.find(what); p != std::string::npos; p = err.find(what, p + 1)) n++;
    return n;
  };
  // Ten refused polls leave eight lines and six fired ones leave four, so each kind of report has
  // its own limit while the polls go on answering.
  EXPECT_EQ(count("[deadline_diag] past deadline but suppressed: sched_depth=0 bounce_owner_depth=0 master=200 "
                  "deadline=100\n"),
            8);
  EXPECT_EQ(count("[deadline_diag] FIRED master=200 deadline=100 sched=1 bounce=1 S=01FF"), 4);
}

TEST_F(SchedTest, YieldUnwindArmsAndRecords) {
  s->S = 0x01E0;
  RecompStackPush("r");
  cpu_tailcall_inherit_return_context(0x01F0, 2);
  g_bridge->interp_bounce_owner_depth = 2;
  // Stands in for a deadline test that has just fired.
  g_bridge->lle_next_unwind_is_deadline = 1;
  snes_frame_counter = 33;
  EXPECT_EQ(interp_bridge_lle_yield_unwind(s, 0x12809ABC), kRecompYieldUnwind);
  EXPECT_EQ(g_bridge->lle_unwind_active, 1u);
  // Only the low 24 bits of the address are kept: 0x12809ABC becomes 0x809ABC.
  EXPECT_EQ(g_bridge->lle_unwind_pc24, 0x809ABCu);
  EXPECT_EQ(g_bridge->lle_unwind_owner_depth, 2);
  EXPECT_EQ(g_bridge->lle_unwind_is_deadline, 1u);
  // The mark has moved to the active unwind and is used up, so a later unwind is not taken for a
  // deadline one.
  EXPECT_EQ(g_bridge->lle_next_unwind_is_deadline, 0u);
  EXPECT_EQ(g_bridge->tailcall_context_valid, 0);  // a pending tail-call context is dropped
  EXPECT_EQ(g_cpu_entry_s_valid[0], 0);
  ResumeRingEntry e;
  ASSERT_TRUE(interp_bridge_resume_get(0, &e));
  // No unwind was armed before this one, so there is no earlier address to record.
  EXPECT_EQ(e.previous, 0u);
  EXPECT_EQ(e.next, 0x809ABCu);
  EXPECT_EQ(e.frame, 33u);
  EXPECT_EQ(e.s, 0x01E0);
  EXPECT_STREQ(interp_bridge_resume_site_name(e.site), "yield_primitive");
  EXPECT_STREQ(interp_bridge_resume_kind_name(e.kind), "unwind_arm");

  // A second unwind while one is armed records the armed address as previous.
  interp_bridge_lle_yield_unwind(s, 0x008000);
  ASSERT_TRUE(interp_bridge_resume_get(1, &e));
  EXPECT_EQ(e.previous, 0x809ABCu);
  // No deadline test fired between the two unwinds, so the second is an ordinary yield.
  EXPECT_EQ(g_bridge->lle_unwind_is_deadline, 0u);
}

TEST_F(SchedTest, ResumeRingKeepsTheLast1024) {
  // The next address carries the record's own number, which shows later which record a slot holds.
  for (uint32_t i = 0; i < 1030; i++) resume_ring_note(kResumeExternal, kResumeSet, i, 0x10000 + i, 0);
  EXPECT_EQ(interp_bridge_resume_total(), 1030u);
  EXPECT_EQ(interp_bridge_resume_capacity(), 1024u);
  ResumeRingEntry e;
  // Records are looked up by running number, not by slot. After 1030 records in 1024 slots the
  // oldest one left is 1030 - 1024 = 6, and number 5 is gone.
  EXPECT_FALSE(interp_bridge_resume_get(5, &e));
  ASSERT_TRUE(interp_bridge_resume_get(6, &e));
  EXPECT_EQ(e.next, 0x10006u);
  EXPECT_EQ(&g_bridge->resume_ring[6], &g_bridge->resume_ring[6 % kResumeRingSize]);
  EXPECT_EQ(g_bridge->resume_ring[6].next, 0x10006u);
  ASSERT_TRUE(interp_bridge_resume_get(1029, &e));
  EXPECT_EQ(e.next, 0x10000u + 1029);
  // 1029 % 1024 = 5, so the newest record lies in the slot that first held record 5.
  EXPECT_EQ(g_bridge->resume_ring[1029 % 1024].next, 0x10000u + 1029);
  EXPECT_FALSE(interp_bridge_resume_get(1030, &e));
  EXPECT_FALSE(interp_bridge_resume_get(1029, nullptr));
  EXPECT_STREQ(interp_bridge_resume_site_name(16), "?");
  EXPECT_STREQ(interp_bridge_resume_kind_name(-1), "?");
  EXPECT_STREQ(interp_bridge_resume_site_name(kResumeDeadlineUnwind), "deadline_unwind");
}

TEST_F(SchedTest, FrameDriverInterface) {
  interp_bridge_set_lle_resume_pc(0x00ABCD);
  interp_bridge_set_lle_resume_pc(0xFF808000);
  EXPECT_EQ(interp_bridge_lle_resume_pc(), 0xFF808000u);  // stored as given
  ResumeRingEntry e;
  ASSERT_TRUE(interp_bridge_resume_get(1, &e));
  EXPECT_EQ(e.previous, 0x00ABCDu);
  // The ring keeps 24 bits of the address, unlike the getter above.
  EXPECT_EQ(e.next, 0x808000u);
  EXPECT_EQ(e.site, kResumeExternal);
  EXPECT_EQ(e.kind, kResumeSet);

  g_bridge->lle_wai_yield = 1;
  // Asking also clears the flag, so one yield is reported once.
  EXPECT_EQ(interp_bridge_lle_took_wai(), 1);
  EXPECT_EQ(interp_bridge_lle_took_wai(), 0);
  g_bridge->lle_quiescent_yield = 1;
  EXPECT_EQ(interp_bridge_lle_took_quiescent(), 1);
  EXPECT_EQ(interp_bridge_lle_took_quiescent(), 0);

  // Any nonzero switch value is stored as 1.
  EXPECT_EQ(interp_bridge_set_native_handoff(5), 1);
  g_bridge->lle_sched_depth = 1;
  // A poll yields only inside a scheduler run with native handoff off; each condition is broken in
  // turn here.
  EXPECT_FALSE(interp_bridge_poll_yields_to_lle());
  EXPECT_TRUE(interp_bridge_in_lle_scheduler());
  EXPECT_EQ(interp_bridge_set_native_handoff(0), 0);
  EXPECT_TRUE(interp_bridge_poll_yields_to_lle());
  g_bridge->lle_sched_depth = 0;
  EXPECT_FALSE(interp_bridge_poll_yields_to_lle());

  // The policy is reduced to its sign: 7 gives 1 and -3 gives -1.
  EXPECT_EQ(interp_bridge_set_scheduler_aot_policy(7), 1);
  EXPECT_EQ(interp_bridge_set_scheduler_aot_policy(-3), -1);
  EXPECT_EQ(interp_bridge_set_scheduler_aot_policy(0), 0);
  g_bridge->interp_bridge_depth = 3;
  EXPECT_EQ(interp_bridge_depth(), 3);
}

TEST_F(SchedTest, ReturnSiteTests) {
  // Frames: base at index 1.
  const uint16_t entry[] = {0x01F0, 0x01E0, 0x01E0, 0x01E0};
  // Each push records the current S as that frame's entry S.
  for (uint16_t es : entry) {
    s->S = es;
    RecompStackPush("f");
  }
  EXPECT_FALSE(interp_bridge_has_direct_paired_bounce());  // no owner
  g_bridge->interp_bounce_owner_depth = 1;
  g_bridge->interp_bounce_recomp_base = -1;
  // With a base of -1 the frames' differing entry S values do not matter.
  EXPECT_TRUE(interp_bridge_has_direct_paired_bounce());
  g_bridge->interp_bounce_recomp_base = 1;
  EXPECT_TRUE(interp_bridge_has_direct_paired_bounce());  // all above share the base's entry S
  // Frame 3 now differs from the base frame's 0x01E0, which breaks the pairing.
  g_cpu_entry_s[3] = 0x01DE;
  EXPECT_FALSE(interp_bridge_has_direct_paired_bounce());
  g_bridge->interp_bounce_recomp_base = 3;
  EXPECT_TRUE(interp_bridge_has_direct_paired_bounce());  // nothing above

  g_bridge->interp_bounce_recomp_base = 1;
  g_bridge->interp_owner_exit_valid = 1;
  g_bridge->interp_owner_exit_s = 0x01F2;
  g_bridge->interp_owner_is_scheduler = 0;
  // The first value must lie above the base frame's entry S, 0x01E0, and the second must not
  // exceed the exit S, 0x01F2.
  EXPECT_TRUE(interp_bridge_return_targets_owner(0x01E2, 0x01F2));   // above the base, at the exit S
  EXPECT_FALSE(interp_bridge_return_targets_owner(0x01E2, 0x01F4));  // past the exit S
  EXPECT_FALSE(interp_bridge_return_targets_owner(0x01E0, 0x01E2));  // not above the base frame
  g_bridge->interp_owner_is_scheduler = 1;
  // A scheduler owner has no upper limit at the exit S.
  EXPECT_TRUE(interp_bridge_return_targets_owner(0x01E2, 0x01F4));
  g_bridge->interp_owner_exit_valid = 0;
  EXPECT_FALSE(interp_bridge_return_targets_owner(0x01E2, 0x01F2));
  g_bridge->interp_owner_exit_valid = 1;
  // Four frames were pushed, so the highest index is 3.
  g_bridge->interp_bounce_recomp_base = 4;  // base frame not on the stack
  EXPECT_FALSE(interp_bridge_return_targets_owner(0x01E2, 0x01F2));
}

TEST_F(SchedTest, RollbackBlockRoundTrips) {
  g_bridge->apu_pending_master = 0x1122334455667788ull;
  g_bridge->interp_bridge_write_epoch = 11;
  g_bridge->interp_continuous_read_epoch = 12;
  g_bridge->interp_dynamic_progress_epoch = 13;
  g_bridge->interp_bus_master = 14;
  g_bridge->interp_bus_cycles = 15;
  g_bridge->interp_bus_timing_active = 1;
  g_bridge->lle_resume_pc24 = 0x00808000;
  g_bridge->lle_wai_yield = 1;
  g_bridge->lle_master_deadline = 357368;
  // Entry 63 is the last: 72 + 8 * 64 = 584, the size of the block.
  g_bridge->bridge_dynamic_values[63] = BridgeDynamicValue{0x004212, 0x81, 1, {0, 0}};
  EXPECT_EQ(interp_bridge_rb_state_size(), 584u);
  // The filler is nonzero, so a padding byte that the save skipped would show.
  std::vector<uint8_t> block(584, 0xCC);
  interp_bridge_rb_state_save(block.data());
  EXPECT_EQ(block[0], 'S');
  EXPECT_EQ(block[3], 'I');
  EXPECT_EQ(block[4], 0);
  EXPECT_EQ(block[72 + 8 * 63 + 4], 0x81);
  EXPECT_EQ(block[72 + 8 * 63 + 6], 0);  // padding zeroed

  // A load with the same resume address writes no ring record.
  interp_bridge_rb_state_load(block.data());
  EXPECT_EQ(interp_bridge_resume_total(), 0u);

  interp_bridge_sched_reset();
  g_bridge->apu_pending_master = 0;
  g_bridge->bridge_dynamic_values[63] = BridgeDynamicValue{};
  // Differs from the saved address, so this load has a change to record.
  g_bridge->lle_resume_pc24 = 0x00C000;
  interp_bridge_rb_state_load(block.data());
  EXPECT_EQ(g_bridge->apu_pending_master, 0x1122334455667788ull);
  EXPECT_EQ(g_bridge->interp_bus_cycles, 15u);
  EXPECT_EQ(g_bridge->lle_resume_pc24, 0x00808000u);
  EXPECT_EQ(g_bridge->lle_wai_yield, 1u);
  EXPECT_EQ(g_bridge->lle_master_deadline, 357368u);
  EXPECT_EQ(g_bridge->bridge_dynamic_values[63].address, 0x004212u);
  EXPECT_EQ(g_bridge->bridge_dynamic_values[63].valid, 1);
  ResumeRingEntry e;
  ASSERT_TRUE(interp_bridge_resume_get(0, &e));
  EXPECT_EQ(e.previous, 0x00C000u);
  EXPECT_EQ(e.next, 0x808000u);
  EXPECT_EQ(e.site, kResumeRollback);
  EXPECT_EQ(e.kind, kResumeRestore);

  // A block with another magic, or none, changes nothing.
  block[0] = 'X';
  // A marker unlike the saved address, so a load that was wrongly accepted would show.
  g_bridge->lle_resume_pc24 = 1;
  interp_bridge_rb_state_load(block.data());
  interp_bridge_rb_state_load(nullptr);
  interp_bridge_rb_state_save(nullptr);
  EXPECT_EQ(g_bridge->lle_resume_pc24, 1u);
}

}  // namespace
