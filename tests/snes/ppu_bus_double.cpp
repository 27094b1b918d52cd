/*
 * Provides the bus and S-DD1 functions that the DMA and PPU units link against, all working on the
 * one BusDouble that g_bus_double points to. A-bus accesses go to its flat memory, while B-bus
 * writes are logged and, below $40, passed on to the real PPU. The bus functions use the pointer
 * unchecked, so they may be called only while a BusDouble exists.
 */
#include <algorithm>
#include "tests/snes/ppu_bus_double.h"

#include "snes/dma.h"
#include "snes/ppu.h"

Snes* g_snes = nullptr;
BusDouble* g_bus_double = nullptr;

// Keep one instance alive at a time: a second takes over the globals, and destroying either one
// clears them.
BusDouble::BusDouble() : abus(1u << 24, 0) {
  snes.ppu = ppu_init();
  snes.dma = dma_init(&snes);
  snes.cart = &cart;
  cart.snes = &snes;
  cart.kind = kCartLoRom;
  ppu_reset(snes.ppu);
  dma_reset(snes.dma);
  g_snes = &snes;
  ppu_set_machine(&g_snes);
  g_ppu = snes.ppu;
  g_bus_double = this;
  g_ppu_wlog_src = 0;
  ppu_rasterReset();
}

BusDouble::~BusDouble() {
  ppu_free(snes.ppu);
  dma_free(snes.dma);
  g_snes = nullptr;
  g_ppu = nullptr;
  g_bus_double = nullptr;
}

void BusDouble::put(uint32_t addr, std::initializer_list<uint8_t> bytes) {
  // The address counts across banks, $7EFFFF to $7F0000, and wraps from $FFFFFF to 0.
  for (uint8_t b : bytes) abus[addr++ & 0xFFFFFF] = b;
}

uint8_t snes_read(Snes* snes, uint32_t addr) { return g_bus_double->abus[addr & 0xFFFFFF]; }

void snes_write(Snes* snes, uint32_t addr, uint8_t value) { g_bus_double->abus[addr & 0xFFFFFF] = value; }

uint8_t snes_readBBus(Snes* snes, uint8_t reg) {
  if (reg < 0x40) return ppu_read(snes->ppu, reg);
  // Successive reads give base, base + 1 and so on, modulo 256, whichever register is read, so a
  // test can tell their order.
  return uint8_t(g_bus_double->bbus_read_base + g_bus_double->bbus_reads++);
}

void snes_writeBBus(Snes* snes, uint8_t reg, uint8_t value) {
  // Logged before the PPU sees the write, with the source mark as the caller set it.
  g_bus_double->bbus_writes.push_back({reg, value, g_ppu_wlog_src});
  if (reg < 0x40) ppu_write(snes->ppu, reg, value);
}

uint32_t snes_read_run(Snes*, uint8_t bank, uint16_t address, uint32_t max, uint8_t* out) {
  uint32_t end;
  if ((bank & 0xFE) == 0x7E) {
    end = 0x10000;
  } else if (!(bank & 0x40) && address < 0x2000) {
    end = 0x2000;
  } else {
    return 0;
  }
  // Stops the run at the end of the RAM range: from $00:1FC0 a request for 0x60 bytes gives 0x40.
  const uint32_t n = std::min(max, end - address);
  for (uint32_t i = 0; i < n; i++) out[i] = g_bus_double->abus[uint32_t(bank) << 16 | (address + i)];
  return n;
}

// Covers the same ranges as snes_read_run and has to stay in step with it. The pointer leads into
// abus itself, and *n is left untouched when null is returned.
const uint8_t* snes_read_span(const Snes*, uint8_t bank, uint16_t address, uint32_t max, uint32_t* n) {
  uint32_t end;
  if ((bank & 0xFE) == 0x7E) {
    end = 0x10000;
  } else if (!(bank & 0x40) && address < 0x2000) {
    end = 0x2000;
  } else {
    return nullptr;
  }
  *n = std::min(max, end - address);
  return g_bus_double->abus.data() + (uint32_t(bank) << 16 | address);
}

void snes_writeBBus_vram(Snes* snes, const uint8_t* values, uint32_t n, uint8_t high_units, uint8_t unit) {
  // Bit (unit + i) & 3 of high_units picks $19 over $18: with 0x0A and unit 0 the bytes go to $18,
  // $19, $18, $19.
  for (uint32_t i = 0; i < n; i++) snes_writeBBus(snes, uint8_t(0x18 | ((high_units >> ((unit + i) & 3)) & 1)), values[i]);
}

void snes_writeBBus_block(Snes* snes, uint8_t reg, const uint8_t* values, uint32_t n) {
  for (uint32_t i = 0; i < n; i++) snes_writeBBus(snes, reg, values[i]);
}

// ---- fake S-DD1
struct Sdd1 {};

void sdd1_dma_init(Sdd1*, int channel, uint32_t source, uint16_t) {
  g_bus_double->sdd1_inits.push_back(uint32_t(channel) << 24 | source);
}
bool sdd1_dma_active(Sdd1*, int channel) { return (g_bus_double->sdd1_mask >> channel) & 1; }
// One counter serves all channels and wraps from 0xFF to 0.
uint8_t sdd1_dma_get_byte(Sdd1*, int) { return g_bus_double->sdd1_next++; }
uint8_t sdd1_read(Sdd1*, uint16_t address) { return uint8_t(address); }
