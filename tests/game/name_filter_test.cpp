// The player-name word filter on a synthetic 71-word table: whole, prefix,
// suffix, middle; one byte off; a word past the name's end; an empty name;
// an empty word; a 72nd entry never read; DP $04/$06 after a match; DB $80
// and P kept but Z; native against interpreted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/save/name_filter.h"
#include "game/save/name_filter_listing.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr uint16_t kNameAt = 0x00DC;  // NameBuffer
constexpr uint32_t kWordsAt = 0x83C000;

// Word i: "W" then two letters from i, then $FF; word 5 is "BAD", word 70
// "XYZ"; entry 71 (never read) "QQ".
std::vector<uint8_t> word(int i) {
  if (i == 5) return {'B', 'A', 'D', 0xFF};
  if (i == 70) return {'X', 'Y', 'Z', 0xFF};
  if (i == 71) return {'Q', 'Q', 0xFF};
  // Entry 0 is "Waa", 1 "Wab" and 27 "Wbb"; the lower-case letters keep these entries from
  // matching upper-case names such as "BADGER" by accident.
  return {'W', uint8_t('a' + i / 26), uint8_t('a' + i % 26), 0xFF};
}

struct FilterCase {
  const char* what;
  std::string name;
  bool found;
  uint16_t position, index;  // DP $04 and $06 afterwards
};

class NameFilterTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::save_name_filter::kListing);
    words(false);
    boot();
  }
  // Packs the words back to back from kWordsAt and points the table at them; with empty_first,
  // entry 0 is a lone $FF, so the next word starts one byte later.
  void words(bool empty_first) {
    uint32_t at = kWordsAt;
    for (int i = 0; i < 72; i++) {
      std::vector<uint8_t> w = empty_first && i == 0 ? std::vector<uint8_t>{0xFF} : word(i);
      // An entry holds just the low 16 bits of the address, so the words must stay in bank $83;
      // all 72 take under 300 bytes.
      rom().put16(ProfanityWordTable + 2 * uint32_t(i), uint16_t(at));
      rom().put(at, std::span<const uint8_t>(w));
      at += uint32_t(w.size());
    }
  }
  void prepare(const std::string& name, uint8_t p) {
    for (size_t i = 0; i < name.size(); i++) wram(kNameAt + uint32_t(i)) = uint8_t(name[i]);
    // The cases share WRAM without a new boot, so the terminator has to cut off what a longer
    // earlier name left behind.
    wram(kNameAt + uint32_t(name.size())) = 0xFF;
    wram(kNameAt + uint32_t(name.size()) + 1) = 0xFF;
    set_p(p);
    // This has to follow set_p, which would otherwise leave the m and x bits of p in force.
    widths(true, false);
    // With 8-bit A the length is the low byte alone; "BADGER" gives $3306, the $33 being filler.
    cpu().A = uint16_t(0x3300 | name.size());
    cpu().X = kNameAt;
    // Differs from the $80 expected afterwards, so the DB check can't pass on the value set here.
    cpu().DB = 0x7E;
    g_memsel = 1;
  }
};

TEST_F(NameFilterTest, FindsAListedWordAnywhereInTheName) {
  // Positions advance only after the whole table has failed, so a miss ends with position equal to
  // the name's length and index 70. "ABBADX" fails at 0 and 1, then matches entry 5 at 2.
  const FilterCase cases[] = {
      {"the whole name", "BAD", true, 0, 5},
      {"a prefix", "BADGER", true, 0, 5},
      {"a suffix", "ABBADX", true, 2, 5},
      {"in the middle", "aXYZb", true, 1, 70},
      {"the first word that matches at the first position", "Wab", true, 0, 1},
      {"one byte off", "BaD", false, 3, 70},
      {"a blank inside", "B AD", false, 4, 70},
      {"a word longer than the rest", "aaBA", false, 4, 70},
      {"the 72nd entry is never read", "QQ", false, 2, 70},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto prepare_it = [&] { prepare(c.name, 0x10 | 0x01); };  // x = 1 bit aside, carry set
    prepare_it();
    ASSERT_EQ(run(row_call(kName_CheckProfanityLong, 3)).result, 0u);
    EXPECT_EQ(cpu().flag_z, c.found);
    EXPECT_EQ(cpu().flag_c, 1) << "the other flags as at the call";
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().DB, 0x80);
    EXPECT_EQ(cpu().A & 0xFF, 0x80);
    EXPECT_EQ(wram16(0x04), c.position);
    EXPECT_EQ(wram16(0x06), c.index);
    EXPECT_EQ(wram16(0x00), kNameAt);
    EXPECT_TRUE(differential(row_call(kName_CheckProfanityLong, 3), prepare_it));
  }
}

TEST_F(NameFilterTest, AnEmptyNameTestsNothingAndKeepsP) {
  // Z comes back as it went in, so after an empty name it tells nothing about a match: $02 returns
  // with Z set though no word was compared.
  for (uint8_t p : {uint8_t(0x00), uint8_t(0x02), uint8_t(0xC3)}) {
    prepare("", p);
    ASSERT_EQ(run(row_call(kName_CheckProfanity)).result, 0u);
    EXPECT_EQ(cpu().P, uint8_t(p | 0x20)) << "P exactly as at the call";
    EXPECT_EQ(cpu().DB, 0x80);
  }
}

TEST_F(NameFilterTest, AnEmptyWordMatchesAtTheFirstPosition) {
  words(true);
  boot();
  auto prepare_it = [&] { prepare("HELLO", 0x00); };
  prepare_it();
  ASSERT_EQ(run(row_call(kName_CheckProfanity)).result, 0u);
  EXPECT_EQ(cpu().flag_z, 1);
  EXPECT_EQ(wram16(0x04), 0);
  // No ordinary entry begins "HELLO", so index 0 at position 0 can come only from the empty word.
  EXPECT_EQ(wram16(0x06), 0);
  EXPECT_TRUE(differential(row_call(kName_CheckProfanity), prepare_it));
}

TEST_F(NameFilterTest, MatchPrefixKeepsYAAndTheOtherFlags) {
  rom().put(0x83D000, {'A', 'B', 0xFF});
  boot();
  // X stops on the byte that decided the result: the word's $FF at $D002 for "ABC", the unequal
  // 'B' at $D001 for "AX".
  for (auto [name, match, x_after] : {std::tuple{"ABC", true, 0xD002}, {"AX", false, 0xD001}}) {
    SCOPED_TRACE(name);
    auto prepare_it = [&] {
      for (size_t i = 0; name[i]; i++) wram(0x0100 + uint32_t(i)) = uint8_t(name[i]);
      set_p(0xC1);
      widths(false, false);
      cpu().A = 0xBEEF;
      cpu().X = 0xD000;
      cpu().Y = 0x0100;
      // Bank $83 serves both pointers: X reaches the word in ROM, and Y = $0100 falls in the low
      // WRAM mirror where the name was written.
      cpu().DB = 0x83;
    };
    prepare_it();
    ASSERT_EQ(run(row_call(kStr_MatchPrefix)).result, 0u);
    EXPECT_EQ(cpu().flag_z, match);
    EXPECT_EQ(cpu().A, 0xBEEF);
    EXPECT_EQ(cpu().Y, 0x0100);
    EXPECT_EQ(cpu().X, x_after);
    // Z is masked out because it carries the result.
    EXPECT_EQ(cpu().P & ~0x02, 0xC1);
    EXPECT_TRUE(differential(row_call(kStr_MatchPrefix), prepare_it));
  }
}

}  // namespace
