// The text translation frame pass with 500 work-RAM patches: once with the
// translations already in place (the steady state), once writing all of
// them (the game has put its own text back), and once after a language
// change each frame (the replacements picked again, the texts not encoded).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mods/snes_text_xlate.h"
#include "mods/text_xlate_table.h"
#include "snes/snes.h"

namespace {

constexpr int kPatches = 500;

struct Machine {
  std::vector<uint8_t> wram = std::vector<uint8_t>(131072, 0);
  Snes* snes = nullptr;
  Machine() {
    snes = snes_init(wram.data());
    g_snes = snes;
    Velkor::xlate::State& st = Velkor::xlate::state();
    st = Velkor::xlate::State{};
    std::string table = "[[glyph]]\nchar = \"\xC3\xA9\"\nhex = \"8A\"\n";
    for (int i = 0; i < kPatches; i++) {
      char line[160];
      std::snprintf(line, sizeof line,
                    "[[ram_patch]]\naddress = 0x%X\nsource_hex = \"4C 61 70 20 25 30\"\nfr = \"T\xC3\xA9te%02d\"\n",
                    0x7E0000 + i * 16, i % 100);
      table += line;
    }
    std::string error;
    if (!Velkor::xlate::parse_table_text(st, table, error)) std::abort();
    st.active = true;
    st.language = "fr";
  }
  ~Machine() {
    g_snes = nullptr;
    snes_free(snes);
    Velkor::xlate::state() = Velkor::xlate::State{};
  }
  void put_source_back() {
    for (int i = 0; i < kPatches; i++) std::memcpy(wram.data() + i * 16, "Lap %0", 6);
  }
};

void BM_XlateFramePassInPlace(benchmark::State& state) {
  Machine m;
  m.put_source_back();
  snes_text_xlate_on_frame_c();
  if (Velkor::xlate::state().ram_applies != kPatches) std::abort();  // every patch fits its source
  for (auto _ : state) snes_text_xlate_on_frame_c();
  state.SetItemsProcessed(state.iterations() * kPatches);
}
BENCHMARK(BM_XlateFramePassInPlace)->Unit(benchmark::kMicrosecond);

void BM_XlateFramePassWritingAll(benchmark::State& state) {
  Machine m;
  for (auto _ : state) {
    state.PauseTiming();
    m.put_source_back();
    state.ResumeTiming();
    snes_text_xlate_on_frame_c();
  }
  state.SetItemsProcessed(state.iterations() * kPatches);
}
BENCHMARK(BM_XlateFramePassWritingAll)->Unit(benchmark::kMicrosecond);

void BM_XlateFramePassLanguageSwitch(benchmark::State& state) {
  Machine m;
  m.put_source_back();
  bool french = false;
  for (auto _ : state) {
    french = !french;
    snes_text_xlate_set_language_c(french ? "fr" : "de");
    snes_text_xlate_on_frame_c();
  }
  state.SetItemsProcessed(state.iterations() * kPatches);
}
BENCHMARK(BM_XlateFramePassLanguageSwitch)->Unit(benchmark::kMicrosecond);

}  // namespace
