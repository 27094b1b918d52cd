// PLP through the whole runtime (the ROM runner's session: bridge, bus and
// interpreter), in native mode: every byte pulled after REP #$C3 with 8-bit
// A and index comes back from PHP as it was pushed, and a pulled x = 1
// clears the high bytes of 16-bit X and Y while x = 0 keeps them. And the
// status that a wait on $4210 leaves for a later PHP: RDNMI's bits 4-6 are
// the open bus, so BIT $4210 sets V from the address byte $42.
#include <gtest/gtest.h>

#include "runtime/cpu_state.h"
#include "tests/support/asm816.h"
#include "tests/support/rom_fixture.h"
#include "tools/rom_session.h"

namespace {

TEST(PullStatusRom, PlpRestoresEveryByteAndTheIndexWidth) {
  RomBuilder rom(RomBuilder::LoROM, 256 * 1024);
  rom.vector_reset(0x8000);
  const Asm816Program code = asm816_assemble(R"(
          sei
          clc
          xce
          rep #$30
          lda #$0000
          tcd
          sep #$30
          stz $10
  loop:   sep #$30
          rep #$c3
          lda $10
          pha
          plp
          php
          sep #$30
          pla
          ldx $10
          sta $7e2000,x
          inc $10
          bne loop
  loop2:  sep #$30
          rep #$d3
          .i16
          ldx #$1234
          ldy #$5678
          .i8
          lda $10
          pha
          plp
          rep #$30
          .a16
          .i16
          txa
          ldx $10
          sta $7e3000,x
          sta $7e3000,x
          tya
          sta $7e4000,x
          sep #$30
          .a8
          .i8
          ldx $10
          inc $10
          inc $10
          bne loop2
          lda #$01
          sta $7e1fff
  done:   bra done
)",
                                             0x008000);
  ASSERT_TRUE(code.ok()) << code.error;
  code.write([&](uint32_t at, uint8_t v) { rom.put8(at, v); });
  RomSession session;
  std::string error;
  ASSERT_TRUE(session.load_image(rom.build(), &error)) << error;
  for (int i = 0; i < 3; i++) session.run_frame(0);
  EXPECT_EQ(g_ram[0x1FFF], 1);
  for (int v = 0; v < 256; v++) EXPECT_EQ(g_ram[0x2000 + v], v) << v;
  for (int v = 0; v < 256; v += 2) {
    const uint16_t x = uint16_t(g_ram[0x3000 + v] | g_ram[0x3001 + v] << 8);
    const uint16_t y = uint16_t(g_ram[0x4000 + v] | g_ram[0x4001 + v] << 8);
    EXPECT_EQ(x, (v & 0x10) ? 0x0034 : 0x1234) << v;
    EXPECT_EQ(y, (v & 0x10) ? 0x0078 : 0x5678) << v;
  }
}

TEST(PullStatusRom, WaitOnRdnmiLeavesVFromTheOpenBus) {
  RomBuilder rom(RomBuilder::LoROM, 256 * 1024);
  rom.vector_reset(0x8000);
  const Asm816Program code = asm816_assemble(R"(
          sei
          clc
          xce
          sep #$30
          clv
  wait:   bit $4210       ; until the NMI flag: N from bit 7, V from bit 6
          bpl wait
          php
          pla
          sta $7e1000
          lda $4210       ; the operand's last byte, $42, is on the bus
          sta $7e1001
          lda $004210     ; here the bank byte, $00
          sta $7e1002
          lda $4211
          sta $7e1003
          lda #$01
          sta $7e1fff
  done:   bra done
)",
                                             0x008000);
  ASSERT_TRUE(code.ok()) << code.error;
  code.write([&](uint32_t at, uint8_t v) { rom.put8(at, v); });
  RomSession session;
  std::string error;
  ASSERT_TRUE(session.load_image(rom.build(), &error)) << error;
  for (int i = 0; i < 3; i++) session.run_frame(0);
  ASSERT_EQ(g_ram[0x1FFF], 1);
  EXPECT_EQ(g_ram[0x1000] & 0xC0, 0xC0) << "P after the wait: N and V set";
  EXPECT_EQ(g_ram[0x1001] & 0x7F, 0x42);
  EXPECT_EQ(g_ram[0x1002] & 0x7F, 0x02);
  EXPECT_EQ(g_ram[0x1003] & 0x7F, 0x42);
}

}  // namespace
