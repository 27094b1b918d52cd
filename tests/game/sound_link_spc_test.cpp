// The sound link end to end with the emulated sound processor and its boot
// ROM: a small synthetic sound program, uploaded by Snd_UploadBlock, starts
// and posts $80, takes a 64-entry block list and acknowledges two queued
// commands; and the same with every clock of the sound unit stepped.
#include <gtest/gtest.h>

#include <vector>

#include "base/audio_trace.h"
#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/sound/block_list.h"
#include "game/sound/command_ring.h"
#include "game/sound/upload.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "snes/apu.h"
#include "snes/dsp.h"
#include "snes/snes.h"
#include "snes/snes_switches.h"
#include "snes/spc.h"
#include "tests/game/apu_responder.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sound_unit_state.h"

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
  // The upload, the block list and two commands, checked as they go.
  void link();

  struct PortRead {
    uint16_t address;
    uint8_t value;
    uint64_t master;
  };
  static inline std::vector<PortRead>* s_reads = nullptr;
  static bool note_read(uint16_t address, uint8_t* value) {
    if (s_reads) s_reads->push_back({address, *value, g_cpu.master_cycles});
    return false;
  }
};

TEST_F(SoundLinkSpcTest, AnUploadedProgramStartsTakesABlockListAndAcknowledgesTwoCommands) { link(); }

// The sound unit's shortcuts (passes of the program's waits taken at once,
// the silent S-DSP's samples) against every clock stepped: each CPU read of
// a port with its value and clock, the sound and the whole unit at the end.
TEST_F(SoundLinkSpcTest, TheLinkSeesTheSoundUnitAsItsPlainStepsLeaveIt) {
  struct Run {
    std::vector<PortRead> reads;
    std::vector<DspFrame> sound;
    std::vector<uint8_t> unit;
  };
  Run runs[2];
  const uint64_t spins_before = g_spc_spin_passes;
  // Outside a frame the sound unit is paced by port traffic and the wall
  // clock; a clock standing still leaves only the traffic.
  audio_trace_set_clock_for_test([]() -> uint64_t { return 0; });
  for (int stepped = 1; stepped >= 0; stepped--) {
    boot();
    g_snes_switches.apu_step_by_step = stepped;
    s_reads = &runs[stepped].reads;
    ASSERT_TRUE(RtlAddApuPortReadObserver(note_read));
    link();
    RtlRemoveApuPortReadObserver(note_read);
    s_reads = nullptr;
    g_snes_switches.apu_step_by_step = false;
    Dsp* dsp = machine()->apu->dsp;
    for (uint32_t i = 0; i < dsp_available(dsp); i++) {
      DspFrame f;
      dsp_peek(dsp, i, &f.left, &f.right);
      runs[stepped].sound.push_back(f);
    }
    runs[stepped].unit = sound_unit_state(machine()->apu);
  }
  audio_trace_set_clock_for_test(nullptr);
  EXPECT_GT(g_spc_spin_passes, spins_before);  // the waits were taken at once
  ASSERT_EQ(runs[0].reads.size(), runs[1].reads.size());
  for (size_t i = 0; i < runs[0].reads.size(); i++) {
    const PortRead& a = runs[1].reads[i];
    const PortRead& b = runs[0].reads[i];
    ASSERT_TRUE(a.address == b.address && a.value == b.value && a.master == b.master)
        << "read " << i << ": $" << std::hex << a.address << " = $" << int(a.value) << " at " << std::dec << a.master
        << " stepped, $" << std::hex << b.address << " = $" << int(b.value) << " at " << std::dec << b.master;
  }
  ASSERT_EQ(runs[0].sound.size(), runs[1].sound.size());
  for (size_t i = 0; i < runs[0].sound.size(); i++)
    ASSERT_TRUE(runs[0].sound[i].left == runs[1].sound[i].left && runs[0].sound[i].right == runs[1].sound[i].right)
        << "sample " << i;
  EXPECT_EQ(runs[0].unit, runs[1].unit);
}

void SoundLinkSpcTest::link() {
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
