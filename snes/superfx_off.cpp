// Stand-in for the Super FX chip until its own module lands.
//
// The chip keeps its module shape (create, destroy, reset, sync, register
// window, snapshot) so that boards carrying it load, map and save; the chip
// itself does nothing: its register window and the memory behind it answer
// open bus (the caller's open-bus byte where one is passed, else 0), writes
// are dropped and its snapshot part is empty. snes/superfx.cpp replaces this file.
#include <cstdlib>

#include "snes/cart.h"

struct SuperFx {
  uint8_t unused;
};

SuperFx* superfx_create(uint8_t*, uint32_t, uint8_t*, uint32_t) {
  return static_cast<SuperFx*>(calloc(1, sizeof(SuperFx)));
}
void superfx_destroy(SuperFx* sfx) { free(sfx); }
void superfx_reset(SuperFx*) {}
void superfx_sync(SuperFx*, uint64_t) {}
uint8_t superfx_cpu_read_io(SuperFx*, uint16_t) { return 0; }
void superfx_cpu_write_io(SuperFx*, uint16_t, uint8_t) {}
uint8_t superfx_cpu_read_rom(SuperFx*, uint32_t) { return 0; }
uint8_t superfx_cpu_read_ram(SuperFx* sfx, uint32_t, uint8_t open_bus) { return sfx ? open_bus : 0; }
void superfx_cpu_write_ram(SuperFx*, uint32_t, uint8_t) {}
void superfx_saveload(SuperFx*, StateStream*) {}
