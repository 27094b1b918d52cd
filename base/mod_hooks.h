// The mod hooks: every call the machine and the runtime make into the mod
// runtime goes through one table.
//
// The mod runtime sits above the machine and the runtime, yet both have to
// give it a say at seven places: the per-frame tick, CPU writes to the APU
// ports, the save-RAM size of a cartridge, mixing and silencing mod voices,
// and VRAM data stores (text translation). They call the table here; the mod
// runtime fills it at start-up with `mod_hooks_install`. Until it does, the
// table holds the no-mod behaviour: no callbacks run, no write is consumed,
// no size is requested, nothing is mixed.
//
//   // in the mod runtime's start-up
//   ModHooks hooks;
//   hooks.frame_tick = snes_mod_runtime_frame_tick_c;
//   hooks.filter_apu_write = snes_mod_runtime_filter_apu_write_c;
//   mod_hooks_install(hooks);  // members left null keep the no-mod form
//
// The table is read on the emulation thread (and `audio_mix` on the audio
// thread under the audio lock); install it before the machine starts.
#pragma once
#include <cstdint>

struct ModHooks {
  // Runs every registered per-frame callback, in registration order (the
  // frame API, after a frame that is not speculative).
  void (*frame_tick)() = nullptr;
  // Offers a CPU write to an APU port ($2140-$217F) to the registered
  // filters; true when one consumed it. A filter may change *value for the
  // write that goes on (the register layer).
  bool (*filter_apu_write)(uint32_t address, uint8_t* value) = nullptr;
  // The save-RAM size a mod asked for (1024..131072, a power of two), or 0
  // (the cartridge loader).
  uint32_t (*synthetic_sram_size)() = nullptr;
  // Adds the active mod voices into interleaved signed 16-bit samples at the
  // output rate (the audio output, under the audio lock).
  void (*audio_mix)(int16_t* buffer, int frames, int rate, int channels) = nullptr;
  // Silences every mod voice (reset, snapshot load, machine set-up).
  void (*audio_stop_all)() = nullptr;
  // A VRAM data store at this word address (the PPU), for text translation.
  void (*on_vram_write)(uint16_t word_address) = nullptr;
};

// Installs the mod runtime's hooks; null members take the no-mod behaviour.
// Installing a default-constructed table restores the no-mod form.
void mod_hooks_install(const ModHooks& hooks);
// True when a mod watches VRAM data stores (bulk stores skip the call
// otherwise).
bool mod_hooks_watch_vram();

// The table in force; every member is set (the no-mod form where none was
// installed).
extern ModHooks g_mod_hooks;
