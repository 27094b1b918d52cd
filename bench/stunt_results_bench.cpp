// ns per call of the stunt results' routines that pass no frame, native and
// in the interpreter on the same bytes:
// - Menu_WaitFramesOrButton with a button held in the latched pad word: the
//   pad test (the game's own) ends it before any frame;
// - Results_NextTallyColumn, the tally's cursor two rows down.
// The screen and the tally wait for the vertical blank at every step, so
// their time is the frames'; these are the parts that run between them.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/input/pad_predicates_listing.h"
#include "game/memory_map.h"
#include "game/results/stunt_results.h"
#include "game/results/stunt_results_listing.h"

namespace {

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::results_stunt_results::kListing);
  game_bench::place(g_image, listing::input_pad_predicates::kListing);
  game_bench::start_machine(g_image);
}

void held_state() {
  game_bench::put16(PadState1, 0x0080);  // A held on pad 1
  game_bench::put16(PadState2, 0x0000);
}

void check_wait(benchmark::State& state, uint16_t y) {
  if (y != 6) state.SkipWithError("the pause did not end before its first frame");
}

void pause_ended(benchmark::State& state, bool native) {
  game_bench::run_side(state, "PauseEndedByAHeldButton", native, setup, [](bool n) {
    held_state();
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    g_cpu.Y = 6;
    game_bench::call({0x80F7E5, Menu_WaitFramesOrButton_FastRom_Native, 0x00}, n);
  });
  check_wait(state, g_cpu.Y);
}
void BM_PauseEndedByAHeldButtonNative(benchmark::State& state) { pause_ended(state, true); }
void BM_PauseEndedByAHeldButtonInterpreted(benchmark::State& state) { pause_ended(state, false); }
BENCHMARK(BM_PauseEndedByAHeldButtonNative);
BENCHMARK(BM_PauseEndedByAHeldButtonInterpreted);

void next_column(benchmark::State& state, bool native) {
  game_bench::run_side(state, "NextTallyColumn", native, setup, [](bool n) {
    game_bench::put16(TallyCursor, 0x0127);
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    game_bench::call({0x80F7C6, Results_NextTallyColumn_FastRom_Native, 0x00}, n);
  });
  if (g_cpu.A != 0x0167) state.SkipWithError("the cursor did not move two rows down");
}
void BM_NextTallyColumnNative(benchmark::State& state) { next_column(state, true); }
void BM_NextTallyColumnInterpreted(benchmark::State& state) { next_column(state, false); }
BENCHMARK(BM_NextTallyColumnNative);
BENCHMARK(BM_NextTallyColumnInterpreted);

}  // namespace
