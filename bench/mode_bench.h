// What the mode benches share (the race modes and the challenge mode): the
// vehicle picker's answers, given by stand-ins (bench/listings/mode_picks.inc,
// native on the native side), and one call of a mode from the menus' state.
#pragma once

#include <cstdint>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"

namespace mode_bench {

// The next open's answer for the picker stand-ins
// (bench/listings/mode_picks.inc): $7F:FF02.
constexpr uint32_t kPickAnswer = 0x1FF02;

// One call of a mode entry from the menus' state (DB $80, D 0, A, X and Y
// 0), the picks' answers from the start.
inline void call_mode(const game_bench::Entry& e, bool native) {
  g_ram[kPickAnswer] = 0x03;
  game_bench::clear_registers(0x80);
  game_bench::call(e, native);
}

}  // namespace mode_bench
