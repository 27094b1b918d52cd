// Whether anyone besides the PPU hears its VRAM data stores - the VRAM
// write log's hook or a mod watching VRAM (the text translation) - known
// in line, for the PPU's own stores and the register layer's short ways
// (runtime/recomp_regs.cpp), which store a word straight into VRAM only
// where no one does. The widescreen shadow's feed is each store's own test.
#pragma once
#include <cstdint>

#include "base/mod_hooks.h"
#include "snes/ppu_taps.h"

// What the PPU last asked the mod hooks (ppu.cpp): their VRAM member then,
// and whether a mod watches VRAM behind it.
struct PpuModsVram {
  void (*seen)(uint16_t) = nullptr;
  bool watch = false;
};
extern PpuModsVram g_ppu_mods_vram;

// Asks the mod hooks whether a mod watches VRAM and notes their member
// with the answer (ppu.cpp).
bool ppu_mods_vram_ask();
// Whether a mod watches VRAM data stores: asked again only when the mod
// hooks' VRAM member has changed since.
inline bool ppu_mods_watch_vram() {
  if (__builtin_expect(g_mod_hooks.on_vram_write != g_ppu_mods_vram.seen, 0)) return ppu_mods_vram_ask();
  return g_ppu_mods_vram.watch;
}
// Known without asking the mod hooks that no mod watches VRAM (false too
// where their member changed since they were last asked).
inline bool ppu_mods_known_not_watching_vram() {
  return g_mod_hooks.on_vram_write == g_ppu_mods_vram.seen && !g_ppu_mods_vram.watch;
}
// A VRAM data store no one but the PPU hears (the shadow's feed aside).
inline bool ppu_vram_stores_unheard() { return !g_ppu_taps.vram_write_log_hook && !ppu_mods_watch_vram(); }
