// MDMAEN's start for a caller that keeps its own clock of the CPU: the one
// channel the machine moves at once (general_dma_one_clocks in snes.cpp) charged
// in one piece on that clock - across the quiet rest of the beam's line in
// line where no HDMA runs, else through the charge hook - and then run;
// any other start takes snes_writeReg's way.
#pragma once
#include <cstdint>

struct Snes;

// `clock`: the CPU's master clock the charge hook `hook` moves, at the
// transfer's start.
void snes_general_dma_start_on_clock(Snes* snes, uint8_t mask, void (*hook)(Snes*, uint64_t), uint64_t* clock);

// A run of the one channel's starts into the VRAM data ports from low to
// high byte, by a caller like the one above (a tile list, which sets only
// each transfer's source and count between them): true where the start
// by `mask` with the charge hook `hook` takes snes_general_dma_start_on_clock's
// way and the channel's and the PPU's form its block way, for every start
// of the run; then each start by snes_general_dma_run_start, which makes
// what snes_general_dma_start_on_clock makes without those tests: false
// where its charge went through the hook (the beam walked; the run's form
// is then to be looked at again).
bool snes_general_dma_run_takes(Snes* snes, uint8_t mask, void (*hook)(Snes*, uint64_t));
bool snes_general_dma_run_start(Snes* snes, uint8_t mask, void (*hook)(Snes*, uint64_t), uint64_t* clock);
// The channel's part (dma.cpp): dma_run_channel's tests of the form, and
// its transfer once they have passed.
struct Dma;
bool dma_vram_run_form(const Dma* dma, int c);
void dma_run_channel_in_run(Dma* dma, int c);
