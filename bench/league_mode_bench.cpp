// ns per pass of the league mode's own work, native and in the interpreter
// on the same bytes: league 3 chosen (members, a season under way), the
// table, the pairing set up, the card, a finished race, the results and the
// league's advance, the table again and cancelled, the slot list cancelled.
// The callees do nothing but their answers (the zero flag of the tests, the
// chosen league): stand-ins, bench/listings/league_mode.asm, native on the
// native side.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/modes/league_mode.h"
#include "game/modes/league_mode_listing.h"
#include "game/stand_ins/league_mode.h"
#include "game/stand_ins/league_mode_listing.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

// The cancel test's count (bench/listings/league_mode.asm): $7F:FF04.
constexpr uint32_t kCancelTests = 0x1FF04;

void setup() {
  game_bench::place(g_image, listing::modes_league_mode::kListing);
  game_bench::place_stand_ins(g_image, listing::stand_ins_league_mode::kListing, kBenchLeagueModeEntries);
  game_bench::start_machine(g_image);
  game_bench::save_ram[0x02B2 + 6] = 0x01;  // league 3's members
  game_bench::save_ram[0x0678 + 3] = 2;     // its season under way
}

void league_mode(benchmark::State& state, bool native) {
  game_bench::run_side(state, "LeagueMode", native, setup, [](bool n) {
    g_ram[kCancelTests] = 0;
    game_bench::clear_registers(0x80);
    game_bench::call({0x00BDBF, Mode_League_Native, 0x00}, n);
  });
  benchmark::DoNotOptimize(g_ram[MenuSlidFlag]);
}
void BM_LeagueModeNative(benchmark::State& state) { league_mode(state, true); }
void BM_LeagueModeInterpreted(benchmark::State& state) { league_mode(state, false); }
BENCHMARK(BM_LeagueModeNative);
BENCHMARK(BM_LeagueModeInterpreted);

}  // namespace
