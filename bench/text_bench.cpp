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
#include "runtime/interp816.h"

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

void draw_native(benchmark::State& state, uint8_t bank) {
  setup();
  const RecompFunc f = bank ? DrawText_FastRom_Native : DrawText_Native;
  for (auto _ : state) {
    game_bench::call_frame(bank, 0x20);
    g_cpu.X = kString;
    g_cpu.DB = bank;
    g_ram[TextCursor] = 0;
    g_ram[TextCursor + 1] = 0;
    f(&g_cpu);
  }
  state.counters["cells"] = g_ram[TextCursor] | g_ram[TextCursor + 1] << 8;
}

void draw_interpreted(benchmark::State& state, uint8_t bank) {
  setup();
  Interp816State* st = interp816_init(&g_image, game_bench::interp_read, game_bench::interp_write);
  for (auto _ : state) {
    g_ram[TextCursor] = 0;
    g_ram[TextCursor + 1] = 0;
    st->x = kString;
    st->db = bank;
    game_bench::interpret_call(st, uint32_t(bank) << 16 | 0xC3AB, 0x20);
  }
  state.counters["cells"] = g_ram[TextCursor] | g_ram[TextCursor + 1] << 8;
  interp816_free(st);
}

void BM_ScreenBank00Native(benchmark::State& state) { draw_native(state, 0x00); }
void BM_ScreenBank00Interpreted(benchmark::State& state) { draw_interpreted(state, 0x00); }
void BM_ScreenBank80Native(benchmark::State& state) { draw_native(state, 0x80); }
void BM_ScreenBank80Interpreted(benchmark::State& state) { draw_interpreted(state, 0x80); }
BENCHMARK(BM_ScreenBank00Native);
BENCHMARK(BM_ScreenBank00Interpreted);
BENCHMARK(BM_ScreenBank80Native);
BENCHMARK(BM_ScreenBank80Interpreted);

}  // namespace
