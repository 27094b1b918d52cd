// Sound unit throughput: SPC700 instructions, S-DSP samples with all eight
// voices and echo, and one whole frame of APU steps (17088) as the machine
// runs it every video frame, busy and with an idle sound program.
#include <benchmark/benchmark.h>

#include <cstring>

#include "snes/apu.h"
#include "snes/dsp.h"
#include "snes/spc.h"

namespace {

// A busy sound-driver-like loop: polls a port and a timer, walks a table
// with indexed and indirect loads, does 8- and 16-bit arithmetic and writes
// S-DSP registers through $F2/$F3.
const uint8_t kDriverLoop[] = {
    0xCD, 0x00,        // 0200 MOV X,#0
    0xE4, 0xF4,        // 0202 MOV A,$F4          ; port poll
    0xE4, 0xFD,        // 0204 MOV A,$FD          ; timer 0
    0xF5, 0x00, 0x04,  // 0206 MOV A,$0400+X
    0x84, 0x20,        // 0209 ADC A,$20
    0xC4, 0x20,        // 020B MOV $20,A
    0xF7, 0x22,        // 020D MOV A,[$22]+Y
    0xBA, 0x20,        // 020F MOVW YA,$20
    0x7A, 0x24,        // 0211 ADDW YA,$24
    0xDA, 0x24,        // 0213 MOVW $24,YA
    0xCF,              // 0215 MUL YA
    0x8F, 0x10, 0xF2,  // 0216 MOV $F2,#$10       ; voice 1 VOL(L)
    0xC4, 0xF3,        // 0219 MOV $F3,A
    0x3D,              // 021B INC X
    0xC8, 0x40,        // 021C CMP X,#$40
    0xD0, 0xE4,        // 021E BNE $0204
    0x2F, 0xDE,        // 0220 BRA $0200
};

// Eight looping voices, ADSR envelopes, pitch modulation on one, noise on
// another, echo with a 4-block delay line, FIR and feedback.
void setup_voices(Apu* apu) {
  uint8_t* ram = apu->ram;
  Dsp* dsp = apu->dsp;
  for (int v = 0; v < 8; v++) {
    const uint16_t start = uint16_t(0x1000 + v * 0x100);
    ram[0x0800 + v * 4] = uint8_t(start);
    ram[0x0801 + v * 4] = uint8_t(start >> 8);
    ram[0x0802 + v * 4] = uint8_t(start);
    ram[0x0803 + v * 4] = uint8_t(start >> 8);
    for (int b = 0; b < 4; b++) {  // 4 blocks, filters 0-3, the last looping
      uint8_t* blk = &ram[start + b * 9];
      blk[0] = uint8_t(0xB0 | b << 2 | (b == 3 ? 3 : 0));
      for (int i = 1; i < 9; i++) blk[i] = uint8_t((i * 37 + v * 11 + b * 5) ^ 0x5A);
    }
    const uint8_t base = uint8_t(v << 4);
    dsp_write(dsp, base | 0x0, 0x50);
    dsp_write(dsp, base | 0x1, 0x30);
    dsp_write(dsp, base | 0x2, uint8_t(0x40 + v * 13));
    dsp_write(dsp, base | 0x3, uint8_t(0x08 + v));
    dsp_write(dsp, base | 0x4, uint8_t(v));
    dsp_write(dsp, base | 0x5, 0xFA);
    dsp_write(dsp, base | 0x6, 0xE8);
    dsp_write(dsp, base | 0xF, uint8_t(v == 0 ? 0x40 : 0x08));
  }
  dsp_write(dsp, 0x5D, 0x08);  // DIR $0800
  dsp_write(dsp, 0x6D, 0x80);  // ESA $8000
  dsp_write(dsp, 0x7D, 0x04);  // EDL 4
  dsp_write(dsp, 0x0D, 0x40);  // EFB
  dsp_write(dsp, 0x2C, 0x30);
  dsp_write(dsp, 0x3C, 0x30);
  dsp_write(dsp, 0x0C, 0x7F);
  dsp_write(dsp, 0x1C, 0x7F);
  dsp_write(dsp, 0x2D, 0x04);  // PMON voice 2
  dsp_write(dsp, 0x3D, 0x80);  // noise on voice 7
  dsp_write(dsp, 0x4D, 0xFF);  // echo on every voice
  dsp_write(dsp, 0x6C, 0x1C);  // play, echo writes on, noise rate
  dsp_write(dsp, 0x4C, 0xFF);  // key on all
}

// The unit with `program` at $0200 (the driver loop unless given), its
// pointers and timer 0 set up.
Apu* make_apu(const uint8_t* program = kDriverLoop, size_t size = sizeof(kDriverLoop)) {
  Apu* apu = apu_init();
  apu_reset(apu);
  apu->rom_readable = 0;
  memcpy(&apu->ram[0x0200], program, size);
  apu->ram[0x22] = 0x00;
  apu->ram[0x23] = 0x05;
  apu->spc->pc = 0x0200;
  apu->spc->sp = 0xEF;
  apu_cpuWrite(apu, 0xFA, 0x50);
  apu_cpuWrite(apu, 0xF1, 0x01);
  return apu;
}

void BM_SpcInstructions(benchmark::State& state) {
  Apu* apu = make_apu();
  for (auto _ : state) {
    for (int i = 0; i < 1000; i++) benchmark::DoNotOptimize(spc_runOpcode(apu->spc));
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  apu_free(apu);
}
BENCHMARK(BM_SpcInstructions);

void BM_DspSamples8VoicesEcho(benchmark::State& state) {
  Apu* apu = make_apu();
  setup_voices(apu);
  for (auto _ : state) {
    for (int i = 0; i < 534; i++) dsp_cycle(apu->dsp);
    dsp_advance(apu->dsp, dsp_available(apu->dsp));
  }
  state.SetItemsProcessed(state.iterations() * 534);
  apu_free(apu);
}
BENCHMARK(BM_DspSamples8VoicesEcho);

// Video frames of APU work, 17088 steps each, the way the machine pays
// them; the unit is freed at the end.
void run_frames(benchmark::State& state, Apu* apu) {
  for (auto _ : state) {
    apu_run_steps(apu, kApuStepsPerFrame);
    dsp_advance(apu->dsp, dsp_available(apu->dsp));
  }
  state.SetItemsProcessed(state.iterations() * kApuStepsPerFrame);
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  apu_free(apu);
}

// The driver loop running, timers counting and all voices playing with echo.
void BM_ApuFrame(benchmark::State& state) {
  Apu* apu = make_apu();
  setup_voices(apu);
  run_frames(state, apu);
}
BENCHMARK(BM_ApuFrame);

// A sound program that waits for the S-CPU: a poll of port 0 and nothing
// playing (FLG muted, no echo writes), the common state between songs and
// before the driver loads.
void BM_ApuFrameIdle(benchmark::State& state) {
  static const uint8_t kIdle[] = {
      0xE4, 0xF4,  // 0200 MOV A,$F4
      0x68, 0xCC,  // 0202 CMP A,#$CC
      0xD0, 0xFA,  // 0204 BNE $0200
      0x2F, 0xF8,  // 0206 BRA $0200
  };
  Apu* apu = make_apu(kIdle, sizeof(kIdle));
  dsp_write(apu->dsp, 0x6C, 0xE0);  // FLG: reset, mute, echo writes off
  run_frames(state, apu);
}
BENCHMARK(BM_ApuFrameIdle);

}  // namespace
