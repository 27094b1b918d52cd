// The SPC700 on the APU bus: how its accesses meet the I/O registers, the
// halt, and the results that are this core's own (the instruction set as a
// whole is checked against the shared vectors by tools/spc_vectors).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "snes/apu.h"
#include "snes/spc.h"

namespace {

class SpcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apu = apu_init();
    ASSERT_NE(apu, nullptr);
    apu_reset(apu);
    apu->rom_readable = 0;
    spc = apu->spc;
  }
  void TearDown() override { apu_free(apu); }
  void load(std::vector<uint8_t> code, uint16_t at = 0x0200) {
    memcpy(&apu->ram[at], code.data(), code.size());
    spc->pc = at;
  }
  // Timer outputs set by hand (the timers themselves are not stepped here).
  void set_outputs(uint8_t t0, uint8_t t1) {
    apu->timers[0].output = t0;
    apu->timers[1].output = t1;
  }

  Apu* apu = nullptr;
  Spc* spc = nullptr;
};

TEST_F(SpcTest, StoresReadTheirDestinationFirst) {
  set_outputs(5, 6);
  load({0xC4, 0xFD});  // MOV $FD,A: the read before the write clears timer 0
  spc_runOpcode(spc);
  EXPECT_EQ(apu->timers[0].output, 0);

  set_outputs(5, 6);
  spc->x = 0xFD;
  load({0xAF});  // MOV (X)+,A writes without reading
  spc_runOpcode(spc);
  EXPECT_EQ(apu->timers[0].output, 5);
  EXPECT_EQ(spc->x, 0xFE);

  set_outputs(5, 6);
  load({0xDA, 0xFD});  // MOVW $FD,YA reads the low byte only
  spc_runOpcode(spc);
  EXPECT_EQ(apu->timers[0].output, 0);
  EXPECT_EQ(apu->timers[1].output, 6);

  set_outputs(5, 6);
  load({0xFA, 0x10, 0xFD});  // MOV $FD,$10: source read, destination only written
  spc_runOpcode(spc);
  EXPECT_EQ(apu->timers[0].output, 5);

  set_outputs(5, 6);
  load({0xBA, 0xFD});  // MOVW YA,$FD reads both
  spc_runOpcode(spc);
  EXPECT_EQ(spc->a, 5);
  EXPECT_EQ(spc->y, 6);
  EXPECT_EQ(apu->timers[0].output, 0);
  EXPECT_EQ(apu->timers[1].output, 0);
}

TEST_F(SpcTest, PortTrafficThroughInstructions) {
  apu->in_ports[2] = 0x77;
  load({0xE4, 0xF6, 0xC4, 0xF7});  // MOV A,$F6 ; MOV $F7,A
  spc_runOpcode(spc);
  spc_runOpcode(spc);
  EXPECT_EQ(apu->out_ports[3], 0x77);
}

TEST_F(SpcTest, StopHaltsForGood) {
  load({0xFF, 0x00});
  apu->spc_cycles_left = 0;
  EXPECT_EQ(spc_runOpcode(spc), 3);
  EXPECT_EQ(spc->stopped, 1);
  EXPECT_EQ(spc->pc, 0x0201);
  for (int i = 0; i < 10; i++) EXPECT_EQ(spc_runOpcode(spc), 1);
  EXPECT_EQ(spc->pc, 0x0201);
  uint64_t before = apu->apu_clock;
  for (int i = 0; i < 100; i++) apu_cycle(apu);  // each step runs the halted core once
  EXPECT_EQ(apu->apu_clock, before + 100);
  EXPECT_EQ(spc->pc, 0x0201);

  apu_reset(apu);  // only reset wakes it
  EXPECT_EQ(spc->stopped, 0);
  EXPECT_EQ(spc->pc, 0xFFC0);
}

TEST_F(SpcTest, BranchCostsDependOnTheOutcome) {
  struct Case {
    std::vector<uint8_t> code;
    uint8_t z, y;
    int cycles;
  } cases[] = {
      {{0xD0, 0x10}, 0, 0, 4},  // BNE taken
      {{0xD0, 0x10}, 1, 0, 2},  // BNE not taken
      {{0xFE, 0x10}, 0, 2, 6},  // DBNZ Y taken
      {{0xFE, 0x10}, 0, 1, 4},  // DBNZ Y not taken
      {{0x2F, 0x10}, 0, 0, 4},  // BRA
  };
  for (const Case& c : cases) {
    load(c.code);
    spc->z = c.z;
    spc->y = c.y;
    EXPECT_EQ(spc_runOpcode(spc), c.cycles) << std::hex << int(c.code[0]);
  }
}

// DIV's results, overflow included (a quotient above 255 and division by
// zero leave the divider's own bit pattern), with the flags it sets.
TEST_F(SpcTest, DivideIncludingOverflow) {
  struct Case {
    uint8_t a, x, y, psw;     // in
    uint8_t qa, qy, qpsw;     // out
  } cases[] = {
      {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xC8},  // 0 / 0
      {0x23, 0x10, 0x01, 0x00, 0x12, 0x03, 0x08},  // $123 / $10
      {0x10, 0x88, 0x01, 0xFF, 0x02, 0x00, 0x35},
      {0x0F, 0x88, 0x01, 0xFF, 0x01, 0x87, 0x35},
      {0x23, 0x01, 0x01, 0x00, 0x23, 0x00, 0x48},  // quotient $123 overflows
      {0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x4A},  // $FFFF / 0
      {0xCD, 0x03, 0xAB, 0x00, 0x58, 0xC5, 0x48},  // $ABCD / 3
      {0x64, 0x07, 0x00, 0x00, 0x0E, 0x02, 0x00},  // 100 / 7
  };
  for (const Case& c : cases) {
    load({0x9E});
    spc->a = c.a;
    spc->y = c.y;
    spc->x = c.x;
    spc_set_psw(spc, c.psw);
    EXPECT_EQ(spc_runOpcode(spc), 12);
    EXPECT_EQ(spc->a, c.qa) << int(c.y) << ":" << int(c.a) << "/" << int(c.x);
    EXPECT_EQ(spc->y, c.qy) << int(c.y) << ":" << int(c.a) << "/" << int(c.x);
    EXPECT_EQ(spc_get_psw(spc), c.qpsw) << int(c.y) << ":" << int(c.a) << "/" << int(c.x);
  }
}

// DAA and DAS put A back into two BCD digits after an addition or a
// subtraction: DAA adds $60 when C is set or A is above $99 (and sets C),
// then 6 when H is set or the low digit is above 9; DAS subtracts $60 when
// C is clear or A is above $99 (and clears C), then 6 when H is clear or
// the low digit is above 9. N and Z follow A; H, V and the rest stay. The
// edges: A = $99 and a low digit of 9 take nothing, $9A and $0A take the
// step.
TEST_F(SpcTest, DecimalAdjustAfterAdditionAndSubtraction) {
  enum : uint8_t { kDaa = 0xDF, kDas = 0xBE, kN = 0x80, kV = 0x40, kH = 0x08, kZ = 0x02, kC = 0x01 };
  struct Case {
    uint8_t op, a, psw;  // in
    uint8_t qa, qpsw;    // out
  } cases[] = {
      {kDaa, 0x00, 0x00, 0x00, kZ},
      {kDaa, 0x09, 0x00, 0x09, 0x00},          // the low digit at 9: nothing
      {kDaa, 0x0A, 0x00, 0x10, 0x00},          // above 9: + 6
      {kDaa, 0x45, kH, 0x4B, kH},              // a half carry: + 6, H stays
      {kDaa, 0x99, 0x00, 0x99, kN},            // $99: nothing
      {kDaa, 0x9A, 0x00, 0x00, kZ | kC},       // above $99: + $60 and + 6, carry out
      {kDaa, 0xA0, kV, 0x00, kV | kZ | kC},    // + $60; V stays
      {kDaa, 0x12, kC, 0x72, kC},              // a carry in: + $60, C stays set
      {kDaa, 0x9F, 0x00, 0x05, kC},
      {kDas, 0x00, kH | kC, 0x00, kH | kZ | kC},
      {kDas, 0x19, kH | kC, 0x19, kH | kC},    // the low digit at 9: nothing
      {kDas, 0x1A, kH | kC, 0x14, kH | kC},    // above 9: - 6
      {kDas, 0x45, kC, 0x3F, kC},              // a half borrow (H clear): - 6
      {kDas, 0x99, kH | kC, 0x99, kN | kH | kC},  // $99: nothing
      {kDas, 0x9A, kH | kC, 0x34, kH},         // above $99: - $60, C cleared, then - 6
      {kDas, 0x12, kH, 0xB2, kN | kH},         // a borrow (C clear): - $60, C stays clear
      {kDas, 0xFA, 0x00, 0x94, kN},
  };
  for (const Case& c : cases) {
    load({c.op});
    spc->a = c.a;
    spc_set_psw(spc, c.psw);
    EXPECT_EQ(spc_runOpcode(spc), 3);
    EXPECT_EQ(spc->a, c.qa) << (c.op == kDaa ? "DAA" : "DAS") << " of $" << std::hex << int(c.a) << " psw $" << int(c.psw);
    EXPECT_EQ(spc_get_psw(spc), c.qpsw) << (c.op == kDaa ? "DAA" : "DAS") << " of $" << std::hex << int(c.a) << " psw $"
                                        << int(c.psw);
  }
}

// The 16-bit word operations with their flag edges, from the data sheet:
// ADDW and SUBW ignore the carry they find, set C from bit 15, H from bit 11
// (SUBW: no borrow out of the low twelve bits, so equal low twelve bits set
// it) and V from the signed result; CMPW sets N, Z, C only; INCW and DECW set
// N and Z only. The word sits at a direct-page address whose high byte
// wraps inside the page (P picks page 1; page 0 ends in the I/O registers).
TEST_F(SpcTest, WordOperationsAndTheirFlags) {
  enum : uint8_t { kDecw = 0x1A, kIncw = 0x3A, kCmpw = 0x5A, kAddw = 0x7A, kSubw = 0x9A };
  struct Case {
    uint8_t op, dp;
    uint16_t ya, word;
    uint8_t psw;          // in
    uint16_t result;      // YA afterwards (ADDW, SUBW, CMPW) or the word (INCW, DECW)
    uint8_t psw_out;      // NVPBHIZC
    int cycles;
  } cases[] = {
      // ADDW                                          result   psw
      {kAddw, 0x10, 0x7FFF, 0x0001, 0x00, 0x8000, 0xC8, 5},  // N V H
      {kAddw, 0x10, 0x8000, 0x8000, 0x00, 0x0000, 0x43, 5},  // V Z C
      {kAddw, 0x10, 0x0FFF, 0x0001, 0x04, 0x1000, 0x0C, 5},  // H out of bit 11; I stays
      {kAddw, 0x10, 0x0800, 0x0800, 0x00, 0x1000, 0x08, 5},
      {kAddw, 0x10, 0x00FF, 0x0001, 0x01, 0x0100, 0x00, 5},  // the carry found is not added
      {kAddw, 0x10, 0xF000, 0x1000, 0x00, 0x0000, 0x03, 5},  // Z C, no H
      {kAddw, 0x10, 0xFFFF, 0xFFFF, 0x00, 0xFFFE, 0x89, 5},  // N H C, no V
      {kAddw, 0xFF, 0x0001, 0x2002, 0x20, 0x2003, 0x20, 5},  // the word's high byte at $100
      // SUBW
      {kSubw, 0x10, 0x8000, 0x0001, 0x00, 0x7FFF, 0x41, 5},  // V C, a borrow out of bit 11
      {kSubw, 0x10, 0x0000, 0x0001, 0x00, 0xFFFF, 0x80, 5},
      {kSubw, 0x10, 0x1234, 0x0234, 0x00, 0x1000, 0x09, 5},  // equal low twelve bits: H
      {kSubw, 0x10, 0x1234, 0x1235, 0x00, 0xFFFF, 0x80, 5},
      {kSubw, 0x10, 0x0000, 0x0000, 0x00, 0x0000, 0x0B, 5},  // Z H C
      {kSubw, 0x10, 0x7FFF, 0xFFFF, 0x00, 0x8000, 0xC8, 5},  // N V H, borrow
      {kSubw, 0x10, 0x0005, 0x0003, 0x00, 0x0002, 0x09, 5},  // the borrow found is not taken
      {kSubw, 0x10, 0x1000, 0x0001, 0x00, 0x0FFF, 0x01, 5},
      // CMPW: V and H stay
      {kCmpw, 0x10, 0x1234, 0x1234, 0x48, 0x1234, 0x4B, 4},
      {kCmpw, 0x10, 0x1234, 0x1235, 0x48, 0x1234, 0xC8, 4},
      {kCmpw, 0x10, 0x8000, 0x0001, 0x48, 0x8000, 0x49, 4},
      {kCmpw, 0x10, 0x0001, 0x8000, 0x49, 0x0001, 0xC8, 4},
      // INCW and DECW: C, V and H stay
      {kIncw, 0x10, 0, 0x00FF, 0x49, 0x0100, 0x49, 6},
      {kIncw, 0x10, 0, 0xFFFF, 0x49, 0x0000, 0x4B, 6},
      {kIncw, 0x10, 0, 0x7FFF, 0x00, 0x8000, 0x80, 6},
      {kIncw, 0xFF, 0, 0x12FF, 0x20, 0x1300, 0x20, 6},  // high byte at $100
      {kIncw, 0x10, 0, 0x00FF, 0x20, 0x0100, 0x20, 6},  // page 1
      {kDecw, 0x10, 0, 0x0100, 0x49, 0x00FF, 0x49, 6},
      {kDecw, 0x10, 0, 0x0000, 0x49, 0xFFFF, 0xC9, 6},
      {kDecw, 0x10, 0, 0x0001, 0x00, 0x0000, 0x02, 6},
      {kDecw, 0xFF, 0, 0x1300, 0x20, 0x12FF, 0x20, 6},
  };
  for (const Case& c : cases) {
    memset(apu->ram, 0, 0x200);
    const uint16_t page = (c.psw & 0x20) ? 0x100 : 0;
    const uint16_t lo = uint16_t(page | c.dp), hi = uint16_t(page | uint8_t(c.dp + 1));
    apu->ram[lo] = uint8_t(c.word);
    apu->ram[hi] = uint8_t(c.word >> 8);
    load({c.op, c.dp});
    spc->a = uint8_t(c.ya);
    spc->y = uint8_t(c.ya >> 8);
    spc_set_psw(spc, c.psw);
    char what[64];
    snprintf(what, sizeof what, "op $%02X YA=$%04X word $%04X at $%02X, PSW $%02X", c.op, c.ya, c.word, c.dp, c.psw);
    EXPECT_EQ(spc_runOpcode(spc), c.cycles) << what;
    const bool on_ya = c.op == kAddw || c.op == kSubw || c.op == kCmpw;
    const uint16_t ya = uint16_t(spc->y << 8 | spc->a);
    const uint16_t word = uint16_t(apu->ram[hi] << 8 | apu->ram[lo]);
    EXPECT_EQ(on_ya ? ya : word, c.result) << what;
    if (on_ya) {
      EXPECT_EQ(word, c.word) << what << ": the operand stays";
    }
    EXPECT_EQ(spc_get_psw(spc), c.psw_out) << what;
    EXPECT_EQ(apu->ram[page | uint8_t(c.dp + 2)], 0) << what << ": nothing beyond the word";
  }
}

TEST_F(SpcTest, MemoryToMemoryArithmetic) {
  apu->ram[0x10] = 0x7F;
  apu->ram[0x20] = 0x01;
  spc->c = 0;
  spc_adcm(spc, 0x10, 0x20);
  EXPECT_EQ(apu->ram[0x10], 0x80);
  EXPECT_EQ(spc->v, 1);
  EXPECT_EQ(spc->h, 1);
  EXPECT_EQ(spc->n, 1);
  EXPECT_EQ(spc->c, 0);
  spc->c = 1;
  spc_sbcm(spc, 0x10, 0x20);  // $80 - 1 - 0
  EXPECT_EQ(apu->ram[0x10], 0x7F);
  EXPECT_EQ(spc->v, 1);
  EXPECT_EQ(spc->c, 1);
}

TEST_F(SpcTest, PswPacking) {
  spc_set_psw(spc, 0xA5);
  EXPECT_EQ(spc->c, 1);
  EXPECT_EQ(spc->i, 1);
  EXPECT_EQ(spc->p, 1);
  EXPECT_EQ(spc->n, 1);
  EXPECT_EQ(spc->z + spc->h + spc->b + spc->v, 0);
  EXPECT_EQ(spc_get_psw(spc), 0xA5);
  load({0x0D, 0x8E});  // PUSH PSW ; POP PSW round trip through the stack
  spc->sp = 0xEF;
  spc_runOpcode(spc);
  EXPECT_EQ(apu->ram[0x1EF], 0xA5);
  spc_set_psw(spc, 0);
  spc_runOpcode(spc);
  EXPECT_EQ(spc_get_psw(spc), 0xA5);
}

}  // namespace
