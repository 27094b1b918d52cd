// The bridge's exclusion lists, pre-opcode hooks, edge ring, recent steps,
// dumps and trace switches.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/interp816.h"
#include "runtime/opcode_table.h"
#include "tests/runtime/bridge_fixture.h"

namespace {

// Everything a dump printed to a stream.
template <typename F>
std::string dump_text(F&& dump) {
  // tmpfile() opens for both writing and reading and its file goes away at fclose, so a dump needs
  // no name and no clean-up.
  FILE* f = std::tmpfile();
  dump(f);
  std::fflush(f);
  // A stream that was written must be flushed or repositioned before it is read; without the
  // rewind the loop below would also start at the end and return an empty text.
  std::rewind(f);
  std::string text;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  return text;
}

// Counts line ends, so a last line without its newline would not be counted; the dump tests rely
// on this to check that each record closes its line.
int count_lines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

// Owns at most one temporary target file and the two environment switches that name excluded
// targets. TearDown takes all of it back, so the list of one test cannot reach the next.
class TraceTest : public MachineTest {
 protected:
  // The variables are unset before the base class runs, because its reset_runtime() resets the
  // exclusions and the bridge takes the environment anew after such a reset. In the other order an
  // old target could be picked up again.
  void TearDown() override {
    unsetenv("VELKOR_LLE_INTERP_TARGET");
    unsetenv("VELKOR_LLE_INTERP_TARGET_FILE");
    if (!path_.empty()) std::remove(path_.c_str());
    MachineTest::TearDown();
  }
  // A target file with the given text, named in the environment.
  void target_file(const std::string& text) {
    if (!path_.empty()) std::remove(path_.c_str());  // a test may write a second list
    // mkstemp writes the chosen name over the six X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/bridge_targets_XXXXXX";
    const int fd = mkstemp(name);
    // A fatal assertion returns from this helper only; the calling test would go on without the
    // new list.
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = name;
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the reset below.
    std::ofstream(path_) << text;
    setenv("VELKOR_LLE_INTERP_TARGET_FILE", path_.c_str(), 1);
    // The bridge keeps what it has read; without this reset a new file name would have no effect.
    interp_bridge_exclusions_reset();
  }
  std::string path_;
};

// ---------------------------------------------------------------- exclusions

TEST_F(TraceTest, TargetFileIsSortedAndComparedExactly) {
  // Five lines give four addresses: "zz" is no hex number, and 1ff8000 loses its bit 24 and
  // becomes $FF8000.
  target_file("8000\nzz\n7e1234\n  c0ffee\n1ff8000\n");
  EXPECT_TRUE(rtl_aot_node_denied(0x008000));
  EXPECT_TRUE(rtl_aot_node_denied(0x7E1234));
  EXPECT_TRUE(rtl_aot_node_denied(0xC0FFEE));  // leading blanks are fine
  EXPECT_TRUE(rtl_aot_node_denied(0xFF8000));  // masked to 24 bits
  EXPECT_FALSE(rtl_aot_node_denied(0x808000));
  EXPECT_FALSE(rtl_aot_node_denied(0x000000));  // "zz" was skipped, not read as 0
  EXPECT_TRUE(lle_bounce_target_excluded(0x008000));
  EXPECT_FALSE(lle_bounce_target_excluded(0x808000));  // exact comparison
  EXPECT_TRUE(lle_bounce_target_excluded(0x7E1234));
}

// The single target ignores bit 23, unlike the file list: $008000 and $808000 differ in that bit
// alone and both match, while $018000 differs in bit 16 and does not.
TEST_F(TraceTest, SingleTargetCoversBothMirrors) {
  setenv("VELKOR_LLE_INTERP_TARGET", "8000", 1);
  interp_bridge_exclusions_reset();
  EXPECT_TRUE(lle_bounce_target_excluded(0x008000));
  EXPECT_TRUE(lle_bounce_target_excluded(0x808000));
  EXPECT_FALSE(lle_bounce_target_excluded(0x018000));
  EXPECT_FALSE(rtl_aot_node_denied(0x008000));  // the file list only

  // The switch is read once.
  setenv("VELKOR_LLE_INTERP_TARGET", "9000", 1);
  // There is no reset after the second setenv, so the answers still come from the first value,
  // 8000.
  EXPECT_TRUE(lle_bounce_target_excluded(0x808000));
  EXPECT_FALSE(lle_bounce_target_excluded(0x009000));
}

TEST_F(TraceTest, ListLoadingCopesWithGrowthAndMissingFiles) {
  std::string text;
  // The first entry is 0x800000, written as the decimal text "8388608". Read as hex that is
  // $8388608, and the mask to 24 bits leaves $388608.
  for (int i = 0; i < 1000; i++) text += std::to_string(0x800000 + i * 3) + "\n";  // decimal digits read as hex
  target_file(text);
  for (int i = 0; i < 1000; i++) {
    // Takes the same way as the loader, from decimal text through base 16 to the 24-bit mask, so
    // the expected address is the one that was stored.
    const uint32_t v = uint32_t(std::stoul(std::to_string(0x800000 + i * 3), nullptr, 16)) & 0xFFFFFF;
    ASSERT_TRUE(rtl_aot_node_denied(v)) << i;
  }
  // Only the variable changes here; path_ still names the temporary file, so TearDown removes that
  // one. A file that cannot be opened gives an empty list, and so does an empty name.
  setenv("VELKOR_LLE_INTERP_TARGET_FILE", "/nonexistent/targets.txt", 1);
  interp_bridge_exclusions_reset();
  EXPECT_FALSE(lle_bounce_target_excluded(0x008000));
  setenv("VELKOR_LLE_INTERP_TARGET_FILE", "", 1);
  interp_bridge_exclusions_reset();
  EXPECT_FALSE(rtl_aot_node_denied(0x008000));
  // Text without a number must add nothing. If a failed conversion were stored as its result 0,
  // address 0 would be denied.
  target_file("no digits here\n\n");
  EXPECT_FALSE(rtl_aot_node_denied(0));
}

TEST_F(TraceTest, SetExclusionsKeepsSixteen) {
  std::vector<uint32_t> list;
  // Entry 15 is $FF008F00, kept as $008F00; entry 16 would be $009000 and is past the limit of
  // sixteen. Twenty entries therefore show both sides of the limit.
  for (uint32_t i = 0; i < 20; i++) list.push_back(0xFF008000 + i * 0x100);  // high bits are dropped
  interp_bridge_set_lle_bounce_exclusions(list.data(), int(list.size()));
  EXPECT_TRUE(lle_bounce_target_excluded(0x008000));
  EXPECT_TRUE(lle_bounce_target_excluded(0x808F00));  // the 16th, in the other mirror
  EXPECT_FALSE(lle_bounce_target_excluded(0x009000));  // the 17th
  // A null list clears the exclusions whatever the count says; the 5 must not make the bridge read
  // through the pointer.
  interp_bridge_set_lle_bounce_exclusions(nullptr, 5);
  EXPECT_FALSE(lle_bounce_target_excluded(0x008000));
}

// ---------------------------------------------------------------- pre-opcode hooks

int g_hook_calls;
uint32_t g_hook_pc;
// Leaves three traces: the number of calls, the address it was given, and a changed A that shows
// whether register changes get back to the run.
void hook_a(CpuState* cpu, uint32_t pc24) {
  g_hook_calls++;
  g_hook_pc = pc24;
  cpu->A = uint16_t(cpu->A + 1);
}
// Counts in hundreds, so that a sum tells which hooks ran: 101 is one call of each, 2 would be
// hook_a twice.
void hook_b(CpuState*, uint32_t) { g_hook_calls += 100; }
// The top byte $FF is there to be dropped; the run should see $9ABCDE.
void hook_redirect(CpuState*, uint32_t) { interp_bridge_pre_opcode_redirect(0xFF9ABCDE); }

TEST_F(TraceTest, HookTableAddsOncePerPairAndRefusesThe193rd) {
  EXPECT_FALSE(interp_bridge_add_pre_opcode_hook(0x8000, nullptr));
  EXPECT_TRUE(interp_bridge_add_pre_opcode_hook(0x808000, hook_a));
  EXPECT_TRUE(interp_bridge_add_pre_opcode_hook(0x008000, hook_a));  // the same 23-bit address
  EXPECT_EQ(g_interp_trace->pre_opcode_hook_count, 1);
  // One entry exists already, so i = 1 to 191 fills the table to exactly 192, at $9001 to $90BF.
  for (uint32_t i = 1; i < kPreOpcodeHookMax; i++) ASSERT_TRUE(interp_bridge_add_pre_opcode_hook(0x9000 + i, hook_a));
  EXPECT_EQ(g_interp_trace->pre_opcode_hook_count, 192);
  EXPECT_FALSE(interp_bridge_add_pre_opcode_hook(0xA000, hook_a));
  // An existing pair is looked for before the table is checked for room, so adding it again
  // succeeds even when nothing more fits.
  EXPECT_TRUE(interp_bridge_add_pre_opcode_hook(0x9001, hook_a));  // already there

  // Set on a full table: replacing works, appending is dropped with one message.
  interp_bridge_set_pre_opcode_hook(0x9001, hook_b);
  ::testing::internal::CaptureStderr();
  // $A000 and $A001 are both new and both dropped, but only the first is reported; the comparison
  // below would fail on a second line.
  interp_bridge_set_pre_opcode_hook(0x00A000, hook_b);
  interp_bridge_set_pre_opcode_hook(0x00A001, hook_b);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[interp_bridge] pre-opcode hook table full (192); pc=$00A000 ignored\n");
  // A null hook empties the whole table, not just the entry for the address given, and also
  // switches off the interpreter's opcode hook, so that a run without hooks does not call into the
  // bridge.
  interp_bridge_set_pre_opcode_hook(0, nullptr);
  EXPECT_EQ(g_interp_trace->pre_opcode_hook_count, 0);
  EXPECT_EQ(interp816_opcode_hook(), 0);
}

TEST_F(TraceTest, HooksRunAroundTheRunsRegistersAndMayRedirect) {
  // Set replaces what stands at an address, while add appends. After these three calls the address
  // has hook_b first and hook_a second.
  interp_bridge_set_pre_opcode_hook(0x808000, hook_a);
  interp_bridge_set_pre_opcode_hook(0x808000, hook_b);  // replaces hook_a
  interp_bridge_add_pre_opcode_hook(0x808000, hook_a);
  Interp816State st;
  interp_bridge_build_state(&st, s, 0x008000);
  st.a = 0x0041;
  g_hook_calls = 0;
  uint32_t redirect = 0;
  // The hooks were registered at $808000 and run at $008000, since bit 23 is ignored in the match.
  // The hook is given the address of the run, not the registered one.
  EXPECT_FALSE(interp_bridge_run_pre_opcode_hooks(&st, s, 0x008000, &redirect));
  EXPECT_EQ(g_hook_calls, 101);  // both, in table order
  EXPECT_EQ(g_hook_pc, 0x008000u);
  // The hook changes the CpuState, not st. $0042 appears here only if the run's registers are
  // stored to the CPU before the hooks and loaded back after them.
  EXPECT_EQ(st.a, 0x0042);  // the hook's change is loaded back
  EXPECT_FALSE(interp_bridge_run_pre_opcode_hooks(&st, s, 0x009000, &redirect));
  EXPECT_EQ(g_hook_calls, 101);

  interp_bridge_add_pre_opcode_hook(0x9000, hook_redirect);
  interp_bridge_add_pre_opcode_hook(0x9000, hook_a);  // not reached after a redirect
  // True tells the caller to go on at the redirect address instead of the current opcode. The call
  // count stays at 101, because hook_a stands behind hook_redirect and the walk ends there.
  EXPECT_TRUE(interp_bridge_run_pre_opcode_hooks(&st, s, 0x809000, &redirect));
  EXPECT_EQ(redirect, 0x9ABCDEu);
  EXPECT_EQ(g_hook_calls, 101);
}

// ---------------------------------------------------------------- edge ring

TEST_F(TraceTest, RepeatedTransfersMergeWithinTheNewestEight) {
  snes_frame_counter = 3;
  // The target has bit 24 set and the next note has not. They merge only because the address is
  // masked before it is compared.
  interp_edge_note(0x808010, 0x1808020, kEdgeBranch, 0xD0, 0x1FF0);
  snes_frame_counter = 4;
  interp_edge_note(0x808010, 0x808020, kEdgeBranch, 0xD0, 0x1FEE);
  ASSERT_EQ(interp_bridge_edge_total(), 1u);
  InterpEdge e;
  ASSERT_TRUE(interp_bridge_edge_get(0, &e));
  EXPECT_EQ(e.to, 0x808020u);  // masked to 24 bits
  EXPECT_EQ(e.count, 2u);
  EXPECT_EQ(e.first_frame, 3u);
  EXPECT_EQ(e.last_frame, 4u);
  EXPECT_EQ(e.s, 0x1FF0);  // the first record's S

  // A different kind is a different transfer.
  interp_edge_note(0x808010, 0x808020, kEdgeJump, 0x4C, 0);
  EXPECT_EQ(interp_bridge_edge_total(), 2u);
  // Seven more: the first record is still among the newest eight.
  for (uint32_t i = 0; i < 6; i++) interp_edge_note(i, 0x900000 + i, kEdgeCall, 0x20, 0);
  // The jump and the six calls make seven records after the branch, so the branch at index 0 is
  // the oldest of the newest eight. It merges in place: the count goes to 3 and the total stays 8.
  interp_edge_note(0x808010, 0x808020, kEdgeBranch, 0xD0, 0);
  EXPECT_EQ(interp_bridge_edge_total(), 8u);
  ASSERT_TRUE(interp_bridge_edge_get(0, &e));
  EXPECT_EQ(e.count, 3u);
  // A ninth different transfer in between makes it new.
  for (uint32_t i = 0; i < 8; i++) interp_edge_note(i, 0xA00000 + i, kEdgeCall, 0x20, 0);
  // The eight calls took indexes 8 to 15 and fill the whole window. The branch at index 0 is out
  // of reach, so this note opens record 16 with a count of 1.
  interp_edge_note(0x808010, 0x808020, kEdgeBranch, 0xD0, 0);
  EXPECT_EQ(interp_bridge_edge_total(), 17u);
  ASSERT_TRUE(interp_bridge_edge_get(16, &e));
  EXPECT_EQ(e.count, 1u);
}

// A caller that keeps its edge's index (the interrupt hand-off's entry edge)
// leaves the ring as the plain note would: the same scripts of notes, one
// made each way, leave the same records.
TEST_F(TraceTest, ANoteAtAKeptIndexLeavesTheRecordsThePlainNoteLeaves) {
  // Else: that many other transfers.
  enum Op : int { kReset = -1, kKept = -2, kPlain = -3, kOtherKind = -4, kOtherFrom = -5, kOtherTo = -6 };
  // A script of notes: a negative op is one of the actions above, a positive one is that many
  // filler transfers.
  struct Case {
    const char* name;
    std::vector<int> ops;
  };
  // The third script, traced: the edge is record 0, the eight others are 1 to 8, so the next note
  // opens record 9 in frame 3. After three more others, the last note merges into record 9, with
  // count 2 and last frame 5.
  const Case cases[] = {
      {"repeats one after another", {kKept, kKept, kKept}},
      {"seven others between: still among the newest eight", {kKept, 7, kKept, 7, kKept}},
      {"eight others between: a new record", {kKept, 8, kKept, 3, kKept}},
      {"the edge noted the plain way between", {kKept, 2, kPlain, 3, kKept, 9, kPlain, kKept}},
      {"a reset: the kept index past the ring's end", {2, kKept, kReset, kKept, kKept}},
      {"a reset, then another edge where the kept index points", {3, kKept, kReset, 5, kKept, kKept}},
      {"nothing kept yet, another edge at index 0", {1, kKept, 1, kKept}},
      {"a reset, then the same transfer of another kind there", {kKept, kReset, kOtherKind, kKept, kKept}},
      {"a reset, then the same target from elsewhere there", {1, kKept, kReset, 1, kOtherFrom, kKept}},
      {"a reset, then another target from the same place there", {kKept, kReset, kOtherTo, kKept}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<InterpEdge> rings[2];
    // The plain way runs first and leaves 0 here; the value checked below is that of the second
    // way.
    uint64_t kept_at = 0;
    for (int way = 0; way < 2; way++) {
      interp_bridge_trace_reset();
      snes_frame_counter = 0;
      // Numbers the filler transfers through the whole script, also across a reset, so that no two
      // of them are equal and merge.
      uint32_t other = 0;
      // Starts at 0 before anything is kept, so it may point at a foreign record. The kept note
      // must therefore compare the record it finds there and not rely on the index.
      uint64_t at = 0;
      for (int op : c.ops) {
        // Each op has a frame of its own, so first_frame and last_frame show which notes were
        // merged into a record.
        snes_frame_counter++;
        // The ring is emptied but the kept index is not, which leaves it stale: past the end, or
        // later on another edge's record.
        if (op == kReset) interp_bridge_trace_reset();
        else if (op == kPlain || (op == kKept && way == 0)) interp_edge_note(0, 0x80F60C, kEdgeEntry, 0, 0x1FF0);
        else if (op == kKept) interp_edge_note_kept(&at, 0, 0x80F60C, kEdgeEntry, 0, 0x1FF0);
        else if (op == kOtherKind) interp_edge_note(0, 0x80F60C, kEdgeCall, 0x20, 0x1FF0);
        else if (op == kOtherFrom) interp_edge_note(0x808000, 0x80F60C, kEdgeEntry, 0, 0x1FF0);
        else if (op == kOtherTo) interp_edge_note(0, 0x80F700, kEdgeEntry, 0, 0x1FF0);
        else
          for (int i = 0; i < op; i++, other++)
            interp_edge_note(0x808000 + other, 0x809000 + other, kEdgeCall, 0x20, 0x1FF0);
      }
      for (uint64_t i = 0; i < interp_bridge_edge_total(); i++) {
        InterpEdge e;
        ASSERT_TRUE(interp_bridge_edge_get(i, &e));
        rings[way].push_back(e);
      }
      kept_at = at;
    }
    // The sizes must agree before the loop indexes both lists with one counter.
    ASSERT_EQ(rings[0].size(), rings[1].size());
    for (size_t i = 0; i < rings[0].size(); i++) {
      const InterpEdge &a = rings[0][i], &b = rings[1][i];
      EXPECT_TRUE(a.from == b.from && a.to == b.to && a.kind == b.kind && a.count == b.count &&
                  a.first_frame == b.first_frame && a.last_frame == b.last_frame && a.s == b.s)
          << "record " << i;
    }
    // The index kept is the newest record of the edge.
    ASSERT_LT(kept_at, rings[1].size());
    const auto entry_edge = [](const InterpEdge& e) { return e.from == 0 && e.to == 0x80F60C && e.kind == kEdgeEntry; };
    EXPECT_TRUE(entry_edge(rings[1][kept_at]));
    // If a later record of the same edge existed, the next kept note would count on an old record
    // where the plain note takes the newest.
    for (size_t i = kept_at + 1; i < rings[1].size(); i++) EXPECT_FALSE(entry_edge(rings[1][i])) << i;
  }
}

TEST_F(TraceTest, EdgeRecordsAreReadableWhileKept) {
  // Each transfer differs from the others, so nothing merges: 16394 notes go into 16384 places and
  // overwrite records 0 to 9. Indexes keep counting from the first note, which leaves 10 to 16393
  // readable.
  for (uint32_t i = 0; i < kInterpEdgeCapacity + 10; i++) interp_edge_note(i, i, kEdgeJump, 0x4C, 0);
  InterpEdge e;
  EXPECT_FALSE(interp_bridge_edge_get(9, &e));  // overwritten
  ASSERT_TRUE(interp_bridge_edge_get(10, &e));
  EXPECT_EQ(e.from, 10u);
  EXPECT_TRUE(interp_bridge_edge_get(kInterpEdgeCapacity + 9, &e));
  EXPECT_FALSE(interp_bridge_edge_get(kInterpEdgeCapacity + 10, &e));  // not written yet
  // Index 10 is still kept, so it is the null output alone that makes this fail.
  EXPECT_FALSE(interp_bridge_edge_get(10, nullptr));
  EXPECT_EQ(interp_bridge_edge_capacity(), 16384u);

  // The position in the table is the kind's number. 0, 9 and -1 lie outside the named kinds and
  // must give "?", not a read beyond the names.
  const char* names[] = {"?", "branch", "jump", "call", "return", "vector", "external", "aot_call", "entry", "?"};
  for (int k = 0; k <= 9; k++) EXPECT_STREQ(interp_bridge_edge_kind_name(k), names[k]) << k;
  EXPECT_STREQ(interp_bridge_edge_kind_name(-1), "?");
}

TEST_F(TraceTest, TransferKindsAndFallThroughAddresses) {
  const struct {
    uint8_t op, kind;
  } kinds[] = {{0x10, kEdgeBranch}, {0x82, kEdgeBranch}, {0xF0, kEdgeBranch}, {0x4C, kEdgeJump}, {0xDC, kEdgeJump},
               {0x22, kEdgeCall},   {0xFC, kEdgeCall},   {0x40, kEdgeReturn}, {0x6B, kEdgeReturn}, {0x00, kEdgeVector},
               {0x02, kEdgeVector}, {0xEA, kEdgeExternal}, {0x54, kEdgeExternal}};
  for (const auto& k : kinds) EXPECT_EQ(interp_edge_kind_for_opcode(k.op), k.kind) << std::hex << int(k.op);

  // Lengths with 8-bit immediates; BRK, COP and WDM take two bytes; one more
  // for an accumulator immediate (low five bits $09) at m = 0 and for
  // LDY/LDX/CPY/CPX # at x = 0.
  const struct {
    uint8_t op, len;
  } lengths[] = {{0x00, 2}, {0x02, 2}, {0x42, 2}, {0xEA, 1}, {0x20, 3}, {0x22, 4}, {0x5C, 4}, {0xA9, 2}, {0xC2, 2},
                 {0xF4, 3}, {0x82, 3}, {0x54, 3}, {0x6B, 1}, {0xDC, 3}, {0xFC, 3}, {0xA5, 2}, {0xBF, 4}};
  for (const auto& l : lengths)
    EXPECT_EQ(interp_fallthrough_pc(0x808000, l.op, 1, 1), 0x808000u + l.len) << std::hex << int(l.op);
  // Tries all 256 opcodes with one width flag cleared at a time; the bool adds 0 or 1 byte. $A9,
  // for example, takes 2 bytes at m = 1 and 3 at m = 0, while x leaves it alone.
  for (int op = 0; op < 256; op++) {
    const uint32_t base = interp_fallthrough_pc(0x808000, uint8_t(op), 1, 1);
    const bool acc_imm = (op & 0x1F) == 0x09;
    const bool idx_imm = op == 0xA0 || op == 0xA2 || op == 0xC0 || op == 0xE0;
    EXPECT_EQ(interp_fallthrough_pc(0x808000, uint8_t(op), 0, 1), base + acc_imm) << std::hex << op;
    EXPECT_EQ(interp_fallthrough_pc(0x808000, uint8_t(op), 1, 0), base + idx_imm) << std::hex << op;
  }
  // The program counter is 16 bits wide and does not carry into the bank, so the byte after
  // $80FFFF is $800000 and not $810000.
  EXPECT_EQ(interp_fallthrough_pc(0x80FFFF, 0xEA, 1, 1), 0x800000u);  // within the bank
}

// ---------------------------------------------------------------- dumps

TEST_F(TraceTest, RecentStepsDumpTheNewestOldestFirst) {
  // Address, opcode, S and frame all follow from i, so each dumped line can be worked out from its
  // step number.
  for (uint32_t i = 0; i < 10000; i++) {
    snes_frame_counter = i / 100;
    interp_itrace_note(0x800000 + i, uint8_t(i), uint16_t(0x1F00 + (i & 0xFF)));
  }
  // A count of 0 asks for all that is kept: 8192 of the 10000 steps, plus the header line.
  const std::string all = dump_text([](FILE* f) { interp_bridge_dump_recent_steps(0, f); });
  EXPECT_EQ(count_lines(all), 1 + 8192);
  EXPECT_EQ(all.substr(0, all.find('\n') + 1), "[interp_recent] last 8192 interp steps (of 10000 total):\n");
  // The oldest kept is step 1808: frame 18, address $800710, op $10, S $1F10.
  EXPECT_NE(all.find("\n  f18     $800710 op=10 sp=1F10\n"), std::string::npos);
  // Step 1807 is the newest one overwritten, as 10000 - 8192 = 1808 is the first still kept.
  EXPECT_EQ(all.find("$80070F"), std::string::npos);

  const std::string five = dump_text([](FILE* f) { interp_bridge_dump_recent_steps(5, f); });
  EXPECT_EQ(five,
            "[interp_recent] last 5 interp steps (of 10000 total):\n"
            "  f99     $80270B op=0B sp=1F0B\n"
            "  f99     $80270C op=0C sp=1F0C\n"
            "  f99     $80270D op=0D sp=1F0D\n"
            "  f99     $80270E op=0E sp=1F0E\n"
            "  f99     $80270F op=0F sp=1F0F\n");

  // A null stream is standard error.
  ::testing::internal::CaptureStderr();
  interp_bridge_dump_recent_steps(1, nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[interp_recent] last 1 interp steps (of 10000 total):\n  f99     $80270F op=0F sp=1F0F\n");
}

TEST_F(TraceTest, EdgeAndResumeDumps) {
  snes_frame_counter = 12;
  interp_edge_note(0x808010, 0x808020, kEdgeBranch, 0xD0, 0x1FF0);
  snes_frame_counter = 15;
  interp_edge_note(0x808010, 0x808020, kEdgeBranch, 0xD0, 0x1FF0);
  // Kind 99 has no name and is still recorded; the dump prints "?" for it.
  interp_edge_note(0, 0x80A000, 99, 0, 0x01FF);
  EXPECT_EQ(dump_text([](FILE* f) { interp_bridge_dump_recent_edges(0, f); }),
            "[interp_edges] last 2 control transfers (of 2 recorded):\n"
            "  f12    ..15     branch   $808010 -> $808020 op=D0 sp=1FF0 x2\n"
            "  f15    ..15     ?        $000000 -> $80A000 op=00 sp=01FF x1\n");

  interp_bridge_sched_reset();
  snes_frame_counter = 7;
  // The two depths are not arguments of the note: they are taken from the bridge and show up in
  // the dump as depth=1 sched=1.
  g_bridge->interp_bridge_depth = 1;
  g_bridge->lle_sched_depth = 1;
  resume_ring_note(kResumeDeadlineUnwind, kResumeSet, 0x808000, 0x80C123, 0x1FE0);
  EXPECT_EQ(dump_text([](FILE* f) { interp_bridge_dump_resume_ring(0, f); }),
            "[interp_resume] last 1 resume-PC writes (of 1 total):\n"
            "  f7      deadline_unwind set            $808000 -> $80C123 sp=1FE0 depth=1 sched=1\n");
}

TEST_F(TraceTest, RecentDumpCombinesTheThreeAndIsTheWriteLogsHook) {
  EXPECT_EQ(g_bridge->interp_recent_dump_hook, interp_bridge_dump_recent);
  for (uint32_t i = 0; i < 300; i++) interp_itrace_note(i, 0xEA, 0);
  for (uint32_t i = 0; i < 300; i++) interp_edge_note(i, i + 1, kEdgeJump, 0x4C, 0);
  for (uint32_t i = 0; i < 100; i++) resume_ring_note(kResumeQuiescent, kResumeSet, i, i + 1, 0);
  // A request for 100 gives 100 steps, a quarter as many edges and 64 resume writes. The request
  // for 3 below still gets 3 edges, so small counts are not divided down to nothing.
  const std::string text = dump_text([](FILE* f) { interp_bridge_dump_recent(100, f); });
  EXPECT_NE(text.find("[interp_recent] last 100 interp steps (of 300 total):\n"), std::string::npos);
  EXPECT_NE(text.find("[interp_edges] last 25 control transfers (of 300 recorded):\n"), std::string::npos);
  EXPECT_NE(text.find("[interp_resume] last 64 resume-PC writes (of 100 total):\n"), std::string::npos);
  EXPECT_EQ(count_lines(text), 3 + 100 + 25 + 64);
  const std::string small = dump_text([](FILE* f) { interp_bridge_dump_recent(3, f); });
  EXPECT_NE(small.find("[interp_edges] last 3 control transfers"), std::string::npos);
}

TEST_F(TraceTest, SpinDumpShowsTheEntryPathAndTheLastSteps) {
  const InterpTracePair path[2] = {{0x808000, 0xA9}, {0x808002, 0x80}};
  InterpTracePair ring[256];
  // The slot number is also the opcode and the low address byte, so a printed line tells which
  // slot it came from.
  for (int i = 0; i < 256; i++) ring[i] = {uint32_t(0x900000 + i), uint8_t(i)};
  ::testing::internal::CaptureStderr();
  // The total exceeds the 256 slots, so a step's slot is its number modulo 256: step 299, the
  // last, is in slot 43 ($2B).
  itrace_dump(0x808000, path, 2, ring, 300);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Path lines have a bracket after the indent and step lines a dollar sign, so this cuts the text
  // just before the first step.
  EXPECT_EQ(err.substr(0, err.find("    $")),
            "[interp_trace] BAIL entry=$808000 total_steps=300\n"
            "[interp_trace] entry path:\n"
            "    [0] $808000 op=$A9\n"
            "    [1] $808002 op=$80\n"
            "[interp_trace] last 48 steps (the spin):\n");
  // Steps 252 to 299: ring slots 252-255, then 0-43.
  EXPECT_NE(err.find("(the spin):\n    $9000FC op=$FC\n"), std::string::npos);
  EXPECT_NE(err.find("    $90002B op=$2B\n"), std::string::npos);
  EXPECT_EQ(err.find("$90002C"), std::string::npos);
  EXPECT_EQ(count_lines(err), 5 + 48);

  ::testing::internal::CaptureStderr();
  // With three steps in all the dump must stop at three and not print unused slots; the null path
  // adds no lines to the three headings.
  itrace_dump(0x808000, nullptr, 0, ring, 3);
  EXPECT_EQ(count_lines(::testing::internal::GetCapturedStderr()), 3 + 3);
}

// ---------------------------------------------------------------- trace switches

TEST_F(TraceTest, TraceSwitchesAreParsedOnce) {
  setenv("VELKOR_INTERP_TRACE", "", 1);  // present counts, even empty
  setenv("VELKOR_INTERP_PCTRACE", "100", 1);
  setenv("VELKOR_IBRWATCH", "808000-80FFFF", 1);
  setenv("VELKOR_IBRWATCH_FRAME", "0x20", 1);
  // A value that is no address range leaves the watch off.
  setenv("VELKOR_CYC_WATCH", "bogus", 1);
  interp_bridge_trace_reset();
  const InterpTraceSwitches& t = interp_trace_switches();
  EXPECT_TRUE(t.trace);
  EXPECT_FALSE(t.dtrace);
  EXPECT_EQ(t.pctrace, 100);
  EXPECT_TRUE(t.ibrwatch);
  EXPECT_EQ(t.ibrwatch_lo, 0x808000ul);
  EXPECT_EQ(t.ibrwatch_hi, 0x80FFFFul);
  EXPECT_EQ(t.ibrwatch_frame, 0x20);
  EXPECT_FALSE(t.cyc_watch);
  // Due at multiples of the interval: 300 is one of 100, 301 is not.
  EXPECT_TRUE(interp_pctrace_due(300));
  EXPECT_FALSE(interp_pctrace_due(301));
  setenv("VELKOR_INTERP_DTRACE", "1", 1);
  EXPECT_FALSE(interp_trace_switches().dtrace);  // read once
  for (const char* v : {"VELKOR_INTERP_TRACE", "VELKOR_INTERP_PCTRACE", "VELKOR_IBRWATCH", "VELKOR_IBRWATCH_FRAME",
                        "VELKOR_CYC_WATCH", "VELKOR_INTERP_DTRACE"})
    unsetenv(v);

  // A negative interval counts as off, stored as -1, and then not even 0 is due.
  setenv("VELKOR_INTERP_PCTRACE", "-3", 1);
  interp_bridge_trace_reset();
  EXPECT_EQ(interp_trace_switches().pctrace, -1);
  EXPECT_EQ(interp_trace_switches().ibrwatch_frame, -1);
  EXPECT_FALSE(interp_pctrace_due(0));
  // Zero is a valid setting that is due at 0 alone, so it must be handled before a remainder is
  // taken with it.
  setenv("VELKOR_INTERP_PCTRACE", "0", 1);
  interp_bridge_trace_reset();
  EXPECT_TRUE(interp_pctrace_due(0));
  EXPECT_FALSE(interp_pctrace_due(5));
  unsetenv("VELKOR_INTERP_PCTRACE");
  interp_bridge_trace_reset();

  // Looked up in the switch record at every use; the record is taken again
  // after a reset.
  EXPECT_FALSE(interp_yield_stack_diag());
  setenv("VELKOR_YIELD_STACK_DIAG", "", 1);
  // Present in the environment but not yet in the record, so the answer changes only after the
  // reset.
  EXPECT_FALSE(interp_yield_stack_diag());
  interp_bridge_trace_reset();
  EXPECT_TRUE(interp_yield_stack_diag());
  unsetenv("VELKOR_YIELD_STACK_DIAG");
  interp_bridge_trace_reset();
  EXPECT_FALSE(interp_wlog_state());
}

}  // namespace
