// A stand-in machine for the PPU and DMA tests: a flat 16 MB A bus, a B bus
// that reaches the real PPU below $40 and a recorder above it, and a fake
// S-DD1 decompressor. Installs itself as `g_snes`.
#pragma once
#include <cstdint>
#include <vector>

#include "snes/cart.h"
#include "snes/snes.h"

struct Ppu;
struct Dma;

struct BusWrite {
  uint8_t reg;
  uint8_t value;
  uint8_t source;  // g_ppu_wlog_src at the time
};

struct BusDouble {
  Snes snes{};
  Cart cart{};
  std::vector<uint8_t> abus;           // 16 MB, every bank plain memory
  std::vector<BusWrite> bbus_writes;   // every B-bus write, PPU ones included
  uint8_t bbus_read_base = 0;          // non-PPU B-bus reads answer base + count
  uint32_t bbus_reads = 0;

  // Fake S-DD1: channels set in `sdd1_mask` decompress, each byte being
  // sdd1_next++; init calls are logged.
  uint8_t sdd1_mask = 0;
  uint8_t sdd1_next = 0xA0;
  std::vector<uint32_t> sdd1_inits;    // channel << 24 | source

  BusDouble();   // creates a PPU and a DMA unit and installs g_snes/g_ppu
  ~BusDouble();
  Ppu* ppu() const { return snes.ppu; }
  Dma* dma() const { return snes.dma; }
  void put(uint32_t addr, std::initializer_list<uint8_t> bytes);
  uint8_t at(uint32_t addr) const { return abus[addr & 0xFFFFFF]; }
};

extern BusDouble* g_bus_double;
// The frame counter and the HDMAEN copy the PPU reads are the PPU library's
// own (snes/snes.h).
