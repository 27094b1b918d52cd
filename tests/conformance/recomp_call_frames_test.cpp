// A native JSR or JSL whose callee no routine holds: the callee runs in the
// interpreter's call-frame fallback (interp_tier_run_call_frame), which
// takes a normal end at S = the call's S + the frame size as the callee's
// return, another S as a return that passed frames (the post-return skip),
// and a run abandoned at the step cap as if the callee had returned (S =
// the call's S + the frame size). The same bytes run natively and wholly in
// the interpreter, from the same states (tools/recomp_forms.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/interp_bridge.h"
#include "tools/recomp_forms.h"

namespace {

using recomp_bench::Outcome;
using recomp_bench::State;

const RecompForm& form_named(const char* name) {
  for (size_t n = 0; n < kRecompFormCount; n++)
    if (std::strcmp(kRecompForms[n].name, name) == 0) return kRecompForms[n];
  ADD_FAILURE() << "no form " << name;
  return kRecompForms[0];
}

// The callee of a form's JSR or JSL (the bytes no routine holds).
uint32_t callee_of(const RecompForm& f) {
  const uint32_t operand = f.bytes[1] | f.bytes[2] << 8 | (f.size == 4 ? f.bytes[3] << 16 : f.entry24 & 0xFF0000);
  return operand;
}

// The form entered as a callee itself, its caller's frame leading to the
// sentinel, with the callee's bytes laid over the ones the form calls.
State called_with(const RecompForm& f, std::vector<uint8_t> callee) {
  State s;
  s.called = true;
  s.s = 0x1F00;
  s.a = 0x1234;
  const uint32_t back = recomp_bench::sentinel24(f, s) - 1;
  s.bytes.push_back({0x001F01, uint8_t(back)});
  s.bytes.push_back({0x001F02, uint8_t(back >> 8)});
  const uint32_t at = callee_of(f);
  for (size_t k = 0; k < callee.size(); k++) s.bytes.push_back({at + uint32_t(k), callee[k]});
  return s;
}

class RecompCallFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recomp_bench::start();
    // Runs that never end stop soon.
    setenv("VELKOR_INTERP_STEP_CAP", "4000", 1);
    interp_bridge_run_reset();
  }
  void TearDown() override {
    unsetenv("VELKOR_INTERP_STEP_CAP");
    interp_bridge_run_reset();
  }
};

// A callee that drops the call's return address and returns to its
// caller's caller: the interpreted run ends with S four above the call's,
// and the post-return skip passes the native caller's frame too. Native
// and interpreted runs end alike, at the sentinel; and with a callee that
// returns as usual.
TEST_F(RecompCallFrameTest, ACalleeReturningWithSMovedEndsAsInTheInterpreter) {
  struct Row {
    const char* form;
    std::vector<uint8_t> callee;
    bool to_sentinel;  // else on after the call
  };
  const Row kRows[] = {
      {"JSR_abs_none_m1x1_call", {0x60}, false},              // rts
      {"JSR_abs_none_m1x1_call", {0x68, 0x68, 0x60}, true},   // pla pla rts: to the caller's caller
      {"JSR_abs_none_m0x0_call", {0x68, 0x60}, true},         // a word pulled, then rts
      {"JSL_long_none_m1x1_call", {0x6B}, false},             // rtl
  };
  for (const Row& r : kRows) {
    const RecompForm& f = form_named(r.form);
    SCOPED_TRACE(testing::Message() << r.form << " callee of " << r.callee.size() << " bytes");
    const State s = called_with(f, r.callee);
    const Outcome native = recomp_bench::run(f, s, true);
    const Outcome interpreted = recomp_bench::run(f, s, false);
    EXPECT_EQ(recomp_bench::differs(native, interpreted), "");
    EXPECT_EQ(native.result, 0u);
    if (r.to_sentinel) {
      EXPECT_EQ(interpreted.end24, recomp_bench::sentinel24(f, s));
      EXPECT_EQ(native.s, 0x1F02);  // the caller's frame pulled too
    } else {
      EXPECT_EQ(native.end24, f.stops[0]);
      EXPECT_EQ(native.s, 0x1F00);
    }
  }
}

// A callee that never returns: the step cap abandons the interpreted
// callee, and the native caller goes on after its call with S as the
// callee's return would leave it (the call's S + the frame size). The
// caller run wholly in the interpreter is abandoned in the callee, its
// return address still stacked. So the two end apart, by the fallback's
// own rule for an abandoned call.
TEST_F(RecompCallFrameTest, ACalleeAbandonedAtTheStepCapReturnsNativelyAndStaysInTheInterpreter) {
  struct Row {
    const char* form;
    uint16_t frame;
  };
  for (const Row& r : {Row{"JSR_abs_none_m1x1_call", 2}, Row{"JSL_long_none_m1x1_call", 3}}) {
    const RecompForm& f = form_named(r.form);
    SCOPED_TRACE(r.form);
    State s = called_with(f, {0x80, 0xFE});  // bra *
    testing::internal::CaptureStderr();
    const Outcome native = recomp_bench::run(f, s, true);
    const Outcome interpreted = recomp_bench::run(f, s, false);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(native.result, 0u);
    EXPECT_EQ(native.end24, f.stops[0]) << "the native caller went on after its call";
    EXPECT_EQ(native.s, 0x1F00);
    EXPECT_EQ(interpreted.end24, recomp_bench::kNoEnd);
    EXPECT_EQ(interpreted.s, 0x1F00 - r.frame) << "the interpreted callee's return address stays stacked";
  }
}

}  // namespace
