// What the rider control steps' tests share: a rider's working record
// cleared, words laid on top (the per-rider ones at the rider's offset), the
// game's sound command ring and the riders' event rings read back as text.
#pragma once
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/memory_map.h"
#include "tests/game/command_ring_fixture.h"

class RiderStepTest : public CommandRingTest {
 public:
  using Words = std::vector<std::pair<uint16_t, uint16_t>>;
 protected:
  static constexpr uint16_t kStack = 0x1FF0;
  static constexpr uint64_t kStart = 1000;

  static uint16_t ab(kit::Abs a) { return uint16_t(a & 0xFFFF); }

  // Words that the steps index by CurRider: rider 2's two bytes above.
  std::set<uint16_t> per_rider_;
  // Words cleared (both riders' for per-rider ones) before `in` is laid.
  std::vector<uint16_t> cleared_;

  bool per_rider(uint16_t a) const { return per_rider_.count(a) != 0; }
  uint16_t at(unsigned rider, uint16_t a) const { return per_rider(a) ? uint16_t(a + rider) : a; }

  void word(uint32_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1) = uint8_t(v >> 8);
  }

  // The working record and the listed words 0, both rings empty, CurRider
  // (a whole word) = rider, `in` on top; D = 0, Y = the rider (as the step
  // before leaves it), A and X scribbled.
  void prepare(unsigned rider, uint8_t db, uint8_t p, const Words& in) {
    fill_ring(0);
    for (uint16_t a = 0x0F09; a < 0x0FB9; a += 2) word(a, 0);
    for (uint16_t a : cleared_) {
      word(a, 0);
      if (per_rider(a)) word(a + 2, 0);
    }
    word(ab(EventQueue1Head), 0);
    word(ab(EventQueue1Tail), 1);
    word(ab(EventQueue2Head), 0);
    word(ab(EventQueue2Tail), 1);
    for (const auto& [a, v] : in) word(at(rider, a), v);
    word(ab(CurRider), uint16_t(rider));
    cpu().D = 0;
    cpu().DB = db;
    cpu().S = kStack;
    at_master(kStart);
    set_p(p);
    cpu().A = 0x1234;
    cpu().X = 0x5678;
    cpu().Y = uint16_t(rider);
  }

  void expect_words(unsigned rider, const Words& out) {
    for (const auto& [a, v] : out) {
      const uint16_t w = at(rider, a);
      EXPECT_EQ(wram16(w), v) << "word $" << std::hex << w;
    }
  }

  // The ring's entries as the words queued, e.g. "0B2A 020C".
  std::string cues() {
    std::string s;
    char b[8];
    for (const auto& [c, p] : queued()) {
      std::snprintf(b, sizeof b, "%02X%02X", c, p);
      if (!s.empty()) s += ' ';
      s += b;
    }
    return s;
  }

  // The codes waiting in a rider's event ring (0 rider 1, 1 rider 2), "0E 16".
  std::string events(int ring) {
    const uint16_t base = ring ? ab(EventQueue2) : ab(EventQueue1);
    const uint16_t head = wram16(ring ? ab(EventQueue2Head) : ab(EventQueue1Head));
    const uint16_t tail = wram16(ring ? ab(EventQueue2Tail) : ab(EventQueue1Tail));
    std::string s;
    char b[4];
    for (uint16_t i = (head + 1) & 31; i != tail; i = (i + 1) & 31) {
      std::snprintf(b, sizeof b, "%02X", wram(base + i));
      if (!s.empty()) s += ' ';
      s += b;
    }
    return s;
  }
};
