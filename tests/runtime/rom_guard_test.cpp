// The ROM guard's comparison: which routine copies it withdraws, and what
// it says about them.
#include <gtest/gtest.h>

#include <map>

#include "runtime/rom_guard.h"
#include "runtime/routine_kit.h"

namespace {

// A listing of two routines at $02:8000 (bytes 0-5 and 8-11; 6-7 are a
// table between them) and a ROM that holds the listing's bytes in bank $02
// and, as its FastROM copy, in bank $82, each copy its own bytes.
const uint8_t kBytes[12] = {0xA9, 0x01, 0x8D, 0x00, 0x21, 0x60, 0x11, 0x22, 0xA2, 0x05, 0xCA, 0x60};
const KitListingSegment kSegments[] = {{0x028000, kBytes, sizeof kBytes}};
const KitListing kListing{"two.asm", kSegments, 1, nullptr, 0, nullptr, 0, ""};

const RomGuardSpan kFirstSpans[] = {{0x028000, 6}};
// The last field ties a row to its copy: First and First_Mid share 0x00 and are withdrawn
// together, while First_FastRom with 0x80 is a copy of its own.
const RomGuardRow kFirstRows[] = {{"First", 0x028000, 0x00}, {"First_FastRom", 0x828000, 0x80}, {"First_Mid", 0x028002, 0x00}};
// Two adjoining spans of one routine: a difference in the second, at $02:800B, is still reported
// under the routine's start, $02:8008.
const RomGuardSpan kSecondSpans[] = {{0x028008, 2}, {0x02800A, 2}};
const RomGuardRow kSecondRows[] = {{"Second", 0x028008, 0x00}};
const RomGuardRoutine kRoutines[] = {{"First", kFirstRows, 3, kFirstSpans, 1}, {"Second", kSecondRows, 1, kSecondSpans, 2}};
const RomGuardFamily kFamily{"two", &kListing, kRoutines, 2};
const RomGuardFamily* const kFamilies[] = {&kFamily};

// Sparse ROM keyed by 24-bit address. The two banks have separate entries, so changing $02:8003
// leaves $82:8003 as it was.
struct Rom {
  std::map<uint32_t, uint8_t> bytes;
  Rom() {
    for (uint32_t i = 0; i < sizeof kBytes; i++) bytes[0x028000 + i] = bytes[0x828000 + i] = kBytes[i];
  }
  // Callback for the guard, which passes the Rom back through self. An address without an entry
  // gives null, and the guard counts that as a differing byte.
  static const uint8_t* at(void* self, uint32_t addr24) {
    auto& b = static_cast<Rom*>(self)->bytes;
    // operator[] would insert a zero byte here and make an erased address look mapped.
    const auto it = b.find(addr24);
    return it == b.end() ? nullptr : &it->second;
  }
};

RomGuardReport Check(Rom& rom) { return rom_guard_check(kFamilies, 1, &Rom::at, &rom); }

TEST(RomGuard, WithdrawsOnlyTheRoutineCopiesWhoseBytesDiffer) {
  struct Case {
    const char* what;
    uint32_t addr24;  // the byte changed (0: none); unmapped when `remove`
    bool remove;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"the ROM as the listing", 0, false, {}},
      {"a byte of the table between the routines", 0x028006, false, {}},
      {"a byte past the listing", 0x02800C, false, {}},
      {"a byte of the first routine",
       0x028003,
       false,
       {"[guard] First $02:8000 differs from the ROM in 1 byte (first at $02:8003); it runs in the interpreter"}},
      {"a byte of the first routine's FastROM copy",
       0x828004,
       false,
       {"[guard] First $82:8000 differs from the ROM in 1 byte (first at $82:8004); it runs in the interpreter"}},
      {"the second routine's last byte, not mapped",
       0x02800B,
       true,
       {"[guard] Second $02:8008 differs from the ROM in 1 byte (first at $02:800B); it runs in the interpreter"}},
  };
  for (const Case& c : cases) {
    Rom rom;
    // Erasing makes at() answer null; flipping all bits guarantees a different value. $02:800C has
    // no entry yet, so the flip creates one there, outside the spans.
    if (c.addr24 && c.remove) rom.bytes.erase(c.addr24);
    else if (c.addr24) rom.bytes[c.addr24] ^= 0xFF;
    const RomGuardReport report = Check(rom);
    std::vector<std::string> lines;
    for (const RomGuardWithdrawal& w : report.withdrawn) lines.push_back(rom_guard_line(w));
    EXPECT_EQ(lines, c.lines) << c.what;
    EXPECT_EQ(report.routines, 3u) << c.what;  // First in two copies, Second
    // Stays 16 when a byte differs or is unmapped: the comparison does not end at the first
    // difference.
    EXPECT_EQ(report.bytes, 6u * 2 + 4u) << c.what;
  }
}

TEST(RomGuard, AWithdrawnCopyTakesEveryRowOfThatCopy) {
  Rom rom;
  rom.bytes[0x028000] = 0xEA;
  rom.bytes[0x028001] = 0xEA;
  const RomGuardReport report = Check(rom);
  ASSERT_EQ(report.withdrawn.size(), 1u);
  // The bytes from $02:8002 on are unchanged, yet that row goes too, because its copy differs in
  // its first two bytes.
  EXPECT_EQ(report.withdrawn[0].rows, (std::vector<uint32_t>{0x028000, 0x028002}));
  EXPECT_EQ(report.withdrawn[0].differing, 2u);
  const std::string summary = rom_guard_summary(report);
  // rfind from position 0 tests for a prefix; the elapsed time varies, so only the text around it
  // is checked.
  EXPECT_EQ(summary.rfind("[guard] 3 routines checked, 1 withdrawn, 16 bytes compared in ", 0), 0u) << summary;
  EXPECT_EQ(summary.substr(summary.size() - 3), " ms") << summary;

  // Unsorted and with a duplicate: three entries leave a count of 2.
  kit_set_withdrawn_rows({0x828000, 0x028002, 0x028002});
  EXPECT_EQ(g_hot_path.kit_withdrawn_count, 2u);
  EXPECT_EQ(g_hot_path.kit_calls_usual_way & kCallsRowsWithdrawn,
            int(kCallsRowsWithdrawn));  // native calls go the usual way
  EXPECT_TRUE(kit_row_withdrawn(0x828000));
  EXPECT_TRUE(kit_row_withdrawn(0x028002));
  EXPECT_FALSE(kit_row_withdrawn(0x028000));
  // An empty list clears both the count and the flag, and keeps this global state from reaching
  // later tests.
  kit_set_withdrawn_rows({});
  EXPECT_EQ(g_hot_path.kit_withdrawn_count, 0u);
  EXPECT_EQ(g_hot_path.kit_calls_usual_way & kCallsRowsWithdrawn, 0);
  EXPECT_FALSE(kit_row_withdrawn(0x828000));
}

}  // namespace
