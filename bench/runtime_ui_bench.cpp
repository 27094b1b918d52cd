// The runtime menu redrawn from its model every presented frame (backdrop,
// panel, rows, footer, toast), and emoji scanning of a chat line.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "launcher/text/recomp_emoji.h"
#include "launcher/runtime_ui/recomp_runtime_ui.h"

namespace {

// Gives every row the same value, 1, so the rows' values stay the same from frame to frame.
int get_value(void*, const RecompRuntimeUiItem*, int* out) {
  *out = 1;
  return 1;
}

void BM_RenderMenuFrame(benchmark::State& state) {
  const int scale = int(state.range(0));
  // At scale 4 this is 1024 by 896, sixteen times the pixels of scale 1.
  const int w = 256 * scale, h = 224 * scale;
  RecompRuntimeUiItem items[8]{};
  const char* const sections[] = {"Video", "Audio", "System", "Input"};
  // Eight items over four names put two in each section: items 0 and 4 both fall under "Video".
  for (int i = 0; i < 8; ++i) items[i] = {"k", sections[i % 4], "A SETTING LABEL", "Help for this row", i % 3, 0, 9, 1,
                                          nullptr, 0, nullptr};
  RecompRuntimeUiDesc d{};
  d.items = items;
  d.item_count = 8;
  d.get_value = get_value;
  d.title = "Cyclovane";
  RecompRuntimeUi* ui = recomp_runtime_ui_create(&d);
  recomp_runtime_ui_open(ui);
  recomp_runtime_ui_enter_section(ui, 0);
  recomp_runtime_ui_set_toast(ui, "Player 2 joined", "Pad 2 connected\nPress START");
  // Filled once, outside the timed loop, so each later pass draws over the previous pass's
  // picture.
  std::vector<uint32_t> frame(size_t(w) * h, 0xFF336699u);
  for (auto _ : state) {
    // The last argument is the row pitch in bytes, four per pixel: 1024 at scale 1.
    recomp_runtime_ui_render_argb8888(ui, frame.data(), w, h, w * 4);
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(w) * h);
  recomp_runtime_ui_destroy(ui);
}
BENCHMARK(BM_RenderMenuFrame)->Arg(1)->Arg(2)->Arg(4);

void BM_ScanChatLine(benchmark::State& state) {
  std::string line;
  // Each round adds 33 bytes, 264 in all, with two emoji of two four-byte UTF-8 sequences each.
  for (int i = 0; i < 8; ++i)
    line += "gg \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD well played \xF0\x9F\x87\xAC\xF0\x9F\x87\xA7 ";
  for (auto _ : state) {
    size_t from = 0, start = 0, len = 0, found = 0;
    while (recomp_emoji_scan(line.data(), line.size(), from, &start, &len)) {
      // Resuming past the match is what ends the loop; an unchanged offset would find the same
      // emoji again.
      from = start + len;
      ++found;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(line.size()));
}
BENCHMARK(BM_ScanChatLine);

}  // namespace
