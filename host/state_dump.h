// The machine state dump of the input script's `dump` command: a named set
// of files describing the emulated machine at one moment (picture, work
// RAM, video memories, registers, logs and a summary), written into a
// directory ("" for the working directory).
#pragma once
#include <cstdint>

// pixels: the host pixel buffer (pitch in bytes), 256 columns taken from
// first_column on, `height` rows. 0 when every raw data file was written
// completely, nonzero otherwise.
int snes_state_dump(const char* directory, const char* name, const uint32_t* pixels, int pitch, int first_column,
                    int height, uint32_t frame);
