// The compiled-in opcode table agrees with the data file it was made from.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "runtime/opcode_table.h"

namespace {

TEST(OpcodeTable, MatchesDataFile) {
  std::ifstream f(CYCLOVANE_SOURCE_DIR "/runtime/data/wdc65816_cycles.csv");
  ASSERT_TRUE(f) << "runtime/data/wdc65816_cycles.csv missing";
  std::string line;
  std::getline(f, line);  // header
  int rows = 0;
  while (std::getline(f, line)) {
    std::stringstream ss(line);
    std::string op, bytes, badj, cycles, adj;
    std::getline(ss, op, ',');
    std::getline(ss, bytes, ',');
    std::getline(ss, badj, ',');
    std::getline(ss, cycles, ',');
    std::getline(ss, adj, ',');
    // The first column is parsed as hex and picks the table entry, so rows may come in any order;
    // "A9" gives entry 169.
    const Op65816Info& info = kOp65816Table[std::stoi(op, nullptr, 16)];
    EXPECT_EQ(info.bytes, std::stoi(bytes)) << op;
    EXPECT_EQ(info.cycles, std::stoi(cycles)) << op;
    EXPECT_EQ(info.len_adjust, badj == "m" ? kLenM : badj == "x" ? kLenX : 0) << op;
    // The list is wrapped in semicolons so that m matches only as a whole item: "m;x" becomes
    // ";m;x;", which contains ";m;", and an empty list becomes ";;", which does not.
    EXPECT_EQ(op65816_has(info.adjust, kAdjM), (";" + adj + ";").find(";m;") != std::string::npos) << op;
    rows++;
  }
  // Without this count a truncated file would pass, since the loop compares only the rows it
  // finds.
  EXPECT_EQ(rows, 256);
}

TEST(OpcodeTable, WidthsAndModes) {
  EXPECT_EQ(op65816_length(0xA9, true, true), 2);   // LDA #
  EXPECT_EQ(op65816_length(0xA9, false, true), 3);
  EXPECT_EQ(op65816_length(0xA2, false, true), 2);  // LDX # follows x, not m
  EXPECT_EQ(op65816_length(0xA2, true, false), 3);
  // After the opcode come m, x, emulation mode and a nonzero low byte of D.
  EXPECT_EQ(op65816_cycles(0xA5, true, true, true, false), 3);   // LDA dp
  EXPECT_EQ(op65816_cycles(0xA5, false, true, false, true), 5);  // +m +dl
  EXPECT_EQ(op65816_cycles(0x00, true, true, false, false), 8);  // BRK native
  // A 16-bit shift in memory both reads and writes a second byte, so 5 becomes 7.
  EXPECT_EQ(op65816_cycles(0x06, false, true, true, false), 7);  // ASL dp, 16-bit: +2
}

}  // namespace
