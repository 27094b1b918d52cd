// The Cx4's record (snes/cx4.cpp); nothing outside the chip and its tests
// includes it.
#pragma once
#include <cstdint>

#include "snes/cx4.h"

struct Cx4 {
  uint16_t cache[2][256];
  uint32_t data_rom[1024];
  uint8_t data_ram[3072];

  // Registers.
  uint16_t pb;  // 15 bits
  uint8_t pc;
  uint8_t n, z, c, v, i;
  uint32_t a;   // 24 bits
  uint16_t p;   // 15 bits
  uint64_t mul; // 48 bits
  uint32_t mdr, rom, ram, mar, dpr;
  uint32_t r[16];

  // Control.
  uint8_t lock, halt, irq_mask, rom_mode;
  uint8_t vectors[32];
  uint8_t rom_wait, ram_wait;
  uint8_t suspend_enable, suspend_duration;
  uint8_t cache_fill_req, cache_page;
  uint8_t cache_lock[2];
  uint32_t cache_addr[2];
  uint32_t cache_base;
  uint16_t start_pb;
  uint8_t start_pc;
  uint8_t dma_req;
  uint32_t dma_src, dma_dst;
  uint16_t dma_len;
  uint8_t bus_active, bus_reading, bus_writing, bus_remaining;
  uint32_t bus_address;

  uint32_t stack[8];  // newest first

  uint8_t* cart_rom;
  uint32_t cart_rom_size;
  uint8_t* sram;
  uint32_t sram_size;

  uint8_t sram_layout;
  uint8_t irq_line;
  uint32_t data_rom_ready;

  uint64_t last_clock;
  int64_t pending;
  uint32_t remainder;
  uint32_t running;
  uint8_t anchor_pending;  // a loaded section holds no clock: the next sync anchors

  Cx4RunRingEntry ring[4096];
  uint32_t ring_count;

  uint64_t instructions;
  uint64_t rdrom_hits;
  uint8_t rdrom_seen[128];  // 1024 bits
  uint32_t rdrom_block[4];
  uint32_t rdrom_low, rdrom_high;
  uint8_t rdrom_warned;
};

// A cache page address that matches no program address: the page is empty.
constexpr uint32_t kCx4CacheEmpty = 0xFFFFFFFF;
