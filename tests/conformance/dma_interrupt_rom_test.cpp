// Interrupts after a general DMA, through the whole runtime (the ROM
// runner's session: beam-synchronised driver, bridge, interpreter, machine).
// The hardware's rule: the DMA starts one CPU cycle after its MDMAEN
// write, and an IRQ or NMI that falls in it is taken at the first
// instruction end that lies at least one cycle after the DMA, the CPU
// looking at the start of each instruction's last cycle (I as it stands
// there). So after an 8-bit MDMAEN write (the instruction's last cycle, the
// next opcode fetch comes before the DMA) a 2-cycle instruction runs and
// one more follows before the interrupt, a 3-cycle one alone; after a
// 16-bit write (the MDMAEN byte first) one instruction runs. The handler
// stores the accumulator, which counts the instructions that ran.
#include <gtest/gtest.h>

#include <string>

#include "runtime/cpu_state.h"
#include "tests/support/asm816.h"
#include "tests/support/rom_fixture.h"
#include "tools/rom_session.h"

namespace {

struct Case {
  const char* name;
  bool nmi;          // the vertical-blank NMI falls in the DMA, else a V-IRQ
  bool word_write;   // MDMAEN written by a 16-bit store (X = $0001 to $420B/$420C)
  bool masked;       // SEI before the DMA (CLI otherwise)
  bool a16;          // 16-bit accumulator from before the DMA on
  const char* after; // what runs after the DMA (A = 0)
  int want;          // A seen by the handler; -1: no interrupt
};

const Case kCases[] = {
    {"IrqIncA", false, false, false, false, "inc a\n inc a\n inc a\n inc a", 2},
    {"IrqLdaImm8", false, false, false, false, "lda #1\n lda #2\n lda #3\n lda #4", 2},
    {"IrqLda16ThenInc", false, false, false, true, "lda #$0001\n inc a\n inc a", 1},
    {"IrqIncThenLda16", false, false, false, true, "inc a\n lda #$0002\n lda #$0003", 2},
    {"IrqCliThenInc", false, false, true, false, "cli\n inc a\n inc a\n inc a", 1},
    {"IrqSeiThenInc", false, false, false, false, "sei\n inc a", -1},
    {"IrqSeiCliThenInc", false, false, false, false, "sei\n cli\n inc a\n inc a", 1},
    {"NmiIncA", true, false, true, false, "inc a\n inc a\n inc a\n inc a", 2},
    {"NmiLda16", true, false, true, true, "lda #$0001\n lda #$0002", 1},
    {"NmiCliThenInc", true, false, true, false, "cli\n inc a\n inc a", 1},
    {"WordIrqIncA", false, true, false, false, "inc a\n inc a\n inc a", 1},
    {"WordIrqLdaImm8", false, true, false, false, "lda #1\n lda #2\n lda #3", 1},
    {"WordIrqCliThenInc", false, true, true, false, "cli\n inc a\n inc a", 1},
    {"WordIrqSeiThenInc", false, true, false, false, "sei\n inc a", -1},
    {"WordNmiIncA", true, true, true, false, "inc a\n inc a\n inc a", 1},
    {"WordNmiCliThenInc", true, true, true, false, "cli\n inc a\n inc a", 0},
};

// The handler's result lands at $7E:0010 ($EE until an interrupt comes).
std::vector<uint8_t> build_rom(const Case& c) {
  RomBuilder rom(RomBuilder::LoROM, 256 * 1024);
  rom.vector_reset(0x8000);
  rom.vector_nmi(0x8400);
  rom.vector_irq(0x8400);
  std::string code = R"(
          sei
          clc
          xce
          rep #$10
          .i16
          sep #$20
          .a8
          lda #$80
          sta $2100
          lda #$EE
          sta $7E0010
          stz $4200
          ; channel 0: 4096 bytes from ROM to the WRAM data port
          stz $2181
          stz $2182
          lda #$01
          sta $2183
          stz $4300
          lda #$80
          sta $4301
          ldx #$8000
          stx $4302
          stz $4304
          ldx #$1000
          stx $4305
          ; from the end of vertical blank
  vb1:    bit $4212
          bpl vb1
  vb2:    bit $4212
          bmi vb2
)";
  if (c.nmi) {
    // Wait for line 224: the DMA (about 24 lines) takes the NMI's line.
    code += R"(
          lda #$80
          sta $4200
  line:   lda $2137
          lda $213F
          lda $213D
          xba
          lda $213D
          xba
          cmp #$E0
          bne line
)";
  } else {
    // A V-IRQ at line 4, inside the DMA started at line 0.
    code += R"(
          ldx #4
          stx $4209
          lda #$20
          sta $4200
)";
  }
  code += c.masked ? "          sei\n" : "          cli\n";
  code += c.a16 ? "          rep #$20\n          .a16\n          lda #$0000\n" : "          lda #$00\n";
  if (c.word_write)
    code += "          ldx #$0001\n          stx $420B\n";
  else
    code += "          sep #$10\n          .i8\n          ldx #$01\n          stx $420B\n";
  code += std::string("          ") + c.after + "\n";
  code += R"(
          sei
          sep #$20
          .a8
          lda #$FF
          sta $7E0011
  done:   bra done
)";
  const Asm816Program main = asm816_assemble(code, 0x008000);
  EXPECT_TRUE(main.ok()) << main.error;
  main.write([&](uint32_t at, uint8_t v) { rom.put8(at, v); });
  // One handler for both: note A once, acknowledge, return.
  const Asm816Program handler = asm816_assemble(R"(
          sep #$20
          pha
          lda $7E0012
          bne seen
          pla
          sta $7E0010
          lda #$01
          sta $7E0012
          bra ack
  seen:   pla
  ack:    lda $4211
          lda $4210
          rti
)",
                                                0x008400);
  EXPECT_TRUE(handler.ok()) << handler.error;
  handler.write([&](uint32_t at, uint8_t v) { rom.put8(at, v); });
  return rom.build();
}

class DmaInterrupt : public ::testing::TestWithParam<Case> {};

TEST_P(DmaInterrupt, InstructionsRunBeforeTheHandler) {
  const Case& c = GetParam();
  RomSession session;
  std::string error;
  ASSERT_TRUE(session.load_image(build_rom(c), &error)) << error;
  for (int i = 0; i < 6 && g_ram[0x11] != 0xFF; i++) session.run_frame(0);
  ASSERT_EQ(g_ram[0x11], 0xFF) << "the case did not run to its end";
  if (c.want < 0) {
    EXPECT_EQ(g_ram[0x10], 0xEE) << "no interrupt may be taken";
  } else {
    EXPECT_EQ(g_ram[0x10], c.want);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DmaInterrupt, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
