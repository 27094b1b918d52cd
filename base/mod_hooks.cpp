// The mod hook table and its no-mod behaviour.
#include "base/mod_hooks.h"

namespace {

// Returning nothing, or false or 0 below, lets a caller invoke any hook without first asking
// whether a mod is present.
void no_frame_tick() {}
bool no_filter_apu_write(uint32_t, uint8_t*) { return false; }
uint32_t no_synthetic_sram_size() { return 0; }
void no_audio_mix(int16_t*, int, int, int) {}
void no_audio_stop_all() {}
void no_on_vram_write(uint16_t) {}

// Positional: the order must match the member order in ModHooks. frame_tick and audio_stop_all
// share a signature, so swapping them would still compile.
constexpr ModHooks kNoMods{no_frame_tick,  no_filter_apu_write, no_synthetic_sram_size,
                           no_audio_mix,   no_audio_stop_all,   no_on_vram_write};

}  // namespace

// Constant-initialised, so calls made by static constructors see the no-mod form.
constinit ModHooks g_mod_hooks = kNoMods;

// Chooses each member separately, so no pointer in the table becomes null. Nothing carries over
// from an earlier install: a member left null now drops the hook set before.
void mod_hooks_install(const ModHooks& hooks) {
  const ModHooks& fallback = kNoMods;
  g_mod_hooks.frame_tick = hooks.frame_tick ? hooks.frame_tick : fallback.frame_tick;
  g_mod_hooks.filter_apu_write = hooks.filter_apu_write ? hooks.filter_apu_write : fallback.filter_apu_write;
  g_mod_hooks.synthetic_sram_size =
      hooks.synthetic_sram_size ? hooks.synthetic_sram_size : fallback.synthetic_sram_size;
  g_mod_hooks.audio_mix = hooks.audio_mix ? hooks.audio_mix : fallback.audio_mix;
  g_mod_hooks.audio_stop_all = hooks.audio_stop_all ? hooks.audio_stop_all : fallback.audio_stop_all;
  g_mod_hooks.on_vram_write = hooks.on_vram_write ? hooks.on_vram_write : fallback.on_vram_write;
}

// Works by comparing the pointer with the no-mod function, so no separate flag has to be kept in
// step with installs.
bool mod_hooks_watch_vram() { return g_mod_hooks.on_vram_write != kNoMods.on_vram_write; }
