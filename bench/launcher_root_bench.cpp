// One whole launcher frame drawn headless with draw_ui (NewFrame to Render,
// no renderer) on the dashboard, the settings view and the mods view.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "launcher/shell/loop.h"
#include "mods/recomp_launcher_mods.h"
#include "tests/launcher/root_test.h"

// The front-end loop's images; none are loaded here.
LauncherTexture g_brand{}, g_wordmark{};

namespace {

void BM_DrawUiFrame(benchmark::State& state) {
  HeadlessLauncher ui;
  RecompLauncherCModProvider mods{};
  mods.load_error_count = [](void*) { return 1; };
  mods.load_error_get = [](void*, int, RecompLauncherCModDiagnostic* out) {
    std::snprintf(out->subject, sizeof out->subject, "broken_pack");
    std::snprintf(out->message, sizeof out->message, "manifest.toml: missing field 'version'");
    return 1;
  };
  ui.m->mod_provider = &mods;
  ui.m->credits_text = "Thanks";
  ui.m->defaults_present = 1;
  ui.VerifiedRom();
  ui.m->view = int(state.range(0));
  ui.Frame();  // the font atlas is built in the first frame
  for (auto _ : state) {
    ui.Frame();
    benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
  }
}
BENCHMARK(BM_DrawUiFrame)->Arg(0)->Arg(1)->Arg(4)->ArgName("view")->Unit(benchmark::kMicrosecond);

}  // namespace
