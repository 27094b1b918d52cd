// ns per pass of the league mode's own work, native and in the interpreter
// on the same bytes: league 3 chosen (members, a season under way), the
// table, the pairing set up, the card, a finished race, the results and the
// league's advance, the table again and cancelled, the slot list cancelled.
// The callees do nothing but their answers (the zero flag of the tests, the
// chosen league), given alike on both sides by an interpreter hook at the
// callee's return (the callees are not native rows, so the native side
// reaches them through the interpreter too).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/modes/league_mode.h"
#include "game/modes/league_mode_listing.h"
#include "runtime/interp_bridge.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

// The callees: JSR targets return by RTS, JSL targets (bank $83) by RTL.
const uint32_t kShortCallees[] = {0x00F505, 0x009EF7, 0x00B735, 0x00B0EB, 0x00B965, 0x00A849, 0x00A81C, 0x00E53A,
                                  0x00A538, 0x009885, 0x00999F, 0x00F529, 0x00FBBF, 0x00B17E, 0x0099A4, 0x0088DD,
                                  0x00951C, 0x0098B3, 0x009805, 0x00F4A2, 0x00C775, 0x00AF45, 0x00A899, 0x00A868};
const uint32_t kLongCallees[] = {0x8398AB, 0x83958C, 0x8395CA, 0x839700, 0x839972};

int s_cancels;

// The answers, given before the callee's return (which keeps the flags):
// the zero flag set (no cancel, a race to run, not left early) except at the
// third and fourth cancel tests; the slot list chooses league 3.
void answer(CpuState* cpu, uint32_t pc24) {
  const uint16_t callee = uint16_t(pc24);
  if (callee == 0x9EF7) {
    g_ram[CurLeague] = 3;
    return;
  }
  const int z = callee == 0xB735 ? (s_cancels++ >= 3 ? 0 : 1) : 1;
  cpu->P = uint8_t((cpu->P & ~0x02) | z << 1);
  cpu_p_to_mirrors(cpu);
}

void setup() {
  game_bench::place(g_image, listing::modes_league_mode::kListing);
  game_bench::stub_callees(g_image, kShortCallees, kLongCallees);
  game_bench::start_machine(g_image);
  game_bench::save_ram[0x02B2 + 6] = 0x01;  // league 3's members
  game_bench::save_ram[0x0678 + 3] = 2;     // its season under way
  // Both sides reach the callees' returns in the interpreter.
  for (uint32_t c : {0x009EF7u, 0x00B735u, 0x8398ABu, 0x0088DDu}) interp_bridge_add_pre_opcode_hook(c, answer);
}

void league_mode(benchmark::State& state, bool native) {
  game_bench::run_side(state, "LeagueMode", native, setup, [](bool n) {
    s_cancels = 0;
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
