// The run core's spin detectors and fast paths: loops that wait for
// something only an interrupt, the beam or another processor will change.
//
// Index:
//   [SECTION] switches
//   [SECTION] the wait at $C0:84B2
//   [SECTION] vertical-blank fast-forward
//   [SECTION] quiescence
//   [SECTION] poll gate
//   [SECTION] scheduler yields
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/interp_bridge.h"
#include "runtime/interp_spin.h"
#include "runtime/recomp_hw.h"
#include "runtime/run_state.h"
#include "runtime/runtime_switches.h"
#include "snes/cart.h"
#include "snes/snes.h"

using namespace runtime_run;

// ---------------------------------------------------------------- [SECTION] switches

namespace {

// This file's part of the run library's record (run_state.h).
constexpr SpinState& s_state = g_run.spin;

// A "no" switch turns its path off when its value starts with anything but
// "0"; a log switch is on under the same rule.
bool set_and_not_zero(RuntimeSwitch which) {
  const char* v = runtime_switch(which);
  return v && v[0] && v[0] != '0';
}

inline const SpinSwitches& spin_switches() {
  if (__builtin_expect(!s_state.sw.read, 0)) {
    s_state.sw.read = true;
    s_state.sw.d9 = !set_and_not_zero(RuntimeSwitch::kNoD9ff);
    s_state.sw.vblank_ff = !set_and_not_zero(RuntimeSwitch::kNoVblankFf);
    s_state.sw.poll_gate = !set_and_not_zero(RuntimeSwitch::kNoPollgate);
    s_state.sw.vff_log = set_and_not_zero(RuntimeSwitch::kVffLog);
  }
  return s_state.sw;
}

// The machine and the coprocessors follow the guest clock; the next block
// starts here.
inline void bring_machine_level(CpuState* cpu, Snes* machine) {
  snes_sync_master_clock(machine, cpu->master_cycles);
  if (machine->cart) cart_sync_coprocessors(machine->cart, cpu->master_cycles);
  cpu->block_start_master = cpu->master_cycles;
}

InterpSpinKey key_of(const Interp816State& st, uint32_t pc24, uint64_t epoch_a, uint64_t epoch_b) {
  InterpSpinKey k;
  k.w[0] = uint64_t(pc24) | uint64_t(st.a) << 32 | uint64_t(st.x) << 48;
  k.w[1] = uint64_t(st.y) | uint64_t(st.sp) << 16 | uint64_t(st.dp) << 32 | uint64_t(st.db) << 48 |
           uint64_t(st.pb) << 56;
  k.w[2] = uint64_t(st.c) | uint64_t(st.z) << 8 | uint64_t(st.v) << 16 | uint64_t(st.n) << 24 |
           uint64_t(st.i) << 32 | uint64_t(st.d) << 40 | uint64_t(st.mf) << 48 | uint64_t(st.xf) << 56;
  k.w[3] = st.e;
  k.w[4] = epoch_a;
  k.w[5] = epoch_b;
  return k;
}

inline uint32_t key_pc(const InterpSpinKey& k) { return uint32_t(k.w[0]); }

}  // namespace

bool interp_spin_poll_gate_on() { return spin_switches().poll_gate; }

void interp_spin_reset() {
  s_state = SpinState{};
}

// ---------------------------------------------------------------- [SECTION] the wait at $C0:84B2

namespace {

constexpr uint32_t kD9Loop = 0xC084B2;  // LDA $D9 : BEQ $84B2
constexpr uint8_t kD9Bytes[4] = {0xA5, 0xD9, 0xF0, 0xFC};

bool d9_code_matches() {
  if (!s_state.d9_code) {
    bool same = true;
    for (int i = 0; i < 4; i++) same = same && interp_peek_code(kD9Loop + i) == kD9Bytes[i];
    s_state.d9_code = same ? 1 : 2;
  }
  return s_state.d9_code == 1;
}

// A loop that waits for the V-IRQ handler to set $D9, run natively
// iteration by iteration until the IRQ or the deadline.
SpinVerdict d9_wait(InterpRun& run, uint32_t pc, uint32_t* result) {
  Snes* machine = g_snes;
  Interp816State& st = run.st;
  const uint16_t offset = uint16_t(pc);
  if (!machine || st.i || !st.mf || st.e || st.dp != 0 || st.pb != 0xC0) return SpinVerdict::kGoOn;
  if (offset != 0x84B2 && offset != 0x84B4) return SpinVerdict::kGoOn;
  if (!machine->v_irq_enabled || machine->v_timer != 216 || !d9_code_matches()) return SpinVerdict::kGoOn;
  CpuState* cpu = run.cpu;
  uint16_t at = offset;
  // Before and after each load: a raised IRQ or the deadline ends the run here.
  auto stop_here = [&](uint16_t where) -> bool {
    const uint32_t here = 0xC00000u | where;
    if (machine->irq_flag && !st.i) {
      st.pc = where;
      *result = interp_run_end_resume_point(run, here, kResumeD9Irq);
      return true;
    }
    if (g_bridge->lle_master_deadline && cpu->master_cycles >= g_bridge->lle_master_deadline) {
      st.pc = where;
      *result = interp_run_end_resume_point(run, here, kResumeD9Deadline);
      return true;
    }
    return false;
  };
  for (;;) {
    if (at == 0x84B2) {
      if (stop_here(0x84B2)) return SpinVerdict::kEnded;
      const uint8_t v = g_ram[0xD9];
      st.a = uint16_t((st.a & 0xFF00) | v);
      st.n = v >> 7;
      st.z = v == 0;
      cpu->cycles += 3;
      cpu->master_cycles += 18;
      bridge_apu_debt_add(cpu, 18);
      bring_machine_level(cpu, machine);
      at = 0x84B4;
      if (stop_here(0x84B4)) return SpinVerdict::kEnded;
    }
    if (st.z) {  // BEQ taken: back to the load
      cpu->cycles += 3;
      cpu->master_cycles += 18;
      bridge_apu_debt_add(cpu, 18);
      bring_machine_level(cpu, machine);
      at = 0x84B2;
      continue;
    }
    cpu->cycles += 2;
    cpu->master_cycles += 12;
    bridge_apu_debt_add(cpu, 12);
    bring_machine_level(cpu, machine);
    st.pc = 0x84B5;
    return SpinVerdict::kStepDone;
  }
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] vertical-blank fast-forward

namespace {

constexpr uint32_t kVffSites[22] = {0xC0849E, 0xC084A1, 0xC084A3, 0xC084A6, 0xC20B51, 0xC20B57, 0xC20B82, 0xC20B87,
                                    0xC2DB39, 0xC2DB3E, 0xC618D1, 0xC618D6, 0xC8F40F, 0xC8F414, 0xC8F425, 0xC8F42A,
                                    0xCA6D13, 0xCA6D18, 0xCC0538, 0xCC053D, 0xCC054E, 0xCC0553};
// interp_spin_site tests the banks $C0-$CC in line before it looks here.
constexpr bool sites_in_banks() {
  for (uint32_t site : kVffSites)
    if (site < 0xC00000 || site > 0xCCFFFF) return false;
  return true;
}
static_assert(sites_in_banks(), "a fast-forward site outside banks $C0-$CC");
constexpr uint64_t kFrameClocks = kSnesClocksPerFrame;             // 357368
constexpr uint64_t kVblankStart = 225ull * kSnesClocksPerLine;     // 306900
constexpr uint64_t kApuSliceMax = 188220;

bool vff_site(uint32_t pc) {
  if ((pc >> 16) < 0xC0 || (pc >> 16) > 0xCC) return false;
  for (uint32_t site : kVffSites)
    if (site == pc) return true;
  return false;
}

// Pays the APU debt in at most 64 slices the APU can take at once.
void pay_debt_in_slices(CpuState* cpu) {
  uint64_t rest = g_bridge->apu_pending_master;
  g_bridge->apu_pending_master = 0;
  for (int i = 0; i < 64 && rest; i++) {
    const uint64_t slice = rest < kApuSliceMax ? rest : kApuSliceMax;
    g_bridge->apu_pending_master = slice;
    rest -= slice;
    bridge_apu_flush(cpu);
  }
  g_bridge->apu_pending_master += rest;
}

// A loop polling HVBJOY for vertical blank (or its end) skips whole
// iterations up to the beam position it waits for. The instruction at pc
// still runs afterwards; `cycles` does not change.
void vblank_fast_forward(InterpRun& run, uint32_t pc) {
  Snes* machine = g_snes;
  const Interp816State& st = run.st;
  if (!machine || st.i || g_bridge->lle_master_deadline || !vff_site(pc)) return;
  CpuState* cpu = run.cpu;
  const bool log = spin_switches().vff_log;
  const uint64_t intra = cpu->master_cycles % kFrameClocks;
  const uint32_t v = machine->v_pos;
  if (log)
    std::fprintf(stderr, "[VFF] entry f=%d pc=%06X m=%llu intra=%llu v=%u h=%u beamML=%llu apu_pend=%llu\n",
                 int(snes_frame_counter), pc, static_cast<unsigned long long>(cpu->master_cycles),
                 static_cast<unsigned long long>(intra), v, unsigned(machine->h_pos),
                 static_cast<unsigned long long>(machine->master_clock),
                 static_cast<unsigned long long>(g_bridge->apu_pending_master));
  if (snes_frame_counter <= 10 || machine->h_irq_enabled) return;
  uint64_t cost;
  uint32_t branch_at;
  if (interp_peek_code(pc) == 0xAD && interp_peek_code(pc + 1) == 0x12 && interp_peek_code(pc + 2) == 0x42) {
    cost = 42;
    branch_at = pc + 3;
  } else if (interp_peek_code(pc) == 0xAF && interp_peek_code(pc + 1) == 0x12 && interp_peek_code(pc + 2) == 0x42) {
    cost = 48;
    branch_at = pc + 4;
  } else {
    return;
  }
  const uint8_t branch = interp_peek_code((pc & 0xFF0000) | uint16_t(branch_at));
  uint64_t distance = 0;
  bool usable = false;
  if (branch == 0x10 && v >= 1 && v <= 224) {  // waiting for vertical blank
    const uint64_t line_start = uint64_t(machine->v_timer) * kSnesClocksPerLine;
    if (machine->v_irq_enabled && machine->v_timer < 225 && v < machine->v_timer) {
      if (intra < line_start) {
        distance = line_start - intra - 1;
        usable = distance >= cost;
      }
    } else if (intra <= kVblankStart && kVblankStart - intra >= cost) {
      distance = kVblankStart - 1 - intra + cost;
      usable = true;
    }
  } else if (branch == 0x30 && v >= 225 && v <= 261) {  // waiting for its end
    distance = kFrameClocks - intra;
    usable = distance >= cost && (!machine->v_irq_enabled || machine->v_timer > 261 || machine->v_timer < v);
  }
  if (!usable) return;
  const uint64_t skip = cost * (distance / cost);
  cpu->master_cycles += skip;
  g_bridge->apu_pending_master += skip;
  pay_debt_in_slices(cpu);
  snes_sync_master_clock(machine, cpu->master_cycles);
  if (log)
    std::fprintf(stderr, "[VFF] fire f=%d pc=%06X m=%llu v=%u h=%u d=%llu target=%llu skip=%llu\n",
                 int(snes_frame_counter), pc, static_cast<unsigned long long>(cpu->master_cycles),
                 unsigned(machine->v_pos), unsigned(machine->h_pos), static_cast<unsigned long long>(distance),
                 static_cast<unsigned long long>(cpu->master_cycles - skip + distance),
                 static_cast<unsigned long long>(skip));
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] quiescence

namespace {

// A state seen twice within 256 steps, and once more, is a spin that
// nothing but an interrupt or the beam can end. The slots are searched in
// order for the first whose step is not 0, lies at most 256 steps back and
// whose state equals the current one; the states' hashes narrow the search
// down (a hash of 0 marks an empty slot).

// Four independent products folded together: only a filter ahead of the
// full comparison, so it has to be quick rather than perfect.
inline uint16_t state_hash(const InterpStateWords& k) {
  const uint64_t h = (k.w[0] * 0x9E3779B97F4A7C15ull + k.w[1] * 0xC2B2AE3D27D4EB4Full) ^
                     (k.w[2] * 0x165667B19E3779F9ull + (k.w[3] ^ k.w[4] << 29) * 0xFF51AFD7ED558CCDull);
  return uint16_t(h >> 48 ^ h >> 16) | 1;  // never 0
}

// Bit i set where tags[i] == t.
inline uint64_t tag_matches(const uint16_t* tags, uint16_t t) {
  static_assert(kInterpQuiescenceRing == 64, "the scan covers 64 slots");
  uint64_t mask = 0;
#if defined(__SSE2__)
  const __m128i needle = _mm_set1_epi16(int16_t(t));
  for (int i = 0; i < kInterpQuiescenceRing; i += 16) {
    const __m128i lo = _mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(tags + i)), needle);
    const __m128i hi = _mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(tags + i + 8)), needle);
    mask |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_packs_epi16(lo, hi)))) << i;
  }
#else
  for (int i = 0; i < kInterpQuiescenceRing; i++) mask |= uint64_t(tags[i] == t) << i;
#endif
  return mask;
}

// The held states into the ring, each as it would have gone in at its own
// step: none of them matched anything.
__attribute__((noinline)) void enter_held(InterpQuiescenceRing& q) {
  for (uint64_t m = q.held_mask; m; m &= m - 1) {
    const int entry = __builtin_ctzll(m);
    const InterpStateWords k =
        interp_spin_words(reinterpret_cast<const unsigned char*>(q.held[entry]), q.epoch_a, q.epoch_b);
    const int64_t step = q.held_step[entry] + q.held_moved;
    const int slot = int(uint64_t(step) % kInterpQuiescenceRing);
    q.tag[slot] = state_hash(k);
    q.key[slot] = k;
    q.step[slot] = step;
    q.repeat[slot] = 0;
  }
  q.held_mask = 0;
  q.held_moved = 0;
}

// A step whose address may have come up in its stretch (the stretch is
// open: `interp_spin_hold` said no): the held states go in, then the state
// is compared and entered.
__attribute__((always_inline)) inline bool quiescent(InterpRun& run) {
  InterpQuiescenceRing& q = run.quiescence;
  const uint64_t epoch_a = q.epoch_a, epoch_b = q.epoch_b;
  const int64_t step = run.step;
  if (q.held_mask) enter_held(q);
  const InterpStateWords now = interp_spin_state_words(run.st, epoch_a, epoch_b);
  const uint16_t tag = state_hash(now);
  uint64_t candidates = tag_matches(q.tag, tag);
  uint32_t repeat = 0;
  while (candidates) {
    const int i = __builtin_ctzll(candidates);
    candidates &= candidates - 1;
    if (q.step[i] == 0 || step - q.step[i] > 256 || !(q.key[i] == now)) continue;
    if (q.repeat[i] >= 1) return true;
    repeat = 1;
    break;
  }
  const int slot = int(uint64_t(step) % kInterpQuiescenceRing);
  q.tag[slot] = tag;
  q.key[slot] = now;
  q.step[slot] = step;
  q.repeat[slot] = repeat;
  return false;
}

}  // namespace

bool interp_spin_site_in_banks(uint32_t pc24) {
  return pc24 == kD9Loop || pc24 == kD9Loop + 2 || vff_site(pc24);
}

SpinVerdict interp_spin_until_quiescent(InterpRun& run, uint32_t pc24, uint32_t* result) {
  const SpinSwitches& sw = spin_switches();
  if (sw.d9 && (pc24 >> 16) == 0xC0) {
    const SpinVerdict v = d9_wait(run, pc24, result);
    if (v != SpinVerdict::kGoOn) return v;
  }
  if (sw.vblank_ff && (pc24 >> 16) >= 0xC0) vblank_fast_forward(run, pc24);
  return interp_spin_quiescence(run, pc24, result);
}

SpinVerdict interp_spin_quiescence(InterpRun& run, uint32_t pc24, uint32_t* result) {
  return interp_spin_quiescence_step(run, pc24, result);
}

SpinVerdict interp_spin_compare(InterpRun& run, uint32_t pc24, uint32_t* result) {
  if (quiescent(run)) return interp_spin_end_quiescent(run, pc24, result);
  return SpinVerdict::kGoOn;
}

bool interp_spin_repeats(InterpRun& run) { return quiescent(run); }

SpinVerdict interp_spin_end_quiescent(InterpRun& run, uint32_t pc24, uint32_t* result) {
  bridge_quick_level();
  resume_ring_note(kResumeQuiescent, kResumeSet, g_bridge->lle_resume_pc24, pc24, run.st.sp);
  g_bridge->lle_resume_pc24 = pc24;
  g_bridge->lle_quiescent_yield = 1;
  bridge_apu_flush(run.cpu);
  sync_interp_to_cpu(&run.st, run.cpu);
  *result = 1;
  return SpinVerdict::kEnded;
}

// ---------------------------------------------------------------- [SECTION] poll gate

SpinVerdict interp_spin_poll_gate(InterpRun& run, uint32_t pc24, uint32_t* result) {
  const Interp816State& st = run.st;
  // A stable poll: the previous instruction branched back to a loop head.
  if (run.have_prev && (run.prev_pc >> 16) == (pc24 >> 16) && run.prev_pc > pc24 && run.prev_pc - pc24 <= 64) {
    const InterpSpinKey now =
        key_of(st, pc24, g_bridge->interp_bridge_write_epoch, g_bridge_bus->interp_volatile_read_epoch);
    int use = -1;
    for (int i = kInterpPollSlots - 1; i >= 0; i--) {
      if (run.poll[i].step != 0 && key_pc(run.poll[i].key) == pc24) {
        use = i;
        break;
      }
    }
    if (use < 0) use = int(run.poll_counter++ % kInterpPollSlots);
    InterpPollSlot& slot = run.poll[use];
    if (slot.step != 0 && run.step - slot.step <= 256 && slot.key == now) {
      *result = bridge_cooperative_yield(run.cpu, &run.st, pc24, run.yield_mode, kResumeStablePoll);
      return SpinVerdict::kEnded;
    }
    slot.key = now;
    slot.step = run.step;
  }
  // A joypad wait: LDA $4218 : BNE +5 : LDA $4219 : BEQ back, with nothing pressed.
  if (interp_peek_code(pc24) == 0xF0 && st.z) {
    static constexpr uint8_t kJoypadWait[8] = {0xAD, 0x18, 0x42, 0xD0, 0x05, 0xAD, 0x19, 0x42};
    bool match = true;
    for (int i = 0; i < 8 && match; i++)
      match = interp_peek_code((pc24 & 0xFF0000) | uint16_t(pc24 - 8 + i)) == kJoypadWait[i];
    const int8_t offset = int8_t(interp_peek_code((pc24 & 0xFF0000) | uint16_t(pc24 + 1)));
    if (match && offset < 0) {
      const uint32_t target = (pc24 & 0xFF0000) | uint16_t(pc24 + 2 + offset);
      *result = bridge_cooperative_yield(run.cpu, &run.st, target, run.yield_mode, kResumeJoypadWait);
      return SpinVerdict::kEnded;
    }
  }
  return SpinVerdict::kGoOn;
}

// ---------------------------------------------------------------- [SECTION] scheduler yields

SpinVerdict interp_spin_nested_handoff(InterpRun& run, uint32_t pc24, uint32_t* result) {
  const int32_t yield_pc = int32_t(g_bridge->sched_yield_pc);
  if (yield_pc == 0 || yield_pc == kInterpYieldQuiescent || g_bridge->interp_bridge_depth <= 1)
    return SpinVerdict::kGoOn;
  if ((pc24 & 0x7FFFFF) != (g_bridge->sched_yield_pc & 0x7FFFFF)) return SpinVerdict::kGoOn;
  const uint8_t flag = bridge_bus_read(run.cpu, g_bridge->sched_yield_flag_addr);
  if (flag != g_bridge->sched_yield_flag_value) return SpinVerdict::kGoOn;
  resume_ring_note(kResumeNestedHandoff, kResumeUnwindArm, g_bridge->lle_unwind_active ? g_bridge->lle_unwind_pc24 : 0,
                   pc24, run.st.sp);
  g_bridge->lle_unwind_active = 1;
  g_bridge->lle_unwind_pc24 = pc24 & 0xFFFFFF;
  g_bridge->lle_unwind_owner_depth = g_bridge->interp_bridge_depth - 1;
  g_bridge->lle_unwind_is_deadline = 0;
  if (interp_trace_switches().ibrwatch)
    std::fprintf(stderr, "[ibr] nested yield hand-off -> $%06X sp=$%04X flag=$%02X owner_depth=%d\n", pc24, run.st.sp,
                 flag, g_bridge->lle_unwind_owner_depth);
  *result = interp_run_end_plain(run);
  return SpinVerdict::kEnded;
}

SpinVerdict interp_spin_yield_flag(InterpRun& run, uint32_t pc24, uint32_t* result) {
  if ((pc24 & 0x7FFFFF) != (uint32_t(run.yield_mode) & 0x7FFFFF)) return SpinVerdict::kGoOn;
  Interp816State& st = run.st;
  const uint8_t flag = bridge_bus_read(run.cpu, run.yield_flag_addr);
  const bool idle_loop = interp_peek_code(pc24) == 0xAD &&
                         interp_peek_code((pc24 & 0xFF0000) | uint16_t(pc24 + 1)) == uint8_t(run.yield_flag_addr) &&
                         interp_peek_code((pc24 & 0xFF0000) | uint16_t(pc24 + 2)) == uint8_t(run.yield_flag_addr >> 8) &&
                         interp_peek_code((pc24 & 0xFF0000) | uint16_t(pc24 + 3)) == 0xD0 &&
                         interp_peek_code((pc24 & 0xFF0000) | uint16_t(pc24 + 4)) == 0xFB;
  if (flag == run.yield_flag_value) {
    *result = interp_run_end_resume_point(run, pc24, kResumeYieldFlag);
    return SpinVerdict::kEnded;
  }
  if (!idle_loop) return SpinVerdict::kGoOn;
  st.db = st.pb;
  st.mf = 1;
  if (run.step > 16) {
    if (interp_trace_switches().yield_diag && s_state.yield_diag_lines < 64) {
      s_state.yield_diag_lines++;
      std::fprintf(stderr, "[yield_diag] pc=$%06X flag=$%02X want=$%02X m=%u x=%u db=$%02X sp=$%04X a=$%04X z=%u\n",
                   pc24, flag, run.yield_flag_value, st.mf, st.xf, st.db, st.sp, st.a, st.z);
    }
    *result = interp_run_end_plain(run);
    return SpinVerdict::kEnded;
  }
  return SpinVerdict::kGoOn;
}
