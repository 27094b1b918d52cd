// ns per pass of the challenge mode's own work, native and in the
// interpreter on the same bytes: seat 1 takes profile 3, seat 2 profile 5,
// the series set-up, the tour picker left with a cancel, seat 1 backing
// out. The callees do nothing but the picks' answers, given alike on both
// sides when the call is made (natively through the kit's fallback double,
// in the interpreter at the callee's address, which returns at once).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/modes/challenge_mode.h"
#include "game/modes/challenge_mode_listing.h"
#include "runtime/interp816.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"

namespace {

using game_bench::interp_read;
using game_bench::interp_write;
using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

// The callees: JSR targets return by RTS, JSL targets (bank $83) by RTL.
const uint32_t kShortCallees[] = {0x00F505, 0x00CAF3, 0x00CBB2, 0x00B115, 0x00B0EB, 0x00C3AB, 0x0098A4, 0x00F4D3,
                                  0x00A849, 0x00A81C, 0x00E53A, 0x00B735, 0x00E838, 0x00B17E, 0x009885, 0x0099A4,
                                  0x0088DD, 0x00951C, 0x0098B3, 0x009805, 0x00F4A2, 0x00FAC9, 0x0093A5, 0x00C23B,
                                  0x00C1F5, 0x00C775, 0x00F8D1, 0x00ADD4};
const uint32_t kLongCallees[] = {0x839543, 0x83952E, 0x839558, 0x839983, 0x83958C, 0x8395CA,
                                 0x839972, 0x8399C2, 0x838B51, 0x839229};

constexpr uint16_t kPickOpen = 0xCAF3, kPickLoop = 0xCBB2;
int s_opens;

// The picks' answers: seat 1 takes profile 3, seat 2 profile 5, the next
// pick backs out. The cancel test returns with Z as the mode left it,
// clear after the tour picker: a cancel.
void answer(uint16_t callee) {
  if (callee == kPickOpen) g_ram[MenuChoice] = s_opens++ ? 0x80 : 0x03;
  if (callee == kPickLoop) g_ram[MenuChoice] = 0x05;
}

void setup() {
  game_bench::place(g_image, listing::modes_challenge_mode::kListing);
  game_bench::stub_callees(g_image, kShortCallees, kLongCallees);
  game_bench::start_machine(g_image);
  kit_doubles::tier_handler = [](const kit_doubles::TierCall& c) -> RoutineResult {
    answer(uint16_t(c.target));
    g_cpu.S = uint16_t(g_cpu.S + c.hrv);
    return 0;
  };
}

void BM_ChallengeModeNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    s_opens = 0;
    kit_doubles::tier_calls().clear();
    game_bench::call_frame(0x00, 0x00);
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    Mode_ChallengeRace_Native(&g_cpu);
  }
  benchmark::DoNotOptimize(g_ram[MenuSlidFlag]);
  kit_doubles::tier_handler = nullptr;
}
BENCHMARK(BM_ChallengeModeNative);

void BM_ChallengeModeInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  for (auto _ : state) {
    s_opens = 0;
    st->e = 0;
    st->db = 0x80;
    st->dp = 0;
    st->a = st->x = st->y = 0;
    st->sp = game_bench::push_return(2);
    st->pb = 0x00;
    st->pc = 0xBF34;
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
BENCHMARK(BM_ChallengeModeInterpreted);

}  // namespace
