// The mod runtime's entry points.
//
// Mods may register per-frame callbacks, filters on CPU writes to the APU
// ports, and a save-RAM size. The machine and the runtime never call these
// by name: the mod runtime puts them into the hook table (base/mod_hooks.h)
// at start-up, and with no mod loaded the table behaves as if nothing were
// registered: no callbacks run, no write is consumed, no size is requested.
#pragma once
#include <cstdint>

// Runs every registered per-frame callback, in registration order.
void snes_mod_runtime_frame_tick_c();
// Offers a CPU write to an APU port to the registered filters; true when one
// consumed it. A filter may change *value for the write that goes on.
bool snes_mod_runtime_filter_apu_write_c(uint32_t address, uint8_t* value);
// The save-RAM size a mod asked for (1024..131072, a power of two), or 0.
uint32_t snes_mod_runtime_synthetic_sram_size_c();

// ---------------------------------------------------------------- the host's side
// Start-up: scans the installed packages under `mods_dir` and the selection
// file for the game `game_id`; false (with a last-error text) when the
// directory cannot be used.
bool snes_mod_runtime_initialize_c(const char* mods_dir, const char* game_id, const char* expected_sha256_hex);
// Validates and commits the selected mods against the ROM; false (with a
// last-error text) when the plan is rejected.
bool snes_mod_runtime_commit_c(const char* rom_path);
// Activates the committed plugins once the machine has started.
void snes_mod_runtime_activate_plugins_c();
const char* snes_mod_runtime_last_error_c();
