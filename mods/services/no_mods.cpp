// The mod entry points the emulation calls, while no mod runtime is built in:
// nothing is ever registered. The mod runtime proper replaces this file.
#include "mods/mod_audio.h"
#include "mods/mod_runtime.h"
#include "mods/snes_text_xlate.h"

void snes_mod_runtime_frame_tick_c() {}
bool snes_mod_runtime_filter_apu_write_c(uint32_t, uint8_t*) { return false; }
uint32_t snes_mod_runtime_synthetic_sram_size_c() { return 0; }
void snes_mod_audio_stop_all() {}
void snes_mod_audio_mix(int16_t*, int, int, int) {}
void snes_text_xlate_on_vram_write_c(uint16_t) {}
