// ns per call of the race outcome recording, native and in the interpreter
// on the same bytes, save RAM in bank $77 on both paths:
// - the ranking step of a time race with equal times: Race_RecordP1Time and
//   Race_RecordP2Time, both times ranked into places 1 and 2, the nine
//   checksums re-sealed after each (entered at the two members, not through
//   the recorder table's jump);
// - Records_InsertTime alone, a time taking place 1 (the checksum routine
//   included);
// - the statistics counters of a won race: both races counters and player
//   2's wins (the counters run for real here, stubbed out above).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/race/race_results.h"
#include "game/race/race_results_listing.h"
#include "game/save/checksums_listing.h"
#include "runtime/recomp_hw.h"

namespace {

std::vector<uint8_t> g_image(2 << 20);

void setup(bool stub_counters = true) {
  game_bench::place(g_image, listing::race_race_results::kListing);
  game_bench::place(g_image, listing::save_checksums::kListing);
  for (uint32_t bank : {0x000000u, 0x800000u})
    if (stub_counters)
    for (uint16_t a : {0xCA63, 0xCA72, 0xCA8A, 0xCA99, 0xCAB4, 0xCAD8, 0xC973, 0xC99A})
        g_image[game_bench::lorom(bank | a)] = 0x60;  // rts
  game_bench::start_machine(g_image);
}

void put_save16(uint16_t a, uint16_t v) {
  game_bench::save_ram[a] = uint8_t(v);
  game_bench::save_ram[a + 1] = uint8_t(v >> 8);
}

void race_state() {
  for (int p = 0; p < 3; p++) put_save16(uint16_t(0x0422 + 0x64 * p + 14), uint16_t(30000 + 10000 * p));
  game_bench::save_ram[0x0748] = 3;
  game_bench::save_ram[0x0749] = 5;
  put_save16(0x074B, 0);
  put_save16(0x0769, 20000);
  put_save16(0x07D3, 20000);
  g_ram[CurTrack] = 7;
  g_ram[CurTrack + 1] = 0;
}

// A call of one of the recorders with DB $80 and D 0 (each call written
// out, so that its entry's constants stay in line).
void record(const game_bench::Entry& e, bool n) {
  g_cpu.DB = 0x80;
  g_cpu.D = 0;
  game_bench::call(e, n);
}

// Both times ranked: places 1 and 2 hold 20000.
void check(benchmark::State& state) {
  const uint16_t first = uint16_t(game_bench::save_ram[0x0422 + 14] | game_bench::save_ram[0x0423 + 14] << 8);
  const uint16_t second = uint16_t(game_bench::save_ram[0x0486 + 14] | game_bench::save_ram[0x0487 + 14] << 8);
  if (first != 20000 || second != 20000) state.SkipWithError("the recording did not rank both times");
}

void rank_both(benchmark::State& state, bool native) {
  game_bench::run_side(state, "RankBothTimes", native, [] { setup(); }, [](bool n) {
    race_state();
    record({0x80C80B, Race_RecordP1Time_FastRom_Native, 0x00}, n);
    record({0x80C83F, Race_RecordP2Time_FastRom_Native, 0x00}, n);
  });
  check(state);
}
void BM_RankBothTimesNative(benchmark::State& state) { rank_both(state, true); }
void BM_RankBothTimesInterpreted(benchmark::State& state) { rank_both(state, false); }
BENCHMARK(BM_RankBothTimesNative);
BENCHMARK(BM_RankBothTimesInterpreted);

void insert_time(benchmark::State& state, bool native) {
  game_bench::run_side(state, "InsertTime", native, [] { setup(); }, [](bool n) {
    race_state();
    g_ram[RecordValueArg] = 0x10;
    g_ram[RecordValueArg + 1] = 0x27;  // 10000
    g_ram[HolderArg] = 4;
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    game_bench::call({0x80C9C6, Records_InsertTime_FastRom_Native, 0x00}, n);
  });
  benchmark::DoNotOptimize(game_bench::save_ram[0x054E]);
}
void BM_InsertTimeNative(benchmark::State& state) { insert_time(state, true); }
void BM_InsertTimeInterpreted(benchmark::State& state) { insert_time(state, false); }
BENCHMARK(BM_InsertTimeNative);
BENCHMARK(BM_InsertTimeInterpreted);

void count_state() {
  game_bench::save_ram[0x0748] = 3;
  game_bench::save_ram[0x0749] = 5;
  put_save16(0x073E, 24);
  put_save16(0x0740, 40);
}

void count_win(benchmark::State& state, bool native) {
  auto boot = [] {
    setup(false);
    count_state();
  };
  game_bench::run_side(state, "CountWin", native, boot, [](bool n) {
    record({0x80CA63, Stats_IncP1Races_FastRom_Native, 0x00}, n);
    record({0x80CA99, Stats_IncP2Races_FastRom_Native, 0x00}, n);
    record({0x80CAB4, Stats_IncP2Wins_FastRom_Native, 0x00}, n);
  });
  benchmark::DoNotOptimize(game_bench::save_ram[0x0232 + 40]);
}
void BM_CountWinNative(benchmark::State& state) { count_win(state, true); }
void BM_CountWinInterpreted(benchmark::State& state) { count_win(state, false); }
BENCHMARK(BM_CountWinNative);
BENCHMARK(BM_CountWinInterpreted);

}  // namespace
