// The APU record, its bus, timers, step and port queue.
//
// [SECTION] Boot ROM
// [SECTION] Lifecycle
// [SECTION] SPC700 bus
// [SECTION] Step
// [SECTION] CPU ports and guest-time scheduling
// [SECTION] Upload helpers
// [SECTION] Snapshots and the rollback residue
#include "snes/apu.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "base/audio_trace.h"
#include "snes/apu_io.h"
#include "snes/dsp.h"
#include "snes/snes_switches.h"
#include "snes/spc.h"

// ---------------------------------------------------------------- [SECTION] Boot ROM
// Generated from snes/data/spc700_ipl_rom.hex (a test keeps the two in step).
const uint8_t bootRom[64] = {
    0xCD, 0xEF, 0xBD, 0xE8, 0x00, 0xC6, 0x1D, 0xD0, 0xFC, 0x8F, 0xAA, 0xF4, 0x8F, 0xBB, 0xF5, 0x78,
    0xCC, 0xF4, 0xD0, 0xFB, 0x2F, 0x19, 0xEB, 0xF4, 0xD0, 0xFC, 0x7E, 0xF4, 0xD0, 0x0B, 0xE4, 0xF5,
    0xCB, 0xF4, 0xD7, 0x00, 0xFC, 0xD0, 0xF3, 0xAB, 0x01, 0x10, 0xEF, 0x7E, 0xF4, 0x10, 0xEB, 0xBA,
    0xF6, 0xDA, 0x00, 0xBA, 0xF4, 0xC4, 0xF4, 0xDD, 0x5D, 0xD0, 0xDB, 0x1F, 0x00, 0x00, 0xC0, 0xFF,
};

uint64_t g_apu_timer0_total_ticks = 0;

// ---------------------------------------------------------------- [SECTION] Lifecycle
Apu* apu_init() {
  Apu* apu = static_cast<Apu*>(calloc(1, sizeof(Apu)));
  if (!apu) return nullptr;
  apu->spc = spc_init(apu);
  apu->dsp = dsp_init(apu->ram);
  if (!apu->spc || !apu->dsp) {
    apu_free(apu);
    return nullptr;
  }
  apu->dsp->aram_written = &apu->ram_written;
  written_mark_all(&apu->ram_written);
  return apu;
}

void apu_free(Apu* apu) {
  if (!apu) return;
  spc_free(apu->spc);
  dsp_free(apu->dsp);
  free(apu);
}

void apu_reset(Apu* apu) {
  apu->rom_readable = 1;
  spc_reset(apu->spc);
  dsp_reset(apu->dsp);
  memset(apu->ram, 0, sizeof(apu->ram));
  written_mark_all(&apu->ram_written);
  apu->dsp_addr = 0;
  apu->step_count = 0;
  memset(apu->in_ports, 0, sizeof(apu->in_ports));
  memset(apu->out_ports, 0, sizeof(apu->out_ports));
  memset(apu->timers, 0, sizeof(apu->timers));
  apu->spc_cycles_left = 7;  // the first instruction runs on the eighth step
  apu->queue_read = apu->queue_write = 0;
  apu->apu_clock = 0;
  apu->anchor_guest = apu->anchor_apu = 0;
  apu->last_guest = apu->latest_due = 0;
  apu->anchors_valid = 0;
}

// ---------------------------------------------------------------- [SECTION] SPC700 bus
uint8_t apu_cpuRead(Apu* apu, uint16_t addr) {
  if ((addr & 0xFFF0) == 0x00F0) return apu_io_read(apu, addr);
  if (addr >= 0xFFC0 && apu->rom_readable) return bootRom[addr - 0xFFC0];
  return apu->ram[addr];
}

void apu_io_write_control(Apu* apu, uint8_t value) {
  for (int i = 0; i < 3; i++) {
    uint8_t on = (value >> i) & 1;
    ApuTimer& t = apu->timers[i];
    if (on && !t.enabled) t.counter = t.output = 0;
    t.enabled = on;
  }
  if (value & 0x10) apu->in_ports[0] = apu->in_ports[1] = 0;
  if (value & 0x20) apu->in_ports[2] = apu->in_ports[3] = 0;
  apu->rom_readable = value >> 7;
}

void apu_cpuWrite(Apu* apu, uint16_t addr, uint8_t value) {
  if ((addr & 0xFFF0) == 0x00F0) {
    apu_io_write(apu, addr, value);
    return;
  }
  apu->ram[addr] = value;
  written_mark(&apu->ram_written, addr, 8);
}

// ---------------------------------------------------------------- [SECTION] Step
static inline bool queue_empty(const Apu* apu) { return apu->queue_read == apu->queue_write; }

static inline void apply_due_writes(Apu* apu) {
  while (!queue_empty(apu)) {
    const ApuPortWrite& w = apu->port_queue[apu->queue_read & (kApuPortQueueSize - 1)];
    if (w.due > apu->apu_clock) break;
    apu->in_ports[w.port & 3] = w.value;
    audio_trace_on_cpu_port_apply(w.port & 3, w.value);
    apu->queue_read++;
  }
}

// A running timer's count at the end of its divider's period.
static inline void count_timer(ApuTimer& t, bool count_total) {
  if (++t.counter == t.target) {  // a target of 0 is met after 256 counts
    t.counter = 0;
    t.output = (t.output + 1) & 15;
    if (count_total) g_apu_timer0_total_ticks++;
  }
}

static inline void tick_timer(ApuTimer& t, uint8_t reload, bool count_total) {
  if (t.divider) {
    t.divider--;
    return;
  }
  t.divider = reload;
  if (t.enabled) count_timer(t, count_total);
}

uint64_t apu_cycle(Apu* apu) {
  apply_due_writes(apu);
  if (apu->spc_cycles_left == 0) apu->spc_cycles_left = spc_runOpcode(apu->spc);
  apu->spc_cycles_left--;
  if ((apu->step_count & (kApuStepsPerSample - 1)) == 0) dsp_cycle(apu->dsp);
  ApuTimer* t = apu->timers;
  if (t[0].divider && t[1].divider && t[2].divider) {  // the common step: nothing counts
    t[0].divider--;
    t[1].divider--;
    t[2].divider--;
  } else {
    tick_timer(t[0], 127, true);
    tick_timer(t[1], 127, false);
    tick_timer(t[2], 15, false);
  }
  apu->step_count++;
  return ++apu->apu_clock;
}

// k steps of one timer at once, as k calls of tick_timer leave it: the
// divider wraps every `kPeriod` steps, and only a running timer counts.
template <uint32_t kPeriod>
static inline void advance_timer(ApuTimer& t, bool count_total, uint32_t k) {
  if (k <= t.divider) {
    t.divider = uint8_t(t.divider - k);
    return;
  }
  k -= uint32_t(t.divider) + 1;  // the steps after the first count
  t.divider = uint8_t(kPeriod - 1 - k % kPeriod);
  if (!t.enabled) return;
  for (uint32_t counts = k / kPeriod + 1; counts; counts--) count_timer(t, count_total);
}

// k steps in which the SPC700 starts no instruction: the samples that fall
// due, the timers and the clocks. No port write falls due inside them.
static inline void advance_quiet(Apu* apu, uint32_t k) {
  // A stretch of a busy program holds a sample or none; longer ones (the
  // passes of a spinning loop) go through dsp_run, which makes silent
  // samples without their voices.
  const uint32_t first = (0u - apu->step_count) & (kApuStepsPerSample - 1);
  if (first + kApuStepsPerSample < k) dsp_run(apu->dsp, (k - first - 1) / kApuStepsPerSample + 1);
  else if (first < k) dsp_cycle(apu->dsp);
  ApuTimer* t = apu->timers;
  advance_timer<128>(t[0], true, k);
  advance_timer<128>(t[1], false, k);
  advance_timer<16>(t[2], false, k);
  apu->spc_cycles_left = uint8_t(apu->spc_cycles_left - k);
  apu->step_count += k;
  apu->apu_clock += k;
}

// Steps from now to the first one at which something an instruction can see
// changes: the next sample (voice state, the echo buffer) or a count of a
// running timer. An instruction starting at that step still runs before it.
static inline uint32_t quiet_steps(const Apu* apu) {
  uint32_t quiet = (0u - apu->step_count) & (kApuStepsPerSample - 1);
  for (const ApuTimer& t : apu->timers) quiet = std::min<uint32_t>(quiet, t.enabled ? t.divider : 255u);
  return quiet;
}

// The instructions starting from now up to the first step at which anything
// they can see changes (a sample, a running timer's count), run back to
// back; their steps are paid there (`apu_pay_stretch`) and the next stretch
// runs on from it, up to a port write or the run's end at `limit`; returns
// the steps of the last stretch, still unpaid, and takes the paid ones off
// `n`. A timer they switch on at step s must not count in the steps before
// s: those steps are paid at once with it still off, and the batch ends
// there.
//
// A batch shorter than kApuProbeLeastSteps runs plainly even when a probe
// is due (a short catch-up, such as one after a few CPU instructions): the
// probe's pass and the few passes it could take there cost more than they
// save. The probe stays due for the next batch that is long enough.
constexpr uint64_t kApuProbeLeastSteps = 64;

static uint32_t run_batch(Apu* apu, uint64_t& n, uint64_t limit) {
  SpcBatch b{quiet_steps(apu), limit, apu_timers_on(apu), 0, 0};
  const bool probe_held = apu->spin.probe && limit < kApuProbeLeastSteps;
  if (probe_held) apu->spin.probe = 0;
  const uint32_t at = spc_runBatch(apu->spc, &b);
  if (probe_held) apu->spin.probe = 1;
  n -= b.paid;
  const uint8_t fresh = uint8_t(apu_timers_on(apu) & ~b.timers_on);
  if (!fresh) return at;
  const uint32_t start = b.last_start;
  for (int i = 0; i < 3; i++)
    if (fresh >> i & 1) apu->timers[i].enabled = 0;
  apu->spc_cycles_left = uint8_t(at);
  advance_quiet(apu, start);
  for (int i = 0; i < 3; i++)
    if (fresh >> i & 1) apu->timers[i].enabled = 1;
  n -= start;
  return at - start;
}

uint32_t apu_pay_stretch(Apu* apu, uint32_t steps) {
  apu->spc_cycles_left = uint8_t(steps);
  advance_quiet(apu, steps);
  return quiet_steps(apu);
}

// An instruction runs whole at its first step; the steps it takes after that
// only count down, the samples and timer counts in them make no difference
// to it, so they are done together, and so are the instructions that start
// before any of those. A port write stops a stretch at its step, so it lands
// when it would step by step.
void apu_run_steps(Apu* apu, uint64_t n) {
  static_assert((kApuStepsPerSample & (kApuStepsPerSample - 1)) == 0, "the sample pace is a power of two");
  if (g_snes_switches.apu_step_by_step) [[unlikely]] {
    for (; n; n--) apu_cycle(apu);
    return;
  }
  while (n) {
    apply_due_writes(apu);
    if (apu->spc_cycles_left == 0) {
      uint64_t limit = n;
      if (!queue_empty(apu))  // due after this step: apply_due_writes has applied the rest
        limit = std::min(limit, apu->port_queue[apu->queue_read & (kApuPortQueueSize - 1)].due - apu->apu_clock);
      apu->spc_cycles_left = uint8_t(run_batch(apu, n, limit));
    }
    uint64_t k = std::min<uint64_t>(n, apu->spc_cycles_left);
    if (!queue_empty(apu))  // the next write is due after this step
      k = std::min(k, apu->port_queue[apu->queue_read & (kApuPortQueueSize - 1)].due - apu->apu_clock);
    advance_quiet(apu, uint32_t(k));
    n -= k;
  }
}

// A timer output read as 0 keeps reading 0 until the count that meets the
// target (`counts` counts from now, the first when the divider is down to
// 0); an instruction at that step still reads before the count. A sample
// changes ENVX, OUTX and ENDX, and writes the echo slot at the echo
// position, which lies inside the buffer from ESA: over the echo length, or
// as far as the position runs before it starts over, whichever is longer.
uint64_t apu_spin_steady_steps(const Apu* apu, uint8_t timers_read, bool voice_regs, const uint64_t pages[4]) {
  uint64_t steady = ~0ull;
  const Dsp* dsp = apu->dsp;
  bool sample = voice_regs;
  if (dsp->echo_writes && !sample) {
    const uint32_t slots = std::max<uint32_t>(dsp->echo_length, uint32_t(dsp->echo_index) + dsp->echo_remain);
    const uint32_t first = dsp->echo_base >> 8, last = (dsp->echo_base + slots * 4u - 1) >> 8;
    for (uint32_t p = first; p <= last && !sample; p++) sample = pages[(p >> 6) & 3] >> (p & 63) & 1;
  }
  if (sample) steady = ((0u - apu->step_count) & (kApuStepsPerSample - 1)) + 1;
  for (int i = 0; i < 3; i++) {
    const ApuTimer& t = apu->timers[i];
    if (!(timers_read >> i & 1) || !t.enabled) continue;
    const uint64_t period = i < 2 ? 128 : 16;
    const uint64_t counts = uint8_t(t.target - t.counter - 1) + 1u;
    steady = std::min(steady, t.divider + (counts - 1) * period + 1);
  }
  return steady;
}

// ---------------------------------------------------------------- [SECTION] CPU ports and guest-time scheduling
static void report_port(uint8_t port, uint8_t value) { audio_trace_on_cpu_port_apply(port, value); }

void apu_pair_with_guest(Apu* apu, uint64_t guest_clock) {
  apu->anchor_guest = guest_clock;
  apu->anchor_apu = apu->apu_clock;
  apu->last_guest = guest_clock;
  apu->anchors_valid = 1;
}

bool apu_schedulePortWrite(Apu* apu, uint8_t port, uint8_t value, uint64_t guest_clock) {
  if (apu->queue_write - apu->queue_read >= kApuPortQueueSize) return false;
  uint64_t now = apu->apu_clock;
  uint64_t due;
  if (apu->anchors_valid && guest_clock >= apu->last_guest) {
    due = guest_clock - apu->anchor_guest + apu->anchor_apu;
    if (due < now) {
      apu->anchor_guest = guest_clock;
      apu->anchor_apu = now;
      due = now;
    }
  } else {
    // No pairing yet, or the guest clock went back (a snapshot load).
    apu_pair_with_guest(apu, guest_clock);
    due = now;
  }
  due = std::max(due, apu->latest_due);
  ApuPortWrite& w = apu->port_queue[apu->queue_write & (kApuPortQueueSize - 1)];
  w = ApuPortWrite{};
  w.due = due;
  w.port = port & 3;
  w.value = value;
  apu->queue_write++;
  apu->last_guest = guest_clock;
  apu->latest_due = due;
  return true;
}

void apu_writePortNow(Apu* apu, uint8_t port, uint8_t value) {
  apu->in_ports[port & 3] = value;
  report_port(port & 3, value);
}

bool apu_runToGuestCycle(Apu* apu, uint64_t guest_clock, uint64_t budget) {
  if (!apu->anchors_valid || guest_clock < apu->anchor_guest) return true;
  uint64_t target = std::max(guest_clock - apu->anchor_guest + apu->anchor_apu, apu->latest_due);
  for (uint64_t steps = 0;;) {
    if (apu->apu_clock >= target &&
        (queue_empty(apu) ||
         apu->port_queue[apu->queue_read & (kApuPortQueueSize - 1)].due > target))
      return true;
    if (steps >= budget) return false;
    // Short of the target no step can end the run: go there at once.
    const uint64_t n = apu->apu_clock < target ? std::min(target - apu->apu_clock, budget - steps) : 1;
    apu_run_steps(apu, n);
    steps += n;
  }
}

bool apu_runUntilPortQueueEmpty(Apu* apu, uint64_t budget) {
  for (uint64_t steps = 0; !queue_empty(apu); steps++) {
    if (steps >= budget) return false;
    apu_cycle(apu);
  }
  return true;
}

void apu_clearPortQueue(Apu* apu) {
  apu->queue_read = apu->queue_write = 0;
  apu->anchor_guest = apu->anchor_apu = 0;
  apu->last_guest = apu->latest_due = 0;
  apu->anchors_valid = 0;
}

uint32_t apu_portQueueDepth(const Apu* apu) { return apu->queue_write - apu->queue_read; }

// ---------------------------------------------------------------- [SECTION] Upload helpers
static bool loader_ready(const Apu* apu) { return apu->out_ports[0] == 0xAA && apu->out_ports[1] == 0xBB; }

bool apu_waitForTransferReady(Apu* apu, uint8_t port, uint8_t value, uint64_t budget) {
  if (loader_ready(apu)) return true;
  for (uint64_t steps = 0;; steps++) {
    if (apu->in_ports[port & 3] != value) apu_writePortNow(apu, port, value);
    if (steps >= budget) return false;
    apu_cycle(apu);
    if (loader_ready(apu)) return true;
  }
}

bool apu_finishHleTransfer(Apu* apu, uint16_t entry, uint64_t budget) {
  apu_writePortNow(apu, 2, entry & 0xFF);
  apu_writePortNow(apu, 3, entry >> 8);
  apu_writePortNow(apu, 1, 0);
  apu_writePortNow(apu, 0, 0xCC);
  for (uint64_t steps = 0; apu->out_ports[0] != 0xCC; steps++) {
    if (steps >= budget) return false;
    apu_cycle(apu);
  }
  memset(apu->in_ports, 0, 4);
  return true;
}

// ---------------------------------------------------------------- [SECTION] Snapshots and the rollback residue
void apu_saveload(Apu* apu, StateStream* ss) {
  ss_written_bytes(ss, apu->ram, sizeof(apu->ram), &apu->ram_written);
  ss_u8(ss, apu->rom_readable);
  ss_u8(ss, apu->dsp_addr);
  ss_pad(ss, 2);
  ss_u32(ss, apu->step_count);
  ss_bytes(ss, apu->in_ports, 6);
  ss_bytes(ss, apu->out_ports, 4);
  for (ApuTimer& t : apu->timers) {
    ss_u8(ss, t.divider);
    ss_u8(ss, t.counter);
    ss_u8(ss, t.target);
    ss_u8(ss, t.output);
    ss_u8(ss, t.enabled);
  }
  ss_u8(ss, apu->spc_cycles_left);
  ss_pad(ss, 6);
  if (ss_loading(ss)) {
    // Keep flags and counters in their ranges whatever the file held.
    apu->rom_readable &= 1;
    for (ApuTimer& t : apu->timers) {
      t.enabled &= 1;
      t.output &= 15;
    }
  }
  dsp_saveload(apu->dsp, ss);
  spc_saveload(apu->spc, ss);
}

namespace {
constexpr size_t kSchedQueueBytes = kApuPortQueueSize * 16;
static_assert(sizeof(ApuPortWrite) == 16 && offsetof(ApuPortWrite, port) == 8 && offsetof(ApuPortWrite, value) == 9 &&
              offsetof(ApuPortWrite, reserved) == 10);
static_assert(std::endian::native == std::endian::little, "a slot's bytes are its fields' bytes in order");
static_assert(kSchedQueueBytes + 4 + 4 + 8 * 5 + 1 == kApuPortSchedBytes);

template <typename T>
void put(uint8_t*& p, const T& v) {
  memcpy(p, &v, sizeof(T));
  p += sizeof(T);
}
template <typename T>
void get(const uint8_t*& p, T& v) {
  memcpy(&v, p, sizeof(T));
  p += sizeof(T);
}
}  // namespace

// The queue goes as its slots lie in memory: each slot's due clock, port,
// value and six zero bytes (the reserved bytes of a slot are always 0: the
// unit starts zeroed, a write leaves them alone and a restore clears them).
void apu_port_sched_save(const Apu* apu, uint8_t* buffer) {
  if (!apu || !buffer) return;
  uint8_t* p = buffer;
  memcpy(p, apu->port_queue, kSchedQueueBytes);
  p += kSchedQueueBytes;
  put(p, apu->queue_read);
  put(p, apu->queue_write);
  put(p, apu->apu_clock);
  put(p, apu->anchor_guest);
  put(p, apu->anchor_apu);
  put(p, apu->last_guest);
  put(p, apu->latest_due);
  put(p, apu->anchors_valid);
}

void apu_port_sched_restore(Apu* apu, const uint8_t* buffer) {
  if (!apu || !buffer) return;
  const uint8_t* p = buffer;
  memcpy(apu->port_queue, p, kSchedQueueBytes);
  p += kSchedQueueBytes;
  // Each slot's second word: the port (kept to 0-3), the value, the
  // reserved bytes cleared.
  for (ApuPortWrite& w : apu->port_queue) {
    uint64_t word;
    memcpy(&word, &w.port, 8);
    word &= 0xFF03;
    memcpy(&w.port, &word, 8);
  }
  get(p, apu->queue_read);
  get(p, apu->queue_write);
  get(p, apu->apu_clock);
  get(p, apu->anchor_guest);
  get(p, apu->anchor_apu);
  get(p, apu->last_guest);
  get(p, apu->latest_due);
  get(p, apu->anchors_valid);
  apu->anchors_valid &= 1;
  // A queue can never hold more than its slots.
  if (apu->queue_write - apu->queue_read > kApuPortQueueSize) apu->queue_read = apu->queue_write - kApuPortQueueSize;
}
