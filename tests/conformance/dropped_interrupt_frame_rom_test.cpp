// An NMI handler that drops the interrupted program (it resets the stack
// and carries on as the main program, as test programs end a measurement)
// through the whole runtime (the ROM runner's session: beam-synchronised
// driver, bridge, interpreter). From then on it is the guest's program:
// the frame ends at its deadline inside it, and the next NMI interrupts it
// there, in the register widths it runs with, so that the RTI of that NMI
// brings it back to its own loop.
#include <gtest/gtest.h>

#include "runtime/cpu_state.h"
#include "tests/support/asm816.h"
#include "tests/support/rom_fixture.h"
#include "tools/rom_session.h"

namespace {

TEST(DroppedInterruptFrame, TheHandlerGoesOnAsTheMainProgram) {
  RomBuilder rom(RomBuilder::LoROM, 256 * 1024);
  rom.vector_reset(0x8000);
  rom.vector_nmi(0x8100);
  const Asm816Program main = asm816_assemble(R"(
          sei
          clc
          xce
          rep #$30
          .a16
          .i16
          ldx #$1FFF
          txs
          lda #$0000
          tcd
          sta $10
          sta $12
          sta $14
          sep #$30
          .a8
          .i8
          lda #$80
          sta $4200
  wait:   lda #$01
          bra wait
)",
                                             0x008000);
  ASSERT_TRUE(main.ok()) << main.error;
  main.write([&](uint32_t at, uint8_t v) { rom.put8(at, v); });
  // The first NMI never returns: 16-bit registers, a fresh stack and a
  // counter loop. Every later NMI counts itself and returns to that loop.
  const Asm816Program nmi = asm816_assemble(R"(
          sep #$20
          .a8
          lda $4210
          lda $14
          bne again
          inc $14
          rep #$30
          .a16
          .i16
          ldx #$1FFF
          txs
  count:  inc $10
          bra count
  again:  inc $12
          rti
)",
                                            0x008100);
  ASSERT_TRUE(nmi.ok()) << nmi.error;
  nmi.write([&](uint32_t at, uint8_t v) { rom.put8(at, v); });

  RomSession session;
  std::string error;
  ASSERT_TRUE(session.load_image(rom.build(), &error)) << error;
  for (int i = 0; i < 4; i++) session.run_frame(0);
  const uint16_t counted = uint16_t(g_ram[0x10] | g_ram[0x11] << 8);
  const uint8_t nmis = g_ram[0x12];
  for (int i = 0; i < 4; i++) session.run_frame(0);
  EXPECT_EQ(g_ram[0x14], 1) << "the first NMI dropped its frame once";
  EXPECT_EQ(g_ram[0x12] - nmis, 4) << "one more NMI a frame, each taken in the loop";
  EXPECT_NE(uint16_t(g_ram[0x10] | g_ram[0x11] << 8), counted) << "the loop runs on after each NMI's RTI";
}

}  // namespace
