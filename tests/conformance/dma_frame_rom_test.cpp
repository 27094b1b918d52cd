// A general DMA that runs from late in a frame through its end, through the
// whole runtime (the ROM runner's session, beam-synchronised driver): its
// channels' bytes land on the lines the beam has reached when their turn
// comes, and the frame's HDMA start and line steps that fall inside its
// time come in turn with them, so an HDMA channel the DMA also names (as
// Peter Lemon's Super FX 256x192 samples do) keeps its table and turns the
// display on at its line every frame.
#include <gtest/gtest.h>

#include <string>

#include "snes/dma.h"
#include "snes/snes.h"
#include "tests/support/asm816.h"
#include "tests/support/rom_fixture.h"
#include "tools/rom_session.h"

namespace {

// The main loop: at line 200 (the V counter latched through $2137) force
// blank, then start the DMA of `mask`. Channel 0 sends one byte, $0F, to
// INIDISP; channel 1 12 KiB of work RAM to WMDATA (72 lines and more);
// channel 2 is an HDMA channel on INIDISP (blank for the first 20 lines,
// then on; its table ends at line 197) the mask may name as well. CGRAM 0
// is red.
std::vector<uint8_t> cartridge(uint8_t mask, bool hdma) {
  RomBuilder rom(RomBuilder::LoROM, 256 * 1024);
  rom.vector_reset(0x8000);
  const Asm816Program code = asm816_assemble(std::string(R"(
          sei
          clc
          xce
          sep #$20
          rep #$10
          .i16
          lda #$80
          sta $2100
          stz $2121
          lda #$1F
          sta $2122
          stz $2122
          stz $212C       ; nothing but the backdrop
          lda #$08        ; channel 1: $7F:0000 to WMDATA, fixed source
          sta $4310
          lda #$80
          sta $4311
          ldx #$0000
          stx $4312
          lda #$7F
          sta $4314
          lda #$08        ; channel 0: $00:9000 to INIDISP, one byte, fixed source
          sta $4300
          stz $4301
          ldx #$9000
          stx $4302
          stz $4304
          stz $4320       ; channel 2: HDMA to INIDISP from $00:9100
          stz $4321
          ldx #$9100
          stx $4322
          stz $4324
          lda #)") + (hdma ? "$04" : "$00") + R"(
          sta $420C
  frame:  ldx #$3000
          stx $4315
          ldx #1
          stx $4305
  wait:   lda $2137
          lda $213D
          cmp #200
          bne wait
          lda #$80
          sta $2100
          lda #)" + std::to_string(mask) + R"(
          sta $420B
          bra frame
)",
                                             0x008000);
  EXPECT_TRUE(code.ok()) << code.error;
  code.write([&](uint32_t at, uint8_t v) { rom.put8(at, v); });
  rom.put(0x009000, {0x0F});
  rom.put(0x009100, {0x14, 0x80, 0x7F, 0x0F, 0x32, 0x0F, 0x00});  // 20 lines blank, then on for 177
  return rom.build();
}

// The first and last rows shown (not black) at x 0, or -1, -1.
std::pair<int, int> shown_rows(const RomSession& s) {
  int first = -1, last = -1;
  for (int row = 0; row < RomSession::kHeight; row++)
    if (s.pixels()[size_t(row) * RomSession::kWidth] != 0) {
      if (first < 0) first = row;
      last = row;
    }
  return {first, last};
}

// Channel 0's byte lands as its turn comes, at line 200, and channel 1's
// bytes move on through the frame's end and into the next: the display is
// on again from the line after the blank (not only where the whole DMA
// ends, in the next frame).
TEST(DmaAcrossTheFrame, EachChannelsBytesLandOnTheirLine) {
  RomSession session;
  std::string error;
  ASSERT_TRUE(session.load_image(cartridge(0x03, false), &error)) << error;
  for (int i = 0; i < 6; i++) session.run_frame(0);
  for (int frame = 0; frame < 4; frame++) {
    session.run_frame(0);
    int black = 0;
    for (int row = 0; row < RomSession::kHeight; row++) black += session.pixels()[size_t(row) * RomSession::kWidth] == 0;
    EXPECT_LE(black, 1) << "frame " << frame << ": the blank lasts the line of its write alone";
    EXPECT_EQ(session.pixels()[0], 0xFF0000u);
  }
}

// The HDMA channel the DMA also names, its table ended when the DMA starts:
// channel 1 runs through the frame's HDMA start, which loads channel 2's
// table, so channel 2's own turn has none of its bytes moved (its table
// start, $4322, stays) and the display comes on at the table's line, the
// same in every frame.
TEST(DmaAcrossTheFrame, AnHdmaChannelItNamesKeepsItsTable) {
  RomSession session;
  std::string error;
  ASSERT_TRUE(session.load_image(cartridge(0x06, true), &error)) << error;
  for (int i = 0; i < 6; i++) session.run_frame(0);
  for (int frame = 0; frame < 4; frame++) {
    session.run_frame(0);
    const auto [first, last] = shown_rows(session);
    EXPECT_EQ(first, 20) << "frame " << frame << ": on from the line after the table's second entry is sent";
    EXPECT_EQ(last, 199) << "frame " << frame << ": blank after line 200, where the loop forces it";
    EXPECT_EQ(session.machine()->dma->channels[2].a_addr, 0x9100) << "frame " << frame;
  }
}

}  // namespace
