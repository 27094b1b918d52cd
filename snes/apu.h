// The APU: the SNES sound unit, stepped one SPC700 clock at a time.
//
// Everything in the sound unit revolves around the step `apu_cycle`. One step
// is one SPC700 clock: due CPU port writes land, the SPC700 (snes/spc.h) runs
// an instruction when the previous one has used up its clocks, the S-DSP
// (snes/dsp.h) produces one stereo sample every 32 steps, and the three
// timers count (timers 0 and 1 every 128 steps, timer 2 every 16). A video
// frame of 357368 master clocks is 17088 steps, 534 S-DSP samples.
//
// The APU never runs by itself. The machine steps it to pay off the clocks it
// owes; the runtime's port layer queues CPU writes to the four ports with the
// guest clock at which they happened (`apu_schedulePortWrite`) and brings the
// APU up to the guest clock before a CPU port read and at the end of a frame
// (`apu_runToGuestCycle`). A queued write lands at the APU clock that lies as
// many steps after the last anchor as guest APU clocks passed since it, so
// the SPC700 sees port traffic with the spacing the CPU produced it.
//
// Threads: the APU is shared with the audio thread (which drains the S-DSP
// output ring). Every function here expects its caller to hold the audio lock
// (base/audio_lock.h); the APU takes no lock of its own.
#pragma once
#include <cstdint>

#include "base/state_stream.h"

struct Spc;
struct Dsp;

struct ApuTimer {
  uint8_t divider;  // steps left to the next count
  uint8_t counter;  // 8-bit stage counter
  uint8_t target;   // $FA-$FC (0 = 256)
  uint8_t output;   // 4-bit output counter, $FD-$FF
  uint8_t enabled;  // $F1 bits 0-2
};

// One CPU write to a port waiting for its APU time.
struct ApuPortWrite {
  uint64_t due;  // APU clock at which it lands
  uint8_t port;  // 0-3
  uint8_t value;
  uint8_t reserved[6];
};

constexpr uint32_t kApuPortQueueSize = 1024;
constexpr uint32_t kApuStepsPerSample = 32;
constexpr uint32_t kApuStepsPerFrame = 17088;
constexpr uint32_t kApuSamplesPerFrame = kApuStepsPerFrame / kApuStepsPerSample;  // 534

// Where the SPC700's batches look for a loop that spins (spc_runBatch);
// never saved, since it only says where to look.
struct ApuSpinWatch {
  uint32_t seen;     // the SPC700's addresses at the last two payments
  uint16_t wait;     // matches to let pass before the next probe
  uint16_t backoff;  // the wait after a probe that found no pass to repeat
  uint8_t probe;     // the next batch looks for one
};

struct Apu {
  Spc* spc;  // owned
  Dsp* dsp;  // owned
  uint8_t ram[65536];
  WrittenPages ram_written;  // pages of 256 bytes stored to since the last rollback blob
  uint8_t rom_readable;  // $F1 bit 7: $FFC0-$FFFF read the boot ROM
  uint8_t dsp_addr;      // $F2
  uint32_t step_count;   // steps since reset; the low five bits pace the S-DSP
  uint8_t in_ports[6];   // 0-3: what the SPC700 reads at $F4-$F7; 4-5: $F8, $F9
  uint8_t out_ports[4];  // what the SPC700 wrote at $F4-$F7 (CPU $2140-$2143)
  ApuTimer timers[3];
  uint8_t spc_cycles_left;  // steps still owed to the last instruction
  ApuPortWrite port_queue[kApuPortQueueSize];
  uint32_t queue_read;   // free-running; slot = index & 1023
  uint32_t queue_write;  // empty when equal, full when 1024 apart
  uint64_t apu_clock;    // steps since reset
  uint64_t anchor_guest;
  uint64_t anchor_apu;
  uint64_t last_guest;  // guest clock of the last queued write
  uint64_t latest_due;  // largest due time handed out
  uint8_t anchors_valid;
  ApuSpinWatch spin;
};

// The SPC700 boot ROM at $FFC0-$FFFF (snes/data/spc700_ipl_rom.hex).
extern const uint8_t bootRom[64];

// Timer-0 output increments since the process started (statistic).
extern uint64_t g_apu_timer0_total_ticks;

// Which timers run: bit i for timer i.
inline uint8_t apu_timers_on(const Apu* apu) {
  return uint8_t(apu->timers[0].enabled | apu->timers[1].enabled << 1 | apu->timers[2].enabled << 2);
}

// ---------------------------------------------------------------- lifecycle
Apu* apu_init();
void apu_free(Apu* apu);
// Power-on state: boot ROM readable, RAM, ports and timers cleared, the
// SPC700 at $FFC0 (its first instruction runs on the eighth step), the port
// queue empty.
void apu_reset(Apu* apu);

// ---------------------------------------------------------------- stepping
// One step; returns the new `apu_clock`.
uint64_t apu_cycle(Apu* apu);
// n steps, as n calls of apu_cycle leave the unit; the stretches in which
// nothing happens but counting down (no instruction starts, no sample, no
// timer count, no port write due) pass in one go, and so do the passes of a
// loop that spins (snes/spc_core.h). With the machine's switch
// `apu_step_by_step` on: n calls of apu_cycle.
void apu_run_steps(Apu* apu, uint64_t n);

// For the SPC700's batch (spc_runBatch): pays `steps` steps that end an
// instruction's clocks (the samples and timer counts in them) and answers
// the steps to the next sample or running timer's count.
uint32_t apu_pay_stretch(Apu* apu, uint32_t steps);

// For the SPC700's batch, which takes the passes of a loop that changes
// nothing at once: the steps from now (the last paid step) during which
// reads of the timer outputs in `timers_read` (bit i: timer i), of the
// S-DSP's ENVX, OUTX and ENDX (`voice_regs`) and of audio RAM in the pages
// marked in `pages` (bit p of pages[p >> 6]: $pp00-$ppFF) all keep their
// answer: an instruction starting before then reads what it would read now.
// Port writes are the caller's to stop at.
uint64_t apu_spin_steady_steps(const Apu* apu, uint8_t timers_read, bool voice_regs, const uint64_t pages[4]);

// ---------------------------------------------------------------- SPC700 bus
uint8_t apu_cpuRead(Apu* apu, uint16_t addr);
void apu_cpuWrite(Apu* apu, uint16_t addr, uint8_t value);

// ---------------------------------------------------------------- CPU ports
// Pairs the APU's clock as it stands with `guest_clock` (guest APU clocks):
// from then on guest time T means APU clock T - guest_clock + apu_clock.
void apu_pair_with_guest(Apu* apu, uint64_t guest_clock);
// Queues a CPU write to port `port & 3` for the APU time of `guest_clock`
// (guest APU clocks); false, changing nothing, when the queue is full.
bool apu_schedulePortWrite(Apu* apu, uint8_t port, uint8_t value, uint64_t guest_clock);
// Applies a port write at once (guest time not tracked).
void apu_writePortNow(Apu* apu, uint8_t port, uint8_t value);
// Steps up to the APU time of `guest_clock` and every queued write; false
// when `budget` steps did not suffice.
bool apu_runToGuestCycle(Apu* apu, uint64_t guest_clock, uint64_t budget);
// Steps until every queued write has landed; false when `budget` ran out.
bool apu_runUntilPortQueueEmpty(Apu* apu, uint64_t budget);
// Empties the queue and forgets the clock anchors; `apu_clock` stays.
void apu_clearPortQueue(Apu* apu);
uint32_t apu_portQueueDepth(const Apu* apu);

// High-level upload helpers: wait for the boot loader's $AA/$BB while
// holding `value` on port `port`, and the loader's jump handshake.
bool apu_waitForTransferReady(Apu* apu, uint8_t port, uint8_t value, uint64_t budget);
bool apu_finishHleTransfer(Apu* apu, uint16_t entry, uint64_t budget);

// ---------------------------------------------------------------- snapshots
// The APU block, then the S-DSP block, then the SPC700 block.
void apu_saveload(Apu* apu, StateStream* stream);

// The port queue and clock anchors for the rollback residue (restoring also
// sets `apu_clock` back). Both do nothing when a pointer is null.
constexpr uint32_t kApuPortSchedBytes = 16433;
void apu_port_sched_save(const Apu* apu, uint8_t* buffer);
void apu_port_sched_restore(Apu* apu, const uint8_t* buffer);
