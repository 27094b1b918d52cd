// ROM patch preparation of the launcher model (model/launcher_model.h): the user's
// IPS or BPS patch applied to the verified ROM into a cache named by content,
// and the game's MSU-1 patch written beside the ROM. The user's ROM is never
// written; every new file is put in place whole through the atomic writer.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>

#include "base/util.h"
#include "launcher/formats/digest.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/util.h"

using namespace launcher_model_detail;

namespace {

// Owns the buffer that Read obtains and releases it with free on every return path. Call Read once
// per object and do not copy the object: a second Read would drop the first buffer, and a copy
// would free the same pointer twice.
struct FileBytes {
  uint8_t* data = nullptr;
  size_t size = 0;
  ~FileBytes() { free(data); }
  bool Read(const char* path) { return path && path[0] && (data = ReadWholeFile(path, &size)) != nullptr; }
};

// Receives the patched bytes through the output pointers of the patch functions, so early returns
// after a rejected patch need no cleanup of their own.
struct Image {
  uint8_t* data = nullptr;
  size_t size = 0;
  ~Image() { free(data); }
};

void Status(LauncherModel* m, const char* text) { CopyText(m->rom_patch_status, text); }

// A verified ROM whose SHA-1 text is known (it names the cache file).
bool SourceVerifies(const LauncherModel* m) { return launcher_model_rom_verified(m) && m->rom_sha1[0]; }

std::string Sha1Hex(const uint8_t* data, size_t size) {
  // 20 digest bytes become 40 hex digits, and the 41st character of the text holds the terminator.
  uint8_t digest[20];
  holvek_sha1_compute(data, size, digest);
  char text[41];
  holvek_sha1_hex(digest, text);
  return text;
}

}  // namespace

// Returns true only when a non-empty path was stored; an empty one switches patching off. Any
// earlier prepared result belongs to the previous patch, so it is dropped and
// launcher_model_prepare_rom_patch has to run again.
bool launcher_model_set_rom_patch(LauncherModel* m, const char* path) {
  if (!m || !m->rom_patch_offered) return false;
  CopyText(m->settings.rom_patch_path, path);
  m->settings.rom_patch_enabled = m->settings.rom_patch_path[0] ? 1 : 0;
  m->rom_patch_status[0] = '\0';
  m->rom_patch_prepared_path[0] = '\0';
  m->rom_patch_prepared_sha1[0] = '\0';
  return m->settings.rom_patch_enabled != 0;
}

// Works even when patching is not offered, so leftover settings can still be emptied.
void launcher_model_clear_rom_patch(LauncherModel* m) {
  if (!m) return;
  m->settings.rom_patch_enabled = 0;
  m->settings.rom_patch_path[0] = '\0';
  m->settings.rom_patch_source[0] = '\0';
  m->settings.rom_patch_sha1[0] = '\0';
  m->settings.rom_patch_crc32[0] = '\0';
  m->rom_patch_status[0] = '\0';
  m->rom_patch_prepared_path[0] = '\0';
  m->rom_patch_prepared_sha1[0] = '\0';
}

void launcher_model_toggle_rom_patch(LauncherModel* m) {
  if (!m || !m->rom_patch_offered) return;
  // Patching cannot be on without a file, so the flag is forced to 0 here rather than flipped.
  if (!m->settings.rom_patch_path[0]) {
    m->settings.rom_patch_enabled = 0;
    Status(m, "Select a patch file first.");
    return;
  }
  m->settings.rom_patch_enabled = m->settings.rom_patch_enabled ? 0 : 1;
  m->rom_patch_prepared_path[0] = '\0';
  m->rom_patch_prepared_sha1[0] = '\0';
}

// True means the launch can go on, either with a prepared patch or with none wanted. False comes
// with a reason in rom_patch_status.
bool launcher_model_prepare_rom_patch(LauncherModel* m) {
  if (!m) return true;
  LauncherSettings& s = m->settings;
  // Without a patch the plain ROM is recorded as the source, and the digests of an earlier patched
  // image are emptied so they cannot be taken for this ROM's.
  if (!m->rom_patch_offered || !s.rom_patch_enabled) {
    m->rom_patch_prepared_path[0] = '\0';
    m->rom_patch_prepared_sha1[0] = '\0';
    CopyText(s.rom_patch_source, m->rom_path);
    s.rom_patch_sha1[0] = '\0';
    s.rom_patch_crc32[0] = '\0';
    return true;
  }
  // Status returns nothing, so the comma expression sets the message and then yields false. The
  // failure returns below use the same form.
  if (!SourceVerifies(m)) return Status(m, "The source ROM must verify before applying a patch."), false;
  const char* cache = m->rom_patch_cache_dir;
  if (!s.rom_patch_path[0] || !cache || !cache[0])
    return Status(m, "Patch file or cache directory is unavailable."), false;
  FileBytes rom, patch;
  if (!rom.Read(m->rom_path) || !patch.Read(s.rom_patch_path))
    return Status(m, "Could not read the source ROM or patch file."), false;
  Image image;
  if (!rom_patch_apply(rom.data, rom.size, patch.data, patch.size, &image.data, &image.size))
    return Status(m, "Patch rejected: wrong source, invalid data, or checksum failure."), false;
  const std::string patch_sha1 = Sha1Hex(patch.data, patch.size);
  const std::string image_sha1 = Sha1Hex(image.data, image.size);
  // A null or empty expectation skips this check. Letter case is ignored because the same digest
  // may be written with upper or lower case hex digits.
  const char* expected = m->rom_patch_expected_sha1;
  if (expected && expected[0] && strcasecmp(expected, image_sha1.c_str()) != 0)
    return Status(m, "This executable was built for a different patch release."), false;
  // Padding keeps leading zeros, so a checksum of 0x1a2b is stored as 00001a2b.
  snprintf(s.rom_patch_crc32, sizeof s.rom_patch_crc32, "%08x", holvek_crc32_compute(image.data, image.size));

  const char* name = PathFileName(m->rom_path);
  const char* dot = strrchr(name, '.');
  // An extension is kept up to 12 characters including its dot, so ".sfc" stays; a longer or
  // absent one becomes ".rom".
  const char* extension = dot && strlen(dot) < 13 ? dot : ".rom";
  const size_t n = strlen(cache);
  // Reading the last character relies on the empty-directory check above. "cache" gets a slash
  // added, "cache/" does not.
  const char* sep = cache[n - 1] == '/' || cache[n - 1] == '\\' ? "" : "/";
  char path[512];
  // Both digests are in the name, so another ROM or another patch gets its own file, while the
  // same pair reuses one name.
  const int written =
      snprintf(path, sizeof path, "%s%s%s-%s%s", cache, sep, m->rom_sha1, patch_sha1.c_str(), extension);
  // A cut-off path would name some other file, so it is refused before anything is written.
  if (written < 0 || size_t(written) >= sizeof path) return Status(m, "The patched-ROM cache path is too long."), false;
  if (!WriteFileAtomically(path, image.data, image.size))
    return Status(m, "Could not write the patched-ROM cache."), false;

  // The prepared path and SHA-1 texts change only once the file is in place; a failure above
  // leaves them as they were.
  CopyText(m->rom_patch_prepared_path, path);
  CopyText(m->rom_patch_prepared_sha1, image_sha1.c_str());
  CopyText(s.rom_patch_sha1, image_sha1.c_str());
  CopyText(s.rom_patch_source, m->rom_path);
  Status(m, "Patch prepared and checksum-verified.");
  return true;
}

void launcher_model_apply_msu1_patch(LauncherModel* m) {
  if (!m || !m->msu1_patch_offer || !m->rom_selected || !m->msu1_ips_patch || !m->msu1_ips_patch[0]) return;
  FileBytes rom, patch;
  if (!rom.Read(m->rom_path) || !patch.Read(m->msu1_ips_patch)) return;
  Image image;
  // On failure msu1_patch_handled stays as it was, so the step does not count as done.
  if (!ips_apply(rom.data, rom.size, patch.data, patch.size, &image.data, &image.size)) {
    fprintf(stderr, "launcher: IPS patch failed (%s)\n", m->msu1_ips_patch);
    return;
  }
  const char* name = PathFileName(m->rom_path);
  const char* dot = strrchr(name, '.');
  // The name points into rom_path, so the difference is the directory length with its separator.
  // For "/roms/game.sfc" the lengths are 6 and 4, and the output is "/roms/game.msu1.sfc".
  const int dir_len = int(name - m->rom_path);
  const int stem_len = int(dot ? dot - name : int(strlen(name)));
  char out[600];
  snprintf(out, sizeof out, "%.*s%.*s.msu1%s", dir_len, m->rom_path, stem_len, name, dot ? dot : "");
  if (!WriteFileAtomically(out, image.data, image.size)) {
    fprintf(stderr, "launcher: cannot write %s\n", out);
    return;
  }
  fprintf(stderr, "launcher: wrote MSU-1 patched ROM: %s\n", out);
  m->msu1_patch_handled = 1;
  // The model moves on to the written file, so later steps work with the patched ROM instead of
  // the user's original.
  launcher_model_set_rom(m, out);
}

// Declining counts as handled too, and the offer itself is withdrawn.
void launcher_model_skip_msu1_patch(LauncherModel* m) {
  if (!m || !m->msu1_patch_offer) return;
  m->msu1_patch_offer = 0;
  m->msu1_patch_handled = 1;
}
