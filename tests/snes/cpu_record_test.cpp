// The machine's own 65816 register record.
#include <gtest/gtest.h>

#include <cstring>

#include "base/state_stream.h"
#include "snes/cpu.h"

namespace {

TEST(CpuRecord, ResetAndFlags) {
  Cpu* cpu = cpu_init();
  ASSERT_NE(cpu, nullptr);
  cpu->a = 0x1234;
  cpu_reset(cpu);
  EXPECT_EQ(cpu->a, 0);
  EXPECT_EQ(cpu->sp, 0x0100);
  EXPECT_EQ(cpu_getFlags(cpu), 0x34);
  EXPECT_EQ(cpu->e, 1);

  cpu->e = 0;
  cpu->x = 0x1234;
  cpu->y = 0xABCD;
  cpu_setFlags(cpu, 0x10);
  EXPECT_EQ(cpu->x, 0x0034);
  EXPECT_EQ(cpu->y, 0x00CD);
  EXPECT_EQ(cpu_getFlags(cpu), 0x10);
  cpu_setFlags(cpu, 0xCF);  // N V D I Z C, 16-bit widths
  EXPECT_EQ(cpu_getFlags(cpu), 0xCF);
  // Emulation mode forces 8-bit widths and page one for the stack.
  cpu->e = 1;
  cpu->sp = 0x1FEE;
  cpu->x = 0x1234;
  cpu_setFlags(cpu, 0x00);
  EXPECT_EQ(cpu_getFlags(cpu), 0x30);
  EXPECT_EQ(cpu->sp, 0x01EE);
  EXPECT_EQ(cpu->x, 0x0034);
  cpu_free(cpu);
}

TEST(CpuRecord, SnapshotIsTheRecordLayout) {
  Cpu cpu{};
  cpu.a = 0x1122;
  cpu.x = 0x3344;
  cpu.y = 0x5566;
  cpu.sp = 0x01FF;
  cpu.pc = 0x8000;
  cpu.dp = 0x0100;
  cpu.pb = 0x80;
  cpu.db = 0x7E;
  cpu.c = 1;
  cpu.i = 1;
  cpu.mf = 1;
  uint8_t image[24];
  StateStream out = StateStreamMemory(image, sizeof(image), true);
  cpu_saveload(&cpu, &out);
  ASSERT_EQ(out.pos, 24u);
  const uint8_t want[24] = {0x22, 0x11, 0x44, 0x33, 0x66, 0x55, 0xFF, 0x01, 0x00, 0x80, 0x00, 0x01,
                            0x80, 0x7E, 1,    0,    0,    0,    1,    0,    0,    1,    0,    0};
  EXPECT_EQ(memcmp(image, want, 24), 0);
  image[15] = 7;  // a flag byte out of range loads as 1
  Cpu back{};
  StateStream in = StateStreamMemory(image, sizeof(image), false);
  cpu_saveload(&back, &in);
  EXPECT_EQ(back.z, 1);
  EXPECT_EQ(back.db, 0x7E);
  EXPECT_EQ(back.pc, 0x8000);
}

}  // namespace
