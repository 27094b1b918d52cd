// The machine's own 65816 register record.
//
// The machine carries a small register record of its own, created and reset
// with it and saved at the head of every snapshot. It is not the register
// file that recompiled code and the interpreter run on (that is CpuState,
// `g_cpu`); this one only holds what the machine set-up gives it, and its
// data bank is what the runtime's indirect-pointer helper reads.
//
// The record is exactly the 24 bytes of its snapshot layout (little-endian,
// flags one byte each, 0 or 1), so saving and loading copy it whole.
#pragma once
#include <cstdint>

struct StateStream;

struct Cpu {
  uint16_t a;   // accumulator
  uint16_t x;   // index X
  uint16_t y;   // index Y
  uint16_t sp;  // stack pointer
  uint16_t pc;  // program counter
  uint16_t dp;  // direct page
  uint8_t pb;   // program bank
  uint8_t db;   // data bank
  uint8_t c;    // carry
  uint8_t z;    // zero
  uint8_t v;    // overflow
  uint8_t n;    // negative
  uint8_t i;    // interrupt disable
  uint8_t d;    // decimal
  uint8_t xf;   // index width: 1 = 8-bit
  uint8_t mf;   // accumulator width: 1 = 8-bit
  uint8_t e;    // emulation mode
  uint8_t reserved;
};
static_assert(sizeof(Cpu) == 24, "the record is its snapshot layout");

// The machine's record (published by the runtime's machine set-up).
extern Cpu* g_snes_cpu;

// A zero-filled record, or null when it cannot be allocated.
Cpu* cpu_init();
void cpu_free(Cpu* cpu);
// Power-on values: registers 0, S = $0100, I = 1, x = m = 1, e = 1.
void cpu_reset(Cpu* cpu);
// Moves the 24 bytes through the stream; flags are normalised to 0/1 on load.
void cpu_saveload(Cpu* cpu, StateStream* ss);
// P packed from the flag bytes (bit 0 C ... bit 7 N).
uint8_t cpu_getFlags(const Cpu* cpu);
// Unpacks P; emulation mode forces x = m = 1, S high byte $01 and clears the
// high bytes of X and Y; an 8-bit index width clears them in native mode.
void cpu_setFlags(Cpu* cpu, uint8_t p);
