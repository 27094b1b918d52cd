// ROM identity (SHA-256 of a 2 MiB image) and work-RAM fingerprints
// (CRC-32 of 128 KiB) are the checksum loads the program puts on these.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/crc32.h"
#include "base/sha256.h"

static void BM_Sha256_2MiB(benchmark::State& state) {
  std::vector<uint8_t> rom(2 << 20);
  for (size_t i = 0; i < rom.size(); i++) rom[i] = uint8_t(i * 31);
  uint8_t d[32];
  for (auto _ : state) {
    sha256_compute(rom.data(), rom.size(), d);
    benchmark::DoNotOptimize(d);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rom.size()));
}
BENCHMARK(BM_Sha256_2MiB);

static void BM_Crc32_128KiB(benchmark::State& state) {
  std::vector<uint8_t> wram(128 << 10);
  for (size_t i = 0; i < wram.size(); i++) wram[i] = uint8_t(i * 7);
  for (auto _ : state) benchmark::DoNotOptimize(crc32_compute(wram.data(), wram.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(wram.size()));
}
BENCHMARK(BM_Crc32_128KiB);
