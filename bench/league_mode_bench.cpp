// ns per pass of the league mode's own work, native and in the interpreter
// on the same bytes: league 3 chosen (members, a season under way), the
// table, the pairing set up, the card, a finished race, the results and the
// league's advance, the table again and cancelled, the slot list cancelled.
// The callees do nothing but their answers (the zero flag of the tests, the
// chosen league), given alike on both sides when the call is made (natively
// through the kit's fallback double, in the interpreter at the callee's
// address, which returns at once).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/modes/league_mode.h"
#include "game/modes/league_mode_listing.h"
#include "runtime/interp816.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

// The callees: JSR targets return by RTS, JSL targets (bank $83) by RTL.
const uint32_t kShortCallees[] = {0x00F505, 0x009EF7, 0x00B735, 0x00B0EB, 0x00B965, 0x00A849, 0x00A81C, 0x00E53A,
                                  0x00A538, 0x009885, 0x00999F, 0x00F529, 0x00FBBF, 0x00B17E, 0x0099A4, 0x0088DD,
                                  0x00951C, 0x0098B3, 0x009805, 0x00F4A2, 0x00C775, 0x00AF45, 0x00A899, 0x00A868};
const uint32_t kLongCallees[] = {0x8398AB, 0x83958C, 0x8395CA, 0x839700, 0x839972};

int s_cancels;
int s_calls;  // callees reached in the last pass (the same on both sides)

// The answers: the zero flag set (no cancel, a race to run, not left early)
// except at the third and fourth cancel tests; the slot list chooses league 3.
// Returns the zero flag to leave, or -1 for a callee that sets none.
int answer(uint16_t callee) {
  s_calls++;
  if (callee == 0x9EF7) g_ram[CurLeague] = 3;
  if (callee == 0xB735) return s_cancels++ >= 3 ? 0 : 1;
  if (callee == 0x98AB || callee == 0x88DD) return 1;
  return -1;
}

bool is_callee(uint8_t pb, uint16_t pc) {
  const uint32_t a = uint32_t(pb) << 16 | pc;
  for (uint32_t c : kShortCallees)
    if (c == a) return true;
  for (uint32_t c : kLongCallees)
    if (c == a) return true;
  return false;
}

void setup() {
  game_bench::place(g_image, listing::modes_league_mode::kListing);
  game_bench::stub_callees(g_image, kShortCallees, kLongCallees);
  game_bench::start_machine(g_image);
  game_bench::connect_lorom_save();
  game_bench::save_ram[0x02B2 + 6] = 0x01;  // league 3's members
  game_bench::save_ram[0x0678 + 3] = 2;     // its season under way
  kit_doubles::tier_handler = [](const kit_doubles::TierCall& c) -> RoutineResult {
    const int z = answer(uint16_t(c.target));
    if (z >= 0) {
      g_cpu.flag_z = uint8_t(z);
      g_cpu.P = uint8_t((g_cpu.P & ~0x02) | z << 1);
    }
    g_cpu.S = uint16_t(g_cpu.S + c.hrv);
    return 0;
  };
}

void BM_LeagueModeNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    s_cancels = 0;
    s_calls = 0;
    kit_doubles::tier_calls().clear();
    game_bench::call_frame(0x00, 0x00);
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    Mode_League_Native(&g_cpu);
  }
  benchmark::DoNotOptimize(g_ram[MenuSlidFlag]);
  state.counters["callees"] = s_calls;
  kit_doubles::tier_handler = nullptr;
}
BENCHMARK(BM_LeagueModeNative);

void BM_LeagueModeInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, game_bench::save_read, game_bench::save_write);
  for (auto _ : state) {
    s_cancels = 0;
    s_calls = 0;
    st->e = 0;
    st->db = 0x80;
    st->dp = 0;
    st->a = st->x = st->y = 0;
    st->sp = game_bench::push_return(2);
    st->pb = 0x00;
    st->pc = 0xBDBF;
    interp816_setFlags(st, 0x00);
    while (st->sp != 0x01FF) {
      const int z = is_callee(st->pb, st->pc) ? answer(st->pc) : -1;
      interp816_runOpcode(st);
      if (z >= 0) st->z = uint8_t(z);  // the RTS keeps the flags
    }
  }
  benchmark::DoNotOptimize(g_ram[MenuSlidFlag]);
  state.counters["callees"] = s_calls;
  interp816_free(st);
  kit_doubles::tier_handler = nullptr;
}
BENCHMARK(BM_LeagueModeInterpreted);

}  // namespace
