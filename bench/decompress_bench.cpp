// Bytes per second of the two decompressors, native and in the interpreter
// on the same bytes: Decomp_ToRam on a 16 KB resource, Decomp_ToVram on a
// 7 KB one (random streams of the test writer, tests/support/packed_stream.h).
// And the work-RAM decompression taken up after a yield near its start (its
// tables about to be built): the bank $01 resume row $B93D natively (PB $81,
// as the mirror rule runs it) against the interpreter from $81:B93D. The
// kit's doubles stand in for the rest of the runtime.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/game_bench_image.h"
#include "game/resources/decompress.h"
#include "game/resources/decompress_listing.h"
#include "game/resources/decompress_vram.h"
#include "game/resources/decompress_vram_listing.h"
#include "game/rom_tables.h"
#include "runtime/interp816.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"
#include "tests/support/packed_stream.h"

namespace {

using game_bench::interp_read;
using game_bench::interp_write;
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

// The caller's JSL: its argument words, then the return address to $00:FF00.
constexpr uint16_t kArgsTop = 0x01FF;
uint16_t push_call(const std::vector<uint16_t>& args) {
  uint16_t s = kArgsTop;
  for (uint16_t w : args) {  // pushed first = highest
    g_ram[s--] = uint8_t(w >> 8);
    g_ram[s--] = uint8_t(w);
  }
  const uint16_t after_args = s;
  g_ram[s--] = 0x00;
  g_ram[s--] = 0xFE;
  g_ram[s--] = 0xFF;
  g_cpu.S = s;
  return after_args;
}
std::vector<uint16_t> ram_args() { return {uint16_t(kSource), uint16_t(kSource >> 16), 0x0000, 0x007F}; }
std::vector<uint16_t> vram_args() { return {uint16_t(kSource), uint16_t(kSource >> 16)}; }

void call_native(RecompFunc f, const std::vector<uint16_t>& args) {
  push_call(args);
  g_cpu.PB = 0x81;
  g_cpu.DB = 0x00;
  g_cpu.host_return_valid = 3;
  g_cpu.P = 0x00;
  cpu_p_to_mirrors(&g_cpu);
  f(&g_cpu);
}

void call_interpreted(Interp816State* st, uint32_t pc24, const std::vector<uint16_t>& args) {
  const uint16_t done = push_call(args);
  st->e = 0;
  st->sp = g_cpu.S;
  st->pb = uint8_t(pc24 >> 16);
  st->pc = uint16_t(pc24);
  st->db = 0x00;
  interp816_setFlags(st, 0x00);
  while (st->sp != done) interp816_runOpcode(st);
}

void BM_DecompToRamNative(benchmark::State& state) {
  setup(16384);
  call_native(Decomp_ToRam_Native, ram_args());
  if (std::memcmp(g_ram + 0x10000, g_expected.data(), g_out) != 0) state.SkipWithError("wrong output");
  for (auto _ : state) call_native(Decomp_ToRam_Native, ram_args());
  state.SetBytesProcessed(int64_t(state.iterations() * g_out));
}
BENCHMARK(BM_DecompToRamNative);

void BM_DecompToRamInterpreted(benchmark::State& state) {
  setup(16384);
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  call_interpreted(st, 0x81B8F1, ram_args());
  if (std::memcmp(g_ram + 0x10000, g_expected.data(), g_out) != 0) state.SkipWithError("wrong output");
  for (auto _ : state) call_interpreted(st, 0x81B8F1, ram_args());
  state.SetBytesProcessed(int64_t(state.iterations() * g_out));
  interp816_free(st);
}
BENCHMARK(BM_DecompToRamInterpreted);

void BM_DecompToVramNative(benchmark::State& state) {
  setup(7168);
  for (auto _ : state) {
    call_native(Decomp_ToVram_Native, vram_args());
    state.PauseTiming();
    kit_doubles::reg_log().clear();  // the doubles record every register write
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations() * g_out));
}
BENCHMARK(BM_DecompToVramNative);

void BM_DecompToVramInterpreted(benchmark::State& state) {
  setup(7168);
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  for (auto _ : state) call_interpreted(st, 0x81BB89, vram_args());
  state.SetBytesProcessed(int64_t(state.iterations() * g_out));
  interp816_free(st);
}
BENCHMARK(BM_DecompToVramInterpreted);

// The state at $81:B93D of the 16 KB work-RAM call, as the interpreter
// reaches it: work RAM and the registers.
struct Resumed {
  std::vector<uint8_t> ram;
  Interp816State regs;
  uint16_t done;  // S after the RTL
};
Resumed take_up() {
  setup(16384);
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  Resumed r;
  r.done = push_call(ram_args());
  st->e = 0;
  st->sp = g_cpu.S;
  st->pb = 0x81;
  st->pc = 0xB8F1;
  st->db = 0x00;
  interp816_setFlags(st, 0x00);
  while (!(st->pb == 0x81 && st->pc == 0xB93D)) interp816_runOpcode(st);
  r.regs = *st;
  r.ram.assign(g_ram, g_ram + sizeof g_ram);
  interp816_free(st);
  return r;
}

void BM_DecompResumedNative(benchmark::State& state) {
  const Resumed r = take_up();
  for (auto _ : state) {
    std::memcpy(g_ram, r.ram.data(), r.ram.size());
    g_cpu.A = r.regs.a;
    g_cpu.X = r.regs.x;
    g_cpu.Y = r.regs.y;
    g_cpu.S = r.regs.sp;
    g_cpu.D = r.regs.dp;
    g_cpu.DB = r.regs.db;
    g_cpu.PB = 0x81;
    g_cpu.host_return_valid = 0;
    g_cpu.P = interp816_getFlags(&r.regs);
    cpu_p_to_mirrors(&g_cpu);
    Decomp_ToRam_B93D_Native(&g_cpu);
  }
  if (std::memcmp(g_ram + 0x10000, g_expected.data(), g_out) != 0) state.SkipWithError("wrong output");
  state.SetBytesProcessed(int64_t(state.iterations() * g_out));
}
BENCHMARK(BM_DecompResumedNative);

void BM_DecompResumedInterpreted(benchmark::State& state) {
  const Resumed r = take_up();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  for (auto _ : state) {
    std::memcpy(g_ram, r.ram.data(), r.ram.size());
    Interp816State fresh = r.regs;
    fresh.user = st->user;
    fresh.read = st->read;
    fresh.write = st->write;
    *st = fresh;
    while (st->sp != r.done) interp816_runOpcode(st);
  }
  if (std::memcmp(g_ram + 0x10000, g_expected.data(), g_out) != 0) state.SkipWithError("wrong output");
  state.SetBytesProcessed(int64_t(state.iterations() * g_out));
  interp816_free(st);
}
BENCHMARK(BM_DecompResumedInterpreted);

}  // namespace
