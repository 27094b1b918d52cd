// The worked example of the routine kit (docs/ARCHITECTURE.md, "The routine
// form"): a small loop with a call and a return, in bank $00 and as its
// FastROM copy in bank $80, sharing one body each. The page shows the
// routines below as they stand here (the last test holds it to that).
//
//   $00:8100  LDA #$0000     ; Demo_Sum: A = sum of the words at $10-$17
//   $00:8103  LDX #$0000
//   $00:8106  JSR $8200      ; loop
//   $00:8109  INX
//   $00:810A  INX
//   $00:810B  CPX #$0008
//   $00:810E  BNE $8106
//   $00:8110  RTS
//
//   $00:8200  CLC            ; Demo_Add: A += word at $10,X
//   $00:8201  ADC $10,X
//   $00:8203  RTS
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/recomp_kit.h"
#include "tests/runtime/kit_fixture.h"

using namespace kit;

// ---------------------------------------------------------------- the routines

RoutineResult Demo_Add_M0X0(CpuState* state);
RoutineResult Demo_Add_FastRom_M0X0(CpuState* state);
inline constexpr RoutineVariants kDemo_Add_FastRom{{Demo_Add_FastRom_M0X0, nullptr, nullptr, nullptr}};
inline constexpr RoutineVariants kDemo_Add{{Demo_Add_M0X0, nullptr, nullptr, nullptr}, &kDemo_Add_FastRom};

RoutineResult Demo_Add(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8200, 13, 62, 54);
  k.clc();
  k.adc(dpx(0x10));
  return k.rts(0x8203);
}
KIT_ENTRY(Demo_Add_M0X0, 0x8200, Demo_Add)
KIT_ENTRY(Demo_Add_FastRom_M0X0, 0x8200, Demo_Add)

RoutineResult Demo_Sum(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x8106);
  KIT_BLOCK(0x8100, 6, 48, 36);
  k.lda(imm(0));
  k.ldx(imm(0));
  KIT_BLOCK(0x8106, 6, 30, 24);
  KIT_JSR(0x8106, 0x8200, kDemo_Add);
  KIT_BLOCK(0x8109, 9, 68, 54);
  k.inx();
  k.inx();
  k.cpx(imm(8));
  KIT_BNE(0x8106);
  KIT_BLOCK(0x8110, 6, 26, 24);
  return k.rts(0x8110);
}
KIT_ENTRY(Demo_Sum_M0X0, 0x8100, Demo_Sum)
KIT_ENTRY(Demo_Sum_FastRom_M0X0, 0x8100, Demo_Sum)
KIT_ENTRY(Demo_Sum_8106_M0X0, 0x8106, Demo_Sum)  // the loop head as an entry of its own
inline constexpr RoutineVariants kDemo_Sum{{Demo_Sum_M0X0, nullptr, nullptr, nullptr}};
KIT_DISPATCHER(Demo_Sum_Dispatch, 0x008100, kDemo_Sum)

namespace {

class KitExample : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    s->e = 0;
    s->P = 0x00;  // native, 16-bit A and index
    cpu_p_to_mirrors(s);
    for (int i = 0; i < 4; i++) {
      g_ram[0x10 + 2 * i] = uint8_t(0x11 * (i + 1));
      g_ram[0x11 + 2 * i] = 0x01;
    }
  }
  // Calls like a JSR at $xx:9000 would: return address $9002 on the stack.
  RoutineResult call(RecompFunc f) {
    s->S = 0x01FF;
    g_ram[0x01FF] = 0x90;
    g_ram[0x01FE] = 0x02;
    s->S = 0x01FD;
    s->host_return_valid = 2;
    return f(s);
  }
};

TEST_F(KitExample, BlockFiguresComeFromTheOpcodeTable) {
  struct Block {
    std::vector<uint8_t> code;
    uint32_t cycles, slow, fast;
  };
  const Block blocks[] = {
      {{0xA9, 0x00, 0x00, 0xA2, 0x00, 0x00}, 6, 48, 36},          // $8100
      {{0x20, 0x00, 0x82}, 6, 30, 24},                            // $8106
      {{0xE8, 0xE8, 0xE0, 0x08, 0x00, 0xD0, 0xF6}, 9, 68, 54},    // $8109
      {{0x60}, 6, 26, 24},                                        // $8110
      {{0x18, 0x75, 0x10, 0x60}, 13, 62, 54},                     // $8200
  };
  for (const Block& b : blocks) {
    const KitBlockCost c = kit_block_cost(b.code.data(), b.code.size(), false, false);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.cycles, b.cycles);
    EXPECT_EQ(c.slow, b.slow);
    EXPECT_EQ(c.fast, b.fast);
  }
}

TEST_F(KitExample, RunsNativelyAndChargesEveryBlockAndAccess) {
  kit_doubles::refresh_running = false;  // every block header calls the watchdog
  EXPECT_EQ(call(Demo_Sum_M0X0), 0u);
  EXPECT_EQ(s->A, 0x0111 + 0x0122 + 0x0133 + 0x0144);
  EXPECT_EQ(s->X, 8);
  EXPECT_EQ(s->flag_z, 1);          // the loop's last compare
  EXPECT_EQ(s->P, cpu_p(s));        // packed from the flag bytes as the routine leaves
  EXPECT_EQ(s->S, 0x01FF);  // its own return address pulled
  EXPECT_EQ(g_recomp_stack_top, 0);
  EXPECT_STREQ(g_last_recomp_func, "(none)");
  EXPECT_TRUE(kit_doubles::tier_calls().empty());  // nothing went to the interpreter
  // 6 + 4 x (6 + 13 + 9) + 3 taken branches + 6
  EXPECT_EQ(s->cycles, 127u);
  // 48 + 4 x (30 + 16 push + 62 + 16 operand + 16 pulls + 68) + 3 x 6 + 26 + 16 pulls
  EXPECT_EQ(s->master_cycles, 940u);
  EXPECT_EQ(kit_doubles::watchdog_calls, 1u + 4 * 3 + 1);
  // The return addresses the loop pushed were real: $8108 below the caller's.
  EXPECT_EQ(g_ram[0x01FD], 0x81);
  EXPECT_EQ(g_ram[0x01FC], 0x08);
}

TEST_F(KitExample, TheFastRomCopySharesTheBodyAndItsCallee) {
  kit_doubles::refresh_running = false;  // every block header calls the watchdog
  g_memsel = 1;
  s->PB = 0x80;
  EXPECT_EQ(call(Demo_Sum_FastRom_M0X0), 0u);
  EXPECT_EQ(s->A, 0x04AA);
  EXPECT_EQ(s->PB, 0x80);
  // Code fetches at FastROM speed, work RAM still at 8 per byte.
  EXPECT_EQ(s->master_cycles, 36u + 4 * (24 + 16 + 54 + 16 + 16 + 54) + 3 * 6 + 24 + 16);

  // The bank $80 copy called the bank $80 copy of its callee.
  std::vector<const char*> seen;
  static std::vector<const char*>* out;
  out = &seen;
  kit_doubles::watchdog_hook = [] { out->push_back(g_last_recomp_func); };
  call(Demo_Sum_FastRom_M0X0);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_STREQ(seen[0], "Demo_Sum_FastRom_M0X0");
  EXPECT_STREQ(seen[2], "Demo_Add_FastRom_M0X0");
}

TEST_F(KitExample, AResumePointEntersTheSameBodyAtItsBlock) {
  s->A = 0x1000;
  s->X = 6;  // one iteration left
  EXPECT_EQ(call(Demo_Sum_8106_M0X0), 0u);
  EXPECT_EQ(s->A, 0x1000 + 0x0144);
  EXPECT_EQ(s->S, 0x01FF);
}

TEST_F(KitExample, AnotherWidthGoesToTheInterpreter) {
  s->m = 1;
  s->P |= 0x20;
  EXPECT_EQ(Demo_Sum_Dispatch(s), 0u);
  ASSERT_EQ(kit_doubles::tier_calls().size(), 1u);
  EXPECT_EQ(kit_doubles::tier_calls()[0].tier, kit_doubles::Tier::Dispatch);
  EXPECT_EQ(kit_doubles::tier_calls()[0].target, 0x008100u);
}

// The first page shows the routines above, line by line: every line it
// shows stands in this file, in the same order, so the page and the example
// cannot drift apart.
TEST(KitExamplePage, ShowsTheRoutinesAsThisFileHasThem) {
  const auto read = [](const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string root = CYCLOVANE_SOURCE_DIR;
  const std::string page = read(root + "/docs/ARCHITECTURE.md");
  const std::string source = read(root + "/tests/runtime/kit_example_test.cpp");
  ASSERT_FALSE(page.empty()) << root << "/docs/ARCHITECTURE.md";
  ASSERT_FALSE(source.empty()) << root << "/tests/runtime/kit_example_test.cpp";
  const size_t from = page.find("<!-- kit-example -->");
  const size_t to = page.find("<!-- /kit-example -->");
  ASSERT_NE(from, std::string::npos) << "the page marks the example's code";
  ASSERT_LT(from, to);

  size_t at = source.find("// ---------------------------------------------------------------- the routines");
  ASSERT_NE(at, std::string::npos);
  std::istringstream shown(page.substr(from, to - from));
  int lines = 0;
  for (std::string line; std::getline(shown, line);) {
    if (line.empty() || line.starts_with("<!--") || line.starts_with("```")) continue;
    const size_t found = source.find(line, at);
    ASSERT_NE(found, std::string::npos) << "the page shows a line the example does not hold here, in this order:\n"
                                        << line;
    at = found + line.size();
    lines++;
  }
  EXPECT_GE(lines, 20) << "the page shows the whole example";
}

}  // namespace
