// Stand-in for the DSP-1 chip until its own module lands.
//
// The chip keeps its module shape (create, destroy, reset, sync, register
// window, snapshot) so that boards carrying it load, map and save; the chip
// itself does nothing: its register window and the memory behind it answer
// open bus (the caller's open-bus byte where one is passed, else 0), writes
// are dropped and its snapshot part is empty. snes/dsp1.cpp replaces this file.
#include <cstdlib>

#include "snes/cart.h"

struct Dsp1 {
  uint8_t unused;
};

Dsp1* dsp1_create() { return static_cast<Dsp1*>(calloc(1, sizeof(Dsp1))); }
void dsp1_destroy(Dsp1* dsp1) { free(dsp1); }
int dsp1_load_firmware(Dsp1*, const char*) { return 0; }
void dsp1_reset(Dsp1*) {}
void dsp1_sync(Dsp1*, uint64_t) {}
uint8_t dsp1_read(Dsp1*, int) { return 0; }
void dsp1_write(Dsp1*, int, uint8_t) {}
void dsp1_saveload(Dsp1*, StateStream*) {}
