// Present cost of the OpenGL output per frame, plain and through a two-pass
// preset, for a 256x224 frame in a window at 4x scale. Needs an X display;
// under Mesa's software rasteriser run it as
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 bench/bench_output
// Compare the two times: the preset's cost is their ratio. LP_NUM_THREADS=1
// (one rasteriser thread) keeps the ratio steadier on a busy machine.
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/gl_loader.h"
#include "host/opengl.h"
#include "host/vyx_config.h"

namespace {

const std::string kTwoPass = std::string(CYCLOVANE_SOURCE_DIR) + "/assets/shaders/test/two-pass.glslp";

void BM_OpenGLPresent(benchmark::State& state) {
  if (!getenv("DISPLAY") || !SDL_Init(SDL_INIT_VIDEO)) {
    state.SkipWithError("needs an X display (run under xvfb-run)");
    return;
  }
  ConfigSetDefaults();
  g_config.output_method = 2;
  g_config.shader = state.range(0) ? kTwoPass.c_str() : nullptr;
  RendererFuncs table{};
  velkor_opengl_set_vsync(0);
  OpenGLRenderer_Create(&table);
  SDL_Window* window = SDL_CreateWindow("bench", 256 * 4, 224 * 4, SDL_WINDOW_OPENGL);
  if (!window || !table.Init(window) || (state.range(0) && !LoadShaderFromConfig())) {
    state.SkipWithError("OpenGL output did not start");
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return;
  }
  std::vector<uint32_t> frame(256 * 224);
  for (size_t i = 0; i < frame.size(); i++) frame[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  for (auto _ : state) {
    uint32_t* pixels = nullptr;
    int pitch = 0;
    table.BeginDraw(256, 224, &pixels, &pitch);
    std::copy(frame.begin(), frame.end(), pixels);
    frame[0]++;
    table.EndDraw();
    gl.Finish();
  }
  table.Destroy();
  SDL_DestroyWindow(window);
  SDL_Quit();
}
BENCHMARK(BM_OpenGLPresent)->ArgName("two_pass_preset")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
