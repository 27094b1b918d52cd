// The table sorts on their own bytes: one table of orderings (ties, keys
// above $7FFF, $7FFF itself, equal keys, the results table's spare
// entries, sixteen champions), each sort in both banks with the caller's
// registers and flags back and the work words as the sort leaves them; and
// every row against the interpreter, the eight-entry sort also yielded and
// resumed at the head of a pass and at the take step.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/memory_map.h"
#include "game/util/table_sorts.h"
#include "game/util/table_sorts_listing.h"
#include "tests/support/family_rows.h"
#include "tests/support/game_fixture.h"

namespace {

enum Sort { k8Down, k16Down, k8Up };

struct SortCase {
  const char* what;
  Sort sort;
  std::vector<uint16_t> keys;
  std::vector<int> order;  // the entries (by their input index) from first to last
  uint16_t dp00;           // the work word $00 on return
};

const SortCase kCases[] = {
    {"two equal keys change places", k8Down, {1, 5, 5, 0, 0, 0, 0, 0}, {2, 1, 0, 3, 4, 5, 6, 7}, 5},
    {"equal keys already in front stay", k8Down, {3, 3, 1, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7}, 3},
    {"pairs, largest first", k8Down, {10, 20, 10, 20, 0, 0, 0, 0}, {3, 1, 0, 2, 4, 5, 6, 7}, 20},
    {"pairs, smallest first", k8Up, {10, 20, 10, 20, 0, 0, 0, 0}, {4, 6, 5, 7, 0, 2, 1, 3}, 0},
    {"keys above $7FFF first, by place", k8Down, {0x9000, 0x8000, 5, 0, 0, 0, 0, 0}, {1, 0, 2, 3, 4, 5, 6, 7}, 0x7FFF},
    {"all $8000: entry 0 to the end", k8Down, std::vector<uint16_t>(8, 0x8000), {1, 2, 3, 4, 5, 6, 7, 0}, 0x7FFF},
    {"$7FFF taken like any lower key", k8Down, {5, 0x7FFF, 3, 0x7FFF, 0, 1, 2, 4}, {3, 1, 0, 7, 2, 6, 5, 4}, 0x7FFF},
    {"$8000 ahead of $7FFF", k8Down, {0x8000, 1, 2, 3, 4, 5, 6, 0x7FFF}, {0, 7, 6, 5, 4, 3, 2, 1}, 0x7FFF},
    {"eight equal keys keep their order", k8Down, std::vector<uint16_t>(8, 7), {0, 1, 2, 3, 4, 5, 6, 7}, 7},
    {"eight equal high keys ascending keep it", k8Up, std::vector<uint16_t>(8, 0xF000), {0, 1, 2, 3, 4, 5, 6, 7},
     0xF000},
    {"race times with the 60002 spares", k8Up, {100, 60002, 100, 200, 300, 60002, 60002, 60002},
     {0, 2, 3, 4, 1, 5, 6, 7}, 100},
    {"sixteen champions", k16Down, {3, 0, 7, 7, 1, 0, 0, 12, 3, 0, 0, 0, 2, 7, 0, 1},
     {7, 13, 2, 3, 0, 8, 12, 4, 15, 1, 5, 6, 9, 10, 11, 14}, 12},
    {"sixteen equal", k16Down, std::vector<uint16_t>(16, 40), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
     40},
};

// One entry of a table as the sorts see it: a tag word they carry along,
// then the key word they order by (unsigned).
struct SortEntry {
  uint16_t tag, key;
};

uint16_t base_of(Sort s) { return s == k16Down ? SortTable16.o : SortParamA.o; }
uint16_t tag_of(int i) { return uint16_t(0xA100 + 0x11 * i); }

class SortTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::util_table_sorts::kListing);
    boot();
  }
  void put(Sort s, size_t i, SortEntry e) {
    poke(base_of(s) + 4 * i, {uint8_t(e.tag), uint8_t(e.tag >> 8), uint8_t(e.key), uint8_t(e.key >> 8)});
  }
  SortEntry entry(Sort s, size_t i) {
    const uint32_t at = base_of(s) + 4 * uint32_t(i);
    return {wram16(at), wram16(at + 2)};
  }
  void fill(Sort s, const std::vector<uint16_t>& keys) {
    for (size_t i = 0; i < keys.size(); i++) put(s, i, {tag_of(int(i)), keys[i]});
  }
  void word(uint16_t offset, uint16_t v) { poke(offset, {uint8_t(v), uint8_t(v >> 8)}); }
  void caller_state(uint8_t p) {
    set_p(p);
    cpu().A = 0x1357;
    cpu().X = 0x2468;
    cpu().Y = 0x9ABC;
    cpu().DB = 0x7E;
  }
};

const RoutineVariants& row_of(Sort s, bool fast) {
  switch (s) {
    case k8Down: return fast ? kUtil_SortTable8Descending_FastRom : kUtil_SortTable8Descending;
    case k16Down: return fast ? kUtil_SortTable16Descending_FastRom : kUtil_SortTable16Descending;
    default: return fast ? kUtil_SortTable8Ascending_FastRom : kUtil_SortTable8Ascending;
  }
}

TEST_F(SortTest, EachSortOrdersTheTableAndGivesTheCallerItsRegistersBack) {
  for (const SortCase& c : kCases) {
    for (bool fast : {false, true}) {
      for (uint8_t p : {uint8_t(0x03), uint8_t(0xC8)}) {  // m = 0, x = 0; other flags either way
        SCOPED_TRACE(testing::Message() << c.what << (fast ? ", bank $80" : ", bank $00") << ", P $" << std::hex
                                        << int(p));
        boot();
        fill(c.sort, c.keys);
        caller_state(p);
        ASSERT_EQ(run(row_call(row_of(c.sort, fast))).result, 0u);
        for (size_t i = 0; i < c.order.size(); i++) {
          const SortEntry e = entry(c.sort, i);
          EXPECT_EQ(e.tag, tag_of(c.order[i])) << "entry " << i;
          EXPECT_EQ(e.key, c.keys[c.order[i]]) << "key " << i;
        }
        EXPECT_EQ(entry(c.sort, c.order.size()).tag, 0) << "nothing past the table";
        EXPECT_EQ(cpu().A, 0x1357);
        EXPECT_EQ(cpu().X, 0x2468);
        EXPECT_EQ(cpu().Y, 0x9ABC);
        EXPECT_EQ(cpu().P, uint8_t(p & 0x7D)) << "P back but N and Z, which the last pull (X = $2468) sets";
        EXPECT_EQ(cpu().S, 0x01FF);
        EXPECT_EQ(cpu().DB, 0x7E);
        EXPECT_EQ(wram16(0x00), c.dp00);
        EXPECT_EQ(wram16(0x04), 0);
        EXPECT_EQ(wram16(0x08), 0xFFFF);
      }
    }
  }
}

// The resume rows are entered by the sweep of the sort's own run: yielded at
// alone where the interpreter first reaches them and resumed through them.
TEST_F(SortTest, EveryRowMatchesTheInterpreterAndResumesMidSortToTheSameTable) {
  const std::vector<uint16_t> keys = {0x9000, 1, 5, 5, 0x7FFF, 0, 3, 0, 9, 9, 2, 0x8000, 4, 1, 0, 6};
  const auto rows = except(FAMILY_ROWS(GAME_FAMILY_UtilTableSorts),
                           {"Util_SortTable8Descending_EFC9", "Util_SortTable8Descending_EFDC"});
  const auto at = rows_alike(rows, {.prepare = [&](const RowRun& r) {
                               const bool sixteen = r.row.body == "Util_SortTable16Descending";
                               fill(sixteen ? k16Down : k8Down,
                                    sixteen ? keys : std::vector<uint16_t>(keys.begin(), keys.begin() + 8));
                               caller_state(0x01);
                               g_memsel = r.row.addr24 >> 23;
                             }});
  for (const char* body : {"Util_SortTable8Descending", "Util_SortTable8Descending_FastRom"}) {
    const uint32_t bank = std::string_view(body).ends_with("FastRom") ? 0x800000 : 0;
    EXPECT_TRUE(at.at(body).count(kUtil_SortTable8Descending_EFC9.addr24 | bank)) << body << ": resumed at a pass head";
    EXPECT_TRUE(at.at(body).count(kUtil_SortTable8Descending_EFDC.addr24 | bank)) << body << ": resumed at a take step";
  }
}

}  // namespace
