// The mod runtime's answers to the emulation's calls (mods/mod_runtime.h):
// the per-frame tick, the APU port write filter and the save-RAM size, taken
// from what the activated plugins registered (mods/mod_plugins.h). They reach
// the machine and the runtime through the hook table (base/mod_hooks.h),
// which holds the no-mod answers until activation installs these.
#include "base/mod_hooks.h"
#include "mods/mod_audio.h"
#include "mods/mod_plugins.h"
#include "mods/mod_runtime.h"

void snes_mod_runtime_frame_tick_c() { Velkor::frame_tick(); }

// A filter only claims or passes a write; the value goes on unchanged.
bool snes_mod_runtime_filter_apu_write_c(uint32_t address, uint8_t* value) {
  return value && Velkor::filter_apu_write(uint16_t(address), *value);
}

uint32_t snes_mod_runtime_synthetic_sram_size_c() { return Velkor::synthetic_sram_size(); }

namespace Velkor {

void install_runtime_hooks() {
  ModHooks hooks;
  hooks.frame_tick = snes_mod_runtime_frame_tick_c;
  hooks.filter_apu_write = snes_mod_runtime_filter_apu_write_c;
  hooks.synthetic_sram_size = snes_mod_runtime_synthetic_sram_size_c;
  hooks.audio_mix = snes_mod_audio_mix;
  hooks.audio_stop_all = snes_mod_audio_stop_all;
  hooks.on_vram_write = g_mod_hooks.on_vram_write;  // text translation installs its own when a table loads
  mod_hooks_install(hooks);
}

}  // namespace Velkor
