// ns per run of the vehicle picker's own work, native and in the
// interpreter on the same bytes: PickCyk_Open from profile 5 (three frame
// waits), then loop frames with Up, Down, Left and Right presses in turn,
// Confirm from the 64th frame wait on. The callees do nothing but answer:
// the frame waits count frames, the button tests give Z from the frame
// count, alike on both sides by an interpreter hook at the callee's return
// (the callees are not native rows: the native side reaches them through
// the interpreter too).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/menu/pick_cyk.h"
#include "game/menu/pick_cyk_listing.h"
#include "runtime/interp_bridge.h"

namespace {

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

// Before a callee's return: a frame counted at the frame wait, the button
// tests' answers in the zero flag (set: not held).
void answer(CpuState* cpu, uint32_t pc24) {
  const uint16_t callee = uint16_t(pc24);
  if (callee == 0xFAC9) s_frame++;
  const int h = held(callee);
  if (h >= 0) {
    cpu->P = uint8_t((cpu->P & ~0x02) | (h ? 0 : 0x02));
    cpu_p_to_mirrors(cpu);
  }
}

void setup() {
  game_bench::place(g_image, listing::menu_pick_cyk::kListing);
  for (uint32_t a : kShortCallees) g_image[lorom(a)] = 0x60;
  g_image[lorom(kDecoder)] = 0x6B;
  game_bench::start_machine(g_image);
  // Both sides reach the callees' returns in the interpreter.
  for (uint32_t c : {0x00FAC9u, 0x00B7A4u, 0x00B7C9u, 0x00B7EEu, 0x00B81Bu, 0x00B708u, 0x00B735u})
    interp_bridge_add_pre_opcode_hook(c, answer);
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
