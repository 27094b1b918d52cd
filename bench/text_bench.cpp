// A screen of text through DrawText, native and in the interpreter on the
// same bytes, from the bank $00 copy and the bank $80 copy: 16 lines of 32
// cells (narrow and wide glyphs by turns), one string ended by $FF.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/text/draw_loop.h"
#include "game/text/draw_loop_listing.h"

namespace {

using game_bench::lorom;

constexpr uint16_t kString = 0xE000;
std::vector<uint8_t> g_image(2 << 20);

void setup() {
  game_bench::place(g_image, listing::text_draw_loop::kListing);
  g_image[lorom(TextCmdTable)] = 0x40;  // $FF: Text_CmdEnd
  g_image[lorom(TextCmdTable) + 1] = 0xC4;
  for (int c = 0; c < 256; c++) g_image[lorom(CharClassTable) + c] = uint8_t(c < 0x80 ? 0x80 | c : c & 0x7F);
  // Per line: 16 narrow glyphs and 8 wide ones.
  uint32_t at = lorom(kString);
  for (int line = 0; line < 16; line++)
    for (int i = 0; i < 24; i++) g_image[at++] = uint8_t(i % 3 == 2 ? 0x80 + i % 11 : 0x41 + i);
  g_image[at] = 0xFF;
  game_bench::start_machine(g_image);
}

void draw(benchmark::State& state, uint8_t bank, bool native) {
  const game_bench::Entry e{uint32_t(bank) << 16 | 0xC3AB, bank ? DrawText_FastRom_Native : DrawText_Native, 0x20};
  game_bench::run_side(state, bank ? "ScreenBank80" : "ScreenBank00", native, setup, [&](bool n) {
    g_cpu.X = kString;
    g_cpu.DB = bank;
    g_cpu.D = 0;
    g_ram[TextCursor] = 0;
    g_ram[TextCursor + 1] = 0;
    game_bench::call(e, n);
  });
  state.counters["cells"] = g_ram[TextCursor] | g_ram[TextCursor + 1] << 8;
}

void BM_ScreenBank00Native(benchmark::State& state) { draw(state, 0x00, true); }
void BM_ScreenBank00Interpreted(benchmark::State& state) { draw(state, 0x00, false); }
void BM_ScreenBank80Native(benchmark::State& state) { draw(state, 0x80, true); }
void BM_ScreenBank80Interpreted(benchmark::State& state) { draw(state, 0x80, false); }
BENCHMARK(BM_ScreenBank00Native);
BENCHMARK(BM_ScreenBank00Interpreted);
BENCHMARK(BM_ScreenBank80Native);
BENCHMARK(BM_ScreenBank80Interpreted);

}  // namespace
