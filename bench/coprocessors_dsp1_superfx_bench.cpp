// DSP-1 and Super FX throughput. The chips are driven as the cartridge
// drives them, by syncing to a master clock one frame (357,368 clocks) at a
// time; "realtime" is emulated time over wall time.
#include <benchmark/benchmark.h>

#include <vector>

#include "snes/dsp1.h"
#include "snes/snes.h"
#include "snes/superfx.h"
#include "tests/snes/gsu_asm.h"
#include "tests/snes/upd77c25_asm.h"

namespace {

constexpr double kMasterHz = 21477272.0;

// kIsRate divides the emulated seconds by the elapsed time. One frame is 357368 / 21477272 =
// 0.01664 s, so 1000 frames in one second of CPU time read as about 16.6.
void realtime(benchmark::State& state, uint64_t clocks_per_iteration) {
  state.counters["realtime"] =
      benchmark::Counter(double(state.iterations()) * double(clocks_per_iteration) / kMasterHz,
                         benchmark::Counter::kIsRate);
}

// The firmware core on a loop of ALU work, moves and a data-RAM walk.
void BM_Dsp1FirmwareBusyLoop(benchmark::State& state) {
  using namespace upd;
  Dsp1* d = dsp1_create();
  // The test program is poked straight into program memory, so the flag is set by hand instead of
  // by a firmware load.
  d->firmware_loaded = 1;
  const uint32_t loop[] = {ld(0x1234, dK),
                           ld(0x0456, dL),
                           op({.psel = pM, .alu = aADD, .asl = 0, .dpl = 1, .src = sA, .dst = dMEM}),
                           op({.psel = pRAM, .alu = aXOR, .asl = 1, .rpdcr = 1, .src = sRO, .dst = dTR}),
                           op({.psel = pN, .alu = aSHL1, .asl = 0, .src = sB, .dst = dKLR}),
                           jp(0x100, 0)};
  for (uint32_t i = 0; i < sizeof loop / sizeof loop[0]; i++) d->program[i] = loop[i];
  uint64_t clock = 0;
  dsp1_sync(d, clock);
  for (auto _ : state) {
    clock += kSnesClocksPerFrame;
    dsp1_sync(d, clock);
  }
  benchmark::DoNotOptimize(d->a);
  realtime(state, kSnesClocksPerFrame);
  state.counters["instructions/s"] =
      benchmark::Counter(double(dsp1_instructions_executed(d)), benchmark::Counter::kIsRate);
  dsp1_destroy(d);
}
BENCHMARK(BM_Dsp1FirmwareBusyLoop);

// One emulated command computed directly (no host protocol).
void BM_Dsp1Command(benchmark::State& state) {
  const uint8_t command = uint8_t(state.range(0));
  Dsp1Projection projection{};
  int16_t setup[7] = {0x0800, 0x0100, 0x0300, 0x0200, 0x0180, 0x1234, 0x0C00};
  int16_t out[4];
  int count = 0;
  // Command 0x02 fills the projection first, because the same state goes into every timed call and
  // some commands work from it.
  dsp1_hle_execute_state(&projection, 0x02, setup, 7, out, 4, &count);
  int inputs = 0;
  dsp1_hle_command_shape(command, &inputs, nullptr);
  int16_t in[7] = {0x1234, 0x0567, 0x0234, 0x0100, 0x0180, 0x1000, 0x0800};
  if (command == 0x10) in[1] = 2;
  for (auto _ : state) {
    in[0] = int16_t(in[0] + 1);
    // Keeps this input within 0 to 0x1FFF while in[0] runs through the whole 16-bit range: 0x1FFF
    // stays, 0x2000 gives 0.
    if (command == 0x02) in[6] = int16_t(in[0] & 0x1FFF);
    benchmark::DoNotOptimize(dsp1_hle_execute_state(&projection, command, in, inputs, out, 4, &count));
    benchmark::DoNotOptimize(out[0]);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_Dsp1Command)->ArgName("command")->Arg(0x00)->Arg(0x02)->Arg(0x04)->Arg(0x06)->Arg(0x08)->Arg(0x0A)
    ->Arg(0x0C)->Arg(0x10)->Arg(0x18)->Arg(0x20)->Arg(0x28)->Arg(0x80);

// Owns the memories that the chip is given pointers to. The destructor body runs before the
// vectors are freed, so the chip goes first. Pass a Board by reference: a copy would destroy the
// same chip twice.
struct Board {
  std::vector<uint8_t> rom = std::vector<uint8_t>(1 << 20, 0);
  std::vector<uint8_t> ram = std::vector<uint8_t>(1 << 16, 0);
  SuperFx* sfx;
  uint64_t clock = 0;
  Board(const GsuAsm& code, uint8_t scmr, uint8_t clsr) {
    for (size_t i = 0; i < code.bytes.size(); i++) rom[i] = code.bytes[i];  // $00:8000
    sfx = superfx_create(rom.data(), uint32_t(rom.size()), ram.data(), uint32_t(ram.size()));
    superfx_sync(sfx, clock);
    superfx_cpu_write_io(sfx, 0x303A, scmr);
    superfx_cpu_write_io(sfx, 0x3039, clsr);
    superfx_cpu_write_io(sfx, 0x301E, 0x00);
    // The high byte of R15 comes last because writing it starts the chip, here at $8000; the mode
    // and clock registers must be set by then.
    superfx_cpu_write_io(sfx, 0x301F, 0x80);
  }
  ~Board() { superfx_destroy(sfx); }
};

// The clock lives in the board and only grows, so each sync owes the chip exactly one more frame.
void run_frames(benchmark::State& state, Board& b) {
  for (auto _ : state) {
    b.clock += kSnesClocksPerFrame;
    superfx_sync(b.sfx, b.clock);
  }
  realtime(state, kSnesClocksPerFrame);
  state.counters["instructions/s"] = benchmark::Counter(double(b.sfx->instructions), benchmark::Counter::kIsRate);
}

// Rows of 256 pixels, for ever, at 4 bits per pixel.
void BM_GsuPlotJob(benchmark::State& state) {
  GsuAsm a;
  // R13 is the LOOP target and must change if the code before PLOT changes length: 2 + 1 + 3 bytes
  // of set-up and 3 for the IWT of R12 give $8009.
  a.ibt(0, 5).color().iwt(13, 0x8009);  // R13: the PLOT below
  const uint16_t row = a.here();
  a.iwt(12, 256);
  a.plot().loop().nop();  // $8009
  // The displacement counts from the byte after the two-byte branch. The chained calls before it
  // have already emitted their bytes when here() is read, so this is $8006 - $8011 = -11. The NOP
  // fills the slot that runs before the jump takes effect.
  a.inc(2).inc(0).color().branch(0x05, int8_t(row - (a.here() + 2))).nop();
  Board b(a, 0x01, uint8_t(state.range(0)));
  run_frames(state, b);
}
BENCHMARK(BM_GsuPlotJob)->ArgName("clsr")->Arg(0)->Arg(1);

// Additions, multiplications and shifts in a loop, for ever.
void BM_GsuArithmeticJob(benchmark::State& state) {
  GsuAsm a;
  // R6 is FMULT's implied multiplier, and R2 is what each pass adds to R1, which keeps the
  // operands changing.
  a.iwt(6, 0x1234).iwt(2, 0x0101);
  const uint16_t top = a.here();
  a.with(1).add(2).with(3).mult(1).to(4).fmult().with(5).lsr().with(7).xor_(4).inc(8);
  a.branch(0x05, int8_t(top - (a.here() + 2))).nop();
  Board b(a, 0x01, uint8_t(state.range(0)));
  run_frames(state, b);
}
BENCHMARK(BM_GsuArithmeticJob)->ArgName("clsr")->Arg(0)->Arg(1);

}  // namespace
