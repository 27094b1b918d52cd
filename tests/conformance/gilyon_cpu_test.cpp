// The 65816 instruction tests of gilyon's cputest ROM, run against the bare
// interpreter: every test of its list (instruction, inputs, expected
// outputs) is assembled, set up on a flat bus, stepped once (block moves
// until they finish) and checked. The list lives with the shared test data
// and is read at run time.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/interp816.h"
#include "runtime/opcode_table.h"
#include "tests/support/asm816.h"

namespace {

const char* const kList = CYCLOVANE_SHARED_DIR "/testdata/roms/gilyon/cputest-tests.txt";
const char* const kRom = CYCLOVANE_SHARED_DIR "/testdata/roms/gilyon/cputest.sfc";

// Where the instruction under test is placed: a bank no test touches.
constexpr uint32_t kCodeAt = 0xC08000;

// The ROM's bus, as far as its tests see it: work RAM at $7E-$7F with its
// mirror at $0000-$1FFF of the system banks, and the LoROM image at
// $8000-$FFFF of those banks (several tests read pointers from the ROM's
// tables there). Everything else is plain memory.
struct Bus {
  std::vector<uint8_t> mem = std::vector<uint8_t>(1u << 24);
  const std::vector<uint8_t>* rom = nullptr;

  static bool system_bank(uint32_t a) { return ((a >> 16) & 0x7F) < 0x40; }
  static uint32_t mirror(uint32_t a) {
    a &= 0xFFFFFF;
    return system_bank(a) && (a & 0xFFFF) < 0x2000 ? 0x7E0000 | (a & 0x1FFF) : a;
  }
  const uint8_t* rom_byte(uint32_t a) const {
    if (!rom || rom->empty() || !system_bank(a) || (a & 0xFFFF) < 0x8000) return nullptr;
    return &(*rom)[((((a >> 16) & 0x3F) << 15) | (a & 0x7FFF)) % rom->size()];
  }
  uint8_t peek(uint32_t a) const {
    const uint8_t* r = rom_byte(a);
    return r ? *r : mem[mirror(a)];
  }
  void poke(uint32_t a, uint8_t v) {
    if (!rom_byte(a)) mem[mirror(a)] = v;
  }
  static uint8_t read(void* u, uint32_t a) { return static_cast<Bus*>(u)->peek(a); }
  static void write(void* u, uint32_t a, uint8_t v) { static_cast<Bus*>(u)->poke(a, v); }
};

const std::vector<uint8_t>& rom_image() {
  static const std::vector<uint8_t> image = [] {
    std::ifstream f(kRom, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }();
  return image;
}

struct Values {
  std::map<std::string, uint32_t> regs;                 // A X Y P E S DBR D
  std::vector<std::pair<uint32_t, uint8_t>> memory;
};

struct ListedTest {
  int number = 0;
  std::string instruction;
  Values input, expected;
  bool extra = false;  // "Additional initialization or checks are performed"
};

// "A=$1234 E=0 S=01eb ($7f1212)=$cb" -> values; the $ is optional.
bool parse_values(const std::string& text, Values& out, std::string& error) {
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    size_t eq = token.find('=');
    if (eq == std::string::npos) {
      error = "no '=' in '" + token + "'";
      return false;
    }
    std::string key = token.substr(0, eq), value = token.substr(eq + 1);
    if (!value.empty() && value[0] == '$') value.erase(0, 1);
    uint32_t v = 0;
    try {
      v = uint32_t(std::stoul(value, nullptr, 16));
    } catch (...) {
      error = "bad value in '" + token + "'";
      return false;
    }
    if (key.size() > 3 && key.front() == '(' && key.back() == ')') {
      out.memory.emplace_back(uint32_t(std::stoul(key.substr(2, key.size() - 3), nullptr, 16)), uint8_t(v));
    } else {
      out.regs[key] = v;
    }
  }
  return true;
}

std::vector<ListedTest> load_list(std::string& error) {
  std::ifstream f(kList);
  std::vector<ListedTest> tests;
  if (!f) return tests;
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind("Test ", 0) == 0) {
      ListedTest t;
      size_t colon = line.find(':');
      t.number = std::stoi(line.substr(5, colon - 5), nullptr, 16);
      t.instruction = line.substr(colon + 1);
      if (size_t semi = t.instruction.find(';'); semi != std::string::npos) t.instruction.resize(semi);
      tests.push_back(t);
      continue;
    }
    if (tests.empty()) continue;
    ListedTest& t = tests.back();
    size_t input = line.find("Input:");
    size_t output = line.find("Expected output:");
    if (input != std::string::npos && !parse_values(line.substr(input + 6), t.input, error)) break;
    if (output != std::string::npos && !parse_values(line.substr(output + 16), t.expected, error)) break;
    if (line.find("Additional initialization") != std::string::npos) t.extra = true;
  }
  return tests;
}

// Tests where this CPU knowingly differs from the hardware the list was
// written for. The generated routines make the same choices (the two must
// agree instruction for instruction), so these stay. Each entry gives the
// outcome this CPU produces instead, in the list's own syntax (values of
// the same names are replaced), and the test must match it exactly.
//
// In emulation mode every stack access stays in page 1, also for the
// 65816-only instructions that the hardware lets leave it.
const char* const kStackInPage1 = "emulation-mode stack stays in page 1";
// TXS and TCS take all 16 bits, also in emulation mode.
const char* const kWholeStackPointer = "TXS/TCS keep all 16 bits in emulation mode";
struct Departure {
  int number;
  const char* why;
  const char* expect;
};
const Departure kDepartures[] = {
    {0x03C2, kStackInPage1, "($0000ff)=$00 ($0001ff)=$76"},  // pea $9876 with S=$0100
    {0x03C4, kStackInPage1, "($0000ff)=$00 ($0001ff)=$54"},  // pei ($ff) with S=$0100
    {0x03D9, kStackInPage1, "P=$32 DBR=00"},                 // plb with S=$01FF pulls from $0100
    {0x03DC, kStackInPage1, "P=$32 D=0000"},                 // pld with S=$01FF pulls from $0100
    {0x03ED, kStackInPage1, "($0000ff)=$00 ($0001ff)=$57"},  // phd with S=$0100
    {0x059C, kWholeStackPointer, "S=00ff"},                  // txs with X=$00FF
    {0x059E, kWholeStackPointer, "S=77ff"},                  // tcs with A=$77FF
};

void apply(const Departure& d, Values& expected) {
  Values over;
  std::string error;
  ASSERT_TRUE(parse_values(d.expect, over, error)) << error;
  for (auto& [k, v] : over.regs) expected.regs[k] = v;
  for (auto& [addr, v] : over.memory) {
    bool replaced = false;
    for (auto& m : expected.memory) {
      if (m.first == addr) {
        m.second = v;
        replaced = true;
      }
    }
    if (!replaced) expected.memory.emplace_back(addr, v);
  }
}

// Direct page in emulation mode. The hardware keeps some direct-page
// accesses inside a page there, wrapping from offset $FF to $00:
//   - with DL = 0, dp, dp,X, dp,Y, (dp), (dp,X) and (dp),Y stay in D's page;
//   - with DL != 0, the pointer of (dp,X) stays in the page of its low byte.
// This CPU adds D + operand (+ index) and steps to a pointer's high byte
// over 16 bits in every mode. The bytes the hardware reached by wrapping
// therefore sit one page higher for this CPU; moving them there, in the
// inputs and in the expectations, gives the outcome this CPU must produce.
bool relocate_direct_page(const Values& regs, uint8_t opcode, uint8_t operand, Values& input, Values& expected) {
  auto reg = [&](const char* key) {
    auto it = regs.regs.find(key);
    return it == regs.regs.end() ? 0u : it->second;
  };
  if (reg("E") != 1) return false;
  const std::string mode = kOp65816Table[opcode].mode;
  const uint32_t d = reg("D");
  // Which bytes move: those in `page` at offsets below `below`.
  uint32_t page = 0, below = 0;
  if ((d & 0xFF) == 0) {
    if (mode != "dp" && mode != "dp,X" && mode != "dp,Y" && mode != "(dp)" && mode != "(dp,X)" && mode != "(dp),Y")
      return false;
    page = d;
    below = operand;
  } else if (mode == "(dp,X)") {
    uint32_t low = (d + operand + (reg("X") & 0xFF)) & 0xFFFF;
    if ((low & 0xFF) != 0xFF) return false;
    page = low & 0xFF00;
    below = 1;
  } else {
    return false;
  }
  bool moved = false;
  for (Values* v : {&input, &expected}) {
    for (auto& [addr, value] : v->memory) {
      if ((addr & 0xFFFF00) == page && (addr & 0xFF) < below) {
        addr += 0x100;
        moved = true;
      }
    }
  }
  return moved;
}

// Runs one listed test; returns "" when it passed, else what differed.
std::string run(const Values& input, const Asm816Program& code, const Values& expected) {
  Bus bus;
  bus.rom = &rom_image();
  for (auto& [addr, v] : input.memory) bus.poke(addr, v);
  code.write([&](uint32_t a, uint8_t v) { bus.poke(a, v); });
  auto in = [&](const char* key, uint32_t fallback) {
    auto it = input.regs.find(key);
    return it == input.regs.end() ? fallback : it->second;
  };
  // E first, then the registers, then P through the width rule. The ROM
  // starts every test with S = $01EF, D = 0 and DBR = 0 unless it says
  // otherwise.
  Interp816State cpu{};
  cpu.user = &bus;
  cpu.read = Bus::read;
  cpu.write = Bus::write;
  cpu.e = uint8_t(in("E", 0));
  cpu.a = uint16_t(in("A", 0));
  cpu.x = uint16_t(in("X", 0));
  cpu.y = uint16_t(in("Y", 0));
  cpu.sp = uint16_t(in("S", 0x01EF));
  cpu.dp = uint16_t(in("D", 0));
  cpu.db = uint8_t(in("DBR", 0));
  interp816_setFlags(&cpu, uint8_t(in("P", 0)));
  cpu.pb = uint8_t(kCodeAt >> 16);
  cpu.pc = uint16_t(kCodeAt);

  // One step; a block move steps until it has moved its last byte.
  interp816_runOpcode(&cpu);
  for (int guard = 0; cpu.pc == uint16_t(kCodeAt) && guard < 0x20000; guard++) interp816_runOpcode(&cpu);

  std::ostringstream diff;
  auto check = [&](const std::string& key, uint32_t got) {
    auto it = expected.regs.find(key);
    if (it != expected.regs.end() && it->second != got)
      diff << " " << key << ": expected $" << std::hex << it->second << ", got $" << got << ";";
  };
  check("A", cpu.a);
  check("X", cpu.x);
  check("Y", cpu.y);
  check("P", interp816_getFlags(&cpu));
  check("E", cpu.e);
  check("S", cpu.sp);
  check("DBR", cpu.db);
  check("D", cpu.dp);
  for (auto& [addr, v] : expected.memory)
    if (bus.peek(addr) != v)
      diff << " ($" << std::hex << addr << "): expected $" << int(v) << ", got $" << int(bus.peek(addr)) << ";";
  return diff.str();
}

TEST(GilyonCpuList, EveryTestPasses) {
  std::string error;
  std::vector<ListedTest> tests = load_list(error);
  if (tests.empty() && error.empty()) GTEST_SKIP() << "test list not found: " << kList;
  if (rom_image().empty()) GTEST_SKIP() << "test ROM not found: " << kRom;
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(tests.size(), 1610u);

  int passed = 0, skipped = 0, listed = 0, relocated = 0;
  for (const ListedTest& t : tests) {
    char name[16];
    std::snprintf(name, sizeof name, "%04x", t.number);
    if (t.extra) {
      skipped++;
      continue;
    }
    // Assemble with the widths the inputs set.
    auto in = [&](const char* key) {
      auto it = t.input.regs.find(key);
      return it == t.input.regs.end() ? 0u : it->second;
    };
    Asm816Options widths;
    widths.m16 = in("E") == 0 && (in("P") & 0x20) == 0;
    widths.x16 = in("E") == 0 && (in("P") & 0x10) == 0;
    Asm816Program code = asm816_assemble(t.instruction, kCodeAt, widths);
    if (!code.ok()) {
      ADD_FAILURE() << "test " << name << " (" << t.instruction << "): " << code.error;
      continue;
    }

    Values input = t.input, expected = t.expected;
    for (const Departure& d : kDepartures) {
      if (d.number == t.number) {
        apply(d, expected);
        listed++;
      }
    }
    if (code.bytes.size() >= 2 && relocate_direct_page(t.input, code.bytes[0], code.bytes[1], input, expected))
      relocated++;
    std::string diff = run(input, code, expected);
    if (diff.empty()) passed++;
    else ADD_FAILURE() << "test " << name << " (" << t.instruction << "):" << diff;
  }
  EXPECT_EQ(listed, int(std::size(kDepartures)));
  std::printf("gilyon cputest list: %d passed (%d with a listed departure, %d with direct-page bytes moved for "
              "emulation mode), %d skipped (the ROM does extra set-up or checks there)\n",
              passed, listed, relocated, skipped);
}

}  // namespace
