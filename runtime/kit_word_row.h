// The register layer's row of VRAM data words on a body's clocks, handed
// to the kit apart from KitUnitClockStores (cpu_state.h) so that only the
// few files that make or take it see it: the word row loop of the
// generated bodies (kit_tile_row.h), the register layer that makes it and
// the machine links that hand it over.
#pragma once
#include <cstdint>

struct CpuState;

// `n` VRAM data words ($2118, what KitUnitClockStores::ppu_word makes of
// each), word j at `clock` and `block_start` plus j * `per` master clocks:
// the first ones made, as far as every store takes the data word's in-line
// way, the beam crossing from the first's start to the last's in the quiet
// rest of one line. Returns the clock after the last word made (the
// caller counts them from it); 0 where it made none, with nothing
// changed.
using KitUnitClockStoreWords = uint64_t (*)(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank,
                                            const uint16_t* words, uint32_t n, uint32_t per);

// The row handed over, or null (none of the kit's own): set by
// kit_link_vram_word_row, dropped where the kit's stores on a body's
// clocks are put back (kit_link_unit_clock_stores(nullptr)).
KitUnitClockStoreWords kit_vram_word_row();
void kit_link_vram_word_row(KitUnitClockStoreWords row);
