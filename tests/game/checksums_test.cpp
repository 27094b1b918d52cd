// The save RAM's seal: the nine sums by the game's rule over hand-picked
// contents (zero, a dropped carry, the odd start of the bests), the caller's
// widths and flags back, the registers the routines leave, both signatures;
// native against interpreted on every copy; the loop rows and a deadline
// anywhere in the run end with the same sums.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/save/checksums.h"
#include "game/save/checksums_listing.h"
#include "tests/support/game_fixture.h"

namespace {

// What each sum covers: first byte, words, the sum word.
struct Range {
  uint16_t first, words, sum;
};
const Range kRanges[9] = {
    {0x000C, 176, 0x016C}, {0x016E, 96, 0x022E}, {0x0230, 64, 0x02B0},  {0x02B2, 6, 0x02BE},   {0x02C0, 176, 0x0420},
    {0x0422, 150, 0x054E}, {0x0550, 75, 0x05E6}, {0x05E8, 170, 0x073C}, {0x0829, 800, 0x0E69},
};

uint16_t word_at(uint32_t a) { return uint16_t(g_sram[a] | g_sram[a + 1] << 8); }
void put_word(uint32_t a, uint16_t v) {
  g_sram[a] = uint8_t(v);
  g_sram[a + 1] = uint8_t(v >> 8);
}
uint16_t rule_sum(const Range& r) {
  uint16_t s = 0;
  for (uint32_t i = 0; i < r.words; i++) s = uint16_t(s + word_at(r.first + 2 * i));
  return s;
}

constexpr uint16_t kSignature[6] = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666};
constexpr uint16_t kSignature2[4] = {0xA1A2, 0xB1B2, 0xC1C2, 0xD1D2};

class ChecksumsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::save_checksums::kListing);
    for (int i = 0; i < 6; i++) rom().put16(0x838000 + 2 * i, kSignature[i]);
    for (int i = 0; i < 4; i++) rom().put16(0x83847C + 2 * i, kSignature2[i]);
    rom().put8(0x00FEFD, 0xDB);  // the caller's return point: STP, never run
    boot();
  }
  // Save RAM with distinct words everywhere, the registers as a caller has them.
  void prepare(bool m8, bool carry, uint32_t seed = 1) {
    for (uint32_t i = 0; i < g_sram_size; i++) g_sram[i] = uint8_t(i * 13 + seed * 101 + (i >> 7));
    set_p(carry ? 0x41 : 0x80);
    widths(m8, false);
    cpu().A = 0x7777;
    cpu().DB = 0x80;
    g_memsel = 1;
  }
  bool sums_hold() const {
    for (const Range& r : kRanges)
      if (word_at(r.sum) != rule_sum(r)) return false;
    return true;
  }
};

TEST_F(ChecksumsTest, EachSumAddsTheWordsOfItsBlockDroppingCarries) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint16_t, uint16_t>> words;  // offset, value over zero save RAM
    int range;                                         // the sum to check
    uint16_t sum;
  };
  const std::vector<Case> cases = {
      {"a zero block sums 0", {}, 0, 0x0000},
      {"$FFFF + $0002 is 1, the carry dropped", {{0x02B2, 0xFFFF}, {0x02B4, 0x0002}}, 3, 0x0001},
      {"the bests from the odd $0829 to $0E67; $0828 and the sum's own bytes outside",
       {{0x0827, 0x4000}, {0x0829, 0x0001}, {0x0E67, 0x0002}},
       8,
       0x0003},
      {"the league results' sum takes the session wins", {{0x02C0, 0x0100}, {0x041E, 0x0020}}, 4, 0x0120},
      {"the holders' sum: 75 words over three byte tables", {{0x0550, 0x1010}, {0x05E4, 0x0101}}, 6, 0x1111},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(false, false);
    std::fill(g_sram, g_sram + g_sram_size, 0xAB);  // the other bytes of save RAM
    for (const Range& r : kRanges) std::fill(g_sram + r.first, g_sram + r.sum + 2, 0x00);
    for (auto [at, v] : c.words) put_word(at, v);
    ASSERT_EQ(run(row_call(kSram_UpdateChecksumsLong_FastRom, 3)).result, 0u);
    EXPECT_EQ(word_at(kRanges[c.range].sum), c.sum);
    EXPECT_TRUE(sums_hold());
    EXPECT_EQ(g_sram[0x0828], c.words.empty() || c.range != 8 ? 0xAB : 0x40) << "outside every sum";
  }
}

TEST_F(ChecksumsTest, TheCallersWidthsAndFlagsComeBackWithTheSameSums) {
  struct Case {
    bool m8, carry;
  };
  std::vector<uint8_t> first;
  for (Case c : {Case{true, true}, Case{false, false}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(testing::Message() << "m8 " << c.m8 << " carry " << c.carry);
    boot();
    prepare(c.m8, c.carry);
    const uint8_t p = cpu().P;
    const std::vector<uint8_t> before(g_sram, g_sram + g_sram_size);
    ASSERT_EQ(run(row_call(kSram_UpdateChecksumsLong_FastRom, 3)).result, 0u);
    EXPECT_EQ(cpu().P, p);
    EXPECT_EQ(cpu().m, c.m8 ? 1 : 0);
    EXPECT_EQ(cpu().flag_c, c.carry ? 1 : 0);
    EXPECT_EQ(cpu().A, word_at(0x0E69)) << "the last sum";
    EXPECT_EQ(cpu().X, 0x0640);
    EXPECT_EQ(cpu().Y, 0xFFFF);
    EXPECT_TRUE(sums_hold());
    // Only the nine sum words changed.
    std::vector<uint8_t> now(g_sram, g_sram + g_sram_size);
    for (const Range& r : kRanges) now[r.sum] = before[r.sum], now[r.sum + 1] = before[r.sum + 1];
    EXPECT_EQ(now, before);
    const std::vector<uint8_t> all(g_sram, g_sram + g_sram_size);
    if (first.empty()) first = all;
    EXPECT_EQ(all, first);
  }
}

TEST_F(ChecksumsTest, TheSignaturesComeFromTheirRomWords) {
  for (bool m8 : {true, false}) {
    boot();
    prepare(m8, true);
    const uint8_t p = cpu().P;
    const std::vector<uint8_t> before(g_sram, g_sram + g_sram_size);
    ASSERT_EQ(run(row_call(kSram_WriteSignature_FastRom, 3)).result, 0u);
    for (int i = 0; i < 6; i++) EXPECT_EQ(word_at(2 * i), kSignature[i]);
    for (int i = 0; i < 4; i++) EXPECT_EQ(word_at(0x1118 + 2 * i), kSignature2[i]);
    std::vector<uint8_t> now(g_sram, g_sram + g_sram_size);
    std::copy(before.begin(), before.begin() + 12, now.begin());
    std::copy(before.begin() + 0x1118, before.begin() + 0x1120, now.begin() + 0x1118);
    EXPECT_EQ(now, before) << "nothing else written";
    EXPECT_EQ(cpu().P, p);
    EXPECT_EQ(cpu().A, kSignature2[3]);
    EXPECT_EQ(cpu().X, 8);
    EXPECT_EQ(cpu().Y, 0xFFFF);
  }
}

TEST_F(ChecksumsTest, NativeRunsMatchTheInterpreter) {
  for (bool m8 : {true, false}) {
    SCOPED_TRACE(m8 ? "8-bit A" : "16-bit A");
    auto prep = [&] { prepare(m8, m8); };
    EXPECT_TRUE(differential(row_call(kSram_UpdateChecksumsLong_FastRom, 3), prep));
    EXPECT_TRUE(differential(row_call(kSram_UpdateChecksums_FastRom), prep));
    EXPECT_TRUE(differential(row_call(kSram_WriteSignature_FastRom, 3), prep));
  }
  auto slow8 = [&] {
    prepare(true, false);
    g_memsel = 0;
  };
  auto slow16 = [&] {
    prepare(false, true);
    g_memsel = 0;
  };
  EXPECT_TRUE(differential(row_call(kSram_UpdateChecksumsLong, 3), slow8));
  EXPECT_TRUE(differential(row_call(kSram_UpdateChecksums), slow8));
  EXPECT_TRUE(differential(row_call(kSram_WriteSignature, 3), slow16));
}

// The rows inside the routine, reached as the interpreter reaches them (the
// bank $83 copy's through the mirror rule): the rest of the run ends alike
// with and without native hand-off, with the sums of an uninterrupted run.
TEST_F(ChecksumsTest, TheLoopRowsFinishTheSums) {
  for (uint32_t row : {0x0390F7u, 0x039149u, 0x039177u, 0x0391A5u, 0x0391AFu, 0x0391BCu, 0x839149u, 0x8391BCu}) {
    SCOPED_TRACE(testing::Message() << "row $" << std::hex << row);
    auto finish = [&](bool handoff) {
      boot();
      prepare(row == 0x0390F7u, false);
      wram(0x01FF) = 0x00;  // JSL from $00:FEFD
      wram(0x01FE) = 0xFE;
      wram(0x01FD) = 0xFC;
      cpu().S = 0x01FC;
      game_interp::run(&cpu(), (row & 0xFF0000) | 0x90F4, {row, false, false});
      EXPECT_TRUE(cpu_dispatch_has_entry(&cpu(), row));
      EXPECT_EQ(game_interp::run(&cpu(), row, {0x00FEFD, false, handoff}), 1u);
      return capture();
    };
    const GuestState interpreted = finish(false);
    EXPECT_TRUE(sums_hold());
    const GuestState native = finish(true);
    EXPECT_EQ(differs(interpreted, native), "");
  }
}

TEST_F(ChecksumsTest, ADeadlineAnywhereResumesToTheSameSums) {
  prepare(false, true);
  const uint64_t start = cpu().master_cycles;
  ASSERT_EQ(run(row_call(kSram_UpdateChecksumsLong_FastRom, 3)).result, 0u);
  const uint64_t length = cpu().master_cycles - start;
  int yields = 0;
  const std::set<uint32_t> at =
      deadlines_between(row_call(kSram_UpdateChecksumsLong_FastRom, 3), [&] { prepare(false, true); }, 1, length,
                        length / 97 + 1, [&](const GuestResult&) { yields++; });
  EXPECT_GE(yields, 90);
  for (uint32_t row : {0x839149u, 0x839177u, 0x8391A5u, 0x8391BCu}) EXPECT_EQ(at.count(row), 1u) << std::hex << row;
}

}  // namespace
