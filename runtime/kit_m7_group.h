// The register layer's link for a multiply's whole group on a body's
// clocks (kit_m7_multiply.h): two mode-7 byte stores, a third one right
// after them and the two product reads right after that, in one call.
// Apart from cpu_state.h, so that only the sources that make or link the
// group see it.
#pragma once
#include <cstdint>

#include "runtime/cpu_state.h"

// `regs` the stores' registers and values and the reads' registers (the
// offsets' low bytes), a byte each from the low end: the first store's
// register and the second's, their values, the first read's register and
// the second's, the third store's register and its value; `rests` the
// second store's rest of the block's charge, the third's, the first
// read's and the second's (16 bits each, from the low end); `block_start`
// the first store's start; `bank_gap` the bank (low byte) and the master
// clocks a work-RAM read between the second store and the third took
// (bits 8-15; the third's clock the second's end plus them). Where the two stores take the pair's way in
// line (KitUnitClockStores::m7_pair), it makes them so and then the third
// and the reads as KitUnitClockReads::m7_store_product makes them: its
// clock, with bit 17 set, and bit 16 and the two bytes read where the
// reads were made too. Where the pair does not take that way it makes
// nothing and answers 0.
using KitM7GroupRead = KitClockRead (*)(CpuState* rec, uint64_t clock, uint64_t block_start, uint32_t bank_gap,
                                        uint64_t regs, uint64_t rests);

// Set by the machine wiring (snes_link_kit_machine) where the register
// layer's stores and reads are its own; the kit takes it only while the
// pair's and the store and product call's links are set too.
extern KitM7GroupRead g_kit_m7_group;
