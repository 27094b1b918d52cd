/* The mod runtime's flat interface: what the host, the launcher and other
 * native code call.
 *
 * Everything revolves around one process-wide mod runtime. The host starts
 * it once (snes_mod_runtime_initialize_c: the installed packages and the
 * user's selection in state.toml), commits the selection before the machine
 * starts (snes_mod_runtime_commit_c: validated, saved, the MSU-1 pack and
 * the content variants handed on) and activates the committed plugins once
 * the machine exists. The launcher reaches the runtime through its provider
 * table (mods/recomp_launcher_mods.h).
 *
 * Mods may register per-frame callbacks, filters on CPU writes to the APU
 * ports, and a save-RAM size. The machine and the runtime never call these
 * by name: activation puts them into the hook table (base/mod_hooks.h); with
 * no mod loaded the table behaves as if nothing were registered.
 *
 * Texts cross as NUL-terminated byte strings; a text result is copied into a
 * buffer the caller owns (pointer and capacity in bytes), cut to capacity - 1
 * bytes and terminated. No lock: main thread only.
 *
 * Compiles as C and as C++. */
#ifndef CYCLOVANE_MODS_MOD_RUNTIME_H
#define CYCLOVANE_MODS_MOD_RUNTIME_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

struct RecompLauncherCModProvider;

/* ---------------------------------------------------------------- run-time hooks */
/* Runs every registered per-frame callback, in registration order. */
void snes_mod_runtime_frame_tick_c(void);
/* Offers a CPU write to an APU port to the registered filters; true when one
 * consumed it. */
bool snes_mod_runtime_filter_apu_write_c(uint32_t address, uint8_t* value);
/* The save-RAM size a mod asked for (1024..131072, a power of two), or 0. */
uint32_t snes_mod_runtime_synthetic_sram_size_c(void);

/* ---------------------------------------------------------------- start-up and commit */
/* Scans the installed packages under `mods_dir` (null: "mods"), reads
 * state.toml and validates the selection for `game_id`, targeting the ROM
 * whose SHA-256 is `rom_sha256_hex` (64 lower-case hex digits; empty: the
 * ROM the first commit is given). 1 on success, 0 with the message in
 * snes_mod_runtime_last_error_c. */
int snes_mod_runtime_initialize_c(const char* mods_dir, const char* game_id, const char* rom_sha256_hex);
/* Validates the selection against the ROM (null: no ROM test), saves it and
 * hands on the MSU-1 pack and content variants. 1 committed; 0 rejected. */
int snes_mod_runtime_commit_c(const char* rom_path);
/* Runs the committed plugins once the machine has started. */
void snes_mod_runtime_activate_plugins_c(void);
/* The last message; never null, empty after a success. Valid until the next
 * mod runtime call. */
const char* snes_mod_runtime_last_error_c(void);
/* The launcher's provider table once the runtime started, else null. */
const struct RecompLauncherCModProvider* snes_mod_runtime_launcher_provider_c(void);

/* ---------------------------------------------------------------- queries */
int snes_mod_runtime_feature_enabled_c(const char* package_id, const char* feature_id);
/* The stored option value, else its default; 1 also when cut. */
int snes_mod_runtime_feature_option_value_c(const char* package_id, const char* feature_id, const char* option_id,
                                            char* buffer, uint32_t capacity);
/* The resource's file or folder; 0 (empty buffer) when none or it does not
 * fit whole. */
int snes_mod_runtime_resource_path_c(const char* package_id, const char* feature_id, const char* resource_id,
                                     char* buffer, uint32_t capacity);
/* -1 package not installed, 0 that version not installed, 1 installed; the
 * buffer (optional) gets the name of the first version in byte order. */
int snes_mod_runtime_have_package_c(const char* package_id, const char* version, char* buffer, uint32_t capacity);
/* The folder of that version (or of the selected one); 0 unless it fits. */
int snes_mod_runtime_package_root_c(const char* package_id, const char* version, char* buffer, uint32_t capacity);
/* The cosmetic allow list (entries separated by ';'); a change is printed. */
void snes_mod_runtime_set_cosmetic_allow_c(const char* text);
/* Full length of the stored list; the buffer (optional) gets it cut. */
uint32_t snes_mod_runtime_get_cosmetic_allow_c(char* buffer, uint32_t capacity);
/* A temporary selection: 1 started or already active, 0 before start-up. */
int snes_mod_runtime_begin_temporary_c(void);
void snes_mod_runtime_end_temporary_c(void);

#ifdef __cplusplus
}  /* extern "C" */

namespace Velkor {
struct Runtime;
/* The table whatever the runtime's state. */
const RecompLauncherCModProvider* mod_runtime_launcher_provider();
}  // namespace Velkor
#endif

#endif
