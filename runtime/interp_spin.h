// The quiescence check's step-by-step part, inline in the run core.
//
// A state can only repeat at an address the run reaches again, and the
// run reaches an address again only after control went back (a backward
// branch, a jump to itself, a return, an interrupt). Until then every step
// of a stretch (a row of steps with the same write and continuous-read
// epochs) is at an address the stretch has not seen: its state cannot
// match anything, so it is only held for later comparisons. That is all the
// inline part does; the comparisons themselves (`interp_spin_quiescence`,
// interp_spin.cpp) run only at a step whose address may have come up in the
// stretch, which takes a loop, and give the answers of comparing at every
// step.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/interp_bridge.h"

// The registers and flags of the interpreter record, `a` to `e`: 23 bytes in
// a row, and the byte after `e` (kInterpHeldBytes in all).
inline const unsigned char* interp_spin_state_bytes(const Interp816State& st) {
  static_assert(offsetof(Interp816State, x) == offsetof(Interp816State, a) + 2 &&
                    offsetof(Interp816State, pc) == offsetof(Interp816State, a) + 8 &&
                    offsetof(Interp816State, c) == offsetof(Interp816State, a) + 14 &&
                    offsetof(Interp816State, v) == offsetof(Interp816State, a) + 16 &&
                    offsetof(Interp816State, e) == offsetof(Interp816State, a) + 22,
                "the registers and flags from `a` to `e` lie in a row");
  return reinterpret_cast<const unsigned char*>(&st) + offsetof(Interp816State, a);
}

// Those bytes (as the record holds them, or as `interp_spin_hold` copied
// them) in three words, the byte after `e` masked off, and the epochs.
inline InterpStateWords interp_spin_words(const unsigned char* bytes, uint64_t epoch_a, uint64_t epoch_b) {
  InterpStateWords k;
  std::memcpy(&k.w[0], bytes, 8);
  std::memcpy(&k.w[1], bytes + 8, 8);
  std::memcpy(&k.w[2], bytes + 16, 8);
  k.w[2] &= 0x00FFFFFFFFFFFFFFull;
  k.w[3] = epoch_a;
  k.w[4] = epoch_b;
  return k;
}

// The record's registers and flags as state words.
inline InterpStateWords interp_spin_state_words(const Interp816State& st, uint64_t epoch_a, uint64_t epoch_b) {
  return interp_spin_words(interp_spin_state_bytes(st), epoch_a, epoch_b);
}

// The stretch's address filter: one bit per address hash.
inline uint64_t interp_spin_pc_bit(uint32_t pc24) { return uint64_t(1) << (uint32_t(pc24 * 0x9E3779B1u) >> 26); }

// Opens a new stretch when the epochs moved (or none is open); the step's
// address bit, or 0 when the address may have come up in the stretch (its
// state has to be compared).
inline uint64_t interp_spin_new_address(InterpRun& run, uint32_t pc24) {
  InterpQuiescenceRing& q = run.quiescence;
  const uint64_t epoch_a = g_bridge->interp_bridge_write_epoch, epoch_b = g_bridge->interp_continuous_read_epoch;
  if (__builtin_expect(((epoch_a ^ q.epoch_a) | (epoch_b ^ q.epoch_b)) != 0, 0)) {
    q.epoch_a = epoch_a;
    q.epoch_b = epoch_b;
    q.held_mask = 0;
    q.held_moved = 0;
    q.seen_pcs = 0;
  }
  const uint64_t pc_bit = interp_spin_pc_bit(pc24);
  return q.seen_pcs & pc_bit ? 0 : pc_bit;
}

// Opens a new stretch when the epochs moved (or none is open), then holds
// the step's state when its address has not come up in the stretch; false
// when the state has to be compared.
inline bool interp_spin_hold(InterpRun& run, uint32_t pc24) {
  const uint64_t pc_bit = interp_spin_new_address(run, pc24);
  if (!pc_bit) return false;
  InterpQuiescenceRing& q = run.quiescence;
  q.seen_pcs |= pc_bit;
  const int64_t step = run.step - q.held_moved;
  const uint64_t slot = uint64_t(step) % kInterpQuiescenceRing;
  // The record's bytes from `a` as they stand, the byte after `e` too (it is
  // masked off when the state is entered).
  std::memcpy(q.held[slot], interp_spin_state_bytes(run.st), kInterpHeldBytes);
  q.held_step[slot] = step;
  q.held_mask |= uint64_t(1) << slot;
  return true;
}

// The comparisons of a step whose state was not held (interp_spin.cpp);
// kEnded when the run became quiescent.
SpinVerdict interp_spin_compare(InterpRun& run, uint32_t pc24, uint32_t* result);
// The comparison and entry of such a step alone: true where the run became
// quiescent (nothing ended).
bool interp_spin_repeats(InterpRun& run);
// The end of a run that became quiescent at pc24, as `interp_spin_compare`
// ends it.
SpinVerdict interp_spin_end_quiescent(InterpRun& run, uint32_t pc24, uint32_t* result);

// Idle loops' steps replayed by until-quiescent runs since
// interp_bridge_run_reset (interp_bridge_run.cpp).
uint64_t interp_bridge_idle_loop_steps();

// The quiescence check of one step (as `interp_spin_quiescence`), with the
// held steps done in line.
inline SpinVerdict interp_spin_quiescence_step(InterpRun& run, uint32_t pc24, uint32_t* result) {
  if (interp_spin_hold(run, pc24)) return SpinVerdict::kGoOn;
  return interp_spin_compare(run, pc24, result);
}
