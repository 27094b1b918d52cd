// The save RAM's initialisers, each on its own over random save RAM: what
// it writes (the blocks' defaults from synthetic ROM tables, the fill
// values, 0 on the stunt tracks) and that it writes nothing else; the
// widths each leaves; Sram_InitLeagues' six standings sorts (a stand-in
// that notes CurLeague and Y) and the step after them; native against
// interpreted on every entry at both widths, and a deadline at every block.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/save/initialisers.h"
#include "game/save/initialisers_listing.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint32_t kSortLog = 0x1E00;  // stand-in: CurLeague and Y of each sort call (a word each)
constexpr uint32_t kSortCount = 0x1EFE;

uint8_t rom_byte(uint32_t a) { return uint8_t(a * 5 + (a >> 8) + 3); }

using Image = std::vector<uint8_t>;
void fill(Image& m, uint32_t from, uint32_t to, uint8_t v) { std::fill(m.begin() + from, m.begin() + to, v); }
void put16(Image& m, uint32_t at, uint16_t v) {
  m[at] = uint8_t(v);
  m[at + 1] = uint8_t(v >> 8);
}
void copy_rom(Image& m, uint32_t at, uint32_t rom, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; i++) m[at + i] = rom_byte(rom + i);
}

struct Initialiser {
  const char* name;
  uint32_t entry;
  std::function<void(Image&)> writes;  // what it does to save RAM
};

const std::vector<Initialiser>& initialisers() {
  static const std::vector<Initialiser> v = {
      {"Sram_InitNamesBlock", 0x8392CC,
       [](Image& m) { copy_rom(m, 0x000C, 0x83800C, 352); }},
      {"Sram_ClearPlayerStats", 0x8392E3, [](Image& m) { fill(m, 0x0230, 0x02B0, 0); }},
      {"Sram_InitBlock16E", 0x8392FA, [](Image& m) { copy_rom(m, 0x016E, 0x83815E, 192); }},
      {"Sram_ClearLeagueResults", 0x839311,
       [](Image& m) { fill(m, 0x02C0, 0x0420, 0); }},
      {"Sram_InitLeagueMembers", 0x839328,
       [](Image& m) { copy_rom(m, 0x02B2, 0x838222, 12); }},
      {"Sram_ClearPlayerBests", 0x839340,
       [](Image& m) {
         for (uint32_t w = 0; w < 800; w++) put16(m, 0x0829 + 2 * w, w % 5 == 2 ? 0 : 59999);
       }},
      {"Sram_InitTrackRecords", 0x83936E,
       [](Image& m) {
         copy_rom(m, 0x0422, 0x8382CC, 100);
         for (uint32_t t = 0; t < 50; t++) {
           put16(m, 0x0486 + 2 * t, t % 5 == 2 ? 0 : 60000);
           put16(m, 0x04EA + 2 * t, t % 5 == 2 ? 0 : 60000);
         }
       }},
      {"Sram_ClearRecordHolders", 0x8393D8,
       [](Image& m) { fill(m, 0x0550, 0x05E6, 16); }},
      {"Sram_InitLeagues", 0x8393F5,
       [](Image& m) {
         fill(m, 0x0618, 0x0684, 0);  // points, race counts, track steps
         fill(m, 0x069C, 0x073C, 0);  // medals and the bytes behind the class row
         fill(m, 0x071C, 0x072C, 2);  // SaveProfileClass
         fill(m, 0x10D3, 0x10F3, 0);  // both tier tables
       }},
      {"Sram_InitOptions", 0x839486,
       [](Image& m) {
         copy_rom(m, 0x073E, 0x838472, 20);
         put16(m, 0x1116, 0);  // SaveColorHints whatever the table holds
       }},
  };
  return v;
}

class InitialisersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::save_initialisers::kListing);
    for (uint32_t a = 0x83800C; a < 0x838490; a++) rom().put8(a, rom_byte(a));
    // The standings sort: CurLeague and Y noted, A, X, Y and P kept.
    code(0x80AD34,
         "php\n rep #$30\n .a16\n pha\n phx\n lda $7E1EFE\n tax\n lda $CC\n sta $7E1E00,x\n tya\n sta $7E1E02,x\n"
         " inx\n inx\n inx\n inx\n txa\n sta $7E1EFE\n plx\n pla\n plp\n rtl\n",
         Asm816Options{false, true});
    rom().put8(0x00FEFD, 0xDB);  // the caller's return point: STP, never run
    boot();
  }
  void prepare(bool m8, uint8_t flags = 0xC3, uint32_t seed = 5) {
    std::mt19937 random(seed);
    for (uint32_t i = 0; i < g_sram_size; i++) g_sram[i] = uint8_t(random());
    set_p(flags & 0xCF);
    widths(m8, false);
    cpu().A = 0x4321;
    cpu().Y = 0x0BAD;
    cpu().DB = 0x80;
    wram(CurLeague) = 0x33;
    g_memsel = 1;
  }
  Image sram() const { return Image(g_sram, g_sram + g_sram_size); }
};

TEST_F(InitialisersTest, EachWritesItsBlockAndKeepsTheCallersP) {
  for (const Initialiser& c : initialisers()) {
    for (bool m8 : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << (m8 ? " 8-bit A" : " 16-bit A"));
      boot();
      prepare(m8);
      const uint8_t p = cpu().P;
      Image expected = sram();
      c.writes(expected);
      ASSERT_EQ(run(native_call(c.entry, 3)).result, 0u);
      const Image got = sram();
      for (size_t i = 0; i < got.size(); i++) ASSERT_EQ(got[i], expected[i]) << "$77:" << std::hex << i;
      EXPECT_EQ(cpu().P, p);
      EXPECT_EQ(cpu().S, 0x01FF);
    }
  }
}

TEST_F(InitialisersTest, ClearAllZeroesTheBankAndLeavesSixteenBitRegisters) {
  prepare(false, 0x43);
  ASSERT_EQ(run(row_call(kSram_ClearAllL, 3)).result, 0u);
  EXPECT_EQ(sram(), Image(g_sram_size, 0));
  EXPECT_EQ(g_sram_size, SaveRamSize);
  EXPECT_EQ(cpu().m, 0);
  EXPECT_EQ(cpu().x, 0);
  EXPECT_EQ(cpu().A, 0);
  EXPECT_EQ(cpu().X, 0xFFFE);
  EXPECT_EQ(cpu().Y, 0x0BAD);
  EXPECT_EQ(cpu().P, 0xC1) << "N from the last DEX, V and C the caller's: P is not restored";
}

TEST_F(InitialisersTest, InitLeaguesSortsLeaguesFiveDownToZero) {
  prepare(true);
  ASSERT_EQ(run(row_call(kSram_InitLeagues_FastRom, 3)).result, 0u);
  ASSERT_EQ(wram16(kSortCount), 6 * 4);
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(wram16(kSortLog + 4 * i), 5 - i) << "CurLeague at sort " << i;
    EXPECT_EQ(wram16(kSortLog + 4 * i + 2), 5 - i) << "Y at sort " << i;
  }
  EXPECT_EQ(wram16(CurLeague), 0);
  EXPECT_EQ(cpu().m, 1);

  // From the step after a sort (the bank $03 row, as the interpreter reaches
  // it): the remaining leagues, then the blocks.
  for (bool handoff : {false, true}) {
    boot();
    prepare(false);
    wram(0x01FF) = 0x00;  // JSL from $00:FEFD
    wram(0x01FE) = 0xFE;
    wram(0x01FD) = 0xFC;
    cpu().S = 0x01FC;
    game_interp::run(&cpu(), 0x0393F5, {0x039413, false, false});
    EXPECT_TRUE(cpu_dispatch_has_entry(&cpu(), 0x039413));
    EXPECT_EQ(game_interp::run(&cpu(), 0x039413, {0x00FEFD, false, handoff}), 1u);
    EXPECT_EQ(wram16(kSortCount), 6 * 4);
    for (uint32_t p = 0; p < 16; p++) EXPECT_EQ(g_sram[0x071C + p], 2);
  }
}

TEST_F(InitialisersTest, NativeRunsMatchTheInterpreter) {
  for (const Initialiser& c : initialisers())
    for (bool m8 : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << (m8 ? " 8-bit A" : " 16-bit A"));
      EXPECT_TRUE(differential(native_call(c.entry, 3), [&] { prepare(m8); }));
    }
  auto wide = [&] { prepare(false, 0x01); };
  EXPECT_TRUE(differential(row_call(kSram_ClearAllL, 3), wide));
  EXPECT_TRUE(differential(row_call(kSram_ClearAll), wide));
  auto slow = [&] {
    prepare(false, 0x80);
    g_memsel = 0;
  };
  EXPECT_TRUE(differential(row_call(kSram_ClearPlayerBests, 3), slow));
  EXPECT_TRUE(differential(row_call(kSram_InitLeagues, 3), slow));
  EXPECT_TRUE(differential(row_call(kSram_InitOptions, 3), slow));
}

TEST_F(InitialisersTest, ADeadlineAnywhereResumesToTheSameEnd) {
  for (const Initialiser& c : initialisers()) {
    SCOPED_TRACE(c.name);
    boot();
    prepare(true);
    const uint64_t start = cpu().master_cycles;
    ASSERT_EQ(run(native_call(c.entry, 3)).result, 0u);
    const uint64_t length = cpu().master_cycles - start;
    int yields = 0;
    deadlines_between(native_call(c.entry, 3), [&] { prepare(true); }, 1, length, length / 23 + 1,
                      [&](const GuestResult&) { yields++; });
    EXPECT_GE(yields, 3);
  }
}

}  // namespace
