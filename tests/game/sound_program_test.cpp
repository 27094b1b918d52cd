// The synthetic image's sound program on the SPC700: started where an
// upload starts it, it answers the port protocol the game's sound link
// speaks - ready, the block-list stream's echoes, the command ring's toggle
// acknowledgements - and hands the processor back to the boot ROM on $FF.
#include <gtest/gtest.h>

#include "snes/apu.h"
#include "snes/spc.h"
#include "tools/game_image/sound.h"

namespace {

class SoundProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apu_ = apu_init();
    apu_reset(apu_);
    const std::vector<uint8_t> program = game_image::sound_program();
    for (size_t i = 0; i < program.size(); i++) apu_->ram[game_image::kSoundProgramOrigin + i] = program[i];
    // Started as the boot ROM starts it: ports 2/3 still hold the start
    // address the upload sent.
    apu_writePortNow(apu_, 2, uint8_t(game_image::kSoundProgramOrigin));
    apu_writePortNow(apu_, 3, uint8_t(game_image::kSoundProgramOrigin >> 8));
    apu_->spc->pc = game_image::kSoundProgramOrigin;
    run();
  }
  void TearDown() override { apu_free(apu_); }
  void run() { apu_run_steps(apu_, 4000); }
  // The CPU writes port 2, the program runs a while; what port 2 shows.
  uint8_t answer(uint8_t value) {
    apu_writePortNow(apu_, 2, value);
    run();
    return apu_->out_ports[2];
  }
  Apu* apu_ = nullptr;
};

TEST_F(SoundProgramTest, PostsReadyAndEchoesTheStreamUntilItsClosingValue) {
  EXPECT_EQ(apu_->out_ports[2], 0x80) << "ready";
  EXPECT_EQ(answer(0x80), 0x80) << "the upload's re-arm";
  // A stream: entry counters and data-byte counters, echoed exactly.
  for (uint8_t c : {0x81, 0x82, 0x83, 0x85, 0x86, 0xC4}) EXPECT_EQ(answer(c), c);
  EXPECT_EQ(answer(0x80), 0x80) << "the stream's end";
  // Then commands: the toggle bits alone.
  EXPECT_EQ(answer(0x48), 0x40);
  EXPECT_EQ(answer(0x81), 0x80) << "a command $01 with toggle $80 is no stream";
  EXPECT_EQ(answer(0x42), 0x40);
}

TEST_F(SoundProgramTest, ACommandBeforeAnyStreamIsAcknowledged) {
  EXPECT_EQ(answer(0x80), 0x80);
  EXPECT_EQ(answer(0x48), 0x40);
  EXPECT_EQ(answer(0x81), 0x80) << "commands from then on";
}

TEST_F(SoundProgramTest, FFOnPortZeroHandsBackToTheBootRom) {
  apu_writePortNow(apu_, 0, 0xFF);
  run();
  EXPECT_EQ(apu_->out_ports[0], 0xAA);
  EXPECT_EQ(apu_->out_ports[1], 0xBB);
  EXPECT_EQ(apu_->out_ports[2], 0x00) << "no ready left for the next upload to take";
  EXPECT_GE(apu_->spc->pc, 0xFFC0);
}

}  // namespace
