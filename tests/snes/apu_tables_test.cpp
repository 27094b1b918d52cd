// The compiled sound tables agree with the data files they were made from.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "snes/apu.h"
#include "snes/dsp.h"
#include "snes/spc.h"

namespace {

const std::string kDataDir = CYCLOVANE_SOURCE_DIR "/snes/data/";

// The data lines of a file, without '#' comments and blank lines.
std::vector<std::string> data_lines(const std::string& name) {
  std::ifstream f(kDataDir + name);
  EXPECT_TRUE(f) << "snes/data/" << name << " missing";
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    lines.push_back(line);
  }
  return lines;
}

TEST(ApuTables, BootRomMatchesDataFile) {
  std::vector<int> bytes;
  for (const std::string& line : data_lines("spc700_ipl_rom.hex")) {
    std::istringstream ss(line);
    std::string hex;
    while (ss >> hex) bytes.push_back(std::stoi(hex, nullptr, 16));
  }
  ASSERT_EQ(bytes.size(), 64u);
  for (int i = 0; i < 64; i++) EXPECT_EQ(bootRom[i], bytes[i]) << "byte $" << std::hex << (0xFFC0 + i);
  EXPECT_EQ(bootRom[62] | bootRom[63] << 8, 0xFFC0);  // reset vector
}

TEST(ApuTables, GaussTableMatchesDataFile) {
  std::vector<std::string> lines = data_lines("sdsp_gauss_table.txt");
  ASSERT_EQ(lines.size(), 512u);
  for (int i = 0; i < 512; i++) EXPECT_EQ(gaussValues[i], std::stoi(lines[i])) << "entry " << i;
  // The four taps of every interpolation index sum to about unity ($800).
  for (int i = 0; i < 256; i++) {
    int sum = gaussValues[i] + gaussValues[255 - i] + gaussValues[256 + i] + gaussValues[511 - i];
    EXPECT_GE(sum, 2047) << i;
    EXPECT_LE(sum, 2049) << i;
  }
}

TEST(ApuTables, CycleTableMatchesDataFile) {
  std::vector<std::string> lines = data_lines("spc700_cycles.csv");
  ASSERT_EQ(lines.size(), 257u);  // header + 256 rows
  int branches = 0;
  for (int row = 1; row <= 256; row++) {
    std::stringstream ss(lines[row]);
    std::string op, bytes, cycles, taken;
    std::getline(ss, op, ',');
    std::getline(ss, bytes, ',');
    std::getline(ss, cycles, ',');
    std::getline(ss, taken, ',');
    int opcode = std::stoi(op, nullptr, 16);
    ASSERT_EQ(opcode, row - 1);
    EXPECT_EQ(cyclesPerOpcode[opcode], std::stoi(cycles)) << op;
    if (!taken.empty()) {
      EXPECT_EQ(std::stoi(taken), cyclesPerOpcode[opcode] + 2) << op;  // the core adds 2 when taken
      branches++;
    }
  }
  EXPECT_EQ(branches, 28);
}

}  // namespace
