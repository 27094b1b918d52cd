// The machine state dump of the input script's `dump` command: a named set
// of files describing the emulated machine at one moment (picture, work
// RAM, video memories, registers, logs and a summary), written into a
// directory ("" for the working directory).
//
// Files "<dir>/<name><suffix>": .fb.bgrx and .fb.bmp (the picture, when one
// is given), .wram.bin, .vram.bin, .cgram.bin, .oam.bin (with a PPU),
// .sram.bin (with save RAM), .regs.json, .ppuw.tsv (the PPU's write log of
// the frame), .dma.tsv, .gsu.tsv (Super FX boards only), .apu.tsv and
// .info.json. The name must be a plain file name: a name with "/", "",
// "..", a control character, or none, is refused (nonzero, nothing
// written), as is a path that does not fit.
#pragma once
#include <cstdint>

// pixels: the host pixel buffer (pitch in bytes), 256 columns taken from
// first_column on, `height` rows. 0 when every raw data file was written
// completely, nonzero otherwise.
int snes_state_dump(const char* directory, const char* name, const uint32_t* pixels, int pitch, int first_column,
                    int height, uint32_t frame);
