// The mode-7 matrix and centre registers ($211B-$2120, each the byte written
// over the one before it in the shared latch) and the signed product
// ($2134-$2136) in line, for the PPU's own stores and reads and the register
// layer's stores and reads on a body's clocks, where the game's multiplies
// write two factors and read the product back a few hundred times a frame.
#pragma once
#include <cstdint>

#include "snes/ppu.h"
#include "snes/ppu_taps.h"
#include "snes/ppu_wlog.h"

// Whether `reg` ($2100 + reg) is one of the six.
inline bool ppu_m7_reg(uint8_t reg) { return uint8_t(reg - 0x1B) < 6; }

// The register's 16 bits a store makes (the byte over the latch), the byte
// taken into the latch.
inline uint16_t ppu_m7_take(Ppu* ppu, uint8_t value) {
  const uint16_t word = uint16_t(ppu->m7_latch | value << 8);
  ppu->m7_latch = value;
  return word;
}
// A store's effect on the registers.
inline void ppu_m7_apply(Ppu* ppu, uint8_t reg, uint8_t value) {
  const uint16_t word = ppu_m7_take(ppu, value);
  if (reg < 0x1F) ppu->m7_matrix[reg - 0x1B] = int16_t(word);
  else if (reg == 0x1F) ppu->m7x = uint16_t(word & 0x1FFF);
  else ppu->m7y = uint16_t(word & 0x1FFF);
}

// A store to one of them as ppu_write makes it: while the raster recorder
// takes writes ppu_write's own way, else logged and in effect.
inline void ppu_m7_write(Ppu* ppu, uint8_t reg, uint8_t value) {
  if (__builtin_expect(g_ppu_taps.raster_recording, 0)) return ppu_write(ppu, reg, value);
  ppu_wlog_put(uint16_t(0x2100 | reg), value);
  ppu_m7_apply(ppu, reg, value);
}

// Byte `reg` - $34 of the product M7A x (M7B's high byte), signed, 24 bits.
inline uint8_t ppu_m7_product_byte(const Ppu* ppu, uint8_t reg) {
  const int32_t product = int32_t(ppu->m7_matrix[0]) * int32_t(int8_t(uint16_t(ppu->m7_matrix[1]) >> 8));
  return uint8_t(uint32_t(product) >> (8 * (reg - 0x34)));
}
