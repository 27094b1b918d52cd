/* The launcher's view of the mod runtime: one table of operations and the
 * fixed-size records they fill.
 *
 * The launcher never touches the mod runtime's state. Everything it shows on
 * its mods pages and everything it changes there goes through
 * `RecompLauncherCModProvider`, a plain table of 33 pointer-sized slots that
 * the mod runtime hands out (snes_mod_runtime_launcher_provider_c,
 * mods/mod_runtime.h). Every operation takes the table's `user` pointer first,
 * reads NUL-terminated UTF-8 texts and returns an int (nonzero: success)
 * unless said otherwise; a null slot means the operation is not offered, so
 * callers test each slot. Records hold no pointers: every text is a char
 * array holding at most its size minus one bytes and a terminator.
 *
 * Rules every operation of this mod runtime keeps: a null text or record
 * argument or a negative index returns 0 at once (commit takes a null game
 * path as an empty one); a get operation with an out-of-range index leaves
 * the record untouched, otherwise zero-fills it before filling it; a
 * changing operation empties the last error on success; no exception
 * crosses the table.
 *
 * Shared by the mod runtime (mods/) and the launcher (launcher/). Compiles
 * as C and as C++. */
#ifndef CYCLOVANE_MODS_RECOMP_LAUNCHER_MODS_H
#define CYCLOVANE_MODS_RECOMP_LAUNCHER_MODS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RecompLauncherCModAuthorLink {
  char text[64]; /* the piece of the author text that becomes a link */
  char url[256];
} RecompLauncherCModAuthorLink;

typedef struct RecompLauncherCModPackage {
  char id[96];
  char version[32]; /* of the selected version */
  char name[128];
  char author[96];
  RecompLauncherCModAuthorLink author_links[8];
  int32_t author_link_count;
  char description[512];
  char license[64];
  char source_label[128];
  char source_url[256];
  char status[256]; /* "Needs attention", "Enabled" or "Installed" */
  int32_t enabled;
  int32_t option_count;
  int32_t removable;
  int32_t needs_attention;
} RecompLauncherCModPackage;

typedef struct RecompLauncherCModVersion {
  char version[32];
  int32_t selected;
  int32_t inactive; /* 0 only for the selected version while a feature of it is enabled */
} RecompLauncherCModVersion;

typedef struct RecompLauncherCModFeature {
  char id[96];
  char package_id[96];
  char package_version[32];
  char package_name[128];
  char name[128];
  char author[96];
  RecompLauncherCModAuthorLink author_links[8];
  int32_t author_link_count;
  char description[512];
  char source_label[128];
  char source_url[256];
  char group[96];
  char status[256];
  int32_t enabled;
  int32_t option_count;
  int32_t needs_attention;
  int32_t camera_controls;
  int32_t hidden;
  int32_t maturity; /* 0 ordinary, 1 experimental, 2 developer-only */
} RecompLauncherCModFeature;

typedef struct RecompLauncherCModOption {
  char id[96];
  char label[128];
  char description[512];
  char group[96];
  char value[128];
  char default_value[128];
  int32_t type; /* 0 boolean, 1 choice, 2 integer */
  int64_t min;
  int64_t max;
  int64_t step;
  int32_t choice_count;
  int32_t read_only; /* always 0 from this mod runtime */
} RecompLauncherCModOption;

typedef struct RecompLauncherCModChoice {
  char value[128];
  char label[128];
} RecompLauncherCModChoice;

typedef struct RecompLauncherCModResource {
  char id[96];
  char label[128];
  char description[512];
  char path[1024];    /* what the resource resolves to now; may be empty */
  char message[256];  /* the check's text for that path */
  char file_patterns[128];
  char file_description[128];
  int32_t required;
  int32_t valid;
  char format[64]; /* "directory" and "folder" ask for a folder picker */
} RecompLauncherCModResource;

typedef struct RecompLauncherCModDiagnostic {
  int32_t severity; /* always 2 (warning) */
  char subject[192];
  char message[512];
  char related_package[96];
  char related_feature[96];
} RecompLauncherCModDiagnostic;

typedef struct RecompLauncherCModProvider {
  void* user; /* 0 */
  int (*package_count)(void* user);
  int (*package_get)(void* user, int index, RecompLauncherCModPackage* out);
  int (*option_get)(void* user, const char* package_id, int index, RecompLauncherCModOption* out);
  int (*choice_get)(void* user, const char* package_id, const char* option_id, int index,
                    RecompLauncherCModChoice* out);
  int (*version_count)(void* user, const char* package_id); /* 5 */
  int (*version_get)(void* user, const char* package_id, int index, RecompLauncherCModVersion* out);
  int (*install)(void* user, const char* archive_path);
  int (*remove)(void* user, const char* package_id, const char* version);
  int (*enable)(void* user, const char* package_id, int enabled);
  int (*select)(void* user, const char* package_id, const char* version); /* 10 */
  int (*set_option)(void* user, const char* package_id, const char* option_id, const char* value);
  int (*commit)(void* user, const char* game_path);
  const char* (*error)(void* user);
  int (*feature_count)(void* user);
  int (*feature_get)(void* user, int index, RecompLauncherCModFeature* out); /* 15 */
  int (*feature_option_get)(void* user, const char* package_id, const char* feature_id, int index,
                            RecompLauncherCModOption* out);
  int (*feature_choice_get)(void* user, const char* package_id, const char* feature_id, const char* option_id,
                            int index, RecompLauncherCModChoice* out);
  int (*feature_enable)(void* user, const char* package_id, const char* feature_id, int enabled);
  int (*feature_set_option)(void* user, const char* package_id, const char* feature_id, const char* option_id,
                            const char* value);
  int (*diagnostic_count)(void* user, const char* package_id, const char* feature_id); /* 20 */
  int (*diagnostic_get)(void* user, const char* package_id, const char* feature_id, int index,
                        RecompLauncherCModDiagnostic* out);
  const char* archive_extension;   /* ".snesmod" */
  const char* archive_description; /* "Velkor mod package (.snesmod)" */
  /* Before an online match: nonzero when the game's mods were cleared for it. */
  int (*clear_for_match)(void* user, const char* game_path);
  int (*feature_resource_count)(void* user, const char* package_id, const char* feature_id); /* 25 */
  int (*feature_resource_get)(void* user, const char* package_id, const char* feature_id, int index,
                              RecompLauncherCModResource* out);
  int (*feature_resource_set_path)(void* user, const char* package_id, const char* feature_id,
                                   const char* resource_id, const char* path);
  /* Packages that failed to load, and the finding of the index-th one. */
  int (*load_error_count)(void* user);
  int (*load_error_get)(void* user, int index, RecompLauncherCModDiagnostic* out);
  uint32_t conceal_hidden_features; /* 30: two flags in one slot */
  uint32_t prepare_in_background;
  /* 1 prepared for that game, 0 a commit is needed, else a failure. */
  int (*prepare)(void* user, const char* game_path);
  /* Changes whenever the mods need preparing again. */
  uint64_t (*generation)(void* user);
} RecompLauncherCModProvider;

/* The layout is part of the boundary: both sides check it. */
#ifdef __cplusplus
#define RECOMP_LAUNCHER_MODS_ASSERT(cond, what) static_assert(cond, what)
#else
#define RECOMP_LAUNCHER_MODS_ASSERT(cond, what) _Static_assert(cond, what)
#endif
#define RECOMP_LAUNCHER_MOD_PROVIDER_SLOTS 33
RECOMP_LAUNCHER_MODS_ASSERT(sizeof(RecompLauncherCModProvider) == RECOMP_LAUNCHER_MOD_PROVIDER_SLOTS * sizeof(void*),
                            "the provider table has 33 pointer-sized slots");
RECOMP_LAUNCHER_MODS_ASSERT(offsetof(RecompLauncherCModProvider, archive_extension) == 22 * sizeof(void*),
                            "archive_extension is slot 22");
RECOMP_LAUNCHER_MODS_ASSERT(offsetof(RecompLauncherCModProvider, load_error_count) == 28 * sizeof(void*),
                            "load_error_count is slot 28");
RECOMP_LAUNCHER_MODS_ASSERT(offsetof(RecompLauncherCModProvider, conceal_hidden_features) == 30 * sizeof(void*),
                            "the flags are slot 30");
RECOMP_LAUNCHER_MODS_ASSERT(offsetof(RecompLauncherCModProvider, generation) == 32 * sizeof(void*),
                            "generation is slot 32");
RECOMP_LAUNCHER_MODS_ASSERT(sizeof(RecompLauncherCModAuthorLink) == 320, "author link record");
RECOMP_LAUNCHER_MODS_ASSERT(offsetof(RecompLauncherCModPackage, author_link_count) == 2912, "package record");
RECOMP_LAUNCHER_MODS_ASSERT(offsetof(RecompLauncherCModPackage, status) == 3876, "package record");
RECOMP_LAUNCHER_MODS_ASSERT(sizeof(RecompLauncherCModPackage) == 4148, "package record");
RECOMP_LAUNCHER_MODS_ASSERT(sizeof(RecompLauncherCModVersion) == 40, "version record");
RECOMP_LAUNCHER_MODS_ASSERT(offsetof(RecompLauncherCModFeature, author_link_count) == 3136, "feature record");
RECOMP_LAUNCHER_MODS_ASSERT(offsetof(RecompLauncherCModFeature, status) == 4132, "feature record");
RECOMP_LAUNCHER_MODS_ASSERT(sizeof(RecompLauncherCModFeature) == 4412, "feature record");
RECOMP_LAUNCHER_MODS_ASSERT(offsetof(RecompLauncherCModOption, type) == 1088, "option record");
RECOMP_LAUNCHER_MODS_ASSERT(offsetof(RecompLauncherCModOption, min) == 1096, "option record");
RECOMP_LAUNCHER_MODS_ASSERT(offsetof(RecompLauncherCModOption, read_only) == 1124, "option record");
RECOMP_LAUNCHER_MODS_ASSERT(sizeof(RecompLauncherCModOption) == 1128, "option record");
RECOMP_LAUNCHER_MODS_ASSERT(sizeof(RecompLauncherCModChoice) == 256, "choice record");
RECOMP_LAUNCHER_MODS_ASSERT(offsetof(RecompLauncherCModResource, required) == 2272, "resource record");
RECOMP_LAUNCHER_MODS_ASSERT(sizeof(RecompLauncherCModResource) == 2344, "resource record");
RECOMP_LAUNCHER_MODS_ASSERT(offsetof(RecompLauncherCModDiagnostic, subject) == 4, "diagnostic record");
RECOMP_LAUNCHER_MODS_ASSERT(sizeof(RecompLauncherCModDiagnostic) == 900, "diagnostic record");

#ifdef __cplusplus
}
#endif

#endif
