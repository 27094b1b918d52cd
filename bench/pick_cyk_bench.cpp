// ns per run of the vehicle picker's own work, native and in the
// interpreter on the same bytes: PickCyk_Open from profile 5 (three frame
// waits), then loop frames with Up, Down, Left and Right presses in turn,
// Confirm from the 64th frame wait on. The callees do nothing but answer:
// the frame waits count frames, the button tests give Z from the frame
// count (bench/listings/pick_cyk.asm, native on the native side).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/menu/pick_cyk.h"
#include "game/menu/pick_cyk_listing.h"
#include "game/stand_ins/pick_cyk.h"
#include "game/stand_ins/pick_cyk_listing.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

constexpr int kFrames = 64;
// The frame wait's count (bench/listings/pick_cyk.asm): $7F:FF00.
constexpr uint32_t kFramesWaited = 0x1FF00;

void setup() {
  game_bench::place(g_image, listing::menu_pick_cyk::kListing);
  game_bench::place_stand_ins(g_image, listing::stand_ins_pick_cyk::kListing, kBenchPickCykEntries);
  game_bench::start_machine(g_image);
}

void screen_state() {
  game_bench::put16(kFramesWaited, 0);
  g_ram[MenuP1Profile] = 5;
  g_ram[ScreenResult] = 2;
  game_bench::put16(BgFrontVramAddr, 0x1000);
  game_bench::put16(TransitionStep, 0);
}

void check(benchmark::State& state) {
  if (g_ram[kFramesWaited] != kFrames || g_ram[kFramesWaited + 1] != 0)
    state.SkipWithError("the loop did not run its frames");
  if (g_ram[MenuChoice] >= 16) state.SkipWithError("no entry chosen");
}

void picker(benchmark::State& state, bool native) {
  game_bench::run_side(state, "Picker", native, setup, [](bool n) {
    screen_state();
    g_cpu.DB = 0x80;
    g_cpu.D = 0;
    g_cpu.A = g_cpu.Y = 0;
    g_cpu.X = 0xC1CD;
    game_bench::call({0x80CAF3, PickCyk_Open_FastRom_Native, 0x20}, n);
  });
  check(state);
}
void BM_PickerNative(benchmark::State& state) { picker(state, true); }
void BM_PickerInterpreted(benchmark::State& state) { picker(state, false); }
BENCHMARK(BM_PickerNative);
BENCHMARK(BM_PickerInterpreted);

}  // namespace
