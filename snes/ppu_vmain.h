// VMAIN ($2115) in line, for the PPU's own store and the register layer's
// byte store on a body's clocks (the HUD's redraw sets it on every call).
#pragma once
#include <cstdint>

#include "snes/ppu.h"

// A store's effect on the registers: the step after the low or the high
// byte (bit 7), the address remapping (bits 2-3) and the step's size (bits
// 0-1: 1, 32, 128, 128 words).
inline void ppu_vmain_apply(Ppu* ppu, uint8_t value) {
  ppu->vram_inc_on_high = value >> 7;
  ppu->vram_remap = (value >> 2) & 3;
  const uint8_t step = value & 3;
  ppu->vram_inc = step == 0 ? 1 : step == 1 ? 32 : 128;
}
