// Content variants on the host's side: checking, activating and remembering
// the variants of the registry (base/snes_variant_registry.h).
//
// A variant runs a program module on a ROM image with a save root of its
// own. Built-in variants run on the launched ROM. A declared variant must
// pass its check first: its feature enabled in the mod runtime, its module
// part of this build, its source ROM (a resource of the feature, or the
// launched ROM) read and matching its digest, its patch applied, and the
// resulting image belonging to the module. The check's verdict stays in the
// entry (`ready`, `status`) for the selector to show.
//
// Activation (`snes_variant_prepare`) selects the module, hands the generic
// frame driver the boot policy, registers the module's `GameInfo` and moves
// the runtime's save root to "<base>/variants/<namespace>/p<profile>" (a
// built-in variant's first profile keeps the base itself). The base is the
// runtime's save root at the first activation. The last selection is kept in
// "<base>/variants/last-selection.txt" ("<id>\n<profile>\n").
//
// A save namespace is one plain directory name: never empty, "." or "..",
// and without "/", "\" or control characters; a variant with another one
// fails its check and its activation. Main thread only, before the first
// emulated frame.
//
//   snes_variant_refresh(rom, rom_size);           // every entry checked
//   const uint8_t* image; size_t size; bool owned; char why[160];
//   if (snes_variant_prepare("alt", 2, rom, rom_size, &image, &size, &owned, why, sizeof why)) {
//     ... load `image` ...; if (owned) free((void*)image);
//   }
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/snes_variant_registry.h"

struct GameInfo;

// Binds (or rebinds) a GameInfo to a module id; ignored for an empty id and
// for a new id once 16 bindings exist.
void snes_variant_bind_game_info(const char* module_id, const GameInfo* info);
// The GameInfo bound to the variant's module id, else the generic frame
// driver's GameInfo for the variant.
const GameInfo* snes_variant_game_info_for(const ContentVariant* variant);

// Re-checks every entry: a built-in one becomes ready with its program
// module looked up, a declared one runs `check_declared`.
void snes_variant_refresh(const uint8_t* launched_rom, size_t size);
// Decides whether a declared variant can run (its `ready` and `status` say
// the verdict) and builds its image. On success the image (malloc'ed, the
// caller frees it) goes to `out_image` when that is given, else it is freed.
bool check_declared(ContentVariant* variant, const uint8_t* launched_rom, size_t size, uint8_t** out_image,
                    size_t* out_size);

// True for one plain directory name.
bool snes_variant_save_namespace_valid(const char* name);
// The save root of a variant and profile below `base` (null or empty:
// "saves"): the base itself for no variant or a built-in variant with a
// profile below 2, else "<base>/variants/<namespace>/p<1..3>". False, with
// an empty `out`, when the namespace is not a plain directory name or the
// path does not fit.
bool snes_variant_save_root(const ContentVariant* variant, int profile, const char* base, char* out, size_t size);

// Reads the last selection: the id (first line, at most 127 characters)
// into `out_id` and the profile (second line; 1 unless it reads 1, 2 or 3).
// True only when the id names a registered variant.
bool snes_variant_load_last_selection(const char* base, char* out_id, size_t size, int* out_profile);
// Writes it, creating "<base>/variants"; true when the file was written.
bool snes_variant_store_last_selection(const char* base, const ContentVariant* variant, int profile);

// Activates a variant. The image to run goes to `out_image`: the launched
// ROM itself for a built-in variant (`out_owned` false), a new image for a
// declared one (`out_owned` true: free((void*)image)). False with the reason
// in `status`: "invalid variant request", "unknown variant", "no launched
// ROM", the check's status, or a save root that cannot be used.
bool snes_variant_prepare(const char* id, int profile, const uint8_t* launched_rom, size_t size,
                          const uint8_t** out_image, size_t* out_size, bool* out_owned, char* status,
                          size_t status_size);

// Tests: the registry, the bindings and the base save root forgotten.
void snes_variant_host_reset_for_tests();
