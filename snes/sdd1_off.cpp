// Stand-in for the S-DD1 chip until its own module lands.
//
// The chip keeps its module shape (create, destroy, reset, sync, register
// window, snapshot) so that boards carrying it load, map and save; the chip
// itself does nothing: its register window and the memory behind it answer
// open bus (the caller's open-bus byte where one is passed, else 0), writes
// are dropped and its snapshot part is empty. snes/sdd1.cpp replaces this file.
#include <cstdlib>

#include "snes/cart.h"

struct Sdd1 {
  uint8_t unused;
};

Sdd1* sdd1_create(uint8_t*, uint32_t) { return static_cast<Sdd1*>(calloc(1, sizeof(Sdd1))); }
void sdd1_destroy(Sdd1* sdd1) { free(sdd1); }
void sdd1_reset(Sdd1*) {}
void sdd1_sync(Sdd1*) {}
uint8_t sdd1_read(Sdd1*, uint16_t) { return 0; }
void sdd1_write(Sdd1*, uint16_t, uint8_t) {}
void sdd1_dma_channel_write(Sdd1*, uint16_t, uint8_t) {}
void sdd1_dma_init(Sdd1*, int, uint32_t, uint16_t) {}
bool sdd1_dma_active(Sdd1*, int) { return false; }
uint8_t sdd1_dma_get_byte(Sdd1*, int) { return 0; }
bool sdd1_cpu_read(Sdd1*, uint32_t, uint8_t*) { return false; }
uint8_t sdd1_mmc_read(Sdd1*, uint32_t) { return 0; }
int32_t sdd1_mmc_offset(Sdd1*, uint32_t) { return -1; }
int32_t sdd1_lorom_window_offset(Sdd1*, uint8_t, uint16_t) { return -1; }
void sdd1_saveload(Sdd1*, StateStream*) {}
