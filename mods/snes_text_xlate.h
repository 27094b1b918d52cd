/* Text translation: the game's text replaced in place while it runs.
 *
 * Everything revolves around one translation table (mods/text_xlate_table.h):
 * byte strings of the cartridge ROM image, of work RAM and of VRAM, each
 * with the game's own bytes and its replacement per language (bytes given
 * directly, or text turned into bytes through the table's glyphs). Once per
 * frame the pass writes the replacement of the language in force (through
 * its fallbacks) wherever the memory still holds a form the patch knows:
 * its source or one of its translations. So switching languages, and back
 * to the game's own text ("off"), works at any time, and unrelated bytes
 * are never touched. The ROM pass runs after a language change, the VRAM
 * pass after a VRAM write (the PPU calls the hook through base/mod_hooks.h)
 * or a language change, the work-RAM pass every frame.
 *
 * Emulation thread only; no lock. Compiles as C and as C++. */
#ifndef CYCLOVANE_MODS_SNES_TEXT_XLATE_H
#define CYCLOVANE_MODS_SNES_TEXT_XLATE_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Loads the table at `path` for `language` (null or empty: "off") into a
 * fresh state; false with the message in snes_text_xlate_last_error_c. */
bool snes_text_xlate_init_c(const char* path, const char* language);
/* Back to no table (bytes already written stay). */
void snes_text_xlate_shutdown_c(void);
/* The language for the next passes (null or empty: "off"). */
void snes_text_xlate_set_language_c(const char* language);
/* The language in force ("off" without an active table), cut to fit. */
void snes_text_xlate_identity_c(char* buffer, int capacity);
/* The PPU stored a VRAM data byte: the VRAM pass runs at the next frame. */
void snes_text_xlate_on_vram_write_c(uint16_t word_address);
/* The frame pass; nothing without an active table. */
void snes_text_xlate_on_frame_c(void);
/* Never null; "" when there is no message. */
const char* snes_text_xlate_last_error_c(void);
/* "stats" (or null): one JSON line of counters; full length returned. */
int snes_text_xlate_debug_json_c(const char* command, char* buffer, int size);

#ifdef __cplusplus
}
#endif

#endif
