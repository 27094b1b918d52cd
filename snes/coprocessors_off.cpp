// Stand-ins for the cartridge coprocessors that are not built in yet.
//
// Each chip keeps its module shape (create, destroy, reset, sync, register
// window, snapshot) so that boards carrying it load, map and save; the chip
// itself does nothing: its register window and the memory behind it answer
// open bus (the caller's open-bus byte where one is passed, else 0), writes
// are dropped and its snapshot part is empty. A chip's own module replaces
// its section of this file.
//
// Index
//   [SECTION] Super FX
//   [SECTION] Cx4
//   [SECTION] DSP-1
//   [SECTION] SA-1
//   [SECTION] S-DD1
#include <cstdlib>

#include "snes/cart.h"

//-----------------------------------------------------------------------------
// [SECTION] Super FX
//-----------------------------------------------------------------------------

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

//-----------------------------------------------------------------------------
// [SECTION] Cx4
//-----------------------------------------------------------------------------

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

//-----------------------------------------------------------------------------
// [SECTION] DSP-1
//-----------------------------------------------------------------------------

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

//-----------------------------------------------------------------------------
// [SECTION] SA-1
//-----------------------------------------------------------------------------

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

//-----------------------------------------------------------------------------
// [SECTION] S-DD1
//-----------------------------------------------------------------------------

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
