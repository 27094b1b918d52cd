/* Mod sets for online play: which mods two machines must share.
 *
 * Everything revolves around the effective set, a canonical text of the
 * enabled features that change the simulation, one line each:
 *
 *   <package id>@<version>/<feature id>[ <option>=<value>]...\n
 *
 * (packages in byte order, features in manifest order, options in byte
 * order of their ids; "(none)\n" when nothing counts). An enabled cosmetic
 * feature (`presentation_only`, an admissible claim, and its package on the
 * cosmetic allow list, mods/mod_runtime.h) does not count. A guest checks a
 * host's set against its own and may adopt it; the row tables and lists are
 * for display.
 *
 * Text buffers are optional (null or capacity 0: nothing written); a text is
 * cut to capacity - 1 bytes and terminated, and the full length returned.
 * Compiles as C and as C++. */
#ifndef CYCLOVANE_MODS_MOD_SETS_H
#define CYCLOVANE_MODS_MOD_SETS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ModPackageRow {
  char id[96];
  char version[32];
  char name[64];      /* the display name, or the id */
  char features[192]; /* counted feature ids joined by ","; empty for installed rows */
} ModPackageRow;

/* Result codes of check and adopt. */
enum {
  kModSetMatch = 0,        /* equal (check) or adopted (adopt) */
  kModSetMissingMod = 1,   /* "missing mod: <id>" */
  kModSetMissingVersion = 2, /* "<id> needs version <version>" */
  kModSetDiffers = 3,      /* the selection differs, or the set cannot be matched */
  kModSetTooLarge = 4,     /* "local mod set too large to compare" */
};

int snes_mod_runtime_effective_set_c(char* buffer, uint32_t capacity);
int snes_mod_runtime_check_set_c(const char* set, char* message, uint32_t capacity);
/* Switches every other non-exempt feature off, applies the set and saves
 * state.toml (no commit). */
int snes_mod_runtime_adopt_set_c(const char* set, char* message, uint32_t capacity);
/* Packages whose features count, with their feature ids; rows written. */
int snes_mod_runtime_plan_rows_c(ModPackageRow* rows, int count);
/* Every installed version but the engine-owned package's; rows written. */
int snes_mod_runtime_installed_rows_c(ModPackageRow* rows, int count);
/* "<id>@<version>#<digest>\n" per package with an exempt cosmetic feature
 * (or the coverage package while capture is on). */
int snes_mod_runtime_exempted_packages_c(char* buffer, uint32_t capacity);
/* "<id>@<version>/<feature>\n" per enabled cosmetic feature whose package is
 * not on the allow list. */
int snes_mod_runtime_unapproved_cosmetics_c(char* buffer, uint32_t capacity);
/* Releases a block the flat interface handed out (an exported archive). */
void snes_mod_runtime_free_blob_c(void* block);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <string>
namespace Velkor {
struct Runtime;
struct Package;
/* The package id and version are on the allow list (with a matching content
 * digest when the entry names one). */
bool cosmetic_allowed(Runtime& rt, const Package& package);
}  // namespace Velkor
#endif

#endif
