// Text translation tables: replace the game's text in VRAM with translated
// glyphs. The PPU reports every VRAM data store (through the hook table,
// base/mod_hooks.h) so active patches can be re-applied; without an active
// table that does nothing.
#pragma once
#include <cstdint>

void snes_text_xlate_on_vram_write_c(uint16_t word_address);
