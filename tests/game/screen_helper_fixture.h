// What the bank-$83 screen helper tests share: the registers a screen
// call starts with, a run's register writes, and a run spread over
// deadlines (GameTest's yields_end_alike).
#pragma once
#include <cstdint>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "runtime/recomp_hw.h"
#include "snes/snes.h"
#include "tests/game/frame_wait_stand_in.h"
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
    at_master(uint64_t(line) * kSnesClocksPerLine + clocks);
    game_doubles::reg_log().clear();
  }
};
