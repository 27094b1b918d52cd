// The Super FX on a whole machine: a 65816 program starts a GSU job
// through $301F and waits for the interrupt its STOP raises; the handler
// acknowledges it by reading $3031.
#include <gtest/gtest.h>

#include "snes/cart.h"
#include "snes/snes.h"
#include "tests/snes/gsu_asm.h"
#include "tests/support/asm816.h"
#include "tests/support/rom_fixture.h"
#include "tools/rom_session.h"

namespace {

// The 65816 handler leaves its evidence in work RAM at $00-$03, and the GSU job leaves its own in
// game-pak RAM, so the test checks both sides by reading memory after a few frames.
TEST(SuperFxMachine, StopInterruptsTheCpuUntilAcknowledged) {
  RomBuilder rom(RomBuilder::LoROM, 256 * 1024);
  rom.chipset(0x13).vector_reset(0x8000).vector_irq(0x8100);
  // Clearing $3034 and $301E first matters because the $301F write starts the job at once, here at
  // $00:9000. Interrupts stay masked until just before WAI.
  const Asm816Program code = asm816_assemble(R"(
          sei
          clc
          xce
          sep #$30
          stz $00
          stz $01
          stz $02
          stz $3034
          stz $301E
          lda #$90
          sta $301F
          cli
          wai
          lda #$01
          sta $02
  loop:   bra loop
)",
                                             0x008000);
  ASSERT_TRUE(code.ok()) << code.error;
  code.write([&](uint32_t at, uint8_t v) { rom.put8(at, v); });
  // Reading $3031 twice records bit 7 before and after the acknowledgement. Were the line still
  // raised at RTI, the handler would run again and $03 would pass 1.
  const Asm816Program irq = asm816_assemble(R"(
          lda $3031
          sta $00
          lda $3031
          sta $01
          inc $03
          rti
)",
                                            0x008100);
  ASSERT_TRUE(irq.ok()) << irq.error;
  irq.write([&](uint32_t at, uint8_t v) { rom.put8(at, v); });
  GsuAsm gsu;
  gsu.iwt(1, 0x0123).sm(1, 0x0010).stop().nop();
  // This address must match the $90 and $00 the CPU program writes to $301F and $301E.
  for (size_t i = 0; i < gsu.bytes.size(); i++) rom.put8(uint32_t(0x009000 + i), gsu.bytes[i]);

  RomSession session;
  std::string error;
  ASSERT_TRUE(session.load_image(rom.build(), &error)) << error;
  ASSERT_EQ(session.cart_kind(), kCartSuperFx);
  // The program ends in a endless loop, so extra frames leave its results unchanged.
  for (int i = 0; i < 3; i++) session.run_frame(0);
  Snes* machine = session.machine();
  EXPECT_EQ(snes_read(machine, 0x7E0002), 1) << "WAI ended";
  EXPECT_EQ(snes_read(machine, 0x7E0000) & 0x80, 0x80) << "SFR high showed the IRQ";
  EXPECT_EQ(snes_read(machine, 0x7E0001) & 0x80, 0x00) << "the first read acknowledged it";
  EXPECT_EQ(snes_read(machine, 0x7E0003), 1) << "one interrupt";
  // The word $0123 is stored low byte first.
  EXPECT_EQ(snes_read(machine, 0x700010), 0x23) << "the job's store reached game-pak RAM";
  EXPECT_EQ(snes_read(machine, 0x700011), 0x01);
}

}  // namespace
