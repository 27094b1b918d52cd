// Bytes per second of the two decompressors, native and in the interpreter
// on the same bytes: Decomp_ToRam on a 16 KB resource, Decomp_ToVram on a
// 7 KB one (random streams of the test writer, tests/support/packed_stream.h),
// and the tests' plain C++ reader on the 16 KB one.
// And the work-RAM decompression taken up after a yield near its start (its
// tables about to be built): the bank $01 resume row $B93D natively (PB $81,
// as the mirror rule runs it, entered as the game's resume enters the row)
// against the interpreter from $81:B93D. Both sides run on the same machine.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/game_bench_image.h"
#include "game/resources/decompress.h"
#include "game/resources/decompress_listing.h"
#include "game/resources/decompress_vram.h"
#include "game/resources/decompress_vram_listing.h"
#include "game/rom_tables.h"
#include "tests/support/packed_stream.h"

namespace {

using game_bench::lorom;

std::vector<uint8_t> g_image(2 << 20);

constexpr uint32_t kSource = 0x108000;
size_t g_out = 0;
std::vector<uint8_t> g_expected;

void put16(uint32_t a, uint16_t v) {
  g_image[lorom(a)] = uint8_t(v);
  g_image[lorom(a + 1)] = uint8_t(v >> 8);
}

void setup(size_t size) {
  game_bench::place(g_image, listing::resources_decompress::kListing);
  game_bench::place(g_image, listing::resources_decompress_vram::kListing);
  const auto masks = packed::masks();
  for (int n = 0; n <= 16; n++) {
    put16(DecompMasks + 2 * n, masks[n]);
    put16(DecompVramMasks + 2 * n, masks[n]);
  }
  for (int k = 0; k < 16; k++) {
    put16(DecompValueBases + 2 * k, packed::kStandardBases[k]);
    put16(DecompVramValueBases + 2 * k, packed::kStandardBases[k]);
  }
  const packed::Packed p = packed::pack(packed::random_stream(11, size, 2), packed::kStandardBases);
  uint32_t a = kSource;
  for (uint8_t b : p.bytes) {
    g_image[lorom(a)] = b;
    a = packed::lorom_advance(a, 1);
  }
  g_out = p.output.size();
  g_expected = p.output;
  game_bench::start_machine(g_image);
}

// The caller's argument words on the stack (the call's return address goes
// under them).
constexpr uint16_t kArgsTop = 0x01FF;
void push_args(const std::vector<uint16_t>& args) {
  uint16_t s = kArgsTop;
  for (uint16_t w : args) {  // pushed first = highest
    g_ram[s--] = uint8_t(w >> 8);
    g_ram[s--] = uint8_t(w);
  }
  g_cpu.S = s;
}
std::vector<uint16_t> ram_args() { return {uint16_t(kSource), uint16_t(kSource >> 16), 0x0000, 0x007F}; }
std::vector<uint16_t> vram_args() { return {uint16_t(kSource), uint16_t(kSource >> 16)}; }

// The call of a decompressor with its argument words under the return
// address.
void decompress(const game_bench::Entry& e, const std::vector<uint16_t>& args, bool native) {
  push_args(args);
  g_cpu.DB = 0x00;
  g_cpu.D = 0;
  game_bench::call_at_s(e, native);
}

const game_bench::Entry kToRam{0x81B8F1, Decomp_ToRam_Native, 0x00, 3};
const game_bench::Entry kToVram{0x81BB89, Decomp_ToVram_Native, 0x00, 3};

void to_ram(benchmark::State& state, bool native) {
  game_bench::run_side(
      state, "DecompToRam", native, [] { setup(16384); }, [](bool n) { decompress(kToRam, ram_args(), n); });
  if (std::memcmp(g_ram + 0x10000, g_expected.data(), g_out) != 0) state.SkipWithError("wrong output");
  state.SetBytesProcessed(int64_t(state.iterations() * g_out));
}
void BM_DecompToRamNative(benchmark::State& state) { to_ram(state, true); }
void BM_DecompToRamInterpreted(benchmark::State& state) { to_ram(state, false); }
BENCHMARK(BM_DecompToRamNative);
BENCHMARK(BM_DecompToRamInterpreted);

// The tests' plain C++ reader (packed::unpack) of the same 16 KB stream,
// reading the image's bytes: what the native decompressor is measured
// against.
void BM_DecompToRamPlainDecoder(benchmark::State& state) {
  setup(16384);
  const auto read = [](uint32_t a) { return g_image[lorom(a)]; };
  if (packed::unpack(read, kSource, packed::kStandardBases).output != g_expected) {
    state.SkipWithError("the plain reader unpacks something else");
    return;
  }
  for (auto _ : state) {
    packed::Unpacked u = packed::unpack(read, kSource, packed::kStandardBases);
    benchmark::DoNotOptimize(u.output.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * g_out));
}
BENCHMARK(BM_DecompToRamPlainDecoder);

void to_vram(benchmark::State& state, bool native) {
  game_bench::run_side(
      state, "DecompToVram", native, [] { setup(7168); }, [](bool n) { decompress(kToVram, vram_args(), n); });
  state.SetBytesProcessed(int64_t(state.iterations() * g_out));
}
void BM_DecompToVramNative(benchmark::State& state) { to_vram(state, true); }
void BM_DecompToVramInterpreted(benchmark::State& state) { to_vram(state, false); }
BENCHMARK(BM_DecompToVramNative);
BENCHMARK(BM_DecompToVramInterpreted);

// The state at $81:B93D of the 16 KB work-RAM call, as the interpreter
// reaches it: work RAM and the registers.
struct Resumed {
  std::vector<uint8_t> ram;
  CpuState regs;
};
Resumed g_resumed;
void take_up() {
  setup(16384);
  push_args(ram_args());
  g_cpu.DB = 0x00;
  g_cpu.D = 0;
  g_cpu.P = 0x00;
  cpu_p_to_mirrors(&g_cpu);
  guest_machine::push_return(&g_cpu, kToRam.pc24, 3, false);
  guest_machine::interpret_to(&g_cpu, kToRam.pc24, 0x81B93D);
  g_resumed.regs = g_cpu;
  g_resumed.ram.assign(g_ram, g_ram + sizeof g_ram);
}

void resumed(benchmark::State& state, bool native) {
  game_bench::run_side(state, "DecompResumed", native, take_up, [](bool n) {
    std::memcpy(g_ram, g_resumed.ram.data(), g_resumed.ram.size());
    const CpuState& r = g_resumed.regs;
    g_cpu.A = r.A;
    g_cpu.X = r.X;
    g_cpu.Y = r.Y;
    g_cpu.S = r.S;
    g_cpu.D = r.D;
    g_cpu.DB = r.DB;
    g_cpu.P = r.P;
    cpu_p_to_mirrors(&g_cpu);
    game_bench::resume_at(0x81B93D, 0x00FF00, n);
  });
  if (std::memcmp(g_ram + 0x10000, g_expected.data(), g_out) != 0) state.SkipWithError("wrong output");
  state.SetBytesProcessed(int64_t(state.iterations() * g_out));
}
void BM_DecompResumedNative(benchmark::State& state) { resumed(state, true); }
void BM_DecompResumedInterpreted(benchmark::State& state) { resumed(state, false); }
BENCHMARK(BM_DecompResumedNative);
BENCHMARK(BM_DecompResumedInterpreted);

}  // namespace
