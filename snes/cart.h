// The cartridge: ROM, save RAM and the board's coprocessor.
//
// A cartridge is one board kind plus its memory: the ROM image (mirrored up
// to a power of two), the battery-backed save RAM and, on boards that carry
// one, a coprocessor instance. Every CPU access to cartridge space lands in
// `cart_read`/`cart_write`, which map it by the board kind to ROM, save RAM
// or a coprocessor's register window; boards with a coprocessor first bring
// it up to the master clock they follow. `cart_getRomPtr` gives recompiled
// code a direct pointer into ROM where the board has plain ROM.
//
// Unmapped reads answer 0 and unmapped writes are dropped; ROM is never
// written.
//
// Address rules:
//   LoROM address   (bank & $7F) << 15 | (offset & $7FFF)
//   HiROM address   (bank & $3F) << 16 | offset
//   LoROM save RAM  banks $70-$7D and $F0-$FF below $8000,
//                   index ((bank & $0F) << 15 | offset) & (size - 1)
//   HiROM save RAM  banks $00-$3F / $80-$BF at $6000-$7FFF,
//                   index ((bank & $3F) << 13 | offset & $1FFF) & (size - 1)
// ROM addresses are reduced modulo the ROM size.
#pragma once
#include <cstddef>
#include <cstdint>

struct Snes;
struct StateStream;
struct SuperFx;
struct Cx4;
struct Dsp1;
struct Sa1;
struct Sdd1;

enum CartKind : uint8_t {
  kCartNone = 0,      // no cartridge: reads 0, writes dropped
  kCartLoRom = 1,     // "lorom"
  kCartHiRom = 2,     // "hirom"
  kCartSuperFx = 3,   // "superfx"
  kCartCx4 = 4,       // "cx4" (LoROM board)
  kCartDsp1 = 5,      // "dsp1" (LoROM board)
  kCartDsp1HiRom = 6, // "dsp1_hirom"
  kCartSa1 = 7,       // "sa1"
  kCartSdd1 = 8,      // "sdd1" (LoROM board)
};

// What the CPU's reads of an SA-1 board's plain ROM take in line: the SA-1's
// page table (2 KiB pages; a page of kind kSa1CpuRomPage is plain ROM, as
// sa1_cpu_reads_rom answers, its bytes from `base[page]`) and its bus latch.
constexpr int kSa1CpuRomPageShift = 11;
constexpr uint8_t kSa1CpuRomPage = 1;
struct Sa1CpuRomView {
  const uint8_t* kind;
  const uint8_t* const* base;
  uint8_t* latch;
  const uint64_t* behind;  // nonzero while the SA-1 runs behind its syncs: the latch through sa1_cpu_set_latch
};

struct Cart {
  Snes* snes;
  uint8_t kind;
  uint8_t* rom;             // owned
  uint32_t rom_size;        // a power of two when loaded by the ROM loader
  uint32_t rom_image_size;  // the image before mirroring, without a copier header
  uint8_t* sram;            // owned, zero-filled at load; null when the size is 0
  uint32_t sram_size;
  const uint64_t* master_clock_source;  // the clock the coprocessors follow
  uint32_t cpu_bus_addr;    // bank << 16 | offset of the main CPU's current access
  SuperFx* superfx;
  Cx4* cx4;
  Dsp1* dsp1;
  Sa1* sa1;
  Sdd1* sdd1;
  // The master clock the SA-1 was last brought to, while `sa1_level` is
  // set: a sync to the same clock has nothing to run (the SA-1 stands at
  // or past it), and the CPU's address it would hand over is replaced by
  // the next sync's before any SA-1 cycle uses it. Cleared by a load, and
  // by the SA-1 itself whenever its clock is replaced (reset, snapshot).
  uint64_t sa1_level_clock;
  uint8_t sa1_level;
  // The SA-1's IRQ line to the CPU as `sa1_cpu_irq_pending` answers it,
  // kept by the SA-1 at every change, for a caller that polls it often.
  uint8_t sa1_irq_line;
  const Sa1CpuRomView* sa1_rom_view;  // the SA-1's (cart_load), else null
};

// The board's name ("lorom", "hirom", "superfx", "cx4", "dsp1", "dsp1_hirom",
// "sa1", "sdd1"), or "unknown".
const char* cart_kind_name(int kind);

// Counts changes of any cartridge's mapping: cart_init, cart_load and
// cart_free bump it, and so must code that edits a cartridge's ROM, size,
// board or save RAM by hand (cart_mapping_changed). Tables learnt from a
// mapping (the bridge's bus pages) compare it once per access instead of
// the fields themselves.
struct CartsShared {
  uint32_t mapping_generation = 0;
};
// What every cartridge of the process shares (one record; defined in
// cart.cpp).
extern CartsShared g_carts;
inline void cart_mapping_changed() { g_carts.mapping_generation++; }

// An empty cartridge (kind 0) following the machine's master clock; null
// when it cannot be allocated.
Cart* cart_init(Snes* snes);
// Replaces ROM, save RAM and coprocessor: copies `image`, allocates a zeroed
// save RAM of `sram_size` bytes (none for 0) and creates the board's
// coprocessor. False, with the cartridge left empty (kind 0), when memory
// cannot be had.
bool cart_load(Cart* cart, int kind, const uint8_t* image, uint32_t image_size, uint32_t sram_size);
void cart_free(Cart* cart);
void cart_reset(Cart* cart);

uint8_t cart_read(Cart* cart, uint8_t bank, uint16_t offset);
void cart_write(Cart* cart, uint8_t bank, uint16_t offset, uint8_t value);
// Direct pointer into ROM where the board shows plain ROM, else null.
const uint8_t* cart_getRomPtr(Cart* cart, uint8_t bank, uint16_t offset);

// Brings every chip of the board up to the master clock; a board without
// one costs a test.
void cart_sync_chips(Cart* cart, uint64_t master_clock);
void sa1_follow_cpu(Sa1* sa1, uint32_t cpu_bus_address, uint64_t target);
// cart_sync_chips on an SA-1 board whose chip is not yet at the clock.
inline void cart_sync_sa1(Cart* cart, uint64_t master_clock) {
  sa1_follow_cpu(cart->sa1, cart->cpu_bus_addr, master_clock);
  cart->sa1_level_clock = master_clock;
  cart->sa1_level = 1;
}
inline void cart_sync_coprocessors(Cart* cart, uint64_t master_clock) {
  if (!cart) return;
  if (cart->kind == kCartSa1) {
    // The board's only chip; already brought to this clock it has nothing to run.
    if (cart->sa1 && !(cart->sa1_level && cart->sa1_level_clock == master_clock)) cart_sync_sa1(cart, master_clock);
    return;
  }
  if (!(cart->superfx || cart->cx4 || cart->dsp1 || cart->sdd1 || cart->sa1)) return;
  cart_sync_chips(cart, master_clock);
}
void cart_set_master_clock_source(Cart* cart, const uint64_t* clock);
void cart_note_cpu_bus(Cart* cart, uint8_t bank, uint16_t offset);
// The CPU's memory refresh pause from master clock `from` to `to`: the chips
// are brought to `from`, then through the pause (an SA-1 has I-RAM to
// itself there). Nothing on a board without an SA-1.
void cart_cpu_refresh(Cart* cart, uint64_t from, uint64_t to);
// The main CPU's general DMA holds the bus (1) or lets it go (0): a
// coprocessor that shares a memory with the CPU (the SA-1's I-RAM) sees the
// DMA's slower cycles while it catches up.
void cart_cpu_dma(Cart* cart, int dma);
void cart_saveload(Cart* cart, StateStream* ss);

// ---------------------------------------------------------------- coprocessors
// Entry points of the coprocessor chips that the cartridge, the machine bus
// and the DMA unit call. Each chip is a module around one heap record:
// create answers a zeroed record (null when allocation fails), every entry
// point accepts a null record and then does nothing (results 0). The chips
// point at the cartridge's ROM and save RAM without owning them.

SuperFx* superfx_create(uint8_t* rom, uint32_t rom_size, uint8_t* ram, uint32_t ram_size);
void superfx_destroy(SuperFx* sfx);
void superfx_reset(SuperFx* sfx);
void superfx_sync(SuperFx* sfx, uint64_t master_clock);
uint8_t superfx_cpu_read_io(SuperFx* sfx, uint16_t address);
void superfx_cpu_write_io(SuperFx* sfx, uint16_t address, uint8_t value);
uint8_t superfx_cpu_read_rom(SuperFx* sfx, uint32_t offset);
uint8_t superfx_cpu_read_ram(SuperFx* sfx, uint32_t offset, uint8_t open_bus);
// Copies up to `max` bytes the CPU reads upwards from RAM offset `offset`
// (as superfx_cpu_read_ram would one by one), stopping at the end of the
// RAM; 0 while the GSU owns the RAM (the caller reads byte by byte then).
uint32_t superfx_cpu_read_ram_run(SuperFx* sfx, uint32_t offset, uint32_t max, uint8_t* out);
void superfx_cpu_write_ram(SuperFx* sfx, uint32_t offset, uint8_t value);
void superfx_saveload(SuperFx* sfx, StateStream* ss);
// The GSU's IRQ line as the S-CPU sees it: raised at STOP (unless CFGR bit 7
// masks the interrupt), lowered by a read of $3031.
int superfx_cpu_irq_pending(const SuperFx* sfx);

Cx4* cx4_create(uint8_t* rom, uint32_t rom_size, uint8_t* sram, uint32_t sram_size);
void cx4_destroy(Cx4* cx4);
int cx4_reset(Cx4* cx4);
int cx4_load_firmware(Cx4* cx4, const char* path);
void cx4_sync(Cx4* cx4, uint64_t master_clock);
uint8_t cx4_read(Cx4* cx4, uint16_t address);
void cx4_write(Cx4* cx4, uint16_t address, uint8_t value);
bool cx4_owns_bus(Cx4* cx4);
uint8_t cx4_read_vector_override(Cx4* cx4, uint16_t address);
int cx4_irq_pending(Cx4* cx4);  // the IRQ line the chip raises when it halts
void cx4_saveload(Cx4* cx4, StateStream* ss);
void cx4_saveload_clock(Cx4* cx4, StateStream* ss);

Dsp1* dsp1_create();
void dsp1_destroy(Dsp1* dsp1);
int dsp1_load_firmware(Dsp1* dsp1, const char* path);
void dsp1_reset(Dsp1* dsp1);
void dsp1_sync(Dsp1* dsp1, uint64_t master_clock);
uint8_t dsp1_read(Dsp1* dsp1, int selector);  // selector bit 0: 1 status, 0 data
void dsp1_write(Dsp1* dsp1, int selector, uint8_t value);
void dsp1_saveload(Dsp1* dsp1, StateStream* ss);

Sa1* sa1_create(uint8_t* rom, uint32_t rom_size, uint8_t* bwram, uint32_t bwram_size);
void sa1_destroy(Sa1* sa1);
void sa1_reset(Sa1* sa1);
void sa1_set_cpu_bus_address(Sa1* sa1, uint32_t address);
// Nonzero while the CPU pauses for its memory refresh (its bus address
// stays as it was, but it makes no access).
void sa1_set_cpu_refresh(Sa1* sa1, int refreshing);
// The main CPU's general DMA holds its bus (1) or has let it go (0).
void sa1_set_cpu_dma(Sa1* sa1, int dma);
void sa1_sync(Sa1* sa1, uint64_t target);
// sa1_set_cpu_bus_address, then sa1_sync.
void sa1_follow_cpu(Sa1* sa1, uint32_t cpu_bus_address, uint64_t target);
// A byte the SA-1 clears whenever its clock or state is replaced (reset,
// snapshot load), for a caller that skips syncs to the clock it last
// synced to; null: none.
void sa1_set_level_note(Sa1* sa1, uint8_t* note);
// A byte the SA-1 keeps equal to `sa1_cpu_irq_pending` (set at once); null:
// none.
void sa1_set_irq_note(Sa1* sa1, uint8_t* note);
uint8_t sa1_cpu_read(Sa1* sa1, uint8_t bank, uint16_t offset, uint8_t open_bus);
void sa1_cpu_write(Sa1* sa1, uint8_t bank, uint16_t offset, uint8_t value);
uint8_t* sa1_cpu_memory_ptr(Sa1* sa1, uint8_t bank, uint16_t offset);
// Whether the CPU's read of bank:offset is a plain ROM byte (no vector
// override, no register or RAM): sa1_cpu_read answers it from the ROM.
bool sa1_cpu_reads_rom(const Sa1* sa1, uint8_t bank, uint16_t offset);
// sa1_cpu_read where sa1_cpu_reads_rom holds.
uint8_t sa1_cpu_read_rom(Sa1* sa1, uint8_t bank, uint16_t offset, uint8_t open_bus);
// The record's view for the CPU's ROM reads (it stays put for the record's
// life); null for a null record.
const Sa1CpuRomView* sa1_cpu_rom_view(Sa1* sa1);
// The ROM byte the CPU's read of address24 answers where sa1_cpu_reads_rom
// holds, else null; the caller leaves the open bus in *view->latch as
// sa1_cpu_read_rom does.
inline const uint8_t* sa1_cpu_rom_byte(const Sa1CpuRomView* view, uint32_t address24) {
  const uint32_t page = (address24 & 0xFFFFFF) >> kSa1CpuRomPageShift;
  if (view->kind[page] != kSa1CpuRomPage) return nullptr;
  return view->base[page] + (address24 & ((1u << kSa1CpuRomPageShift) - 1));
}
// The CPU's read leaves `open_bus` in the SA-1's latch (where the ROM view
// is read while the SA-1 runs behind its syncs).
void sa1_cpu_set_latch(Sa1* sa1, uint8_t open_bus);
int sa1_cpu_irq_pending(Sa1* sa1);
// Whether the SA-1 may raise the CPU's IRQ line (one of its sources
// enabled, which only the CPU's stores change).
bool sa1_cpu_irq_enabled(const Sa1* sa1);
void sa1_saveload(Sa1* sa1, StateStream* ss);

Sdd1* sdd1_create(uint8_t* rom, uint32_t rom_size);
void sdd1_destroy(Sdd1* sdd1);
void sdd1_reset(Sdd1* sdd1);
void sdd1_sync(Sdd1* sdd1);
uint8_t sdd1_read(Sdd1* sdd1, uint16_t address);
void sdd1_write(Sdd1* sdd1, uint16_t address, uint8_t value);
void sdd1_dma_channel_write(Sdd1* sdd1, uint16_t address, uint8_t value);
void sdd1_dma_init(Sdd1* sdd1, int channel, uint32_t source, uint16_t size);
bool sdd1_dma_active(Sdd1* sdd1, int channel);
uint8_t sdd1_dma_get_byte(Sdd1* sdd1, int channel);
bool sdd1_cpu_read(Sdd1* sdd1, uint32_t address, uint8_t* out);
uint8_t sdd1_mmc_read(Sdd1* sdd1, uint32_t address);
int32_t sdd1_mmc_offset(Sdd1* sdd1, uint32_t address);              // -1: not mapped
int32_t sdd1_lorom_window_offset(Sdd1* sdd1, uint8_t bank, uint16_t offset);  // -1: not mapped
void sdd1_saveload(Sdd1* sdd1, StateStream* ss);
