// The sound link end to end with the emulated sound processor and its boot
// ROM: a small synthetic sound program, uploaded by Snd_UploadBlock, starts
// and posts $80, takes a 64-entry block list and acknowledges two queued
// commands.
#include <gtest/gtest.h>

#include <vector>

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/sound/block_list.h"
#include "game/sound/command_ring.h"
#include "game/sound/upload.h"
#include "runtime/cpu_state.h"
#include "snes/apu.h"
#include "snes/snes.h"
#include "tests/game/apu_responder.h"
#include "tests/support/game_fixture.h"

namespace {

// The sound program, SPC700 code at $0400: post $80 on port 2 and wait
// for the game's own $80 there (the ring re-armed); echo the next 65
// port-2 values (64 list entries, then the resting $80), keeping the last
// in $00; then acknowledge each new port-2 value by its toggle bits alone,
// counting commands in $01 and keeping their parameters (port 3) from $10.
const std::vector<uint8_t> kSoundProgram = {
    0x8F, 0x80, 0xF6,  //        mov $F6,#$80   ; ready
    0xE4, 0xF6,        // armed: mov a,$F6
    0x68, 0x80,        //        cmp a,#$80
    0xD0, 0xFA,        //        bne armed
    0x8F, 0x80, 0x00,  //        mov $00,#$80
    0x8F, 0x00, 0x01,  //        mov $01,#$00
    0xCD, 0x41,        //        mov x,#65
    0xE4, 0xF6,        // echo:  mov a,$F6
    0x64, 0x00,        //        cmp a,$00
    0xF0, 0xFA,        //        beq echo
    0xC4, 0xF6,        //        mov $F6,a
    0xC4, 0x00,        //        mov $00,a
    0x1D,              //        dec x
    0xD0, 0xF3,        //        bne echo
    0xE4, 0xF6,        // cmd:   mov a,$F6
    0x64, 0x00,        //        cmp a,$00
    0xF0, 0xFA,        //        beq cmd
    0xC4, 0x00,        //        mov $00,a
    0xF8, 0x01,        //        mov x,$01
    0xE4, 0xF7,        //        mov a,$F7      ; the parameter
    0xD5, 0x10, 0x00,  //        mov $0010+x,a
    0xAB, 0x01,        //        inc $01
    0xE4, 0x00,        //        mov a,$00
    0x28, 0xC0,        //        and a,#$C0
    0xC4, 0xF6,        //        mov $F6,a      ; acknowledged
    0x2F, 0xE7,        //        bra cmd
};
constexpr uint16_t kProgramAt = 0x0400;
constexpr uint32_t kList = 0x03FB15;

class SoundLinkSpcTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (const KitListing* l : sound_link_listings()) code(*l);
    // Block 0: the program, started at its first byte.
    const uint16_t count = uint16_t(kSoundProgram.size());
    rom().put(SndDataChain, {uint8_t(count), uint8_t(count >> 8), uint8_t(kProgramAt), uint8_t(kProgramAt >> 8),
                             uint8_t(kProgramAt), uint8_t(kProgramAt >> 8)});
    rom().put(SndDataChain + 6, std::span<const uint8_t>(kSoundProgram));
    for (int i = 0; i < 64; i++) rom().put8(kList + i, 0xFF);
    boot();
  }
  void regs() {
    widths(false, false);
    cpu().DB = 0x00;
    cpu().D = 0;
  }
  uint8_t aram(uint16_t a) const { return machine()->apu->ram[a]; }
};

TEST_F(SoundLinkSpcTest, AnUploadedProgramStartsTakesABlockListAndAcknowledgesTwoCommands) {
  regs();
  cpu().X = 0;
  ASSERT_EQ(run(row_call(kSnd_UploadBlock)).result, 0u);
  for (size_t i = 0; i < kSoundProgram.size(); i++) ASSERT_EQ(aram(uint16_t(kProgramAt + i)), kSoundProgram[i]) << i;
  EXPECT_EQ(wram16(SoundQueueHead & 0xFFFF), 1);
  EXPECT_EQ(wram16(SoundQueueTail & 0xFFFF), 1);
  EXPECT_EQ(wram(SoundQueueToggle & 0xFFFF), 0x80);

  regs();
  cpu().X = uint16_t(kList);
  ASSERT_EQ(run(row_call(kSnd_UploadBlockList)).result, 0u);
  EXPECT_EQ(aram(0x00), 0x80);  // the program saw the resting value last

  for (uint16_t w : {0x083F, 0x0204}) {
    regs();
    cpu().A = w;
    ASSERT_EQ(run(row_call(kSnd_QueueCommand, 3)).result, 0u);
  }
  int sent = 0;
  for (int pass = 0; pass < 100000 && aram(0x01) < 2; pass++) {
    regs();
    ASSERT_EQ(run(row_call(kSnd_SendQueuedCommand, 3)).result, 0u);
    sent += cpu().flag_c == 0;
  }
  EXPECT_EQ(sent, 2);
  EXPECT_EQ(aram(0x01), 2);
  EXPECT_EQ(aram(0x10), 0x3F);
  EXPECT_EQ(aram(0x11), 0x04);
  EXPECT_EQ(wram(SoundQueueHead & 0xFFFF), wram(SoundQueueTail & 0xFFFF));
  EXPECT_EQ(wram(SoundQueueToggle & 0xFFFF), 0x80);
}

}  // namespace
