// The SPC700 on the APU bus: how its accesses meet the I/O registers, the
// halt, and the results that are this core's own (the instruction set as a
// whole is checked against the shared vectors by tools/spc_vectors).
#include <gtest/gtest.h>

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
