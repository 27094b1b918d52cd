// ns per race pass of the clock step, native and in the interpreter on the
// same bytes: Race_UpdateClockLong through a tick of a clock counting down
// (0:27.4 to 0:27.3, three glyph pairs rewritten, both requests) with rider
// 1 crossing a checkpoint behind its recorded time (a computed split, its
// complements and the new record), rider 2 idle.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/race_clock.h"
#include "game/race/race_clock_listing.h"
#include "game/rom_tables.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::race_race_clock::kListing);
  for (uint32_t n = 0; n < 64; n++) g_image[lorom(HudCharTiles + n)] = uint8_t(0x40 + 3 * n);
  game_bench::start_machine(g_image);
}

using game_bench::put16;

// The pass's state, laid again before each pass.
void race_pass_state() {
  put16(ClockMode, 0xFFFF);
  const uint16_t digits[5] = {0, 2, 7, 4, 5};
  for (int i = 0; i < 5; i++) put16(uint16_t(RaceClockDigits + 4 * i), digits[i]);
  put16(ClockTimeUp, 0);
  put16(LapSplitsStarted, 1);
  put16(LapLineState, 120);
  put16(HudLapDigits, 1);
  put16(LapCount, 3);
  const uint16_t f = 4 * 3 + 1;
  g_ram[LapSplitDisplay + f] = 0;
  const uint8_t recorded[4] = {0, 3, 0, 0};
  for (int i = 0; i < 4; i++) g_ram[CheckpointTimes + 4u * f + unsigned(i)] = recorded[i];
}

void clock_pass(benchmark::State& state, bool native) {
  game_bench::run_side(state, "ClockPass", native, setup, [](bool n) {
    race_pass_state();
    game_bench::clear_registers(0);
    game_bench::call({0x81C697, Race_UpdateClockLong_Native, 0x00, 3}, n);
  });
  benchmark::DoNotOptimize(g_ram[RaceClockDigits]);
}
void BM_ClockPassNative(benchmark::State& state) { clock_pass(state, true); }
void BM_ClockPassInterpreted(benchmark::State& state) { clock_pass(state, false); }
BENCHMARK(BM_ClockPassNative);
BENCHMARK(BM_ClockPassInterpreted);

}  // namespace
