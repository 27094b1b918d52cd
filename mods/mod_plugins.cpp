/*
 * Keeps the process-wide registry of named plugins and run-time callbacks, and starts each
 * activation from it. Registration calls fill the registry. Activation empties the frame
 * callbacks, filters and save-RAM request, then runs the reset callbacks and the committed
 * plugins, which can register theirs anew for frame_tick and filter_apu_write to walk. Plugin
 * entries and reset callbacks survive activation, so they need registering only once.
 */
#include "mods/mod_plugins.h"

#include <algorithm>
#include <vector>

namespace Velkor {
namespace {

struct Registry {
  std::map<std::string, RegisteredPlugin> plugins;
  std::vector<SnesModFrameCallback> frame_callbacks;
  std::vector<SnesModApuWriteFilter> apu_write_callbacks;
  std::vector<SnesModResetCallback> reset_callbacks;
  uint32_t synthetic_sram_size = 0;
};

// Built at the first call, so code that registers from a static initialiser in another file finds
// it ready.
Registry& registry() {
  static Registry r;
  return r;
}

template <typename Fn>
int add_unique(std::vector<Fn>& list, Fn fn) {
  if (!fn) return 0;
  if (std::find(list.begin(), list.end(), fn) == list.end()) list.push_back(fn);
  return 1;
}

bool register_plugin(const char* id, PluginEntry activation) {
  if (!id || !activation || !valid_id(id)) return false;
  auto [it, inserted] = registry().plugins.try_emplace(id);
  // Registering the same id and entry again succeeds; a different entry is refused and the first
  // one stays.
  if (!inserted && it->second.activation != activation) return false;
  it->second.activation = activation;
  return true;
}

}  // namespace

const std::map<std::string, RegisteredPlugin>& registered_plugins() { return registry().plugins; }

// Indexed walks: a callback may register further entries while it runs.
void frame_tick() {
  // The size is read again at each step, so a callback added during the tick runs in that same
  // tick.
  const std::vector<SnesModFrameCallback>& list = registry().frame_callbacks;
  for (size_t i = 0; i < list.size(); i++)
    if (list[i]) list[i]();
}

bool filter_apu_write(uint16_t address, uint8_t value) {
  const std::vector<SnesModApuWriteFilter>& list = registry().apu_write_callbacks;
  // The first filter to claim the write ends the walk; later filters do not see it.
  for (size_t i = 0; i < list.size(); i++)
    if (list[i] && list[i](address, value) != 0) return true;
  return false;
}

uint32_t synthetic_sram_size() { return registry().synthetic_sram_size; }

void mod_runtime_activate_plugins() {
  Runtime& rt = state();
  if (!rt.initialized) return;
  install_runtime_hooks();
  Registry& r = registry();
  r.frame_callbacks.clear();
  r.apu_write_callbacks.clear();
  r.synthetic_sram_size = 0;
  // Callbacks may register further entries while they run: walk copies.
  std::vector<SnesModResetCallback> resets = r.reset_callbacks;
  // A reset callback added during this walk waits for the next activation.
  for (SnesModResetCallback cb : resets)
    if (cb) cb();
  std::vector<ResolvedPlugin> plugins = rt.committed.plugins;
  for (const ResolvedPlugin& p : plugins)
    if (p.activation) p.activation();
}

void reset_plugin_registry_for_tests() { registry() = Registry{}; }

}  // namespace Velkor

using Velkor::registry;

int snes_mod_register_activation_plugin(const char* plugin_id, Velkor::PluginEntry activation) {
  return Velkor::register_plugin(plugin_id, activation) ? 1 : 0;
}

int snes_mod_register_presentation_plugin(const char* plugin_id, Velkor::PluginEntry activation) {
  if (!Velkor::register_plugin(plugin_id, activation)) return 0;
  // The mark stays even if the id is later registered again as an activation plugin.
  registry().plugins[plugin_id].presentation = true;
  return 1;
}

int snes_mod_register_frame_callback(SnesModFrameCallback callback) {
  return Velkor::add_unique(registry().frame_callbacks, callback);
}

int snes_mod_register_reset_callback(SnesModResetCallback callback) {
  return Velkor::add_unique(registry().reset_callbacks, callback);
}

int snes_mod_register_apu_write_callback(SnesModApuWriteFilter filter) {
  return Velkor::add_unique(registry().apu_write_callbacks, filter);
}

int snes_mod_request_synthetic_sram_c(uint32_t size) {
  // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 3000 & 2999 is
  // not, so 3000 is refused.
  if (size < 1024 || size > 131072 || (size & (size - 1)) != 0) return 0;
  uint32_t& current = registry().synthetic_sram_size;
  if (current != 0 && current != size) return 0;
  current = size;
  return 1;
}
