// Selecting a game file in the launcher: a 6 MiB ROM read whole and checked
// with CRC-32, SHA-256 and SHA-1, as the game card does on every selection.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"

namespace {

void BM_SelectSixMebibyteRom(benchmark::State& state) {
  char dir[] = "/tmp/launcher_bench_XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::string path = std::string(dir) + "/game.sfc";
  std::vector<uint8_t> rom(6u << 20);
  for (size_t i = 0; i < rom.size(); ++i) rom[i] = uint8_t(i * 2654435761u >> 24);
  FILE* f = fopen(path.c_str(), "wb");
  fwrite(rom.data(), 1, rom.size(), f);
  fclose(f);

  auto model = std::make_unique<LauncherModel>();
  memset(model.get(), 0, sizeof(LauncherModel));
  static const uint8_t kSha256[1][32] = {};
  static const char* const kSha1[1] = {"0000000000000000000000000000000000000000"};
  model->check_crc32 = 1;
  model->expected_sha256 = kSha256;
  model->expected_sha256_count = 1;
  model->expected_sha1 = kSha1;
  model->expected_sha1_count = 1;
  for (auto _ : state) {
    launcher_model_set_rom(model.get(), path.c_str());
    benchmark::DoNotOptimize(model->rom_sha1[0]);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rom.size()));
  unlink(path.c_str());
  rmdir(dir);
}
BENCHMARK(BM_SelectSixMebibyteRom)->Unit(benchmark::kMillisecond);

}  // namespace
