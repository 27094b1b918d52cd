// Whole synthetic boards with a coprocessor, run as a user runs a ROM: the
// romrun program (and its session in-process for snapshots). The SNES CPU
// and the chip's programs are assembled here; the results are read back
// from the bus after the last frame (romrun --peek).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "base/state_stream.h"
#include "runtime/common_rtl.h"
#include "runtime/snapshot.h"
#include "snes/cart.h"
#include "snes/ppu.h"
#include "snes/sa1.h"
#include "snes/snes.h"
#include "tests/support/asm816.h"
#include "tests/support/rom_fixture.h"
#include "tests/support/sdd1_encoder.h"
#include "tools/rom_session.h"

namespace fs = std::filesystem;

namespace {

void Assemble(RomBuilder& rom, const char* source, uint32_t origin, Asm816Program* out = nullptr) {
  Asm816Program p = asm816_assemble(source, origin);
  ASSERT_TRUE(p.ok()) << p.error;
  p.write([&](uint32_t at, uint8_t v) { rom.put8(at, v); });
  if (out) *out = p;
}

// ---------------------------------------------------------------- the SA-1 board

// The SNES CPU sets the SA-1's reset vector and releases it through $2200,
// then waits for the SA-1's IRQ. The SA-1 fills I-RAM and BW-RAM, copies 16
// ROM bytes to I-RAM by DMA, multiplies 1234 by -5, and raises the IRQ
// with message 9 and its own SNES IRQ vector; the SNES handler reached
// through it acknowledges by $2202 and stores the message. The ROM's own
// IRQ vector leads to a handler that would mark $12. Afterwards the SA-1
// counts on in BW-RAM for ever (busy for snapshots).
std::vector<uint8_t> Sa1Board() {
  RomBuilder rom(RomBuilder::LoROM, 512 * 1024);
  rom.title("SA1 BOARD").map_mode(0x23).chipset(0x35).sram_size_byte(3);
  Asm816Program snes_code;
  Assemble(rom, R"(
          sei
          clc
          xce
          sep #$30
          lda #$00
          sta $2203
          lda #$90
          sta $2204
          lda #$80
          sta $2201       ; SA-1 IRQs to the SNES on
          stz $2200       ; release the SA-1
          cli
  wait:   lda $10
          beq wait
  idle:   lda $3000       ; keep touching the cartridge
          bra idle
  sa1irq: pha
          lda #$80
          sta $2202       ; acknowledge
          lda $2300
          and #$0F
          sta $11
          lda #$01
          sta $10
          pla
          rti
  romirq: lda #$EE
          sta $12
          rti
  )",
           0x008000, &snes_code);
  const uint16_t sa1irq = uint16_t(snes_code.label("sa1irq"));
  rom.vector_reset(0x8000);
  rom.vector_irq(uint16_t(snes_code.label("romirq")));
  std::string sa1_source = R"(
          lda #$FF
          sta $222A       ; I-RAM writes
          lda #$80
          sta $2227       ; BW-RAM writes
          ldx #$00
  fill:   txa
          sta $3100,x
          sta $400100,x
          inx
          cpx #$10
          bne fill
          lda #$80        ; DMA: ROM to I-RAM
          sta $2230
          lda #16
          sta $2238
          stz $2239
          stz $2232
          lda #$80
          sta $2233
          stz $2234
          stz $2235
          lda #$02
          sta $2236       ; $8000 -> I-RAM $0200
          stz $2250       ; multiply
          lda #$D2
          sta $2251
          lda #$04
          sta $2252
          lda #$FB
          sta $2253
          lda #$FF
          sta $2254
          ldx #$00
  copy:   lda $2306,x
          sta $3300,x
          inx
          cpx #$04
          bne copy
          lda #<SNESIRQ
          sta $220E
          lda #>SNESIRQ
          sta $220F
          lda #$C9        ; IRQ to the SNES, IRQ vector override, message 9
          sta $2209
  count:  inc $3400
          lda $3400
          sta $400200
          sta $2251
          sta $2253
          stz $2254
          bra count
  )";
  char equate[32];
  std::snprintf(equate, sizeof equate, "SNESIRQ = $%04X\n", sa1irq);
  sa1_source = equate + sa1_source;
  Assemble(rom, sa1_source.c_str(), 0x009000);
  return rom.build();
}

// The SNES CPU runs eight HDMA channels (mode 0, one byte a line from a
// table at `table_bank`:`table_address`, `hdmaen` enabling them), then idles
// in work RAM; the SA-1 reads ROM in a loop from ROM. The table sits in ROM
// at $00:A000 and is copied to work RAM $7E:2000.
std::vector<uint8_t> Sa1HdmaBoard(uint8_t hdmaen, uint8_t table_bank, uint16_t table_address) {
  RomBuilder rom(RomBuilder::LoROM, 512 * 1024);
  rom.title("SA1 HDMA").map_mode(0x23).chipset(0x35).sram_size_byte(3);
  for (uint16_t i = 0; i < 225; i++) {
    rom.put8(uint32_t(0x00A000 + i * 2), 0x01);
    rom.put8(uint32_t(0x00A001 + i * 2), uint8_t(i));
  }
  rom.put8(0x00A000 + 450, 0x00);
  char equates[96];
  std::snprintf(equates, sizeof equates, "HDMAEN = $%02X\nTBANK = $%02X\nTABLE = $%04X\n", hdmaen, table_bank,
                table_address);
  const std::string snes_source = std::string(equates) + R"(
          sei
          clc
          xce
          rep #$10
          .i16
          sep #$20
          ldx #$0000
  copy:   lda $A000,x
          sta $7E2000,x
          inx
          cpx #$01C4
          bne copy
          lda #$80        ; bra * in work RAM
          sta $7E0100
          lda #$FE
          sta $7E0101
          ldx #$0000
  chan:   stz $4300,x
          lda #$26
          sta $4301,x
          lda #<TABLE
          sta $4302,x
          lda #>TABLE
          sta $4303,x
          lda #TBANK
          sta $4304,x
          rep #$20
          .a16
          txa
          clc
          adc #$0010
          tax
          sep #$20
          .a8
          cpx #$0080
          bne chan
          lda #HDMAEN
          sta $420C
          lda #$00
          sta $2203
          lda #$90
          sta $2204
          stz $2200       ; release the SA-1
          jml $7E0100
  )";
  Assemble(rom, snes_source.c_str(), 0x008000);
  rom.vector_reset(0x8000);
  Assemble(rom, R"(
  loop:   lda $A000
          bra loop
  )",
           0x009000);
  return rom.build();
}

// SA-1 instructions in frames 10-19 of a board above (the set-up over).
uint64_t Sa1InstructionsBesideHdma(uint8_t hdmaen, uint8_t table_bank, uint16_t table_address) {
  RomSession session;
  std::string error;
  EXPECT_TRUE(session.load_image(Sa1HdmaBoard(hdmaen, table_bank, table_address), &error)) << error;
  EXPECT_EQ(session.cart_kind(), kCartSa1);
  for (int i = 0; i < 10; i++) session.run_frame(0);
  const uint64_t before = sa1_instructions_executed(session.machine()->cart->sa1);
  for (int i = 0; i < 10; i++) session.run_frame(0);
  return sa1_instructions_executed(session.machine()->cart->sa1) - before;
}

// HDMA reading the A bus holds the cartridge's bus for its share of every
// visible line: an SA-1 on ROM waits there while the tables lie in ROM,
// and runs as without HDMA while they lie in work RAM (the CPU, waiting in
// work RAM, loses the time in both).
TEST(CoprocessorBoardTiming, HdmaFromRomTakesTheBusFromTheSa1) {
  const uint64_t none = Sa1InstructionsBesideHdma(0x00, 0x7E, 0x2000);
  const uint64_t from_wram = Sa1InstructionsBesideHdma(0xFF, 0x7E, 0x2000);
  const uint64_t from_rom = Sa1InstructionsBesideHdma(0xFF, 0x00, 0xA000);
  ASSERT_GT(none, 100000u);
  // The same instructions; where a frame's count stops may move by one.
  EXPECT_NEAR(double(from_wram), double(none), 2.0);
  // Eight channels take 18 + 8 x 16 clocks of a line, 225 lines a frame; the
  // SA-1 runs at half speed on ROM beside them.
  const double share = 225.0 * (18 + 8 * 16) / 357368.0;
  EXPECT_NEAR(double(from_rom) / double(none), 1 - share / 2, 0.01) << from_rom << " of " << none;
}

// ---------------------------------------------------------------- the Cx4 board

// The SNES CPU points the Cx4's cache at $01:8000 and starts it; the HG51B
// program stores $21 and byte 2 of data ROM entry 1 ($80) in data RAM and
// halts, which raises the IRQ; the SNES handler copies both bytes to work
// RAM and acknowledges by $7F5E. Then the SNES CPU restarts it for ever.
std::vector<uint8_t> Cx4Board() {
  RomBuilder rom(RomBuilder::LoROM, 512 * 1024);
  rom.title("CX4 BOARD").map_mode(0x20).chipset(0xF3).extended("01", "TEST", 0, 0, 0x10);
  Asm816Program code;
  Assemble(rom, R"(
          sei
          clc
          xce
          sep #$30
          stz $7F49
          lda #$80
          sta $7F4A
          lda #$01
          sta $7F4B       ; cache base $018000
          stz $7F4D
          stz $7F4E
          stz $7F4F       ; start at PB 0, PC 0
          cli
  wait:   lda $10
          beq wait
  again:  lda $7F5E       ; status
          and #$40
          bne again       ; still running
          inc $13
          stz $7F4F       ; once more
          bra again
  irq:    pha
          lda $6005
          sta $11
          lda $6006
          sta $12
          sta $7F5E       ; acknowledge
          lda #$01
          sta $10
          pla
          rti
  )",
           0x008000, &code);
  rom.vector_reset(0x8000);
  rom.vector_irq(uint16_t(code.label("irq")));
  const uint16_t hg51b[] = {0x6421, 0xE00C, 0xEC05, 0x7401, 0x6008, 0xE00C, 0xEE06, 0x8401, 0xE060, 0xFC00};
  for (size_t i = 0; i < std::size(hg51b); i++) rom.put16(0x018000 + uint32_t(i) * 2, hg51b[i]);
  return rom.build();
}

// ---------------------------------------------------------------- the S-DD1 board

// The SNES CPU decompresses 2 KB of tile data from $C1:0000 into VRAM by
// DMA over and over, counting the transfers in $10.
std::vector<uint8_t> Sdd1Tiles() {
  std::vector<uint8_t> data(2048);
  for (size_t i = 0; i < data.size(); i++) data[i] = uint8_t((i / 16) * 7 ^ (i % 3 == 0 ? 0x11 : 0));
  return data;
}

std::vector<uint8_t> Sdd1Board() {
  RomBuilder rom(RomBuilder::LoROM, 512 * 1024);
  rom.title("SDD1 BOARD").map_mode(0x32).chipset(0x43).sram_size_byte(3).extended("01", "TEST");
  Assemble(rom, R"(
          sei
          clc
          xce
          sep #$30
  loop:   lda #$80
          sta $2115
          stz $2116
          stz $2117
          lda #$01
          sta $4800
          sta $4801
          sta $4300
          lda #$18
          sta $4301
          stz $4302
          stz $4303
          lda #$C1
          sta $4304
          stz $4305
          lda #$08
          sta $4306
          lda #$01
          sta $420B
          inc $10
          bra loop
  )",
           0x008000);
  rom.vector_reset(0x8000);
  Sdd1Encoder enc;
  const std::vector<uint8_t> stream = enc.encode(Sdd1Tiles(), 0x00, 0x10);
  rom.put(0x028000, stream);  // file offset $10000: $C1:0000 with the reset pages
  return rom.build();
}

// ---------------------------------------------------------------- romrun

class CoprocessorBoards : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) /
           ("boards_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // romrun's standard output; its exit status in `status`.
  std::string Romrun(const std::vector<uint8_t>& image, const std::string& args, int* status) {
    const std::string rom = (dir_ / "board.sfc").string(), out = (dir_ / "out.txt").string();
    std::ofstream(rom, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), long(image.size()));
    const std::string command = std::string(ROMRUN_PATH) + " " + args + " " + rom + " >" + out + " 2>/dev/null";
    const int raw = std::system(command.c_str());
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream f(out);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  fs::path dir_;
};

TEST_F(CoprocessorBoards, Sa1BoardTalksToTheSnesThroughItsIrq) {
  int status = -1;
  const std::string out = Romrun(Sa1Board(),
                                 "--frames 3 --peek 7E:0010:3 --peek 00:3100:16 --peek 40:0100:16 "
                                 "--peek 00:3200:4 --peek 00:3300:4",
                                 &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("[peek] 7E:0010 01 09 00\n"), std::string::npos) << out;
  const char* ramp = " 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n";
  EXPECT_NE(out.find(std::string("[peek] 00:3100") + ramp), std::string::npos) << out;
  EXPECT_NE(out.find(std::string("[peek] 40:0100") + ramp), std::string::npos) << out;
  EXPECT_NE(out.find("[peek] 00:3200 78 18 FB E2\n"), std::string::npos) << out;  // SEI CLC XCE SEP
  EXPECT_NE(out.find("[peek] 00:3300 E6 E7 FF FF\n"), std::string::npos) << out;  // 1234 x -5
}

TEST_F(CoprocessorBoards, Cx4BoardRaisesTheSnesIrqWhenItHalts) {
  int status = -1;
  const std::string out = Romrun(Cx4Board(), "--frames 3 --peek 7E:0010:4 --peek 00:6005:2", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("[peek] 7E:0010 01 21 80"), std::string::npos) << out;
  EXPECT_NE(out.find("[peek] 00:6005 21 80\n"), std::string::npos) << out;
}

// The Cx4's register window as the SNES CPU sees it through the whole
// machine: $7F40-$7F4F read 0 after reset; $FF written to the cache page,
// the two lock bits and the start bank's high byte reads back $01, $03 and
// $7F, and 0 reads back 0, with the chip given time to act on each write
// (a page written while it is halted asks for a cache fill) before the
// read.
TEST(Cx4RegisterWindow, WrittenBitsReadBackAfterTheChipHasRun) {
  RomBuilder rom(RomBuilder::LoROM, 512 * 1024);
  rom.title("CX4 REGS").map_mode(0x20).chipset(0xF3).extended("01", "TEST", 0, 0, 0x10);
  Asm816Program code;
  Assemble(rom, R"(
          sei
          clc
          xce
          sep #$30
          ldx #$00
  after:  lda $7F40,x
          sta $7E2000,x
          inx
          cpx #$10
          bne after
          ldx #$00
  each:   lda regs,x
          sta $00
          lda #$FF
          jsr setget
          sta $7E2010,x
          lda #$00
          jsr setget
          sta $7E2020,x
          inx
          cpx #$03
          bne each
          lda #$01
          sta $7E1FFF
  done:   bra done
  ; A to $7F00 + [$00], two frames' wait, the register read back into A
  setget: stz $01
          ldy #$7F
          sty $01
          ldy #$00
          sta ($00),y
          jsr frame
          jsr frame
          lda ($00),y
          rts
  frame:  lda $4210
          bpl frame
          rts
  regs:   .byte $48, $4C, $4E
  )",
           0x008000, &code);
  rom.vector_reset(0x8000);
  RomSession session;
  std::string error;
  ASSERT_TRUE(session.load_image(rom.build(), &error)) << error;
  ASSERT_EQ(session.cart_kind(), kCartCx4);
  for (int i = 0; i < 20 && !g_snes->wram[0x1FFF]; i++) session.run_frame(0);
  const uint8_t* ram = g_snes->wram;
  ASSERT_EQ(ram[0x1FFF], 1) << "the program did not finish";
  for (int i = 0; i < 16; i++) EXPECT_EQ(ram[0x2000 + i], 0) << "$7F4" << std::hex << i << " after reset";
  const uint16_t regs[3] = {0x7F48, 0x7F4C, 0x7F4E};
  const uint8_t want_ff[3] = {0x01, 0x03, 0x7F};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(ram[0x2010 + i], want_ff[i]) << std::hex << regs[i] << " after $FF";
    EXPECT_EQ(ram[0x2020 + i], 0) << std::hex << regs[i] << " after 0";
  }
}

TEST_F(CoprocessorBoards, PeekIsChecked) {
  int status = -1;
  for (const char* bad : {"--peek 7E", "--peek 100:0000", "--peek 7E:10000", "--peek 7E:0000:0", "--peek 7E:0:65537",
                          "--peek zz:0000"}) {
    Romrun(Cx4Board(), bad, &status);
    EXPECT_EQ(status, 2) << bad;
  }
  const std::string out = Romrun(Cx4Board(), "--frames 1 --peek '$7E:FFFF:2'", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("[peek] 7E:FFFF"), std::string::npos) << out;
}

// ---------------------------------------------------------------- snapshots and reset, in-process

// The machine's memories and the cartridge's section (save RAM and chip).
std::vector<uint8_t> MachineImage() {
  Snes* snes = g_snes;
  std::vector<uint8_t> out(snes->wram, snes->wram + kSnesWramSize);
  std::vector<uint8_t> cart(1 << 20);
  StateStream s = StateStreamMemory(cart.data(), cart.size(), true);
  cart_saveload(snes->cart, &s);
  out.insert(out.end(), cart.begin(), cart.begin() + long(s.pos));
  return out;
}

void SaveRunLoadRun(const std::vector<uint8_t>& image, int kind) {
  RomSession session;
  std::string error;
  ASSERT_TRUE(session.load_image(image, &error)) << error;
  ASSERT_EQ(session.cart_kind(), kind);
  for (int i = 0; i < 10; i++) session.run_frame(0);
  std::vector<uint8_t> snapshot(16 << 20);
  const uint64_t size = RtlSaveSnapshotToMemory(snapshot.data(), snapshot.size());
  ASSERT_GT(size, 0u);
  for (int i = 0; i < 60; i++) session.run_frame(0);
  const std::vector<uint8_t> first = MachineImage();
  ASSERT_TRUE(RtlLoadSnapshotFromMemory(snapshot.data(), size));
  for (int i = 0; i < 60; i++) session.run_frame(0);
  const std::vector<uint8_t> second = MachineImage();
  ASSERT_EQ(second.size(), first.size());
  size_t differ = 0, at = 0;
  for (size_t i = 0; i < first.size(); i++)
    if (first[i] != second[i] && differ++ == 0) at = i;
  EXPECT_EQ(differ, 0u) << cart_kind_name(kind) << " first at " << at << " (work RAM is " << kSnesWramSize << ")";

  // A reset late in the run starts the program over without replaying the
  // time since power-on.
  g_snes->wram[0x10] = 0;
  RtlReset(1);
  for (int i = 0; i < 3; i++) session.run_frame(0);
  EXPECT_NE(session.peek(0x7E0010), 0) << cart_kind_name(kind);
}

TEST(CoprocessorBoardSnapshots, Sa1) { SaveRunLoadRun(Sa1Board(), kCartSa1); }
TEST(CoprocessorBoardSnapshots, Cx4) { SaveRunLoadRun(Cx4Board(), kCartCx4); }
TEST(CoprocessorBoardSnapshots, Sdd1) {
  SaveRunLoadRun(Sdd1Board(), kCartSdd1);
  const std::vector<uint8_t> tiles = Sdd1Tiles();
  for (size_t i = 0; i < tiles.size(); i++)
    ASSERT_EQ(uint8_t(g_snes->ppu->vram[i / 2] >> ((i & 1) * 8)), tiles[i]) << i;
}

}  // namespace
