// The batch's look for a loop that spins: the probe's bus, its pass and
// the passes it takes at once (snes/spc_core.h).
#include <algorithm>

#include "base/audio_trace.h"
#include "snes/apu.h"
#include "snes/spc_core.h"

namespace spc_core {

namespace {

// What a probe's pass touched, and where it stands.
struct SpcSpin {
  static constexpr uint32_t kPassSteps = 64;  // a pass longer than this is not looked for
  bool repeat = false;   // the pass came back changing nothing
  uint64_t head = 0, head_flags = 0;  // the registers the pass starts with
  uint32_t clocks = 0;   // the pass's clocks so far
  uint32_t steps = 0;
  bool changed = false;  // a store that changed something, a halt, a timer output read as nonzero
  bool voice_regs = false;
  uint8_t timers_read = 0;
  uint32_t port_reads = 0, port_writes = 0;
  uint64_t pages[4] = {};
};

// The registers as two words: a, x, y, sp, pc, c and z (the key the
// payments note), then the other six flags. Field by field: the batch keeps
// its registers in machine registers only while nothing takes their address.
SPC_INLINE uint64_t spin_key(const Spc& r) {
  return uint64_t(r.a) | uint64_t(r.x) << 8 | uint64_t(r.y) << 16 | uint64_t(r.sp) << 24 | uint64_t(r.pc) << 32 |
         uint64_t(r.c) << 48 | uint64_t(r.z) << 56;
}
SPC_INLINE uint64_t spin_flags(const Spc& r) {
  return uint64_t(r.v) | uint64_t(r.n) << 8 | uint64_t(r.i) << 16 | uint64_t(r.h) << 24 | uint64_t(r.p) << 32 |
         uint64_t(r.b) << 40;
}

// The batch's bus while a probe runs: every access as the batch's, what it
// touches noted. Each access is a call: the probe runs for a pass at a
// time, and a second copy of the instruction set in line would change what
// the compiler keeps in line in the batch's own loop.
struct ProbeBus : BatchBus {
  SpcSpin* spin;
  [[gnu::noinline]] uint8_t access(uint16_t a) const;
  [[gnu::noinline]] void access(uint16_t a, uint8_t v) const;
  SPC_INLINE uint8_t read(uint16_t a) const { return access(a); }
  SPC_INLINE uint8_t read_low(uint16_t a) const { return access(a); }
  SPC_INLINE uint8_t read_ram(uint16_t a) const { return access(a); }
  SPC_INLINE void write_ram(uint16_t a, uint8_t v) const { access(a, v); }
  SPC_INLINE void write_io(uint16_t a, uint8_t v) const { access(a, v); }
  SPC_INLINE void halted() const {
    spin->changed = true;
    BatchBus::halted();
  }
};

uint8_t ProbeBus::access(uint16_t a) const {
  if (io_page(a)) {
    if (a == 0x00F3) {
      const uint8_t r = apu->dsp_addr & 0x7F;
      spin->voice_regs |= (r & 0x0E) == 0x08 || r == 0x7C;
    } else if (a >= 0x00FD) {
      spin->timers_read |= uint8_t(1 << (a - 0xFD));
      spin->changed |= apu->timers[a - 0xFD].output != 0;
    } else if (a >= 0x00F4 && a <= 0x00F7) {
      spin->port_reads++;
    }
  } else if (a < 0xFFC0 || !apu->rom_readable) {
    spin->pages[a >> 14] |= 1ull << ((a >> 8) & 63);
  }
  return apu_cpuRead(apu, a);
}

// A register store changes nothing when the byte beneath and what the
// register keeps are already the value: the ports the CPU reads, the DSP
// address, the timer targets, the spare registers and $F0/$FD-$FF (RAM
// only). The control register and the S-DSP's data always count.
void ProbeBus::access(uint16_t a, uint8_t v) const {
  bool same = apu->ram[a] == v;
  if (!io_page(a)) {
    spin->pages[a >> 14] |= 1ull << ((a >> 8) & 63);
  } else if (a >= 0x00F4 && a <= 0x00F7) {
    same &= apu->out_ports[a - 0xF4] == v;
    spin->port_writes++;
  } else if (a == 0x00F2) {
    same &= apu->dsp_addr == v;
  } else if (a == 0x00F8 || a == 0x00F9) {
    same &= apu->in_ports[a - 0xF4] == v;
  } else if (a >= 0x00FA && a <= 0x00FC) {
    same &= apu->timers[a - 0xFA].target == v;
  } else if (a == 0x00F1 || a == 0x00F3) {
    same = false;
  }
  spin->changed |= !same;
  apu_cpuWrite(apu, a, v);
  if (a == 0x00F1) {
    *control = true;
    *stop = 0;
  }
}

// After each instruction of a probe: true when the probe is over (its pass
// came round, or it cannot be one that is repeated).
SPC_INLINE bool spin_probe_step(SpcSpin& spin, const Spc& regs, uint32_t clocks) {
  spin.clocks += clocks;
  spin.steps++;
  if (spin.changed || spin.steps > SpcSpin::kPassSteps) return true;
  if (spin_key(regs) != spin.head || spin_flags(regs) != spin.head_flags) return false;
  spin.repeat = true;
  return true;
}

// Where a batch stands: the clock after the last instruction and the clock
// it started at (both from the last payment), the stretch's quiet point,
// the clock to look again at, the clocks left to the batch's end, whether
// the timer switches were written.
struct BatchRun {
  uint32_t at, start, quiet, stop;
  uint64_t limit;
  bool control;
};

// The steps up to `at` paid: the next instruction starts a stretch.
void batch_pay(Apu* apu, SpcBatch* b, BatchRun& r) {
  r.quiet = apu_pay_stretch(apu, r.at);
  r.limit -= r.at;
  b->paid += r.at;
  b->timers_on = apu_timers_on(apu);
  r.at = r.start = 0;
}

// The passes the probe's pass stands for that end before anything they read
// can change and short of the run's last step, which an instruction must
// still start at.
void take_passes(Apu* apu, SpcBatch* b, BatchRun& r, const SpcSpin& spin) {
  const uint64_t steady = apu_spin_steady_steps(apu, spin.timers_read, spin.voice_regs, spin.pages);
  const uint64_t bound = std::min(steady, r.limit - 1);
  const uint64_t passes = bound > r.at ? std::min<uint64_t>((bound - r.at) / spin.clocks, 1u << 20) : 0;
  if (!passes) return;
  r.at += uint32_t(passes * spin.clocks);
  audio_trace_on_spc_port_repeats(passes * spin.port_reads, passes * spin.port_writes);
  g_spc_spin_passes += passes;
  batch_pay(apu, b, r);
}

}  // namespace

uint32_t spin_pay(Apu* apu, uint32_t steps, uint16_t pc, uint8_t stopped) {
  const uint32_t quiet = apu_pay_stretch(apu, steps);
  ApuSpinWatch& watch = apu->spin;
  const bool hit = pc == uint16_t(watch.seen) || pc == watch.seen >> 16;
  watch.seen = watch.seen << 16 | pc;
  if (hit) {
    if (stopped || !watch.wait) watch.probe = 1;
    else watch.wait--;
  }
  return quiet;
}

// The probe runs on the record's registers, stretch by stretch as the batch
// does; once its pass is over (or a stopped processor's steps are paid) the
// batch stands where the plain one would after that instruction, and looks
// at the timer switches, its end and the stretch's payment as that one does.
uint32_t spin_batch(Spc* spc, SpcBatch* b) {
  Apu* const apu = spc->apu;
  ApuSpinWatch& watch = apu->spin;
  watch.probe = 0;
  BatchRun r{0, 0, b->quiet, stop_point(b->limit, b->quiet), b->limit, false};
  if (spc->stopped) {
    // A stopped processor takes a clock a step and reads nothing: the steps
    // up to the run's last one are paid at once, the last taken.
    if (r.limit > 1) {
      r.at = uint32_t(std::min<uint64_t>(r.limit - 1, 1u << 30));
      batch_pay(apu, b, r);
    }
    r.at = 1;
  } else {
    SpcSpin spin;
    spin.head = spin_key(*spc);
    spin.head_flags = spin_flags(*spc);
    Core<ProbeBus> probe{spc, ProbeBus{{{apu}, &r.stop, &r.control}, &spin}};
    for (bool over = false;;) {
      do {
        r.start = r.at;
        const uint32_t clocks = probe.step();
        r.at += clocks;
        over = spin_probe_step(spin, *spc, clocks);
      } while (!over && r.at < r.stop);
      // A pass ends at a store that changes something, so no timer switch
      // comes before its end.
      if (over || r.at >= r.limit) break;
      if (r.at > r.quiet) batch_pay(apu, b, r);
      r.stop = stop_point(r.limit, r.quiet);
    }
    if (spin.repeat) {
      take_passes(apu, b, r, spin);
      watch.backoff = 0;
    } else if (r.at >= r.limit && !spin.changed && spin.steps <= SpcSpin::kPassSteps) {
      watch.probe = 1;  // the batch ended first: the next one looks again
    } else {
      watch.backoff = uint16_t(std::min(watch.backoff * 2 + 1, 255));
      watch.wait = watch.backoff;
    }
  }
  if (r.control) {  // the timer switches written: the batch looks at them
    if (apu_timers_on(apu) & ~b->timers_on) {
      b->last_start = r.start;
      return r.at;
    }
  }
  if (r.at < r.limit && r.at > r.quiet) batch_pay(apu, b, r);
  b->last_start = r.start;
  return r.at;
}

}  // namespace spc_core
