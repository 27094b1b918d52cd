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
