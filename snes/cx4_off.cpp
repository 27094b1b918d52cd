// Stand-in for the Cx4 chip until its own module lands.
//
// The chip keeps its module shape (create, destroy, reset, sync, register
// window, snapshot) so that boards carrying it load, map and save; the chip
// itself does nothing: its register window and the memory behind it answer
// open bus (the caller's open-bus byte where one is passed, else 0), writes
// are dropped and its snapshot part is empty. snes/cx4.cpp replaces this file.
#include <cstdlib>

#include "snes/cart.h"

struct Cx4 {
  uint8_t unused;
};

Cx4* cx4_create(uint8_t*, uint32_t, uint8_t*, uint32_t) { return static_cast<Cx4*>(calloc(1, sizeof(Cx4))); }
void cx4_destroy(Cx4* cx4) { free(cx4); }
int cx4_reset(Cx4* cx4) { return cx4 ? 1 : 0; }
int cx4_load_firmware(Cx4*, const char*) { return 0; }
void cx4_sync(Cx4*, uint64_t) {}
uint8_t cx4_read(Cx4*, uint16_t) { return 0; }
void cx4_write(Cx4*, uint16_t, uint8_t) {}
bool cx4_owns_bus(Cx4*) { return false; }
uint8_t cx4_read_vector_override(Cx4*, uint16_t) { return 0; }
void cx4_saveload(Cx4*, StateStream*) {}
void cx4_saveload_clock(Cx4*, StateStream*) {}
