// What the bank-$83 screen helper tests share: a run spread over deadlines,
// a run's register writes.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "runtime/recomp_hw.h"
#include "snes/snes.h"
#include "tests/support/game_fixture.h"

// The register writes of a run in order (address, value), for comparing a
// native run with an interpreted one: they reach the same writes at
// different clocks (native blocks charge their time at the block's start).
using WriteList = std::vector<std::pair<uint16_t, uint8_t>>;
inline WriteList writes_in(const std::vector<game_log::RegAccess>& log) {
  WriteList w;
  for (const auto& a : log)
    if (a.kind == 'w') w.push_back({a.address, a.value});
  return w;
}

// `alike` for a fixture built on GameTest: the call natively, then the
// differential of the same call (which ends on its interpreted run): the
// same end state and clocks, and the same register writes in the same order.
template <class Fixture> class NativeAlike : public Fixture {
 protected:
  ::testing::AssertionResult alike(const Call& call, const std::function<void()>& prepare) {
    this->boot();
    prepare();
    this->run(call);
    const WriteList native = writes_in(this->reg_log());
    if (::testing::AssertionResult r = this->differential(call, prepare); !r) return r;
    const WriteList interpreted = writes_in(this->reg_log());
    const size_t n = std::min(native.size(), interpreted.size());
    for (size_t i = 0; i < n; i++)
      if (native[i] != interpreted[i])
        return ::testing::AssertionFailure() << "write " << i << ": native $" << std::hex << native[i].first << " = $"
                                             << int(native[i].second) << ", interpreted $" << interpreted[i].first
                                             << " = $" << int(interpreted[i].second);
    if (native.size() != interpreted.size())
      return ::testing::AssertionFailure() << "native writes " << native.size() << ", interpreted "
                                           << interpreted.size();
    return ::testing::AssertionSuccess();
  }
};

class ScreenHelperTest : public GameTest {
 protected:
  // Runs `call` whole, then again with `tries` deadlines spread over its
  // run, each resumed to the end: every interrupted run must end as the
  // whole one (registers, flags, memories, clocks). Returns where the runs
  // yielded.
  std::set<uint32_t> yields_end_alike(const Call& call, const std::function<void()>& prepare, int tries) {
    return yields_end_alike(call, prepare, [&](uint64_t m0, uint64_t end) {
      std::vector<uint64_t> deadlines;
      for (int i = 0; i < tries; i++)
        deadlines.push_back(std::max<uint64_t>(1, m0 + (end - m0) * uint64_t(i) / uint64_t(tries)));
      return deadlines;
    });
  }
  // The same with the deadlines given (master clocks of a run from boot).
  std::set<uint32_t> yields_end_alike(const Call& call, const std::function<void()>& prepare,
                                      const std::vector<uint64_t>& deadlines) {
    return yields_end_alike(call, prepare, [&](uint64_t, uint64_t) { return deadlines; });
  }
  // A register write of the machine's own, outside the call's log.
  void machine_write(uint16_t address, uint8_t value) { cpu_write8(&cpu(), 0x00, address, value); }
  // The registers as the award screens and menus leave them for a call:
  // m as given, x = 0, P's other bits, A $1234, X $5678, Y $9ABC, DB $80,
  // NMI and pad reading off (HVBJOY's busy bit stays clear).
  void screen_state(bool m8, uint8_t p_bits) {
    widths(m8, false);
    set_p(uint8_t((cpu().P & 0x30) | p_bits));
    cpu().A = 0x1234;
    cpu().X = 0x5678;
    cpu().Y = 0x9ABC;
    cpu().DB = 0x80;
    machine_write(0x4200, 0x00);
  }
  // The machine and the guest clock at `line` of frame 0 (plus `clocks`),
  // the register log emptied.
  void start_at_line(uint32_t line, uint64_t clocks = 0) {
    const uint64_t start = uint64_t(line) * kSnesClocksPerLine + clocks;
    snes_sync_master_clock(machine(), start);
    cpu().master_cycles = start;
    game_doubles::reg_log().clear();
  }

 private:
  std::set<uint32_t> yields_end_alike(
      const Call& call, const std::function<void()>& prepare,
      const std::function<std::vector<uint64_t>(uint64_t m0, uint64_t end)>& deadlines_over) {
    std::set<uint32_t> at;
    boot();
    prepare();
    const uint64_t m0 = cpu().master_cycles;
    const GuestResult whole = run(call);
    EXPECT_EQ(whole.result, 0u);
    const GuestState end = capture();
    for (const uint64_t deadline : deadlines_over(m0, end.master)) {
      SCOPED_TRACE(testing::Message() << "deadline " << deadline);
      boot();
      prepare();
      Call c = call;
      c.deadline = deadline;
      const GuestResult first = run(c);
      if (!first.yielded) {
        EXPECT_EQ(differs(capture(), end), "");
        continue;
      }
      at.insert(first.resume_pc);
      const GuestResult rest = resume();
      EXPECT_FALSE(rest.yielded);
      EXPECT_EQ(rest.result, 0u);
      EXPECT_EQ(differs(capture(), end), "") << "resumed at $" << std::hex << first.resume_pc;
    }
    return at;
  }
};

// WaitVBlankLong, for $80:FAC5 (m = 1, x = 0): returns at the start of the
// next vertical blank.
inline constexpr const char* kWaitVBlankLongStandIn = R"(
          jsr wait
          rtl
  wait:
  still:  lda $4212
          bmi still
  blank:  lda $4212
          bpl blank
          rts
)";
