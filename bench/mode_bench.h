// What the mode benches share (the race modes and the challenge mode): the
// vehicle picker's answers, given alike on both sides by an interpreter hook
// at the picker's entries (the picker is a stub on both sides), and one
// call of a mode from the menus' state.
#pragma once

#include <cstdint>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "runtime/interp_bridge.h"

namespace mode_bench {

constexpr uint16_t kPickOpen = 0xCAF3, kPickLoop = 0xCBB2;
inline int opens;

// The first open takes profile 3, every later one backs out ($80); the
// loop takes profile 5 (seat 2's pick).
inline void answer(CpuState*, uint32_t pc24) {
  const uint16_t callee = uint16_t(pc24);
  if (callee == kPickOpen) g_ram[MenuChoice] = opens++ ? 0x80 : 0x03;
  if (callee == kPickLoop) g_ram[MenuChoice] = 0x05;
}

// After game_bench::start_machine.
inline void answer_picks() {
  for (uint16_t c : {kPickOpen, kPickLoop}) interp_bridge_add_pre_opcode_hook(c, answer);
}

// One call of a mode entry from the menus' state (DB $80, D 0, A, X and Y
// 0), the picks' answers from the start.
inline void call_mode(const game_bench::Entry& e, bool native) {
  opens = 0;
  game_bench::clear_registers(0x80);
  game_bench::call(e, native);
}

}  // namespace mode_bench
