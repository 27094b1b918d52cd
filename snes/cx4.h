// The Cx4 (HG51B S169): a 24-bit processor on the cartridge that runs a
// program out of ROM through a two-page instruction cache.
//
// Everything revolves around catch-up against the master clock: the
// cartridge syncs the chip (`cx4_sync`) before every CPU access to the
// cartridge; the chip converts the elapsed master clocks to its own 20 MHz
// cycles (with a carried remainder) and spends them: on a lock, a suspend, a
// cache fill, a DMA, idling while halted, or executing instructions. Memory
// costs are modelled only as wait counts, and a bus access started by an
// instruction completes as cycles pass.
//
// The CPU sees 3 KB of data RAM and a register window at $6000-$7FFF
// (`cx4_read`, `cx4_write`): it sets a program bank and PC to start the
// processor, which runs until it halts and then raises the IRQ line unless
// masked. While the chip owns the bus (a cache fill, a DMA or a bus access),
// the CPU's vectors at $FFC0-$FFFF read the chip's registers and vectors.
// The 1024-entry data ROM of mathematical constants is computed at load;
// a data ROM file, when present, only cross-checks it.
//
// The cartridge calls the entry points declared in snes/cart.h; this header
// adds the rest of the chip's module.
#pragma once
#include <cstdint>

struct Cx4;

// A pointer into the data RAM for a CPU address whose low 16 bits lie in
// $6000-$6BFF or $7000-$7BFF; null elsewhere.
uint8_t* cx4_ram_ptr(Cx4* cx4, uint32_t address24);
// Computes the data ROM only.
void cx4_synthesize_data_rom(Cx4* cx4);
bool cx4_firmware_loaded(Cx4* cx4);
bool cx4_locked(Cx4* cx4);
void cx4_irq_acknowledge(Cx4* cx4);

// One entry per start of the processor.
struct Cx4RunRingEntry {
  uint32_t sequence;
  uint16_t pb;
  uint8_t pc;
  uint32_t cache_base;
};
uint32_t cx4_run_ring_count(Cx4* cx4);
// The newest min(count, 4096, max) entries, oldest first.
uint32_t cx4_run_ring_copy(Cx4* cx4, Cx4RunRingEntry* out, uint32_t max);

uint64_t cx4_instructions_executed(Cx4* cx4);
uint64_t cx4_rdrom_hits(Cx4* cx4);
uint32_t cx4_rdrom_block_hits(Cx4* cx4, int block);  // block 0..3
uint32_t cx4_rdrom_distinct(Cx4* cx4);
// Lowest and highest entry read; 0 and 0 before any read.
void cx4_rdrom_index_range(Cx4* cx4, uint32_t* lowest, uint32_t* highest);
