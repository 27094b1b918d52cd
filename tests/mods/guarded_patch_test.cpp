// Guarded byte patches: the single-patch rules, the registry, and random
// operation sequences checked against a small model of the state machine.
#include "mods/guarded_patch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Every test leaves the registry empty. Registered patches and their
// memory live in the fixture, so they outlive the clean-up.
class GuardedPatchTest : public ::testing::Test {
 protected:
  // Reverting comes first, so that memory is restored and the suspension depth is back at zero
  // before the records leave the registry. The loop removes entry 0 until none is left, which
  // works because removal moves another entry into the gap. Fixture members are still alive at
  // this point.
  void TearDown() override {
    guarded_patch_revert_all();
    while (guarded_patch_registered_count() > 0) guarded_patch_unregister(guarded_patch_registered_at(0));
  }
  // There are 65 buffers and 65 records, one more than the registry's 64 places, so that a test
  // can overflow it. Neither vector is ever resized, because the registry and the patches hold
  // pointers to the elements.
  std::vector<std::array<uint8_t, 4>> mem = std::vector<std::array<uint8_t, 4>>(65);
  std::vector<GuardedPatch> p = std::vector<GuardedPatch>(65);
  // This backs the memory of the random test. As a member it survives an ASSERT that leaves the
  // test early, so TearDown can still write through patches that are registered.
  std::vector<uint8_t> bytes;
};

// The two patterns differ in every byte, so a partial write can't pass for either state.
const uint8_t kOld[4] = {1, 2, 3, 4};
const uint8_t kNew[4] = {9, 8, 7, 6};

}  // namespace

TEST_F(GuardedPatchTest, InitRefusals) {
  uint8_t mem[300] = {};
  GuardedPatch p;
  EXPECT_EQ(guarded_patch_init(nullptr, "x", mem, 4, kOld, kNew), kGuardedPatchInvalid);
  // The record is filled with junk to show that a refused init clears it. Without that, a later
  // apply could follow a wild target pointer.
  std::memset(&p, 0xAB, sizeof p);
  EXPECT_EQ(guarded_patch_init(&p, "x", mem, 0, kOld, kNew), kGuardedPatchInvalid);
  EXPECT_EQ(p.target, nullptr);  // cleared
  EXPECT_EQ(p.apply_count, 0u);
  EXPECT_EQ(p.last_status, kGuardedPatchInvalid);
  // One byte over the longest accepted patch; the 256-byte case further down succeeds.
  std::vector<uint8_t> big(257);
  EXPECT_EQ(guarded_patch_init(&p, "x", mem, 257, big.data(), big.data()), kGuardedPatchInvalid);
  EXPECT_EQ(guarded_patch_init(&p, "x", nullptr, 4, kOld, kNew), kGuardedPatchInvalid);
  EXPECT_EQ(guarded_patch_init(&p, "x", mem, 4, nullptr, kNew), kGuardedPatchInvalid);
  EXPECT_EQ(guarded_patch_init(&p, "x", mem, 4, kOld, nullptr), kGuardedPatchInvalid);
  // An invalid record stays as it is under every operation.
  EXPECT_EQ(guarded_patch_apply(&p), kGuardedPatchInvalid);
  EXPECT_EQ(guarded_patch_revert(&p), kGuardedPatchInvalid);
  EXPECT_EQ(guarded_patch_verify(&p), kGuardedPatchInvalid);
  EXPECT_EQ(guarded_patch_register(&p), kGuardedPatchInvalid);
  EXPECT_EQ(guarded_patch_apply(nullptr), kGuardedPatchInvalid);
  // Refused operations on an invalid record are not counted as mismatches, since no memory was
  // compared.
  EXPECT_EQ(p.mismatch_count, 0u);

  std::vector<uint8_t> full(256, 0), repl(256, 1), mem256(256, 0);
  // A null name is allowed and replaced by a default, unlike null memory or null byte patterns.
  EXPECT_EQ(guarded_patch_init(&p, nullptr, mem256.data(), 256, full.data(), repl.data()), kGuardedPatchOk);
  EXPECT_STREQ(p.name, "guarded_patch");
  EXPECT_EQ(guarded_patch_apply(&p), kGuardedPatchOk);
  EXPECT_EQ(mem256, repl);
}

TEST_F(GuardedPatchTest, StatusNames) {
  // The position in this list is the numeric status, and the model below returns these bare
  // numbers: 0 ok, 1 already applied, 2 not applied, 3 expected mismatch, 4 patch mismatch.
  const char* names[] = {"ok",       "already-applied", "not-applied",  "expected-mismatch",
                         "patch-mismatch", "invalid",   "registry-full", "unknown"};
  for (uint32_t i = 0; i < 8; i++) EXPECT_STREQ(guarded_patch_status_name(i), names[i]);
  EXPECT_STREQ(guarded_patch_status_name(0xFFFFFFFF), "unknown");
}

TEST_F(GuardedPatchTest, ApplyRevertVerify) {
  // The patch covers only the middle four bytes. The zeros at both ends would show a write outside
  // its range.
  uint8_t mem[6] = {0, 1, 2, 3, 4, 0};
  GuardedPatch p;
  ASSERT_EQ(guarded_patch_init(&p, "demo", mem + 1, 4, kOld, kNew), kGuardedPatchOk);
  EXPECT_EQ(guarded_patch_verify(&p), kGuardedPatchOk);  // not applied: memory holds the expected bytes
  // Refusing a revert that has nothing to undo does not count as a mismatch; the count is still
  // zero further down.
  EXPECT_EQ(guarded_patch_revert(&p), kGuardedPatchNotApplied);
  EXPECT_EQ(guarded_patch_apply(&p), kGuardedPatchOk);
  const uint8_t patched[6] = {0, 9, 8, 7, 6, 0};
  EXPECT_EQ(std::memcmp(mem, patched, 6), 0);
  EXPECT_EQ(guarded_patch_verify(&p), kGuardedPatchOk);

  // Applying twice leaves memory and counters alone.
  EXPECT_EQ(guarded_patch_apply(&p), kGuardedPatchAlreadyApplied);
  EXPECT_EQ(p.apply_count, 1u);
  EXPECT_EQ(p.mismatch_count, 0u);
  EXPECT_EQ(p.last_status, kGuardedPatchAlreadyApplied);

  // The game rewrites one patched byte: verify and revert see it, revert
  // still restores.
  mem[2] = 0x55;
  EXPECT_EQ(guarded_patch_verify(&p), kGuardedPatchPatchMismatch);
  EXPECT_EQ(guarded_patch_revert(&p), kGuardedPatchPatchMismatch);
  // The verify and the revert above each counted the same changed byte once.
  EXPECT_EQ(p.mismatch_count, 2u);
  // The revert writes all the expected bytes, so the game's 0x55 is lost and mem[2] is 2 again.
  EXPECT_EQ(std::memcmp(mem + 1, kOld, 4), 0);
  EXPECT_EQ(p.applied, 0u);

  // Memory one byte off the expected: nothing is written.
  mem[4] = 0x44;
  EXPECT_EQ(guarded_patch_apply(&p), kGuardedPatchExpectedMismatch);
  // The changed byte is the last of the four and the first is still untouched, so the whole range
  // is compared before anything is written.
  EXPECT_EQ(mem[1], 1);
  EXPECT_EQ(p.mismatch_count, 3u);
  EXPECT_EQ(guarded_patch_verify(&p), kGuardedPatchExpectedMismatch);
  EXPECT_EQ(p.last_status, kGuardedPatchExpectedMismatch);
}

TEST_F(GuardedPatchTest, NestedSuspendAndResume) {
  // The fixture's storage is used instead of locals because a registered patch must stay valid
  // until TearDown has run.
  uint8_t* mem = this->mem[0].data();
  std::memcpy(mem, kOld, 4);
  GuardedPatch& p = this->p[0];
  guarded_patch_init(&p, "p", mem, 4, kOld, kNew);
  ASSERT_EQ(guarded_patch_register(&p), kGuardedPatchOk);
  ASSERT_EQ(guarded_patch_apply(&p), kGuardedPatchOk);
  guarded_patch_suspend_all();
  // Suspensions nest: this call only raises the depth to 2, and the patch was already taken out by
  // the first.
  guarded_patch_suspend_all();
  EXPECT_EQ(std::memcmp(mem, kOld, 4), 0);
  EXPECT_EQ(p.suspended, 1u);
  // The patch still counts as applied, but its bytes are not in memory, so there is nothing to
  // revert.
  EXPECT_EQ(guarded_patch_revert(&p), kGuardedPatchNotApplied);  // suspended
  EXPECT_EQ(guarded_patch_verify(&p), kGuardedPatchOk);          // expected bytes in place
  guarded_patch_resume_all();
  EXPECT_EQ(std::memcmp(mem, kOld, 4), 0);  // one resume is not enough
  guarded_patch_resume_all();
  EXPECT_EQ(std::memcmp(mem, kNew, 4), 0);
  EXPECT_EQ(p.suspended, 0u);
  // The depth has to stay at zero here. If it dropped to -1, the next suspend would not count as
  // the outermost one and would leave the patch in place.
  guarded_patch_resume_all();  // a third does nothing
  EXPECT_EQ(std::memcmp(mem, kNew, 4), 0);

  // Memory changed while suspended: the patch is given up.
  guarded_patch_suspend_all();
  // The expected first byte is 1, so the resume no longer recognises the memory.
  mem[0] = 0;
  guarded_patch_resume_all();
  EXPECT_EQ(p.applied, 0u);
  EXPECT_EQ(p.suspended, 0u);
  EXPECT_EQ(p.last_status, kGuardedPatchExpectedMismatch);
  EXPECT_EQ(p.mismatch_count, 1u);
  // Neither pattern is written on giving up: the game's 0 stays and the next byte keeps its old
  // value 2.
  EXPECT_EQ(mem[0], 0);
  EXPECT_EQ(mem[1], 2);
}

TEST_F(GuardedPatchTest, RegistryRules) {
  for (int i = 0; i < 65; i++) {
    std::memcpy(mem[i].data(), kOld, 4);
    guarded_patch_init(&p[i], nullptr, mem[i].data(), 4, kOld, kNew);
  }
  EXPECT_EQ(guarded_patch_register(&p[0]), kGuardedPatchOk);
  // Registering the same patch again reports success but adds no second entry.
  EXPECT_EQ(guarded_patch_register(&p[0]), kGuardedPatchOk);
  EXPECT_EQ(guarded_patch_registered_count(), 1u);
  for (int i = 1; i < 64; i++) ASSERT_EQ(guarded_patch_register(&p[i]), kGuardedPatchOk);
  EXPECT_EQ(guarded_patch_register(&p[64]), kGuardedPatchRegistryFull);
  EXPECT_EQ(guarded_patch_registered_at(64), nullptr);
  // Removing from the end leaves entries 0, 1 and 2 in their original order for the next check.
  for (int i = 63; i >= 3; i--) guarded_patch_unregister(&p[i]);
  ASSERT_EQ(guarded_patch_registered_count(), 3u);
  guarded_patch_unregister(&p[0]);
  EXPECT_EQ(guarded_patch_registered_count(), 2u);
  // Removal moves the last entry into the gap, so [0, 1, 2] becomes [2, 1]. A loop that
  // unregisters while counting upwards would therefore skip entries.
  EXPECT_EQ(guarded_patch_registered_at(0), &p[2]);
  EXPECT_EQ(guarded_patch_registered_at(1), &p[1]);
  EXPECT_EQ(guarded_patch_registered_at(2), nullptr);
  guarded_patch_unregister(&p[0]);  // not registered: nothing happens
  guarded_patch_unregister(nullptr);
  EXPECT_EQ(guarded_patch_registered_count(), 2u);

  // Revert-all restores applied patches, clears suspended ones, keeps the
  // registrations and ends every suspension.
  guarded_patch_apply(&p[1]);
  guarded_patch_apply(&p[2]);
  guarded_patch_suspend_all();
  // The second call brings the depth to 2, so the check at the end fails if revert-all lowers it
  // by only one.
  guarded_patch_suspend_all();
  guarded_patch_revert_all();
  EXPECT_EQ(p[1].applied + p[2].applied + p[1].suspended + p[2].suspended, 0u);
  EXPECT_EQ(std::memcmp(mem[1].data(), kOld, 4), 0);
  EXPECT_EQ(guarded_patch_registered_count(), 2u);
  guarded_patch_apply(&p[1]);
  guarded_patch_suspend_all();  // depth was reset, so this one does work
  EXPECT_EQ(std::memcmp(mem[1].data(), kOld, 4), 0);
}

// ---------------------------------------------------------------- against a model
namespace {

// The state machine written plainly: per patch the flags and counters, and
// the bytes the memory should hold.
struct ModelPatch {
  bool applied = false, suspended = false;
  // The last status starts at 0, as after a successful init.
  uint32_t applies = 0, mismatches = 0, last = 0;
};

struct Model {
  std::vector<ModelPatch> p;
  // All three patches share this one block, so a write for one can disturb the bytes another is
  // checked against.
  std::vector<uint8_t> mem;
  int depth = 0;
  size_t off[3];
  uint8_t expected[3][3], replacement[3][3];
  // Suspend, resume and revert-all walk this order. With overlapping patches the order decides
  // which bytes remain and which checks fail.
  std::vector<int> registered;  // order as in the registry

  bool holds(int i, const uint8_t* b) const { return std::memcmp(&mem[off[i]], b, 3) == 0; }
  void put(int i, const uint8_t* b) { std::memcpy(&mem[off[i]], b, 3); }

  // A patch that is in place is refused without looking at memory. A suspended one may be applied
  // by hand: if the expected bytes are there it goes back in at once, while the depth stays as it
  // is. On a mismatch both flags keep their values.
  uint32_t apply(int i) {
    ModelPatch& q = p[i];
    if (q.applied && !q.suspended) return q.last = 1;
    if (!holds(i, expected[i])) return q.mismatches++, q.last = 3;
    put(i, replacement[i]);
    q.applies++;
    q.applied = true;
    q.suspended = false;
    return q.last = 0;
  }
  // A mismatch is reported but doesn't stop the restore; the expected bytes are written either
  // way.
  uint32_t revert(int i) {
    ModelPatch& q = p[i];
    if (!q.applied || q.suspended) return q.last = 2;
    uint32_t s = holds(i, replacement[i]) ? 0 : 4;
    if (s) q.mismatches++;
    put(i, expected[i]);
    q.applied = q.suspended = false;
    return q.last = s;
  }
  uint32_t verify(int i) {
    ModelPatch& q = p[i];
    uint32_t s = q.applied && !q.suspended ? (holds(i, replacement[i]) ? 0 : 4) : (holds(i, expected[i]) ? 0 : 3);
    if (s) q.mismatches++;
    return q.last = s;
  }
  // Only the outermost call does work. Patches applied during a suspension therefore stay in place
  // when another suspend is nested inside it.
  void suspend() {
    if (depth++ != 0) return;
    for (int i : registered) {
      ModelPatch& q = p[i];
      if (!q.applied || q.suspended) continue;
      // Changed bytes are counted and then overwritten. After a clean suspend the last status is
      // left alone.
      if (!holds(i, replacement[i])) q.mismatches++, q.last = 4;
      put(i, expected[i]);
      q.suspended = true;
    }
  }
  void resume() {
    // The zero test comes first, so that an unmatched resume never lowers the depth below zero.
    if (depth == 0 || --depth != 0) return;
    for (int i : registered) {
      ModelPatch& q = p[i];
      if (!q.applied || !q.suspended) continue;
      if (holds(i, expected[i])) {
        // Putting the bytes back after a suspension does not count as another apply.
        put(i, replacement[i]);
        q.suspended = false;
        q.last = 0;
      } else {
        q.applied = q.suspended = false;
        q.mismatches++;
        q.last = 3;
      }
    }
  }
  void revert_all() {
    for (int i : registered) {
      // A suspended patch already has its expected bytes in memory, so only its flags are dropped.
      // Calling revert for it would wrongly set its last status to 2.
      if (p[i].applied && !p[i].suspended) revert(i);
      p[i].applied = p[i].suspended = false;
    }
    depth = 0;
  }
};

}  // namespace

TEST_F(GuardedPatchTest, RandomSequencesFollowTheModel) {
  // The seed is fixed, so a failing round and step can be reproduced.
  std::mt19937 rng(99);
  for (int round = 0; round < 200; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    Model m;
    m.mem.assign(12, 0);
    // Only the values 0 to 2 are used, so changed memory often happens to match a pattern again
    // and both outcomes of each comparison come up.
    for (auto& b : m.mem) b = uint8_t(rng() % 3);
    // Three patches of three bytes; the second and third may overlap.
    const size_t offsets[3] = {0, 4, size_t(5 + rng() % 4)};
    std::vector<uint8_t>& mem = bytes;
    // The third patch starts at 5 to 8 and the second covers bytes 4 to 6, so starts 5 and 6
    // overlap. The furthest patch ends at byte 10, within the 12.
    mem = m.mem;
    GuardedPatch* patches = p.data();
    m.p.resize(3);
    for (int i = 0; i < 3; i++) {
      m.off[i] = offsets[i];
      for (int k = 0; k < 3; k++) {
        // The expected bytes are taken from the current memory, so each patch can be applied at
        // the start.
        m.expected[i][k] = mem[offsets[i] + k];
        m.replacement[i][k] = uint8_t(rng() % 3);
      }
      ASSERT_EQ(guarded_patch_init(&patches[i], nullptr, &mem[offsets[i]], 3, m.expected[i], m.replacement[i]), 0u);
    }
    // About one patch in four stays unregistered. It is still applied and reverted directly, but
    // suspend, resume and revert-all must pass it by.
    for (int i = 0; i < 3; i++)
      if (rng() % 4 != 0) {
        guarded_patch_register(&patches[i]);
        m.registered.push_back(i);
      }

    for (int step = 0; step < 60; step++) {
      const int i = int(rng() % 3);
      const int op = int(rng() % 8);
      // Operations without a status leave both at 0, so the comparison below then says nothing and
      // the state checks do the work.
      uint32_t got = 0, want = 0;
      switch (op) {
        case 0: got = guarded_patch_apply(&patches[i]), want = m.apply(i); break;
        case 1: got = guarded_patch_revert(&patches[i]), want = m.revert(i); break;
        case 2: got = guarded_patch_verify(&patches[i]), want = m.verify(i); break;
        case 3: guarded_patch_suspend_all(), m.suspend(); break;
        case 4: guarded_patch_resume_all(), m.resume(); break;
        case 5:
          // This is held to about one step in 24, so that nested suspensions have time to build
          // up.
          if (rng() % 3 == 0) guarded_patch_revert_all(), m.revert_all();
          break;
        default: {  // the game writes a byte
          const size_t at = rng() % mem.size();
          // Both memories get the same byte, and the write may fall inside a patch or beside one.
          mem[at] = m.mem[at] = uint8_t(rng() % 3);
          break;
        }
      }
      ASSERT_EQ(got, want) << "step " << step << " op " << op << " patch " << i;
      ASSERT_EQ(mem, m.mem) << "step " << step << " op " << op;
      // All three patches are compared after each step, since an operation on one must not change
      // the records of the others.
      for (int k = 0; k < 3; k++) {
        ASSERT_EQ(patches[k].applied, uint32_t(m.p[k].applied)) << "step " << step << " patch " << k;
        ASSERT_EQ(patches[k].suspended, uint32_t(m.p[k].suspended)) << "step " << step << " patch " << k;
        ASSERT_EQ(patches[k].apply_count, m.p[k].applies) << "step " << step << " patch " << k;
        ASSERT_EQ(patches[k].mismatch_count, m.p[k].mismatches) << "step " << step << " patch " << k;
        ASSERT_EQ(patches[k].last_status, m.p[k].last) << "step " << step << " patch " << k;
      }
    }
    // The next round reuses these records and starts its model at depth 0, so both the registry
    // and the depth must be cleared here. Unregistering a patch that was never registered does
    // nothing.
    guarded_patch_revert_all();
    for (int i = 0; i < 3; i++) guarded_patch_unregister(&patches[i]);
    ASSERT_EQ(guarded_patch_registered_count(), 0u);
  }
}
