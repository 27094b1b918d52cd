// Guest instructions per second of the bare interpreter over a flat bus, on a
// mixed stream: 8- and 16-bit loads and stores in most addressing modes,
// arithmetic, shifts and read-modify-write, stack traffic, calls, branches
// and width switches, in a loop like a game's inner routine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/interp816.h"
#include "tests/support/asm816.h"

namespace {

struct FlatBus {
  std::vector<uint8_t> mem = std::vector<uint8_t>(1u << 24);
  static uint8_t read(void* u, uint32_t a) { return static_cast<FlatBus*>(u)->mem[a]; }
  static void write(void* u, uint32_t a, uint8_t v) { static_cast<FlatBus*>(u)->mem[a] = v; }
};

const char* const kMixed = R"(
        rep #$30
        .a16
        .i16
        lda #$2000
        sta $20
        stz $22
        ldy #$0010
loop:   lda $7e1000,x      ; long,X
        clc
        adc $20            ; direct page
        sta $7e3000,x
        lda ($20),y        ; (dp),Y
        eor #$5a5a
        and $1234,x        ; abs,X
        ora [$20],y        ; [dp],Y
        jsr sub
        sep #$20
        .a8
        lda #$12
        pha
        pla
        asl a
        rol $30
        inc $31
        sta $0400,y
        rep #$20
        .a16
        dec $32
        cmp #$1234
        beq skip
        sec
        sbc #$0001
skip:   inx
        inx
        cpx #$0100
        bne loop
        ldx #$0000
        bra loop
sub:    lda $40
        tay
        lda $42,x
        phx
        plx
        rts
)";

void BM_InterpreterMixed(benchmark::State& state) {
  FlatBus bus;
  Asm816Program p = asm816_assemble(kMixed, 0x808000);
  if (!p.ok()) {
    state.SkipWithError(p.error.c_str());
    return;
  }
  p.write([&](uint32_t a, uint8_t v) { bus.mem[a] = v; });
  Interp816State* cpu = interp816_init(&bus, FlatBus::read, FlatBus::write);
  cpu->pb = 0x80;
  cpu->pc = 0x8000;
  cpu->sp = 0x1FFF;
  cpu->db = 0x7E;
  cpu->mf = cpu->xf = 1;
  constexpr int kBatch = 10000;
  uint64_t insns = 0, cycles = 0;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; i++) cycles += unsigned(interp816_runOpcode(cpu));
    insns += kBatch;
  }
  benchmark::DoNotOptimize(cycles);
  state.counters["insns/s"] = benchmark::Counter(double(insns), benchmark::Counter::kIsRate);
  state.counters["cycles/insn"] = double(cycles) / double(insns);
  interp816_free(cpu);
}
BENCHMARK(BM_InterpreterMixed);

}  // namespace
