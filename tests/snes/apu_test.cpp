// The APU: reset, the SPC700 bus and its I/O registers, timers, the port
// queue with guest-time scheduling, the boot loader handshake, snapshots.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

#include "base/audio_trace.h"
#include "snes/apu.h"
#include "snes/dsp.h"
#include "snes/spc.h"

namespace {

class ApuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apu = apu_init();
    ASSERT_NE(apu, nullptr);
    apu_reset(apu);
  }
  void TearDown() override { apu_free(apu); }

  void steps(int n) {
    for (int i = 0; i < n; i++) apu_cycle(apu);
  }
  // Keeps the SPC700 out of the way of register tests.
  void halt_spc() { apu->spc->stopped = 1; }
  bool run_until(const std::function<bool()>& pred, int budget = 2000000) {
    for (int i = 0; i < budget; i++) {
      if (pred()) return true;
      apu_cycle(apu);
    }
    return pred();
  }

  Apu* apu = nullptr;
};

// ---------------------------------------------------------------- reset and stepping

TEST_F(ApuTest, ResetStartsInBootRomOnEighthStepAndSamplesAtOnce) {
  EXPECT_EQ(apu->spc->pc, 0xFFC0);
  EXPECT_EQ(apu->spc->sp, 0);
  EXPECT_EQ(apu->rom_readable, 1);
  steps(1);
  EXPECT_EQ(dsp_output_ring_write(apu->dsp), 1u);  // first sample in the first step
  steps(6);
  EXPECT_EQ(apu->spc->pc, 0xFFC0);  // seven idle steps
  steps(1);
  EXPECT_EQ(apu->spc->pc, 0xFFC2);  // MOV X,#$EF ran on the eighth
  EXPECT_EQ(apu->spc->x, 0xEF);
  EXPECT_EQ(apu->apu_clock, 8u);
}

TEST_F(ApuTest, OneFrameIs534Samples) {
  steps(kApuStepsPerFrame);
  EXPECT_EQ(dsp_output_ring_write(apu->dsp), 534u);
  EXPECT_EQ(apu->apu_clock, uint64_t(kApuStepsPerFrame));
}

TEST_F(ApuTest, BootLoaderAnnouncesItself) {
  ASSERT_TRUE(run_until([&] { return apu->out_ports[0] == 0xAA && apu->out_ports[1] == 0xBB; }));
  EXPECT_EQ(apu->spc->sp, 0xEF);
  for (int a = 1; a <= 0xEF; a++) EXPECT_EQ(apu->ram[a], 0) << a;
}

// ---------------------------------------------------------------- bus

TEST_F(ApuTest, RegisterReadsAndWrites) {
  halt_spc();
  apu_cpuWrite(apu, 0xF4, 0x12);
  EXPECT_EQ(apu->out_ports[0], 0x12);
  EXPECT_EQ(apu->ram[0xF4], 0x12);  // every write lands in RAM too
  apu->in_ports[0] = 0x34;
  EXPECT_EQ(apu_cpuRead(apu, 0xF4), 0x34);  // reads see the CPU's side
  apu_cpuWrite(apu, 0xF8, 0x56);
  EXPECT_EQ(apu_cpuRead(apu, 0xF8), 0x56);
  apu_cpuWrite(apu, 0xFA, 0x77);
  for (uint16_t a : {0xF0, 0xF1, 0xFA, 0xFB, 0xFC}) EXPECT_EQ(apu_cpuRead(apu, a), 0) << std::hex << a;
  // $F2/$F3 reach the S-DSP; an address of $80 or above reaches nothing.
  apu_cpuWrite(apu, 0xF2, 0x0C);
  apu_cpuWrite(apu, 0xF3, 0x40);
  EXPECT_EQ(apu->dsp->master_vol_l, 0x40);
  EXPECT_EQ(apu_cpuRead(apu, 0xF3), 0x40);
  apu_cpuWrite(apu, 0xF2, 0x8C);
  EXPECT_EQ(apu_cpuRead(apu, 0xF3), 0x40);  // reads mirror $00-$7F
  apu_cpuWrite(apu, 0xF3, 0x22);
  EXPECT_EQ(apu->dsp->master_vol_l, 0x40);
  EXPECT_EQ(apu->dsp->regs[0x0C], 0x40);
  EXPECT_EQ(apu->ram[0xF3], 0x22);
}

TEST_F(ApuTest, ControlClearsPortsAndMapsBootRom) {
  halt_spc();
  memset(apu->in_ports, 0x55, 4);
  apu_cpuWrite(apu, 0xF1, 0x90);  // clear ports 0-1, keep the ROM
  EXPECT_EQ(apu->in_ports[0], 0);
  EXPECT_EQ(apu->in_ports[1], 0);
  EXPECT_EQ(apu->in_ports[2], 0x55);
  apu_cpuWrite(apu, 0xF1, 0xA0);
  EXPECT_EQ(apu->in_ports[2], 0);
  EXPECT_EQ(apu->in_ports[3], 0);

  apu_cpuWrite(apu, 0xFFC0, 0x99);  // RAM under the ROM
  EXPECT_EQ(apu_cpuRead(apu, 0xFFC0), 0xCD);
  apu_cpuWrite(apu, 0xF1, 0x00);
  EXPECT_EQ(apu->rom_readable, 0);
  EXPECT_EQ(apu_cpuRead(apu, 0xFFC0), 0x99);
}

// ---------------------------------------------------------------- timers

TEST_F(ApuTest, TimersCountAtTheirRates) {
  halt_spc();
  apu_cpuWrite(apu, 0xFA, 1);  // timer 0: every count is an output
  apu_cpuWrite(apu, 0xFC, 8);  // timer 2: every eighth count
  apu_cpuWrite(apu, 0xF1, 0x05);
  steps(1);  // both dividers start at 0: the first step counts
  EXPECT_EQ(apu->timers[0].output, 1);
  EXPECT_EQ(apu->timers[2].counter, 1);
  steps(127);
  EXPECT_EQ(apu->timers[0].output, 1);
  steps(1);
  EXPECT_EQ(apu->timers[0].output, 2);  // 128 steps per count
  steps(1024 - 129);
  // 1024 steps: timer 0 counted 8 times, timer 2 64 times (8 outputs).
  EXPECT_EQ(apu_cpuRead(apu, 0xFD), 8);
  EXPECT_EQ(apu_cpuRead(apu, 0xFD), 0);  // reading clears
  EXPECT_EQ(apu_cpuRead(apu, 0xFF), 8);
  EXPECT_EQ(apu->timers[1].output, 0);  // never enabled
}

TEST_F(ApuTest, TimerTargetZeroAndOutputWrap) {
  halt_spc();
  apu_cpuWrite(apu, 0xFC, 0);  // 256 counts per output
  apu_cpuWrite(apu, 0xF1, 0x04);
  steps(1 + 16 * 254);
  EXPECT_EQ(apu->timers[2].output, 0);
  steps(16);
  EXPECT_EQ(apu->timers[2].output, 1);

  apu_cpuWrite(apu, 0xFA, 1);
  apu_cpuWrite(apu, 0xF1, 0x01);  // timer 0 on (timer 2 off)
  apu->timers[0].output = 15;
  apu->timers[0].divider = 0;
  steps(1);
  EXPECT_EQ(apu->timers[0].output, 0);  // 4-bit wrap
}

TEST_F(ApuTest, TimerEnableClearsOnlyOnRisingEdge) {
  halt_spc();
  apu_cpuWrite(apu, 0xFA, 100);
  apu_cpuWrite(apu, 0xF1, 0x01);
  steps(300);
  ApuTimer before = apu->timers[0];
  ASSERT_GT(before.counter, 0);
  apu_cpuWrite(apu, 0xF1, 0x01);  // already on: untouched
  EXPECT_EQ(apu->timers[0].counter, before.counter);
  apu_cpuWrite(apu, 0xF1, 0x00);
  apu->timers[0].output = 3;
  apu_cpuWrite(apu, 0xF1, 0x01);  // off -> on: counter and output cleared
  EXPECT_EQ(apu->timers[0].counter, 0);
  EXPECT_EQ(apu->timers[0].output, 0);
  EXPECT_EQ(apu->timers[0].divider, before.divider);  // the divider runs on
}

// ---------------------------------------------------------------- port queue

TEST_F(ApuTest, PortWritesLandAtTheirDueClock) {
  halt_spc();
  steps(10);
  ASSERT_TRUE(apu_schedulePortWrite(apu, 0, 0x11, 5000));  // anchors guest 5000 at clock 10
  ASSERT_TRUE(apu_schedulePortWrite(apu, 4 + 1, 0x22, 5100));  // port is taken AND 3
  EXPECT_EQ(apu->port_queue[0].due, 10u);
  EXPECT_EQ(apu->port_queue[1].due, 110u);
  EXPECT_EQ(apu->port_queue[1].port, 1);
  steps(1);
  EXPECT_EQ(apu->in_ports[0], 0x11);
  while (apu->apu_clock < 110) apu_cycle(apu);
  EXPECT_EQ(apu->in_ports[1], 0);
  steps(1);
  EXPECT_EQ(apu->in_ports[1], 0x22);
  EXPECT_EQ(apu_portQueueDepth(apu), 0u);
}

TEST_F(ApuTest, SameStepWritesKeepTheLast) {
  halt_spc();
  ASSERT_TRUE(apu_schedulePortWrite(apu, 2, 0x01, 100));
  ASSERT_TRUE(apu_schedulePortWrite(apu, 2, 0x02, 100));
  steps(1);
  EXPECT_EQ(apu->in_ports[2], 0x02);
}

TEST_F(ApuTest, ReanchoringKeepsDueTimesInOrder) {
  halt_spc();
  ASSERT_TRUE(apu_schedulePortWrite(apu, 0, 1, 1000));
  ASSERT_TRUE(apu_schedulePortWrite(apu, 0, 2, 1500));  // due 500
  ASSERT_TRUE(apu_schedulePortWrite(apu, 0, 3, 200));   // guest went back: re-anchor at now
  EXPECT_EQ(apu->port_queue[2].due, 500u);              // but never before an earlier write
  EXPECT_EQ(apu->anchor_guest, 200u);
  EXPECT_EQ(apu->anchor_apu, 0u);

  // The APU ran past the due time: the write lands at the next step and the
  // anchor moves so that later writes keep their spacing.
  steps(2000);
  ASSERT_TRUE(apu_schedulePortWrite(apu, 1, 4, 300));
  EXPECT_EQ(apu->port_queue[3].due, 2000u);
  ASSERT_TRUE(apu_schedulePortWrite(apu, 1, 5, 340));
  EXPECT_EQ(apu->port_queue[4].due, 2040u);
}

TEST_F(ApuTest, QueueRefusesTheWriteBeyondItsSize) {
  for (uint32_t i = 0; i < kApuPortQueueSize; i++) ASSERT_TRUE(apu_schedulePortWrite(apu, 0, uint8_t(i), i));
  uint32_t before = apu->queue_write;
  EXPECT_FALSE(apu_schedulePortWrite(apu, 0, 0xFF, 5000));
  EXPECT_EQ(apu->queue_write, before);
  EXPECT_EQ(apu_portQueueDepth(apu), kApuPortQueueSize);
  EXPECT_TRUE(apu_runUntilPortQueueEmpty(apu, 10000));
  EXPECT_EQ(apu_portQueueDepth(apu), 0u);
}

TEST_F(ApuTest, RunToGuestCycle) {
  halt_spc();
  EXPECT_TRUE(apu_runToGuestCycle(apu, 123456, 10));  // no anchors yet: nothing to do
  EXPECT_EQ(apu->apu_clock, 0u);

  ASSERT_TRUE(apu_schedulePortWrite(apu, 0, 7, 1000));
  ASSERT_TRUE(apu_schedulePortWrite(apu, 0, 8, 1300));
  EXPECT_FALSE(apu_runToGuestCycle(apu, 1200, 50));  // budget too small
  EXPECT_EQ(apu->apu_clock, 50u);
  // Running to a guest time before the last write still delivers it.
  EXPECT_TRUE(apu_runToGuestCycle(apu, 1200, 1 << 20));
  EXPECT_EQ(apu->apu_clock, 301u);
  EXPECT_EQ(apu->in_ports[0], 8);
  EXPECT_EQ(apu_portQueueDepth(apu), 0u);
  EXPECT_TRUE(apu_runToGuestCycle(apu, 2000, 1 << 20));
  EXPECT_EQ(apu->apu_clock, 1000u);
  EXPECT_TRUE(apu_runToGuestCycle(apu, 500, 1 << 20));  // before the anchor: nothing
  EXPECT_EQ(apu->apu_clock, 1000u);

  apu_clearPortQueue(apu);
  EXPECT_EQ(apu->anchors_valid, 0);
  EXPECT_EQ(apu->apu_clock, 1000u);
}

// ---------------------------------------------------------------- boot loader

// A program that says $5A on port 0 and answers every value on port 1 with
// that value plus one.
const std::vector<uint8_t> kEchoProgram = {
    0x8F, 0x5A, 0xF4,  // MOV $F4,#$5A
    0xE4, 0xF5,        // MOV A,$F5
    0xBC,              // INC A
    0xC4, 0xF5,        // MOV $F5,A
    0x2F, 0xF9,        // BRA -7
};

TEST_F(ApuTest, ProgramUploadedThroughTheBootLoaderRuns) {
  // The CPU side, at guest time: every write is queued with the guest clock;
  // waiting advances the guest and brings the APU up to it.
  uint64_t guest = 0;
  auto write = [&](uint8_t port, uint8_t v) { ASSERT_TRUE(apu_schedulePortWrite(apu, port, v, guest)); };
  auto wait_for = [&](uint8_t port, uint8_t v) {
    for (int i = 0; i < 100000; i++) {
      if (apu->out_ports[port] == v) return true;
      guest += 20;
      EXPECT_TRUE(apu_runToGuestCycle(apu, guest, 1 << 20));
    }
    return false;
  };
  write(0, 0);  // anchors guest time
  ASSERT_TRUE(wait_for(0, 0xAA));
  ASSERT_EQ(apu->out_ports[1], 0xBB);

  write(2, 0x00);
  write(3, 0x02);  // destination $0200
  write(1, 0x01);  // a block follows
  write(0, 0xCC);
  ASSERT_TRUE(wait_for(0, 0xCC));
  for (size_t i = 0; i < kEchoProgram.size(); i++) {
    write(1, kEchoProgram[i]);
    write(0, uint8_t(i));
    ASSERT_TRUE(wait_for(0, uint8_t(i))) << i;
  }
  write(2, 0x00);
  write(3, 0x02);  // entry $0200
  write(1, 0x00);  // jump
  uint8_t kick = uint8_t(kEchoProgram.size() - 1 + 2);
  write(0, kick);
  ASSERT_TRUE(wait_for(0, kick));

  EXPECT_EQ(0, memcmp(&apu->ram[0x200], kEchoProgram.data(), kEchoProgram.size()));
  ASSERT_TRUE(wait_for(0, 0x5A));  // the program runs
  write(1, 0x41);
  ASSERT_TRUE(wait_for(1, 0x42));
  EXPECT_GE(apu->spc->pc, 0x0203);
  EXPECT_LE(apu->spc->pc, 0x020A);
}

TEST_F(ApuTest, HighLevelUploadHandshake) {
  EXPECT_TRUE(apu_waitForTransferReady(apu, 0, 0, 1 << 20));
  EXPECT_TRUE(apu_waitForTransferReady(apu, 0, 0, 0));  // already ready: no steps needed
  memcpy(&apu->ram[0x300], kEchoProgram.data(), kEchoProgram.size());
  ASSERT_TRUE(apu_finishHleTransfer(apu, 0x0300, 1 << 20));
  EXPECT_EQ(apu->in_ports[0], 0);
  ASSERT_TRUE(run_until([&] { return apu->out_ports[0] == 0x5A; }));
  EXPECT_GE(apu->spc->pc, 0x0300);
  EXPECT_FALSE(apu_finishHleTransfer(apu, 0x0300, 100));  // nobody answers $CC now
}

// ---------------------------------------------------------------- snapshots

std::vector<uint8_t> save(Apu* apu) {
  StateStream measure = StateStreamMemory(nullptr, 0, true);
  apu_saveload(apu, &measure);
  std::vector<uint8_t> buf(measure.pos);
  StateStream ss = StateStreamMemory(buf.data(), buf.size(), true);
  apu_saveload(apu, &ss);
  EXPECT_FALSE(ss.error);
  return buf;
}

bool load(Apu* apu, std::vector<uint8_t>& buf) {
  StateStream ss = StateStreamMemory(buf.data(), buf.size(), false);
  apu_saveload(apu, &ss);
  return !ss.error && ss.pos == buf.size();
}

TEST_F(ApuTest, SnapshotRoundTripIsDeterministic) {
  memcpy(&apu->ram[0x300], kEchoProgram.data(), kEchoProgram.size());
  ASSERT_TRUE(apu_waitForTransferReady(apu, 0, 0, 1 << 20));
  ASSERT_TRUE(apu_finishHleTransfer(apu, 0x0300, 1 << 20));
  steps(5000);
  std::vector<uint8_t> snap = save(apu);
  EXPECT_EQ(snap.size(), 65576u + kDspSaveBytes + 15u);

  apu_writePortNow(apu, 1, 0x10);
  steps(3000);
  std::vector<uint8_t> after = save(apu);

  Apu* other = apu_init();
  apu_reset(other);
  ASSERT_TRUE(load(other, snap));
  apu_writePortNow(other, 1, 0x10);
  for (int i = 0; i < 3000; i++) apu_cycle(other);
  EXPECT_EQ(save(other), after);
  EXPECT_EQ(other->out_ports[1], 0x11);
  apu_free(other);
}

TEST_F(ApuTest, CorruptSnapshotIndexesAreMasked) {
  std::vector<uint8_t> snap = save(apu);
  const size_t dsp = 65576;
  snap[dsp + 842] = 0xFF;              // FIR index
  snap[dsp + 128 + 66] = 0x77;         // voice 0 envelope state
  snap[dsp + 128 + 76] = 0xFF;         // voice 0 gain (low)
  snap[dsp + 128 + 77] = 0xFF;         // voice 0 gain (high)
  snap[dsp + 33652] = 0x00;            // ring write far behind read...
  snap[dsp + 33656 + 3] = 0x80;        // ...(read = $80000000)
  snap[65569] = 0xFF;                  // cycles owed
  snap[65554 + 3] = 0xFF;              // timer 0 output
  snap[65576 + kDspSaveBytes + 6] = 9;  // SPC700 carry
  ASSERT_TRUE(load(apu, snap));
  EXPECT_LT(apu->dsp->fir_index, 8);
  EXPECT_EQ(apu->dsp->voices[0].env_state, kEnvRelease);
  EXPECT_LE(apu->dsp->voices[0].gain, 0x7FF);
  EXPECT_LE(dsp_available(apu->dsp), kDspRingFrames);
  EXPECT_LE(apu->timers[0].output, 15);
  EXPECT_EQ(apu->spc->c, 1);
  steps(20000);  // and it runs
}

TEST_F(ApuTest, PortScheduleSaveAndRestore) {
  halt_spc();
  ASSERT_TRUE(apu_schedulePortWrite(apu, 0, 1, 100));
  ASSERT_TRUE(apu_schedulePortWrite(apu, 3, 2, 160));
  steps(5);
  std::vector<uint8_t> buf(kApuPortSchedBytes, 0xEE);
  apu_port_sched_save(apu, buf.data());
  EXPECT_EQ(buf[16 + 8], 3);     // second slot: port
  EXPECT_EQ(buf[16 + 9], 2);     // value
  EXPECT_EQ(buf[16 + 10], 0);    // reserved bytes are zero
  EXPECT_EQ(buf[16392], 5);      // apu_clock

  apu_clearPortQueue(apu);
  steps(500);
  apu_port_sched_restore(apu, buf.data());
  EXPECT_EQ(apu->apu_clock, 5u);
  EXPECT_EQ(apu_portQueueDepth(apu), 1u);
  EXPECT_EQ(apu->anchors_valid, 1);
  EXPECT_EQ(apu->latest_due, 60u);
  apu_port_sched_save(nullptr, buf.data());  // null pointers: nothing happens
  apu_port_sched_restore(apu, nullptr);

  // A damaged slot (port 3 with high bits set, reserved bytes not 0): its
  // port is kept to 0-3 and its reserved bytes cleared, so it saves as it
  // was saved.
  std::vector<uint8_t> damaged = buf;
  damaged[16 + 8] = 0xFF;
  std::fill(damaged.begin() + 16 + 10, damaged.begin() + 32, 0xA5);
  apu_port_sched_restore(apu, damaged.data());
  std::vector<uint8_t> again(kApuPortSchedBytes);
  apu_port_sched_save(apu, again.data());
  EXPECT_TRUE(again == buf);

  // A damaged buffer cannot claim more queued writes than the queue holds.
  uint32_t bogus = 0x7FFFFFFF;
  memcpy(&buf[16388], &bogus, 4);
  apu_port_sched_restore(apu, buf.data());
  EXPECT_LE(apu_portQueueDepth(apu), kApuPortQueueSize);
}

// ---------------------------------------------------------------- batched steps

// apu_run_steps leaves the unit exactly as the same number of apu_cycle
// calls, for batches of every size with port writes falling due inside them
// and at their edges. The programs: one reads the timers and ports and
// writes the ports with all three timers counting; one switches timers off
// and on again at every phase of their dividers (a timer switched on must
// not count the steps before), reads the voice's envelope and output
// through $F3, reads the echo buffer the S-DSP writes and rewrites the
// sample the voice is playing; one counts down and sleeps; one folds the
// voice's output and a timer into a byte every few steps, so an
// instruction run on the wrong side of a sample shows.
// A unit after reset with its boot ROM switched off (null if none could be made).
Apu* fresh_unit() {
  Apu* a = apu_init();
  if (!a) return nullptr;
  apu_reset(a);
  a->rom_readable = 0;
  return a;
}

TEST(ApuRunSteps, MatchesSingleSteps) {
  static const uint8_t kPortsAndTimers[] = {
      0x8F, 0x10, 0xFA,  // 0200 MOV $FA,#$10
      0x8F, 0x03, 0xFB,  // 0203 MOV $FB,#$03
      0x8F, 0x05, 0xFC,  // 0206 MOV $FC,#$05
      0x8F, 0x07, 0xF1,  // 0209 MOV $F1,#$07   ; timers on
      0xE4, 0xFD,        // 020C MOV A,$FD
      0x84, 0xF4,        // 020E ADC A,$F4
      0x84, 0xF5,        // 0210 ADC A,$F5
      0xC4, 0xF6,        // 0212 MOV $F6,A
      0xE4, 0xFF,        // 0214 MOV A,$FF
      0xC4, 0xF7,        // 0216 MOV $F7,A
      0x2F, 0xF2,        // 0218 BRA $020C
  };
  static const uint8_t kSwitchesAndVoices[] = {
      0x8F, 0x02, 0xFA,  // 0200 MOV $FA,#$02
      0x8F, 0x01, 0xFB,  // 0203 MOV $FB,#$01
      0x8F, 0x01, 0xFC,  // 0206 MOV $FC,#$01
      0x8F, 0x08, 0xF2,  // 0209 MOV $F2,#$08   ; ENVX(0)
      0xE4, 0xF3,        // 020C MOV A,$F3
      0xC4, 0xF5,        // 020E MOV $F5,A
      0x8F, 0x09, 0xF2,  // 0210 MOV $F2,#$09   ; OUTX(0)
      0xE4, 0xF3,        // 0213 MOV A,$F3
      0xC4, 0xF6,        // 0215 MOV $F6,A
      0xE5, 0x01, 0x40,  // 0217 MOV A,$4001    ; echo buffer
      0xC4, 0xF7,        // 021A MOV $F7,A
      0xAC, 0x03, 0x10,  // 021C INC $1003      ; the voice's sample
      0x8F, 0x00, 0xF1,  // 021F MOV $F1,#$00   ; timers off
      0xE4, 0xFE,        // 0222 MOV A,$FE
      0x8F, 0x06, 0xF1,  // 0224 MOV $F1,#$06   ; timers 1 and 2 on
      0x64, 0xFF,        // 0227 CMP A,$FF
      0xE4, 0xFE,        // 0229 MOV A,$FE
      0x8F, 0x07, 0xF1,  // 022B MOV $F1,#$07   ; and timer 0
      0x64, 0xFD,        // 022E CMP A,$FD
      0xC4, 0xF4,        // 0230 MOV $F4,A
      0x3D,              // 0232 INC X
      0xC4, 0xF4,        // 0233 MOV $F4,A
      0x2F, 0xD2,        // 0235 BRA $0209
  };
  // Counts down with the timers running, then sleeps: a stopped processor
  // takes one step at a time and its stretches still meet every sample.
  static const uint8_t kCountThenSleep[] = {
      0x8F, 0x04, 0xFC,  // 0200 MOV $FC,#$04
      0x8F, 0x04, 0xF1,  // 0203 MOV $F1,#$04   ; timer 2 on
      0xCD, 0x40,        // 0206 MOV X,#$40
      0xE4, 0xFF,        // 0208 MOV A,$FF
      0xC4, 0xF4,        // 020A MOV $F4,A
      0x1D,              // 020C DEC X
      0xD0, 0xF9,        // 020D BNE $0208
      0xEF,              // 020F SLEEP
  };
  // Folds the voice's output and timer 0 into a byte every 21 steps: a
  // read on the wrong side of a sample or a count changes the sum.
  static const uint8_t kFoldsOutput[] = {
      0x8F, 0x01, 0xFA,  // 0200 MOV $FA,#$01
      0x8F, 0x01, 0xF1,  // 0203 MOV $F1,#$01   ; timer 0 on
      0x8F, 0x09, 0xF2,  // 0206 MOV $F2,#$09   ; OUTX(0)
      0xE4, 0xF3,        // 0209 MOV A,$F3
      0x84, 0x20,        // 020B ADC A,$20
      0x84, 0xFD,        // 020D ADC A,$FD
      0xC4, 0x20,        // 020F MOV $20,A
      0xC4, 0xF5,        // 0211 MOV $F5,A
      0x2F, 0xF4,        // 0213 BRA $0209
  };
  // Code whose last operand byte lies in the I/O page or under the boot
  // ROM: the jumps' targets come from what the bus answers there ($F0
  // reads 0, $FFC0 the ROM's $CD), not from the RAM below.
  static const uint8_t kCodeAtTheEdges[] = {
      0x5F, 0xEE, 0x00,  // 0200 JMP $00EE
  };
  auto edges = [](Apu* a) {
    const uint8_t near_io[] = {0x5F, 0x10};  // 00EE JMP $0010 ($F0 holds the high byte)
    memcpy(&a->ram[0x00EE], near_io, sizeof near_io);
    a->ram[0x00F0] = 0x03;  // what a fetch of RAM would take: JMP $0310
    const uint8_t low[] = {0x5F, 0xBE, 0xFF};  // 0010 JMP $FFBE
    memcpy(&a->ram[0x0010], low, sizeof low);
    const uint8_t high[] = {0x5F, 0x40};  // FFBE JMP $CD40 ($FFC0 from the boot ROM)
    memcpy(&a->ram[0xFFBE], high, sizeof high);
    a->ram[0xFFC0] = 0x02;  // what a fetch of RAM would take: JMP $0240
    const uint8_t body[] = {
        0xAB, 0x30,        // CD40 INC $30
        0xE4, 0x30,        // CD42 MOV A,$30
        0xC4, 0xF5,        // CD44 MOV $F5,A
        0x5F, 0x00, 0x02,  // CD46 JMP $0200
    };
    memcpy(&a->ram[0xCD40], body, sizeof body);
    for (uint16_t wrong : {0x0310, 0x0240}) {
      const uint8_t mark[] = {0x8F, uint8_t(wrong >> 4), 0xF6, 0x5F, 0x00, 0x02};  // MOV $F6,#..; JMP $0200
      memcpy(&a->ram[wrong], mark, sizeof mark);
    }
    a->rom_readable = 1;
  };
  // Spinning loops, whose passes the batch takes at once: a wait for port 0
  // to change, which then echoes it and counts.
  static const uint8_t kSpinOnPort[] = {
      0xE4, 0xF4,  // 0200 MOV A,$F4
      0x64, 0x20,  // 0202 CMP A,$20
      0xF0, 0xFA,  // 0204 BEQ $0200
      0xC4, 0x20,  // 0206 MOV $20,A
      0xC4, 0xF4,  // 0208 MOV $F4,A
      0xAB, 0x21,  // 020A INC $21
      0x2F, 0xF2,  // 020C BRA $0200
  };
  // A wait for timer 0's output (the pass reads it as 0 until the count
  // that meets the target), then a wait on timer 0 or timer 2.
  static const uint8_t kSpinOnTimers[] = {
      0x8F, 0x03, 0xFA,  // 0200 MOV $FA,#$03
      0x8F, 0x05, 0xFC,  // 0203 MOV $FC,#$05
      0x8F, 0x05, 0xF1,  // 0206 MOV $F1,#$05   ; timers 0 and 2 on
      0xEB, 0xFD,        // 0209 MOV Y,$FD
      0xF0, 0xFC,        // 020B BEQ $0209
      0xCB, 0xF6,        // 020D MOV $F6,Y
      0xE4, 0xFD,        // 020F MOV A,$FD
      0x04, 0xFF,        // 0211 OR A,$FF
      0xF0, 0xFA,        // 0213 BEQ $020F
      0xC4, 0xF5,        // 0215 MOV $F5,A
      0xAB, 0x22,        // 0217 INC $22
      0x2F, 0xEE,        // 0219 BRA $0209
  };
  // A pass whose stores leave everything as it was: port 0 echoed on port
  // 1, kept in RAM, a call (its return address pushed again) that sets the
  // S-DSP address and reads a register no sample changes.
  static const uint8_t kSpinThroughStores[] = {
      0xE4, 0xF4,        // 0200 MOV A,$F4
      0xC4, 0xF5,        // 0202 MOV $F5,A
      0xC4, 0x30,        // 0204 MOV $30,A
      0x3F, 0x10, 0x02,  // 0206 CALL $0210
      0x2F, 0xF5,        // 0209 BRA $0200
      0, 0, 0, 0, 0,     // 020B
      0x8F, 0x07, 0xF2,  // 0210 MOV $F2,#$07   ; GAIN(0)
      0xF8, 0xF3,        // 0213 MOV X,$F3
      0x6F,              // 0215 RET
  };
  // Waits for voice 0's output to move (OUTX changes at samples).
  static const uint8_t kSpinOnEnvelope[] = {
      0x8F, 0x09, 0xF2,  // 0200 MOV $F2,#$09   ; OUTX(0)
      0xE4, 0xF3,        // 0203 MOV A,$F3
      0x64, 0x20,        // 0205 CMP A,$20
      0xF0, 0xFA,        // 0207 BEQ $0203
      0xC4, 0x20,        // 0209 MOV $20,A
      0xC4, 0xF4,        // 020B MOV $F4,A
      0x2F, 0xF4,        // 020D BRA $0203
  };
  // Loops that come round to the same registers but change something every
  // pass: a key-on written again, a count in RAM.
  static const uint8_t kLoopThatKeysOn[] = {
      0x8F, 0x4C, 0xF2,  // 0200 MOV $F2,#$4C
      0x8F, 0x01, 0xF3,  // 0203 MOV $F3,#$01   ; KON(0)
      0xE4, 0xF4,        // 0206 MOV A,$F4
      0x2F, 0xF6,        // 0208 BRA $0200
  };
  static const uint8_t kLoopThatCounts[] = {
      0xAB, 0x40,  // 0200 INC $40
      0xE4, 0xF4,  // 0202 MOV A,$F4
      0x2F, 0xFA,  // 0204 BRA $0200
  };
  // Waits for voice 0 to end its sample (ENDX), clears ENDX and folds in
  // timer 2's count, so a wait that ends a step late shows.
  static const uint8_t kSpinOnBlockEnd[] = {
      0x8F, 0x01, 0xFC,  // 0200 MOV $FC,#$01
      0x8F, 0x04, 0xF1,  // 0203 MOV $F1,#$04   ; timer 2 on
      0x8F, 0x7C, 0xF2,  // 0206 MOV $F2,#$7C
      0xE4, 0xF3,        // 0209 MOV A,$F3
      0xF0, 0xFC,        // 020B BEQ $0209
      0x8F, 0x00, 0xF3,  // 020D MOV $F3,#$00
      0xE4, 0xFF,        // 0210 MOV A,$FF
      0x84, 0x20,        // 0212 ADC A,$20
      0xC4, 0x20,        // 0214 MOV $20,A
      0xC4, 0xF4,        // 0216 MOV $F4,A
      0x2F, 0xEF,        // 0218 BRA $0209
  };
  // Waits for a byte of the echo buffer, which the echo writes change.
  static const uint8_t kSpinOnEcho[] = {
      0xE5, 0x01, 0x40,  // 0200 MOV A,$4001
      0x64, 0x20,        // 0203 CMP A,$20
      0xF0, 0xF9,        // 0205 BEQ $0200
      0xC4, 0x20,        // 0207 MOV $20,A
      0xC4, 0xF4,        // 0209 MOV $F4,A
      0x2F, 0xF3,        // 020B BRA $0200
  };
  // Voice 0 looping a two-block sample at $1000 with echo on $4000.
  auto voices = [](Apu* a) {
    Dsp* dsp = a->dsp;
    a->ram[0x0800] = 0x00, a->ram[0x0801] = 0x10, a->ram[0x0802] = 0x00, a->ram[0x0803] = 0x10;
    for (int b = 0; b < 2; b++) {
      uint8_t* blk = &a->ram[0x1000 + b * 9];
      blk[0] = uint8_t(0xB4 | (b ? 3 : 0));
      for (int i = 1; i < 9; i++) blk[i] = uint8_t(i * 53 + b);
    }
    const uint8_t regs[][2] = {{0x00, 0x60}, {0x01, 0x50}, {0x02, 0x00}, {0x03, 0x10}, {0x04, 0x00},
                               {0x05, 0xFF}, {0x06, 0xE0}, {0x5D, 0x08}, {0x6D, 0x40}, {0x7D, 0x01},
                               {0x0D, 0x30}, {0x0F, 0x40}, {0x4D, 0x01}, {0x2C, 0x20}, {0x3C, 0x20},
                               {0x0C, 0x7F}, {0x1C, 0x7F}, {0x6C, 0x00}, {0x4C, 0x01}};
    for (const auto& r : regs) dsp_write(dsp, r[0], r[1]);
  };
  // The same voice keyed off at once: silent, its pitch still moving
  // through the blocks, and the echo (its buffer filled) feeding back.
  auto released = [&](Apu* a) {
    voices(a);
    for (int i = 0; i < 0x800; i++) a->ram[0x4000 + i] = uint8_t(i * 29 + 7);
    dsp_write(a->dsp, 0x5C, 0x01);
  };
  enum class Voices { kNone, kPlaying, kReleased };
  struct Program {
    const char* name;
    const uint8_t* code;
    size_t size;
    Voices voices;
    bool spins;  // some passes are taken at once
    bool boot = false;  // starts in the boot ROM
  };
  const Program programs[] = {
      {"ports and timers", kPortsAndTimers, sizeof kPortsAndTimers, Voices::kNone, false},
      {"switches and voices", kSwitchesAndVoices, sizeof kSwitchesAndVoices, Voices::kPlaying, false},
      {"count then sleep", kCountThenSleep, sizeof kCountThenSleep, Voices::kPlaying, false},
      {"folds output", kFoldsOutput, sizeof kFoldsOutput, Voices::kPlaying, false},
      {"code at the edges", kCodeAtTheEdges, sizeof kCodeAtTheEdges, Voices::kNone, false},
      {"spin on port", kSpinOnPort, sizeof kSpinOnPort, Voices::kNone, true},
      {"spin on port, voices released", kSpinOnPort, sizeof kSpinOnPort, Voices::kReleased, true},
      {"spin on timers", kSpinOnTimers, sizeof kSpinOnTimers, Voices::kPlaying, true},
      {"spin through stores", kSpinThroughStores, sizeof kSpinThroughStores, Voices::kReleased, true},
      {"spin on envelope", kSpinOnEnvelope, sizeof kSpinOnEnvelope, Voices::kPlaying, false},
      {"loop that keys on", kLoopThatKeysOn, sizeof kLoopThatKeysOn, Voices::kPlaying, false},
      {"loop that counts", kLoopThatCounts, sizeof kLoopThatCounts, Voices::kNone, false},
      {"spin on block end", kSpinOnBlockEnd, sizeof kSpinOnBlockEnd, Voices::kPlaying, true},
      {"spin on echo", kSpinOnEcho, sizeof kSpinOnEcho, Voices::kReleased, false},
      {"boot ROM", nullptr, 0, Voices::kNone, true, true},
  };
  for (const Program& program : programs) {
    SCOPED_TRACE(program.name);
    Apu* units[2];
    for (Apu*& a : units) {
      ASSERT_NE(a = fresh_unit(), nullptr);
      if (program.size) memcpy(&a->ram[0x0200], program.code, program.size);
      a->spc->pc = 0x0200;
      a->spc->sp = 0xEF;
      if (program.voices == Voices::kPlaying) voices(a);
      if (program.voices == Voices::kReleased) released(a);
      if (program.code == kCodeAtTheEdges) edges(a);
      if (program.boot) {
        a->rom_readable = 1;
        a->spc->pc = 0xFFC0;
        a->spc->sp = 0;
      }
    }
    const uint64_t spins_before = g_spc_spin_passes;
    const uint32_t batches[] = {1, 7, 33, 2, 100, 31, 1000, 5000, 3, 17088, 64, 129};
    uint8_t value = 1;
    for (uint32_t n : batches) {
      for (Apu* a : units) {  // writes due at the batch's start, inside it and past its end
        const uint64_t now = a->apu_clock;
        apu_schedulePortWrite(a, 0, value, now);
        apu_schedulePortWrite(a, 1, uint8_t(value + 1), now + n / 2);
        apu_schedulePortWrite(a, 2, uint8_t(value + 3), now + n - 1);  // the batch's last step
        apu_schedulePortWrite(a, 0, uint8_t(value + 2), now + n + 3);
      }
      value = uint8_t(value + 5);
      AudioTraceStats t0, t1, t2;
      audio_trace_get_stats(&t0);
      for (uint32_t i = 0; i < n; i++) apu_cycle(units[0]);
      audio_trace_get_stats(&t1);
      apu_run_steps(units[1], n);
      audio_trace_get_stats(&t2);
      EXPECT_EQ(t1.spc_port_reads - t0.spc_port_reads, t2.spc_port_reads - t1.spc_port_reads) << "batch of " << n;
      EXPECT_EQ(t1.spc_port_writes - t0.spc_port_writes, t2.spc_port_writes - t1.spc_port_writes) << "batch of " << n;
      EXPECT_EQ(t1.produced - t0.produced, t2.produced - t1.produced) << "batch of " << n;
      EXPECT_EQ(t1.dropped - t0.dropped, t2.dropped - t1.dropped) << "batch of " << n;
      EXPECT_EQ(t1.occupancy, t2.occupancy) << "batch of " << n;
      ASSERT_EQ(units[0]->apu_clock, units[1]->apu_clock) << "batch of " << n;
      EXPECT_EQ(units[0]->step_count, units[1]->step_count) << "batch of " << n;
      EXPECT_EQ(units[0]->spc_cycles_left, units[1]->spc_cycles_left) << "batch of " << n;
      EXPECT_EQ(units[0]->queue_read, units[1]->queue_read) << "batch of " << n;
      EXPECT_EQ(save(units[0]), save(units[1])) << "batch of " << n;
      ASSERT_EQ(dsp_available(units[0]->dsp), dsp_available(units[1]->dsp));
      for (uint32_t i = 0; i < dsp_available(units[0]->dsp); i++) {
        int16_t l0, r0, l1, r1;
        dsp_peek(units[0]->dsp, i, &l0, &r0);
        dsp_peek(units[1]->dsp, i, &l1, &r1);
        ASSERT_EQ(l0, l1);
        ASSERT_EQ(r0, r1);
      }
    }
    if (program.spins) {
      EXPECT_GT(g_spc_spin_passes, spins_before);  // the passes were taken at once
    }
    if (program.code == kCountThenSleep) {
      EXPECT_EQ(units[1]->spc->stopped, 1);  // it did reach its SLEEP
    } else if (program.code == kFoldsOutput) {
      EXPECT_NE(units[1]->out_ports[1], 0);  // the fold did take values
    } else if (program.code == kCodeAtTheEdges) {
      EXPECT_NE(units[1]->out_ports[1], 0);  // the loop went round
      EXPECT_EQ(units[1]->out_ports[2], 0);  // and never through RAM's bytes
    } else if (program.code == kPortsAndTimers || program.code == kSwitchesAndVoices) {
      EXPECT_NE(units[1]->timers[1].output | units[1]->out_ports[0], 0);  // the timers did count
    } else if (program.code == kSpinOnPort) {
      EXPECT_GT(units[1]->ram[0x21], 4);  // the waits ended at the port's changes
    } else if (program.code == kSpinOnTimers) {
      EXPECT_GT(units[1]->ram[0x22], 4);  // and at the timers' counts
    } else if (program.code == kSpinOnEnvelope || program.code == kSpinOnEcho || program.code == kSpinOnBlockEnd) {
      EXPECT_NE(units[1]->ram[0x20], 0);  // and at the samples' changes
    } else if (program.code == kLoopThatCounts) {
      EXPECT_NE(units[1]->ram[0x40], 0);
    } else if (program.code == kSpinThroughStores) {
      EXPECT_EQ(units[1]->out_ports[1], units[1]->ram[0x30]);
    }
    if (program.voices == Voices::kPlaying) {
      EXPECT_NE(units[1]->dsp->voices[0].gain, 0);  // the voice sounds
    }
    if (program.voices == Voices::kReleased) {
      EXPECT_EQ(units[1]->dsp->voices[0].gain, 0);  // silent
      EXPECT_NE(units[1]->dsp->regs[0x7C] & 1, 0);  // and still playing its blocks through
    }
    for (Apu* a : units) apu_free(a);
  }
}


// Short catch-ups, a few CPU instructions' worth each (what the unit is
// owed at the end of a short interpreted call), run no probe; the probe
// they leave due runs in the next long batch. Either way the unit ends as
// after single steps, with the port writes landing inside the short ones.
TEST(ApuRunSteps, ShortCatchUpsLeaveTheProbeToTheNextLongBatch) {
  static const uint8_t kSpinOnPort[] = {
      0xE4, 0xF4,  // 0200 MOV A,$F4
      0x64, 0x20,  // 0202 CMP A,$20
      0xF0, 0xFA,  // 0204 BEQ $0200
      0xC4, 0x20,  // 0206 MOV $20,A
      0xC4, 0xF4,  // 0208 MOV $F4,A
      0xAB, 0x21,  // 020A INC $21
      0x2F, 0xF2,  // 020C BRA $0200
  };
  Apu* units[2];
  for (Apu*& a : units) {
    ASSERT_NE(a = fresh_unit(), nullptr);
    memcpy(&a->ram[0x0200], kSpinOnPort, sizeof kSpinOnPort);
    a->spc->pc = 0x0200;
    a->spc->sp = 0xEF;
  }
  auto steps = [&](uint32_t n, const char* what, int i) {
    for (uint32_t k = 0; k < n; k++) apu_cycle(units[0]);
    apu_run_steps(units[1], n);
    ASSERT_EQ(units[0]->apu_clock, units[1]->apu_clock) << what << " " << i;
    ASSERT_EQ(save(units[0]), save(units[1])) << what << " " << i;
  };
  for (int i = 0; i < 400; i++) {
    if (i % 40 == 7)
      for (Apu* a : units) apu_schedulePortWrite(a, 0, uint8_t(i), a->apu_clock + 11);
    steps(i % 3 ? 19 : 4, "short catch-up", i);
  }
  EXPECT_EQ(units[1]->ram[0x21], 10);  // every write was seen
  const uint64_t passes_before = g_spc_spin_passes;
  steps(5000, "long batch", 0);
  EXPECT_GT(g_spc_spin_passes, passes_before);  // the long batch took the waiting loop's passes at once
  for (Apu* a : units) apu_free(a);
}

// Every register the SPC700 stores to, by each kind of store: the unit ends
// as after the register's read and then its write (a store reads its
// destination first), the timer outputs and the audio trace's port reads
// included.
TEST(ApuBus, StoresToTheRegistersActAsAReadThenAWrite) {
  const uint8_t stores[][3] = {
      {0xC4, 0x00, 0x00},  // MOV dp,A      (dp, then 0)
      {0xC5, 0x00, 0x00},  // MOV !abs,A    (abs low, high 0)
      {0x8F, 0x5A, 0x00},  // MOV dp,#$5A
      {0xCB, 0x00, 0x00},  // MOV dp,Y
  };
  for (int reg = 0xF0; reg <= 0xFF; reg++) {
    for (const auto& form : stores) {
      SCOPED_TRACE(testing::Message() << std::hex << "register $" << reg << " store $" << int(form[0]));
      Apu* units[2];
      for (Apu*& a : units) {
        ASSERT_NE(a = fresh_unit(), nullptr);
        for (int i = 0; i < 3; i++) a->timers[i].output = uint8_t(5 + i);
        for (int i = 0; i < 4; i++) a->in_ports[i] = uint8_t(0x40 + i);
        a->dsp_addr = 0x0C;
        a->spc->a = 0x5A;
        a->spc->y = 0x5A;
        a->spc->pc = 0x0200;
      }
      uint8_t code[3] = {form[0], form[1], form[2]};
      if (form[0] == 0x8F) code[2] = uint8_t(reg);  // MOV dp,#imm: the immediate, then dp
      else code[1] = uint8_t(reg);
      memcpy(&units[0]->ram[0x0200], code, sizeof code);
      AudioTraceStats before, after;
      audio_trace_get_stats(&before);
      spc_runOpcode(units[0]->spc);
      audio_trace_get_stats(&after);
      const uint64_t store_reads = after.spc_port_reads - before.spc_port_reads;
      audio_trace_get_stats(&before);
      apu_cpuRead(units[1], uint16_t(reg));
      apu_cpuWrite(units[1], uint16_t(reg), 0x5A);
      audio_trace_get_stats(&after);
      EXPECT_EQ(store_reads, after.spc_port_reads - before.spc_port_reads);
      memcpy(&units[1]->ram[0x0200], code, sizeof code);  // the program bytes aside
      units[1]->spc->pc = units[0]->spc->pc;
      units[1]->spc->n = units[0]->spc->n;
      units[1]->spc->z = units[0]->spc->z;
      EXPECT_EQ(save(units[0]), save(units[1]));
      for (Apu* a : units) apu_free(a);
    }
  }
}


// ---------------------------------------------------------------- random scenes
// A random sound program and voice set, run for a dozen frames with port
// writes through each; every output frame, the audio RAM, the registers
// and the voices' state folded into one value.
struct SceneRandom {
  uint64_t state;
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return uint32_t(state);
  }
};

struct SceneFold {
  uint64_t value = 1469598103934665603ull;
  void add(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; i++) value = (value ^ b[i]) * 1099511628211ull;
  }
};

// A driver loop: writes an S-DSP register from a table, folds timer 0 and a
// port into an out port, reads ENVX and ENDX out to the ports, waits.
const uint8_t kSceneDriver[] = {
    0xCD, 0x00,        // 0200 MOV X,#0
    0xF5, 0x00, 0x30,  // 0202 MOV A,$3000+X     ; register number
    0xC4, 0xF2,        // 0205 MOV $F2,A
    0xF5, 0x00, 0x31,  // 0207 MOV A,$3100+X     ; value
    0xC4, 0xF3,        // 020A MOV $F3,A
    0xE4, 0xFD,        // 020C MOV A,$FD
    0x84, 0xF4,        // 020E ADC A,$F4
    0xC4, 0xF5,        // 0210 MOV $F5,A
    0x8F, 0x08, 0xF2,  // 0212 MOV $F2,#$08
    0xE4, 0xF3,        // 0215 MOV A,$F3
    0xC4, 0xF6,        // 0217 MOV $F6,A
    0x8F, 0x7C, 0xF2,  // 0219 MOV $F2,#$7C
    0xE4, 0xF3,        // 021C MOV A,$F3
    0xC4, 0xF7,        // 021E MOV $F7,A
    0xF5, 0x00, 0x32,  // 0220 MOV A,$3200+X     ; delay
    0xFD,              // 0223 MOV Y,A
    0xFE, 0xFE,        // 0224 DBNZ Y,$0224
    0xAB, 0x40,        // 0226 INC $40
    0x3D,              // 0228 INC X
    0x2F, 0xD7,        // 0229 BRA $0202
};

// Scene kinds by `scenario % 3`: the driver, random code at $0200, the
// driver started from the boot ROM's address with the ROM readable.
void scene_setup(Apu* apu, SceneRandom& rnd, int kind) {
  apu_reset(apu);
  uint8_t* ram = apu->ram;
  for (int i = 0x400; i < 0x10000; i++) ram[i] = uint8_t(rnd.next());
  for (int a = 0x1000; a < 0x3000; a += 9) {  // BRR blocks, a few ending, some of range 13
    uint8_t header = uint8_t(rnd.next());
    if (rnd.next() % 4) header &= 0xFC;
    if (rnd.next() % 8 == 0) header = uint8_t((header & 0x0F) | 0xD0);
    ram[a] = header;
  }
  for (int v = 0; v < 64; v++) {  // the directory at $0800
    const uint16_t start = uint16_t(0x1000 + (rnd.next() % 900) * 9), loop = uint16_t(0x1000 + (rnd.next() % 900) * 9);
    ram[0x800 + v * 4] = uint8_t(start);
    ram[0x801 + v * 4] = uint8_t(start >> 8);
    ram[0x802 + v * 4] = uint8_t(loop);
    ram[0x803 + v * 4] = uint8_t(loop >> 8);
  }
  Dsp* dsp = apu->dsp;
  for (int v = 0; v < 8; v++) {
    for (int r = 0; r < 8; r++) dsp_write(dsp, uint8_t(v << 4 | r), uint8_t(rnd.next()));
    dsp_write(dsp, uint8_t(v << 4 | 4), uint8_t(rnd.next() % 64));
    dsp_write(dsp, uint8_t(v << 4 | 0xF), uint8_t(rnd.next()));
  }
  const uint8_t globals[][2] = {{0x5D, 0x08},
                                {0x6D, uint8_t(0x80 + rnd.next() % 0x40)},
                                {0x7D, uint8_t(rnd.next() % 16)},
                                {0x0D, uint8_t(rnd.next())},
                                {0x2C, uint8_t(rnd.next())},
                                {0x3C, uint8_t(rnd.next())},
                                {0x0C, uint8_t(rnd.next())},
                                {0x1C, uint8_t(rnd.next())},
                                {0x2D, uint8_t(rnd.next())},
                                {0x3D, uint8_t(rnd.next() & rnd.next())},
                                {0x4D, uint8_t(rnd.next())},
                                {0x6C, uint8_t(rnd.next() & 0x3F)},
                                {0x4C, uint8_t(rnd.next())}};
  for (const auto& g : globals) dsp_write(dsp, g[0], g[1]);
  // The driver's table: mostly voice registers, a third the unit's own.
  static const uint8_t kShared[] = {0x4C, 0x5C, 0x2D, 0x3D, 0x4D, 0x6C, 0x0D, 0x7D, 0x6D, 0x5D, 0x0C, 0x2C, 0x7C};
  for (int i = 0; i < 256; i++) {
    uint8_t reg = uint8_t(rnd.next() & 0x7F);
    if (rnd.next() % 3 == 0) reg = kShared[rnd.next() % sizeof kShared];
    uint8_t value = uint8_t(rnd.next());
    if (reg == 0x6C && rnd.next() % 4) value &= 0x7F;  // now and then the reset flag
    if (reg == 0x5D) value = 0x08;
    if (reg == 0x6D) value = uint8_t(0x80 + value % 0x40);
    if (reg == 0x5C) value &= uint8_t(rnd.next());
    ram[0x3000 + i] = reg;
    ram[0x3100 + i] = value;
    ram[0x3200 + i] = uint8_t(1 + rnd.next() % 40);
  }
  if (kind == 1) {
    for (int i = 0; i < 0x200; i++) ram[0x200 + i] = uint8_t(rnd.next());
  } else {
    memcpy(&ram[0x0200], kSceneDriver, sizeof kSceneDriver);
  }
  apu->rom_readable = kind == 2;
  apu->spc->pc = kind == 2 ? 0xFFC0 : 0x0200;
  apu->spc->sp = 0xEF;
  apu_cpuWrite(apu, 0xFA, uint8_t(rnd.next()));
  apu_cpuWrite(apu, 0xFB, uint8_t(rnd.next()));
  apu_cpuWrite(apu, 0xFC, uint8_t(rnd.next()));
  apu_cpuWrite(apu, 0xF1, uint8_t(rnd.next() & 7));
}

void scene_fold(Apu* apu, SceneFold& fold) {
  fold.add(apu->ram, sizeof apu->ram);
  fold.add(apu->dsp->regs, sizeof apu->dsp->regs);
  const Spc* s = apu->spc;
  const uint8_t cpu[] = {s->a, s->x, s->y, s->sp, uint8_t(s->pc), uint8_t(s->pc >> 8), s->c, s->z, s->v, s->n, s->h, s->p, s->stopped};
  fold.add(cpu, sizeof cpu);
  fold.add(apu->out_ports, 4);
  fold.add(&apu->apu_clock, 8);
  for (const ApuTimer& t : apu->timers) {
    const uint8_t timer[] = {t.divider, t.counter, t.target, t.output, t.enabled};
    fold.add(timer, sizeof timer);
  }
  while (dsp_available(apu->dsp)) {
    int16_t frame[2];
    dsp_peek(apu->dsp, 0, &frame[0], &frame[1]);
    fold.add(frame, sizeof frame);
    dsp_advance(apu->dsp, 1);
  }
  for (const DspVoice& v : apu->dsp->voices) {
    fold.add(&v.gain, 2);
    fold.add(&v.env_state, 1);
    fold.add(&v.pitch_counter, 2);
    fold.add(&v.rate_counter, 2);
    fold.add(v.decode_buf, sizeof v.decode_buf);
  }
}

uint64_t scene_value(Apu* apu, int scenario) {
  SceneRandom rnd{0x9E3779B97F4A7C15ull * uint64_t(scenario + 1)};
  SceneFold fold;
  scene_setup(apu, rnd, scenario % 3);
  uint64_t guest = 1000;
  apu_pair_with_guest(apu, guest);
  for (int frame = 0; frame < 12; frame++) {
    const int writes = int(rnd.next() % 20);
    uint64_t at = guest;
    for (int w = 0; w < writes; w++) {
      at += rnd.next() % 2000;
      apu_schedulePortWrite(apu, uint8_t(rnd.next() & 3), uint8_t(rnd.next()), at);
    }
    guest += kApuStepsPerFrame;
    if (frame % 4 == 3) {  // a stretch of single steps
      for (int k = 0; k < 200; k++) apu_cycle(apu);
      guest += 200;
    }
    apu_runToGuestCycle(apu, guest, 1u << 30);
    apu_run_steps(apu, rnd.next() % 3000);
    guest = apu->apu_clock - apu->anchor_apu + apu->anchor_guest;
    scene_fold(apu, fold);
  }
  return fold.value;
}

// Random sound programs (a driver writing random S-DSP registers, reset
// and keys among them, random code, code from the boot ROM's address) with
// random voices, echo and port traffic, stepped one at a time and in
// batches: each scene folded into one value, pinned when the unit made
// every sample one voice at a time and fetched every byte through the bus
// (pinned again when the echo buffer came to take EDL as it starts over).
TEST(ApuRunSteps, RandomScenesSoundAsTheyAlwaysHave) {
  const uint64_t expected[] = {
      0xc40e33136e5cdbf9ull, 0xa1722a4a901495d7ull, 0xc9052d574713c08bull,
      0x9bbc79eb559c6421ull, 0x22dcfa005fb06472ull, 0xa0de8f5a10c90b51ull,
      0x6887a6498523e653ull, 0xc5ec724fccf0cdf9ull, 0x69069a9c01a941d2ull,
      0x2327ad36eb43483cull, 0x0673c77df092630eull, 0xf3d9b41368e9e9c0ull,
      0x1ab1b533cc0ff9c0ull, 0x627b46aafa79c3f1ull, 0x247b3a85ea9e32cbull,
      0x2332d7264ad01ecdull, 0xfdf201c367e88e4eull, 0x7e3f1c7798a3f303ull,
      0x2e0e49454e12a0e2ull, 0xe4129bf31f790a51ull, 0x7babff8c18d2afb2ull,
      0xdeeb2495c8fbddcfull, 0xe9faa3e39c949108ull, 0x282557c0d920ac31ull,
  };
  Apu* apu = apu_init();
  ASSERT_NE(apu, nullptr);
  for (int scenario = 0; scenario < int(std::size(expected)); scenario++)
    EXPECT_EQ(scene_value(apu, scenario), expected[scenario]) << "scene " << scenario;
  apu_free(apu);
}

}  // namespace
