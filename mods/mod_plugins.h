// Trusted plugins and the run-time hooks they install.
//
// Manifests describe data; code a mod needs must already be in the
// executable. The executable registers such code as named plugins before the
// mod runtime starts; a feature names the plugins it relies on, validation
// resolves the names, and activation (after the machine exists) calls the
// resolved entry points. A plugin then hooks itself into the running game:
// per-frame callbacks, filters on CPU writes to the APU ports ($2140-$217F)
// and a save-RAM size for ROMs that declare none. Reset callbacks run at every
// activation.
//
// Frame callbacks, APU filters and the save-RAM request belong to one
// activation: each activation discards them first. Plugins and reset
// callbacks stay for the run. No list holds one entry point twice. All of it
// runs on the emulation (main) thread, without a lock.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "mods/mod_runtime_model.h"

using SnesModFrameCallback = void (*)();
using SnesModResetCallback = void (*)();
// Returns non-zero to claim the write (it then never reaches the APU).
using SnesModApuWriteFilter = int (*)(uint16_t address, uint8_t value);

// 1 registered, 0 refused (null id or entry, an id that breaks the mod id
// rule, or an id already registered with another entry point).
int snes_mod_register_activation_plugin(const char* plugin_id, Velkor::PluginEntry activation);
// The same, and the plugin is marked presentation-only.
int snes_mod_register_presentation_plugin(const char* plugin_id, Velkor::PluginEntry activation);
// 1 listed (also when already listed), 0 for null.
int snes_mod_register_frame_callback(SnesModFrameCallback callback);
int snes_mod_register_reset_callback(SnesModResetCallback callback);
int snes_mod_register_apu_write_callback(SnesModApuWriteFilter filter);
// A save-RAM size for ROMs without one: a power of two in 1024..131072; the
// first accepted size holds until the next activation. 1 accepted, 0 refused.
int snes_mod_request_synthetic_sram_c(uint32_t size);

namespace Velkor {

struct RegisteredPlugin {
  PluginEntry activation = nullptr;
  bool presentation = false;
};

// The executable's plugins, by id.
const std::map<std::string, RegisteredPlugin>& registered_plugins();

// The run-time side, as the emulation calls it (mods/mod_runtime.h has the
// flat names the machine uses today).
void frame_tick();                                    // every frame callback, in order
bool filter_apu_write(uint16_t address, uint8_t value);  // true: a filter claimed it
uint32_t synthetic_sram_size();                       // 0: none requested

// Installs the mod runtime's answers into the hook table, then calls the
// reset callbacks and the resolved plugins of the committed selection, after
// emptying the frame callbacks, filters and save-RAM size. Nothing happens
// before the runtime is initialised.
void mod_runtime_activate_plugins();
// Puts the per-frame tick, the APU write filter and the save-RAM size request
// of mods/mod_runtime.h into the hook table (base/mod_hooks.h).
void install_runtime_hooks();

// Tests only: forget every plugin, callback and request.
void reset_plugin_registry_for_tests();

}  // namespace Velkor
