// The colour memory's two ports in line: CGADD ($2121) and CGDATA ($2122),
// for the PPU's own stores and the register layer's stores on a body's
// clocks, where the game's colour cycles write a palette's words a byte at
// a time every frame.
#pragma once
#include <cstdint>

#include "snes/ppu.h"
#include "snes/ppu_wlog.h"

// Whether `reg` ($2100 + reg) is one of the two.
inline bool ppu_cgram_port(uint8_t reg) { return uint8_t(reg - 0x21) < 2; }

// A data byte: the low byte latched, the high byte writes the word and
// steps the address.
inline void ppu_cgram_write(Ppu* ppu, uint8_t value) {
  if (!ppu->cgram_second) {
    ppu->cgram_low_latch = value;
    ppu->cgram_second = 1;
  } else {
    ppu->cgram[ppu->cgram_addr] = uint16_t(ppu->cgram_low_latch | (value << 8));
    ppu->cgram_addr++;
    ppu->cgram_second = 0;
  }
}
// The address: the next data byte is a low byte.
inline void ppu_cgram_address(Ppu* ppu, uint8_t value) {
  ppu->cgram_addr = value;
  ppu->cgram_second = 0;
}

// A store to one of them as ppu_write makes it where the raster recorder
// takes no writes (it keeps neither port): the address logged, the data
// byte not.
inline void ppu_cgram_port_write(Ppu* ppu, uint8_t reg, uint8_t value) {
  if (reg == 0x22) return ppu_cgram_write(ppu, value);
  ppu_wlog_put(0x2121, value);
  ppu_cgram_address(ppu, value);
}
