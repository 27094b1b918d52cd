// A whole DSP-1 command ($28, distance) driven by a 65816 program on a DSP-1 LoROM board:
// the program polls the status register for RQM before every transfer, the
// way games do, and leaves the result in work RAM.
#include <gtest/gtest.h>

#include "snes/cart.h"
#include "snes/snes.h"
#include "tests/snes/dsp1_fixture.h"
#include "tests/support/asm816.h"
#include "tests/support/rom_fixture.h"
#include "tools/rom_session.h"

namespace {

using Dsp1Machine = Dsp1Dir;

TEST_F(Dsp1Machine, ProgramPollingTheStatusRunsADistance) {
  RomBuilder rom(RomBuilder::LoROM, 256 * 1024);
  rom.chipset(0x03).vector_reset(0x8000);
  const Asm816Program code = asm816_assemble(R"(
          sei
          clc
          xce
          sep #$30
          ldx #$00
          lda #$28
          jsr wait
          sta $6000
          lda #$00
          jsr wait
          sta $6000
          lda #$10
          sta $6000
          lda #$00
          jsr wait
          sta $6000
          sta $6000
          jsr wait
          sta $6000
          sta $6000
          jsr wait
          lda $6000
          sta $00
          lda $6000
          sta $01
          stx $03
          lda #$01
          sta $02
  loop:   bra loop
  wait:   pha
  poll:   inx
          lda $7000
          bpl poll
          pla
          rts
)",
                                             0x008000);
  ASSERT_TRUE(code.ok()) << code.error;
  code.write([&](uint32_t at, uint8_t v) { rom.put8(at, v); });

  RomSession session;
  std::string error;
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(session.load_image(rom.build(), &error)) << error;
  ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(session.cart_kind(), kCartDsp1);
  for (int i = 0; i < 2; i++) session.run_frame(0);
  Snes* machine = session.machine();
  ASSERT_EQ(snes_read(machine, 0x7E0002), 1) << "the program finished";
  EXPECT_EQ(snes_read(machine, 0x7E0000) | snes_read(machine, 0x7E0001) << 8, 0x0FFF) << "|($1000, 0, 0)|";
  EXPECT_GT(snes_read(machine, 0x7E0003), 5) << "RQM was seen low while the chip computed";
}

}  // namespace
