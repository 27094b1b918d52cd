// A row of VMADD and VRAM data word pairs on a body's clocks, the register
// layer's (a tile row's loop, kit_tile_row.h): handed to the kit with its
// unit stores and dropped with them; the kit has none of its own.
#pragma once
#include <cstdint>

#include "runtime/cpu_state.h"

// `n` pairs of VMADD and a VRAM data word (what KitUnitClockStores::
// vmadd_vram_word makes of each), pair j at `clock` and `block_start`
// plus j * `per` master clocks, its address and data word in `words[j]`
// (low and high half), `gap` as the pair is handed it: made only where
// every pair takes the pair's in-line way, the beam crossing from the
// first's start to the last's data word in the quiet rest of one line.
// Returns the clock after the last; 0 where it made none, with nothing
// changed.
using KitUnitClockStoreRow = uint64_t (*)(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                          const uint32_t* words, uint32_t n, uint32_t per, uint32_t gap);

// The row handed over, or null.
KitUnitClockStoreRow kit_vmadd_vram_row();
// Hands the row over (null: none). kit_link_unit_clock_stores drops it, so
// the register layer hands it after its unit stores.
void kit_link_vmadd_vram_row(KitUnitClockStoreRow row);
