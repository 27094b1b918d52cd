/*
 * Creates, resets, snapshots and frees the register record, and converts its one-byte flags to and
 * from a packed P. Packing shifts and ORs those bytes unmasked, so each must be 0 or 1.
 */
#include "snes/cpu.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "base/state_stream.h"

Cpu* g_snes_cpu = nullptr;

Cpu* cpu_init() { return static_cast<Cpu*>(calloc(1, sizeof(Cpu))); }

void cpu_free(Cpu* cpu) { free(cpu); }

void cpu_reset(Cpu* cpu) {
  if (!cpu) return;
  memset(cpu, 0, sizeof(*cpu));
  cpu->sp = 0x0100;
  cpu->i = 1;
  cpu->xf = 1;
  cpu->mf = 1;
  cpu->e = 1;
}

void cpu_saveload(Cpu* cpu, StateStream* ss) {
  if (!cpu || !ss) return;
  ss_bytes(ss, cpu, sizeof(*cpu));
  if (ss_loading(ss)) {
    // A loaded carry byte of 2 would otherwise come out of cpu_getFlags as Z.
    for (uint8_t* f : {&cpu->c, &cpu->z, &cpu->v, &cpu->n, &cpu->i, &cpu->d, &cpu->xf, &cpu->mf, &cpu->e})
      *f = *f != 0;
    cpu->reserved = 0;
  }
}

uint8_t cpu_getFlags(const Cpu* cpu) {
  if (!cpu) return 0;
  return uint8_t(cpu->c | cpu->z << 1 | cpu->i << 2 | cpu->d << 3 | cpu->xf << 4 | cpu->mf << 5 | cpu->v << 6 |
                 cpu->n << 7);
}

void cpu_setFlags(Cpu* cpu, uint8_t p) {
  if (!cpu) return;
  cpu->c = p & 1;
  cpu->z = (p >> 1) & 1;
  cpu->i = (p >> 2) & 1;
  cpu->d = (p >> 3) & 1;
  cpu->xf = (p >> 4) & 1;
  cpu->mf = (p >> 5) & 1;
  cpu->v = (p >> 6) & 1;
  cpu->n = (p >> 7) & 1;
  if (cpu->e) {
    cpu->xf = 1;
    cpu->mf = 1;
    cpu->sp = uint16_t(0x0100 | (cpu->sp & 0xFF));
  }
  // Runs after the emulation block, so an index width forced there also clears the high bytes.
  if (cpu->xf) {
    cpu->x &= 0xFF;
    cpu->y &= 0xFF;
  }
}
