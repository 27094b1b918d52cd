/* The mod runtime driven from C, end to end, the way a host and a launcher
 * written in C see it: start-up, the provider table, install, features,
 * options, shared resources, findings, a refused and an accepted commit.
 *
 * usage: test_mods_c_program FIXTURE.snesmod GOLDEN_STATE.toml
 * The golden file names the temporary folder as @ROOT@. Exit status 0 when
 * every check held; each failed check prints its line. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "base/snes_variant_registry.h"
#include "mods/mod_runtime.h"
#include "mods/recomp_launcher_mods.h"

static int g_failures = 0;

#define CHECK(cond)                                                  \
  do {                                                               \
    if (!(cond)) {                                                   \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      g_failures++;                                                  \
    }                                                                \
  } while (0)

#define CHECK_TEXT(actual, expected)                                                                   \
  do {                                                                                                 \
    const char* a_ = (actual);                                                                         \
    const char* e_ = (expected);                                                                       \
    if (!a_ || strcmp(a_, e_) != 0) {                                                                  \
      fprintf(stderr, "%s:%d: '%s' is \"%s\", expected \"%s\"\n", __FILE__, __LINE__, #actual,          \
              a_ ? a_ : "(null)", e_);                                                                 \
      g_failures++;                                                                                    \
    }                                                                                                  \
  } while (0)

/* The whole file, NUL-terminated and malloc'd; null when it cannot be read. */
static char* read_all(const char* path) {
  FILE* f = fopen(path, "rb");
  if (!f) return NULL;
  size_t cap = 4096, len = 0;
  char* text = malloc(cap);
  size_t got;
  while (text && (got = fread(text + len, 1, cap - len - 1, f)) > 0) {
    len += got;
    if (cap - len - 1 == 0) {
      char* grown = realloc(text, cap * 2);
      if (!grown) {
        free(text);
        text = NULL;
        break;
      }
      text = grown;
      cap *= 2;
    }
  }
  fclose(f);
  if (text) text[len] = '\0';
  return text;
}

/* `text` with every "@ROOT@" replaced by `root`; malloc'd. */
static char* expand_root(const char* text, const char* root) {
  size_t n = 0;
  for (const char* p = text; (p = strstr(p, "@ROOT@")) != NULL; p += 6) n++;
  char* out = malloc(strlen(text) + n * strlen(root) + 1);
  if (!out) return NULL;
  char* w = out;
  for (const char* p = text;;) {
    const char* hit = strstr(p, "@ROOT@");
    size_t keep = hit ? (size_t)(hit - p) : strlen(p);
    memcpy(w, p, keep);
    w += keep;
    if (!hit) break;
    strcpy(w, root);
    w += strlen(root);
    p = hit + 6;
  }
  *w = '\0';
  return out;
}

static void write_file(const char* path, const char* text) {
  FILE* f = fopen(path, "wb");
  if (f) {
    fputs(text, f);
    fclose(f);
  }
}

static void remove_tree(const char* root) {
  char command[1200];
  /* The folder is our own mkdtemp result: no quoting surprises. */
  snprintf(command, sizeof command, "rm -rf '%s'", root);
  if (system(command) != 0) fprintf(stderr, "could not remove %s\n", root);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s FIXTURE.snesmod GOLDEN_STATE.toml\n", argv[0]);
    return 2;
  }
  char root[512];
  snprintf(root, sizeof root, "%s/cyc-mods-c-XXXXXX", getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp");
  if (!mkdtemp(root)) {
    perror("mkdtemp");
    return 2;
  }
  char mods[600], state_path[640], pack[640];
  snprintf(mods, sizeof mods, "%s/mods", root);
  snprintf(state_path, sizeof state_path, "%s/state.toml", mods);
  snprintf(pack, sizeof pack, "%s/soundtrack.msu", root);
  write_file(pack, "MSU1");
  setenv("VELKOR_MSU1", "/user/earlier.msu", 1);
  snes_variant_registry_reset();

  /* Start-up, and the one table handed out after it. */
  CHECK(snes_mod_runtime_launcher_provider_c() == NULL);
  CHECK(snes_mod_runtime_initialize_c(mods, "cyclovane", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa") == 1);
  const RecompLauncherCModProvider* p = snes_mod_runtime_launcher_provider_c();
  CHECK(p != NULL);
  if (!p) return 1;
  CHECK(snes_mod_runtime_launcher_provider_c() == p);
  CHECK(snes_mod_runtime_launcher_provider_c() == p);
  CHECK_TEXT(p->archive_extension, ".snesmod");
  CHECK(p->clear_for_match == NULL && p->load_error_count == NULL && p->prepare == NULL && p->generation == NULL);

  /* Install, then its versions. */
  CHECK(p->install(p->user, argv[1]) == 1);
  CHECK_TEXT(p->error(p->user), "");
  CHECK(p->version_count(p->user, "demo.pack") == 1);
  RecompLauncherCModVersion version;
  CHECK(p->version_get(p->user, "demo.pack", 0, &version) == 1);
  CHECK_TEXT(version.version, "1.0.0");
  CHECK(version.selected == 1 && version.inactive == 1);

  /* A first commit with nothing enabled writes state.toml and leaves the
   * user's MSU-1 setting alone. */
  CHECK(p->commit(p->user, NULL) == 1);
  CHECK_TEXT(getenv("VELKOR_MSU1"), "/user/earlier.msu");
  char* state_before = read_all(state_path);
  CHECK(state_before != NULL);

  /* Enable the music feature; an out-of-range volume is refused. */
  CHECK(p->feature_enable(p->user, "demo.pack", "music", 1) == 1);
  CHECK(snes_mod_runtime_feature_enabled_c("demo.pack", "music") == 1);
  CHECK(p->feature_set_option(p->user, "demo.pack", "music", "volume", "101") == 0);
  CHECK_TEXT(p->error(p->user), "Volume is outside its allowed range");
  CHECK(p->feature_set_option(p->user, "demo.pack", "music", "volume", "80") == 1);
  char value[8];
  CHECK(snes_mod_runtime_feature_option_value_c("demo.pack", "music", "volume", value, sizeof value) == 1);
  CHECK_TEXT(value, "80");

  /* The pack is still missing: one finding on the music feature. */
  CHECK(p->diagnostic_count(p->user, "demo.pack", "music") == 1);
  RecompLauncherCModDiagnostic finding;
  memset(&finding, 0, sizeof finding);
  CHECK(p->diagnostic_get(p->user, "demo.pack", "music", 0, &finding) == 1);
  CHECK(finding.severity == 2);
  CHECK_TEXT(finding.subject, "resource:pack");
  CHECK_TEXT(finding.message, "Required: select a file");

  /* The commit is refused and state.toml stays as it was. */
  CHECK(p->commit(p->user, NULL) == 0);
  CHECK_TEXT(p->error(p->user), "Resolve the highlighted mod conflicts before Play.");
  char* state_after = read_all(state_path);
  CHECK(state_before && state_after && strcmp(state_before, state_after) == 0);
  free(state_after);
  free(state_before);

  /* The pack, chosen through the visuals feature, reaches the music feature
   * by its shared key. */
  CHECK(p->feature_resource_set_path(p->user, "demo.pack", "visuals", "tracks", pack) == 1);
  RecompLauncherCModResource resource;
  CHECK(p->feature_resource_get(p->user, "demo.pack", "music", 0, &resource) == 1);
  CHECK_TEXT(resource.path, pack);
  CHECK(resource.valid == 1);
  CHECK(p->feature_resource_get(p->user, "demo.pack", "visuals", 0, &resource) == 1);
  CHECK_TEXT(resource.path, pack);
  CHECK(p->diagnostic_count(p->user, "demo.pack", "music") == 0);

  /* Fixed: the commit goes through. */
  CHECK(p->commit(p->user, NULL) == 1);
  CHECK_TEXT(p->error(p->user), "");
  char* golden = read_all(argv[2]);
  char* expected = golden ? expand_root(golden, root) : NULL;
  char* written = read_all(state_path);
  CHECK(expected && written && strcmp(expected, written) == 0);
  if (expected && written && strcmp(expected, written) != 0)
    fprintf(stderr, "state.toml:\n%s\nexpected:\n%s\n", written, expected);
  free(golden);
  free(expected);
  free(written);
  CHECK_TEXT(getenv("VELKOR_MSU1"), pack);

  /* Every variant of the selected package is declared, the disabled
   * feature's too; its source ROM carries no digest. */
  CHECK(snes_variant_count() == 1);
  const ContentVariant* entry = snes_variant_at(0);
  CHECK(entry != NULL);
  if (entry) {
    const SnesVariantDeclaration* v = &entry->declaration;
    CHECK_TEXT(entry->status, "not yet checked");
    CHECK_TEXT(v->id, "alt-build");
    CHECK_TEXT(v->package_id, "demo.pack");
    CHECK_TEXT(v->feature_id, "alt");
    CHECK_TEXT(v->source_rom, "base");
    CHECK_TEXT(v->selector_group, "default");
    CHECK(v->has_source_rom_sha256 == 0);
    CHECK(v->boot_poke_count == 1 && v->boot_pokes[0].address == 0x7e0010 && v->boot_pokes[0].value == 1);
  }
  CHECK(snes_mod_runtime_feature_enabled_c("demo.pack", "alt") == 0);

  /* Without a pack the user's setting comes back. */
  CHECK(p->feature_enable(p->user, "demo.pack", "music", 0) == 1);
  CHECK(p->commit(p->user, NULL) == 1);
  CHECK_TEXT(getenv("VELKOR_MSU1"), "/user/earlier.msu");

  remove_tree(root);
  if (g_failures) fprintf(stderr, "%d check(s) failed\n", g_failures);
  return g_failures ? 1 : 0;
}
