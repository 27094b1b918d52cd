// ns per run of the vehicle picker's own work, native and in the
// interpreter on the same bytes: PickCyk_Open from profile 5 (three frame
// waits), then loop frames with Up, Down, Left and Right presses in turn,
// Confirm from the 64th frame wait on. The callees do nothing but answer: the frame waits count frames,
// the button tests give Z from the frame count, alike on both sides when
// the call is made (natively through the kit's fallback double, in the
// interpreter at the callee's address, which returns at once).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/menu/pick_cyk.h"
#include "game/menu/pick_cyk_listing.h"
#include "runtime/interp816.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"

namespace {

using game_bench::interp_read;
using game_bench::interp_write;
using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

const uint32_t kShortCallees[] = {0x00FAC9, 0x009318, 0x0095AB, 0x00C3AB, 0x00937B, 0x0098A4, 0x00F802,
                                  0x00E21D, 0x00E268, 0x009625, 0x00D1DB, 0x00A6F6, 0x0093A5, 0x00B7A4,
                                  0x00B7C9, 0x00B7EE, 0x00B81B, 0x00B708, 0x00B735, 0x00B169};
constexpr uint32_t kDecoder = 0x838E3A;
constexpr int kFrames = 64;

int s_frame;

// Held or not, by callee and frame (-1: not a button test).
int held(uint16_t callee) {
  const int f = s_frame;
  switch (callee) {
    case 0xB7A4: return f % 16 == 4;   // Left
    case 0xB7C9: return f % 16 == 12;  // Right
    case 0xB7EE: return f % 8 == 2;    // Up
    case 0xB81B: return f % 8 == 6;    // Down
    case 0xB708: return f >= kFrames;  // Confirm
    case 0xB735: return 0;             // Cancel
    default: return -1;
  }
}

void setup() {
  game_bench::place(g_image, listing::menu_pick_cyk::kListing);
  for (uint32_t a : kShortCallees) g_image[lorom(a)] = 0x60;
  g_image[lorom(kDecoder)] = 0x6B;
  game_bench::start_machine(g_image);
  kit_doubles::tier_handler = [](const kit_doubles::TierCall& c) -> RoutineResult {
    const uint16_t callee = uint16_t(c.target);
    if (callee == 0xFAC9) s_frame++;
    const int h = held(callee);
    if (h >= 0) {
      g_cpu.flag_z = uint8_t(!h);
      g_cpu.P = uint8_t((g_cpu.P & ~0x02) | (h ? 0 : 0x02));
    }
    g_cpu.S = uint16_t(g_cpu.S + c.hrv);
    return 0;
  };
}

void screen_state() {
  s_frame = 0;
  g_ram[MenuP1Profile] = 5;
  g_ram[ScreenResult] = 2;
  game_bench::put16(BgFrontVramAddr, 0x1000);
  game_bench::put16(TransitionStep, 0);
}

void check(benchmark::State& state) {
  if (s_frame != kFrames) state.SkipWithError("the loop did not run its frames");
  if (g_ram[MenuChoice] >= 16) state.SkipWithError("no entry chosen");
}

void BM_PickerNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    screen_state();
    game_bench::call_frame(0x80, 0x20);
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    g_cpu.X = 0xC1CD;
    PickCyk_Open_FastRom_Native(&g_cpu);
  }
  check(state);
  kit_doubles::tier_handler = nullptr;
}
BENCHMARK(BM_PickerNative);

void BM_PickerInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  for (auto _ : state) {
    screen_state();
    st->e = 0;
    st->db = 0x80;
    st->dp = 0;
    st->a = st->y = 0;
    st->x = 0xC1CD;
    st->sp = game_bench::push_return(2);
    st->pb = 0x80;
    st->pc = 0xCAF3;
    interp816_setFlags(st, 0x20);
    while (st->sp != 0x01FF) {
      if (st->pc == 0xFAC9) s_frame++;
      const int h = held(st->pc);
      if (h >= 0) st->z = uint8_t(!h);
      interp816_runOpcode(st);
    }
  }
  check(state);
  interp816_free(st);
  kit_doubles::tier_handler = nullptr;
}
BENCHMARK(BM_PickerInterpreted);

}  // namespace
