// The resource directory and its byte reader on a synthetic directory:
// every number in both windows, the packed flag, the resume point, the long
// stub, the bank step of the reader, streaming across a bank end, and
// directories or numbers that point at nonsense.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/memory_map.h"
#include "game/resources/directory.h"
#include "game/rom_tables.h"
#include "game/resources/directory_listing.h"
#include "tests/support/game_fixture.h"

namespace {




struct Entry {
  uint8_t bank;  // bit 7: packed
  uint16_t address, length;
};

class ResourceDirectoryTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::resources_directory::kListing);
    // A directory of 280 entries, every field different, two with the bank
    // byte $93 and $13.
    for (uint32_t n = 0; n < ResDirEntryCount; n++) {
      Entry e{uint8_t((n * 37 + 11) & 0xFF), uint16_t(0x8000 | (n * 0x1F3 + 0x21)), uint16_t(n * 0x101 + 7)};
      if (n == 5) e.bank = 0x93;
      if (n == 6) e.bank = 0x13;
      table_[n] = e;
      rom().put(ResDirTable + n * 5, {e.bank, uint8_t(e.address), uint8_t(e.address >> 8), uint8_t(e.length),
                                      uint8_t(e.length >> 8)});
    }
    // Resource bytes across the end of bank $05.
    for (uint32_t i = 0; i < 0x10; i++) rom().put8(0x05FFF0 + i, uint8_t(0xA0 + i));
    rom().put8(0x05FFFE, 0x00);
    for (uint32_t i = 0; i < 0x20; i++) rom().put8(0x068000 + i, uint8_t(0x50 + i));
    boot();
  }
  // The directory entry that number k names in the window at `window`:
  // beyond the table the bytes that follow it (zeros here).
  Entry expected(uint32_t window, uint32_t k) const {
    const uint32_t n = (window - ResDirTable) / 5 + k;
    return n < ResDirEntryCount ? table_[n] : Entry{0, 0, 0};
  }
  void prepare_lookup(uint32_t window, uint8_t number) {
    widths(true, false);
    wram(ResDirectory) = uint8_t(window);
    wram(ResDirectory + 1) = uint8_t(window >> 8);
    wram(ResDirectory + 2) = uint8_t(window >> 16);
    cpu().A = uint16_t(0xEE00 | number);  // a high byte the lookup clears
    cpu().X = 0x1111;
    cpu().Y = 0x2222;
    cpu().DB = 0x00;
  }
  void expect_fields(const Entry& e, uint8_t number) {
    EXPECT_EQ(cpu().A, e.bank & 0x7F);  // the high byte of the accumulator is 0
    EXPECT_EQ(cpu().X, e.address);
    EXPECT_EQ(cpu().Y, e.address);
    EXPECT_EQ(wram16(ResPointer), e.length);
    EXPECT_EQ(wram(ResPointer + 2), e.bank & 0x80);
    EXPECT_EQ(wram16(DpScratch), number);
    EXPECT_EQ(cpu().flag_n, e.address >> 15);
    EXPECT_EQ(cpu().flag_z, e.address == 0);
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
    EXPECT_EQ(cpu().DB, 0x00);
    EXPECT_EQ(cpu().S, 0x01FF);
  }
  std::array<Entry, ResDirEntryCount> table_{};
};

TEST_F(ResourceDirectoryTest, EveryNumberInBothWindowsGivesItsEntry) {
  g_memsel = 1;
  for (uint32_t window : {ResDirMainWindow, ResDirRaceWindow}) {
    for (int k = 0; k < 256; k++) {
      SCOPED_TRACE(testing::Message() << "window $" << std::hex << window << ", resource " << std::dec << k);
      prepare_lookup(window, uint8_t(k));
      ASSERT_EQ(run(row_call(kRes_Lookup_FastRom)).result, 0u);
      expect_fields(expected(window, uint32_t(k)), uint8_t(k));
    }
  }
  // The windows overlap: race resources 0-16 are main resources 239-255.
  EXPECT_EQ(expected(ResDirRaceWindow, 16).address, expected(ResDirMainWindow, 255).address);
  EXPECT_TRUE(fallbacks().empty());
}

TEST_F(ResourceDirectoryTest, ThePackedFlagIsBit7OfTheBankByteAsAWholeByte) {
  for (auto [k, bank, flag] : {std::tuple{5, 0x13, 0x80}, std::tuple{6, 0x13, 0x00}}) {
    prepare_lookup(ResDirMainWindow, uint8_t(k));
    run(row_call(kRes_Lookup));
    EXPECT_EQ(cpu().A, bank);
    EXPECT_EQ(wram(ResPointer + 2), flag);
  }
}

TEST_F(ResourceDirectoryTest, EveryEntryMatchesTheInterpreter) {
  for (int k : {0, 1, 5, 6, 100, 238, 239, 255}) {
    for (uint32_t window : {ResDirMainWindow, ResDirRaceWindow}) {
      SCOPED_TRACE(testing::Message() << "resource " << k << " in window $" << std::hex << window);
      EXPECT_TRUE(differential(row_call(kRes_Lookup), [&] { prepare_lookup(window, uint8_t(k)); }));
      EXPECT_TRUE(differential(
          row_call(kRes_Lookup_FastRom),
          [&] {
            prepare_lookup(window, uint8_t(k));
            g_memsel = 1;
          }));
      EXPECT_TRUE(differential(row_call(kRes_Lookup_Long_FastRom, 3), [&] { prepare_lookup(window, uint8_t(k)); }));
    }
  }
}

TEST_F(ResourceDirectoryTest, TheLongStubAndTheResumePointGiveTheSameFields) {
  prepare_lookup(ResDirMainWindow, 77);
  EXPECT_EQ(run(row_call(kRes_Lookup_Long_FastRom, 3)).result, 0u);
  expect_fields(expected(ResDirMainWindow, 77), 77);
  EXPECT_EQ(cpu().PB, 0x00);  // back in the caller's bank

  // Resumed inside the lookup: A is 16 bits and holds 4 x the number.
  prepare_lookup(ResDirMainWindow, 77);
  widths(false, false);
  cpu().A = 4 * 77;
  wram(DpScratch) = 77;
  wram(DpScratch + 1) = 0;
  set_p(uint8_t(cpu().P & ~0x01));
  EXPECT_EQ(run(row_call(kRes_Lookup_B2B9, 2, 0, true)).result, 0u);
  expect_fields(expected(ResDirMainWindow, 77), 77);

  // The stub's own return after the lookup.
  prepare_lookup(ResDirMainWindow, 3);
  cpu().A = 0x0042;
  EXPECT_EQ(run(row_call(kRes_Lookup_Long_B2AC, 3, 0, true)).result, 0u);
  EXPECT_EQ(cpu().A, 0x0042);
  EXPECT_EQ(cpu().PB, 0x00);
}

TEST_F(ResourceDirectoryTest, TheReaderStepsIntoTheNextBankPastFFFF) {
  struct Case {
    uint8_t db;
    uint16_t y;
    uint8_t byte, db_after;
    uint16_t y_after;
  };
  const Case cases[] = {
      {0x05, 0xFFFF, 0xAF, 0x06, 0x8000},
      {0x05, 0xFFFE, 0x00, 0x05, 0xFFFF},
      {0x05, 0xFFF0, 0xA0, 0x05, 0xFFF1},
      {0x06, 0x8001, 0x51, 0x06, 0x8002},
  };
  for (const Case& c : cases) {
    for (const Call& call : {row_call(kRes_ReadByte), row_call(kRes_ReadByte_FastRom)}) {
      const uint32_t entry = call.entry24;
      SCOPED_TRACE(testing::Message() << std::hex << "$" << int(c.db) << ":" << c.y << " from $" << entry);
      auto prepare = [&] {
        widths(true, false);
        cpu().DB = c.db;
        cpu().Y = c.y;
        cpu().X = 0x4321;
        cpu().A = 0xBE00;
        set_p(uint8_t(cpu().P & ~0x01));
      };
      EXPECT_TRUE(differential(call, prepare));
      EXPECT_EQ(cpu().A, 0xBE00 | c.byte);  // the high byte kept
      EXPECT_EQ(cpu().DB, c.db_after);
      EXPECT_EQ(cpu().Y, c.y_after);
      EXPECT_EQ(cpu().X, 0x4321);
      EXPECT_EQ(cpu().flag_c, 1);
      EXPECT_EQ(cpu().flag_z, c.byte == 0);
      EXPECT_EQ(cpu().flag_n, c.byte >> 7);
      EXPECT_EQ(cpu().S, 0x01FF);  // the byte it pushed in the bank step is gone again
    }
  }
  // The no-wrap exit as a resume point.
  widths(true, false);
  cpu().A = 0x0000;
  run(row_call(kRes_ReadByte_B299, 2, 0, true));
  EXPECT_EQ(cpu().flag_z, 1);
  EXPECT_EQ(cpu().flag_c, 1);
}

// Bank $00 from $2000 up holds registers and gaps nothing answers in: a
// read there finds the byte the bus carried last, the instruction's last
// operand byte ($00 of `lda $0000,y`), natively as in the interpreter.
TEST_F(ResourceDirectoryTest, TheReaderFindsTheOperandByteWhereNothingAnswers) {
  for (const uint16_t y : {0x2000, 0x20FF, 0x2200, 0x3FFF, 0x4400, 0x5FFF, 0x6000, 0x7FFF}) {
    for (const Call& call : {row_call(kRes_ReadByte), row_call(kRes_ReadByte_FastRom)}) {
      SCOPED_TRACE(testing::Message() << std::hex << "$00:" << y << " from $" << call.entry24);
      auto prepare = [&] {
        widths(true, false);
        cpu().DB = 0x00;
        cpu().Y = y;
        cpu().A = 0xBEB3;
        cpu().open_bus = 0xB3;  // a stale byte on the bus
      };
      EXPECT_TRUE(differential(call, prepare));
      EXPECT_EQ(cpu().A, 0xBE00);
      EXPECT_EQ(cpu().flag_z, 1);
    }
  }
}

TEST_F(ResourceDirectoryTest, ALoaderStreamsAResourceAcrossABankEnd) {
  widths(true, false);
  g_memsel = 1;
  cpu().DB = 0x05;
  cpu().Y = 0xFFF0;
  std::vector<uint8_t> got;
  for (int i = 0; i < 0x30; i++) {
    ASSERT_EQ(run(row_call(kRes_ReadByte_FastRom)).result, 0u);
    got.push_back(uint8_t(cpu().A));
  }
  for (int i = 0; i < 0x10; i++) EXPECT_EQ(got[i], i == 0x0E ? 0x00 : 0xA0 + i) << i;
  for (int i = 0; i < 0x20; i++) EXPECT_EQ(got[0x10 + i], 0x50 + i) << i;
  EXPECT_EQ(cpu().DB, 0x06);
  EXPECT_EQ(cpu().Y, 0x8020);
}

// Numbers past the table and directories that point at nonsense read
// whatever the bus gives there - ROM past the table, work RAM, registers -
// and return like any lookup; the reader wraps from bank $FF to $00.
TEST_F(ResourceDirectoryTest, NonsenseDirectoriesAndNumbersReadWhatTheBusGivesAndReturn) {
  const uint32_t windows[] = {
      0x82FFFD,  // entries run from the end of the bank into $83:0000 (the work-RAM mirror)
      0x7EFFFC,  // a directory in work RAM, crossing into bank $7F
      0xFFFFFE,  // the 24-bit sum wraps to $00:0000
      0x0020F0,  // registers: nothing the reads change
  };
  for (uint32_t window : windows) {
    for (int k : {0, 1, 255}) {
      SCOPED_TRACE(testing::Message() << "window $" << std::hex << window << ", resource " << std::dec << k);
      EXPECT_TRUE(differential(
          row_call(kRes_Lookup),
          [&] {
            prepare_lookup(window, uint8_t(k));
            for (int i = 0; i < 0x600; i++) wram(0x0100 + i) ^= uint8_t(i * 13);
            for (int i = 0; i < 0x20; i++) wram(0x1FFE0 + i) = uint8_t(0x30 + i);
          }));
    }
  }
  // Past the table with the race window: the bytes after it.
  prepare_lookup(ResDirRaceWindow, 255);
  run(row_call(kRes_Lookup));
  expect_fields(Entry{0, 0, 0}, 255);

  // The reader at the very end of the address space.
  EXPECT_TRUE(differential(row_call(kRes_ReadByte), [&] {
    widths(true, false);
    cpu().DB = 0xFF;
    cpu().Y = 0xFFFF;
  }));
  EXPECT_EQ(cpu().DB, 0x00);
  EXPECT_EQ(cpu().Y, 0x8000);
}

}  // namespace
