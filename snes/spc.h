// The SPC700: the sound unit's processor, one whole instruction at a time.
//
// The core executes an instruction in one call and answers how many clocks
// it took; the APU step (snes/apu.h) then lets that many steps pass before it
// asks for the next one. Every byte the instruction touches, opcode and
// operand fetches included, goes through the APU's bus in the order the
// instruction needs it, so I/O registers see each access (stores read their
// destination once before writing it, as the hardware does).
//
// Where the results are this core's own: DIV with a quotient above 255 keeps
// the low eight bits of the true quotient, and DIV by zero answers A = $FF
// and Y = the old A; SLEEP and STOP halt the processor until reset, each
// later step costing one clock; the I and B flags are kept but do nothing,
// since the APU has no interrupt source.
#pragma once
#include <cstdint>

#include "base/state_stream.h"

struct Apu;

struct Spc {
  Apu* apu;  // the bus every access goes through
  uint8_t a;
  uint8_t x;
  uint8_t y;
  uint8_t sp;  // stack at $0100 + sp
  uint16_t pc;
  // PSW, one flag per byte, each 0 or 1.
  uint8_t c, z, v, n, i, h, p, b;
  uint8_t stopped;  // after SLEEP or STOP until reset
  uint8_t cycles;   // clocks of the instruction being executed
};

// Passes of spinning loops the batch took at once since the process started
// (statistic).
extern uint64_t g_spc_spin_passes;

// Base clocks per opcode (snes/data/spc700_cycles.csv); a taken conditional
// branch adds 2.
extern const uint8_t cyclesPerOpcode[256];

Spc* spc_init(Apu* apu);
void spc_free(Spc* spc);
// Registers and flags 0, pc from the vector at $FFFE/$FFFF.
void spc_reset(Spc* spc);
// Executes one instruction and returns its clocks (1 while stopped).
uint8_t spc_runOpcode(Spc* spc);
// A batch of instructions (spc_runBatch) and where it stands.
struct SpcBatch {
  uint32_t quiet;       // clocks from the stretch's start to its next event
  uint64_t limit;       // clocks left before the batch must stop
  uint8_t timers_on;    // the APU timers running at the stretch's start
  uint32_t last_start;  // out: the clock at which the last instruction started
  uint64_t paid;        // out: clocks paid to the APU inside the batch
};
// Instructions back to back, each starting when the one before has taken
// its clocks, in stretches: the first instruction of a stretch always runs,
// a later one only if it starts no later than clock `quiet` and before
// clock `limit`. A stretch that ends past `quiet` but short of `limit` is
// paid to the APU at once (`apu_pay_stretch`: its samples, timer counts and
// clocks), and the next stretch starts there with the quiet point and the
// running timers the APU answers. The batch stops at `limit`, or after an
// instruction that switches on an APU timer not in `timers_on`. Returns the
// clocks of the last stretch, unpaid (its clocks are all relative to the
// last payment).
uint32_t spc_runBatch(Spc* spc, SpcBatch* batch);
// The same instruction set against a plain 64 KB memory: no I/O registers,
// no boot ROM. For instruction-level conformance checks.
uint8_t spc_runOpcodeFlat(Spc* spc, uint8_t* memory);

// Memory-to-memory ADC / SBC: reads `src`, then `dst`, writes the result to
// `dst` with the usual flag rules.
void spc_adcm(Spc* spc, uint16_t dst, uint16_t src);
void spc_sbcm(Spc* spc, uint16_t dst, uint16_t src);

// PSW as pushed: bit 0 C, 1 Z, 2 I, 3 H, 4 B, 5 P, 6 V, 7 N.
uint8_t spc_get_psw(const Spc* spc);
void spc_set_psw(Spc* spc, uint8_t psw);

// 15 bytes: a, x, y, sp, pc, c, z, v, n, i, h, p, b, stopped.
void spc_saveload(Spc* spc, StateStream* stream);
