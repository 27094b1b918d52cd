// Stand-in for the SA-1 chip until its own module lands.
//
// The chip keeps its module shape (create, destroy, reset, sync, register
// window, snapshot) so that boards carrying it load, map and save; the chip
// itself does nothing: its register window and the memory behind it answer
// open bus (the caller's open-bus byte where one is passed, else 0), writes
// are dropped and its snapshot part is empty. snes/sa1.cpp replaces this file.
#include <cstdlib>

#include "snes/cart.h"

struct Sa1 {
  uint8_t unused;
};

Sa1* sa1_create(uint8_t*, uint32_t, uint8_t*, uint32_t) { return static_cast<Sa1*>(calloc(1, sizeof(Sa1))); }
void sa1_destroy(Sa1* sa1) { free(sa1); }
void sa1_reset(Sa1*) {}
void sa1_set_cpu_bus_address(Sa1*, uint32_t) {}
void sa1_sync(Sa1*, uint64_t) {}
uint8_t sa1_cpu_read(Sa1* sa1, uint8_t, uint16_t, uint8_t open_bus) { return sa1 ? open_bus : 0; }
void sa1_cpu_write(Sa1*, uint8_t, uint16_t, uint8_t) {}
uint8_t* sa1_cpu_memory_ptr(Sa1*, uint8_t, uint16_t) { return nullptr; }
int sa1_cpu_irq_pending(Sa1*) { return 0; }
void sa1_saveload(Sa1*, StateStream*) {}
