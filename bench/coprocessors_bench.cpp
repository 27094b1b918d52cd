// The cartridge coprocessors on their own.
//
// BM_Sdd1Decompress: bytes per second of the S-DD1 decompressor on a 64 KB
// stream of 4bpp tile-like data (the test encoder's output), as one
// decompressing DMA would produce it.
// BM_Sa1BusyFrame, BM_Cx4BusyFrame: one frame (357368 master clocks) of a
// chip that never rests (the SA-1 multiplying and storing to BW-RAM and
// I-RAM, the Cx4 multiplying, reading its data ROM and storing to data RAM);
// the counter x_realtime is emulated time per wall-clock time.
#include <benchmark/benchmark.h>

#include <vector>

#include "runtime/interp816.h"
#include "snes/cart.h"
#include "snes/cx4.h"
#include "snes/sa1.h"
#include "snes/sdd1.h"
#include "tests/support/sdd1_encoder.h"

namespace {

void BM_Sdd1Decompress(benchmark::State& state) {
  const std::vector<uint8_t> data = Sdd1TileLikeData(65536, 1234);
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

constexpr uint64_t kFrameClocks = 357368;
constexpr double kMasterHz = 21477272.0;

void set_realtime(benchmark::State& state) {
  state.counters["x_realtime"] =
      benchmark::Counter(double(state.iterations()) * double(kFrameClocks) / kMasterHz, benchmark::Counter::kIsRate);
}

void BM_Sa1BusyFrame(benchmark::State& state) {
  sa1_set_cpu_core(interp816_sa1_cpu_core());
  std::vector<uint8_t> rom(1 << 20, 0), bwram(0x10000, 0);
  Sa1* sa1 = sa1_create(rom.data(), uint32_t(rom.size()), bwram.data(), uint32_t(bwram.size()));
  // In I-RAM at $3000: native mode, 16-bit; loop: X+1 -> A -> BW-RAM,
  // MA, MB (multiply), result -> I-RAM.
  const uint8_t program[] = {0x18, 0xFB, 0xC2, 0x30,                    // clc; xce; rep #$30
                             0xE8, 0x8A, 0x8F, 0x00, 0x20, 0x40,        // inx; txa; sta $402000
                             0x8D, 0x51, 0x22, 0x8D, 0x53, 0x22,        // sta $2251; sta $2253
                             0xAD, 0x06, 0x23, 0x8D, 0x00, 0x01,        // lda $2306; sta $0100
                             0x80, 0xEC};                               // bra loop
  sa1_cpu_write(sa1, 0x00, 0x2229, 0xFF);
  for (size_t i = 0; i < sizeof program; i++) sa1_cpu_write(sa1, 0x00, uint16_t(0x3000 + i), program[i]);
  sa1_bus_write(sa1, 0x00222A, 0xFF);
  sa1_bus_write(sa1, 0x002227, 0x80);
  sa1_cpu_write(sa1, 0x00, 0x2203, 0x00);
  sa1_cpu_write(sa1, 0x00, 0x2204, 0x30);
  sa1_cpu_write(sa1, 0x00, 0x2200, 0x00);
  uint64_t clock = 0;
  sa1_sync(sa1, clock);
  for (auto _ : state) {
    clock += kFrameClocks;
    sa1_sync(sa1, clock);
  }
  set_realtime(state);
  state.counters["instructions_per_frame"] =
      double(sa1_instructions_executed(sa1)) / double(state.iterations() ? state.iterations() : 1);
  sa1_destroy(sa1);
}
BENCHMARK(BM_Sa1BusyFrame)->Unit(benchmark::kMicrosecond);

void BM_Cx4BusyFrame(benchmark::State& state) {
  std::vector<uint8_t> rom(1 << 20, 0);
  // At $00:8000 (cache base $008000): A = R0; MUL by R1; read the data ROM
  // at A; A + 1; R0 = A; data RAM[A] = RAM byte 0; jump back.
  const uint16_t program[] = {0x6060, 0x9861, 0x7000, 0x8401, 0xE060, 0xE800, 0x0800};
  for (size_t i = 0; i < std::size(program); i++) {
    rom[i * 2] = uint8_t(program[i]);
    rom[i * 2 + 1] = uint8_t(program[i] >> 8);
  }
  Cx4* cx4 = cx4_create(rom.data(), uint32_t(rom.size()), nullptr, 0);
  cx4_synthesize_data_rom(cx4);
  cx4_write(cx4, 0x7F4A, 0x80);
  cx4_write(cx4, 0x7F83, 0x03);  // R1 = 3
  cx4_write(cx4, 0x7F4F, 0x00);  // start
  uint64_t clock = 0;
  for (auto _ : state) {
    clock += kFrameClocks;
    cx4_sync(cx4, clock);
  }
  set_realtime(state);
  state.counters["instructions_per_frame"] =
      double(cx4_instructions_executed(cx4)) / double(state.iterations() ? state.iterations() : 1);
  cx4_destroy(cx4);
}
BENCHMARK(BM_Cx4BusyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
