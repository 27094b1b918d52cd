// ns per pass of a race mode's own work, native and in the interpreter on
// the same bytes: a profile chosen (two players: both), the set-up (the
// one-player mode clears the 50 tier results), the tour picker left with a
// cancel, the vehicle choice cancelled. The callees do nothing but the
// pickers' answers, given alike on both sides when the call is made
// (natively through the kit's fallback double, in the interpreter at the
// callee's address, which returns at once).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/modes/race_modes.h"
#include "game/modes/race_modes_listing.h"
#include "runtime/interp816.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"

namespace {

using game_bench::interp_read;
using game_bench::interp_write;
using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

// The callees: JSR targets return by RTS, JSL targets (bank $83) by RTL.
const uint32_t kShortCallees[] = {0x00F505, 0x00CAF3, 0x00B115, 0x0098A4, 0x00F4D3, 0x00A849, 0x00A81C, 0x00E53A,
                                  0x00B735, 0x00E838, 0x00B17E, 0x009885, 0x0099A4, 0x0088DD, 0x00951C, 0x0098B3,
                                  0x009805, 0x00F4A2, 0x00C775, 0x00C3AB, 0x00CBB2, 0x00ADD4};
const uint32_t kLongCallees[] = {0x839543, 0x839EB4, 0x838957, 0x839972, 0x83879A, 0x839558, 0x83952E};

constexpr uint16_t kPickOpen = 0xCAF3, kPickLoop = 0xCBB2;
int s_opens;

// The pickers' answers: the first vehicle choice takes profile 3 (player 2:
// 5), the next one is cancelled.
void answer(uint16_t callee) {
  if (callee == kPickOpen) g_ram[MenuChoice] = s_opens++ ? 0x80 : 0x03;
  if (callee == kPickLoop) g_ram[MenuChoice] = 0x05;
}

void setup() {
  game_bench::place(g_image, listing::modes_race_modes::kListing);
  game_bench::stub_callees(g_image, kShortCallees, kLongCallees);
  game_bench::start_machine(g_image);
  kit_doubles::tier_handler = [](const kit_doubles::TierCall& c) -> RoutineResult {
    answer(uint16_t(c.target));
    g_cpu.S = uint16_t(g_cpu.S + c.hrv);
    return 0;
  };
}

void native(benchmark::State& state, RecompFunc mode) {
  setup();
  for (auto _ : state) {
    s_opens = 0;
    kit_doubles::tier_calls().clear();
    game_bench::call_frame(0x00, 0x00);
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    mode(&g_cpu);
  }
  benchmark::DoNotOptimize(g_ram[MenuSlidFlag]);
  kit_doubles::tier_handler = nullptr;
}

void interpreted(benchmark::State& state, uint32_t mode24) {
  setup();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  for (auto _ : state) {
    s_opens = 0;
    st->e = 0;
    st->db = 0x80;
    st->dp = 0;
    st->a = st->x = st->y = 0;
    st->sp = game_bench::push_return(2);
    st->pb = uint8_t(mode24 >> 16);
    st->pc = uint16_t(mode24);
    interp816_setFlags(st, 0x00);
    while (st->sp != 0x01FF) {
      answer(st->pc);
      interp816_runOpcode(st);
    }
  }
  benchmark::DoNotOptimize(g_ram[MenuSlidFlag]);
  interp816_free(st);
  kit_doubles::tier_handler = nullptr;
}

void BM_OnePlayerModeNative(benchmark::State& state) { native(state, Mode_OnePlayerRace_Native); }
BENCHMARK(BM_OnePlayerModeNative);
void BM_OnePlayerModeInterpreted(benchmark::State& state) { interpreted(state, 0x00BB87); }
BENCHMARK(BM_OnePlayerModeInterpreted);
void BM_TwoPlayerModeNative(benchmark::State& state) { native(state, Mode_TwoPlayerRace_Native); }
BENCHMARK(BM_TwoPlayerModeNative);
void BM_TwoPlayerModeInterpreted(benchmark::State& state) { interpreted(state, 0x00BCAA); }
BENCHMARK(BM_TwoPlayerModeInterpreted);

}  // namespace
