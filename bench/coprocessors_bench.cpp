// The cartridge coprocessors on their own.
//
// BM_Sdd1Decompress: bytes per second of the S-DD1 decompressor on a 64 KB
// stream of 4bpp tile-like data (the test encoder's output), as one
// decompressing DMA would produce it.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "snes/sdd1.h"
#include "tests/support/sdd1_encoder.h"

namespace {

std::vector<uint8_t> TileLikeData(size_t n) {
  std::mt19937 rng(1234);
  std::vector<uint8_t> data(n);
  uint8_t value = 0;
  for (size_t i = 0; i < n; i++) {
    const uint32_t r = rng() % 100;
    if (r < 8) value = uint8_t(rng());
    data[i] = r < 15 ? uint8_t(value ^ (1u << (rng() % 8))) : value;
  }
  return data;
}

void BM_Sdd1Decompress(benchmark::State& state) {
  const std::vector<uint8_t> data = TileLikeData(65536);
  Sdd1Encoder enc;
  const std::vector<uint8_t> stream = enc.encode(data, 0x80, 0x00);
  std::vector<uint8_t> out(65536);
  for (auto _ : state) {
    sdd1_decompress(out.data(), stream.data(), stream.size(), 0);
    benchmark::DoNotOptimize(out.data());
  }
  if (out != data) state.SkipWithError("decompressed bytes differ");
  state.SetBytesProcessed(int64_t(state.iterations()) * 65536);
}
BENCHMARK(BM_Sdd1Decompress)->Unit(benchmark::kMicrosecond);

}  // namespace
