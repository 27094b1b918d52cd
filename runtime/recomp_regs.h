// The register layer and ROM access of native code.
//
// Native routines and the bus (recomp_hw.h) reach the SNES I/O space
// ($2000-$5FFF of the banks whose bit 6 is clear) through four functions,
// ReadRegOpenBus, WriteReg, ReadRegWord and WriteRegWord, and ROM data
// through host pointers from RomPtr. The layer decides per address which
// part of the machine answers: the PPU, the APU ports (through the runtime's
// port scheduler, common_rtl.h), the WRAM data port, the machine's CPU
// registers, DMA, MSU-1, or a coprocessor window of the cartridge. Before a
// register that depends on the beam it brings the machine up to the guest
// clock (CpuState's master clock); every write does so first.
//
// Register functions take the 16-bit offset; the bank is implied. Without a
// machine every read answers the open-bus byte and every write is dropped.
//
// RomPtr never fails: an address without ROM behind it is reported once per
// run ("off rails", `g_fail`) and answered with the start of ROM, or with a
// page of zeros when no ROM is loaded, so native code never dereferences
// null.
#pragma once
#include <cstdint>

#include "runtime/kit_word_row.h"
#include "runtime/recomp_hw.h"

// The cartridge's ROM image (published by the machine set-up); null while
// none is loaded.
extern const uint8_t* g_rom;
// Set at the first off-rails ROM pointer request; never cleared.
extern uint8_t g_fail;

// ReadRegOpenBus with CpuState's open-bus byte as the fallback.
uint8_t ReadReg(uint16_t address);

// The host pointer of pointer24 + index (24-bit sum): work RAM for banks
// $7E/$7F and for offsets below $2000 (the low-RAM mirror), else ROM as
// RomPtr answers it.
const uint8_t* IndirPtr_Slow(uint32_t pointer24, uint16_t index);
void MemCpy(void* dst, const void* src, uint32_t length);
// The kit's stores by unit (KitRegisterUnits, cpu_state.h) for the plain
// functions a program links as WriteReg and WriteRegWord: this layer's own
// stores where both are its own, else `write` and `write_word` in every
// field, so that a program wrapping the register layer at link time sees
// every store through its wrap.
KitRegisterUnits register_units_for(void (*write)(uint16_t, uint8_t), void (*write_word)(uint16_t, uint16_t));
// The same for the kit's stores on a body's clocks (KitUnitClockStores,
// recomp_hw.h): this layer's own, each with its unit's store in line, where
// both are its own; else none (the kit's own, which call the stores by
// unit).
KitUnitClockStores unit_clock_stores_for(void (*write)(uint16_t, uint8_t), void (*write_word)(uint16_t, uint16_t));
// The same for the row of VRAM data words (KitUnitClockStoreWords,
// kit_word_row.h): this layer's own where both are its own, else none.
KitUnitClockStoreWords vram_word_row_for(void (*write)(uint16_t, uint8_t), void (*write_word)(uint16_t, uint16_t));
// The same for the kit's reads on a body's clocks (KitUnitClockReads,
// recomp_hw.h) where `read` is this layer's own ReadRegOpenBus; else none
// (the kit's own, which call the read handed over).
KitUnitClockReads unit_clock_reads_for(uint8_t (*read)(uint16_t, uint8_t));
// Prints "Unreachable!", sets work-RAM byte $1FFFF to 1, returns 0.
int Unreachable();
