// The game file of the launcher model (model/launcher_model.h): selecting it and
// checking its identity against the configuration, the PLAY gate, the commit,
// and the ROM sidecar ("rom.cfg") that remembers a verified ROM for the next
// start. Disc slots, BIOS and setup jobs take their no-disc, no-BIOS, no-job
// branches here. Sidecars live in the working directory and beside the
// executable (host/host_paths.h) and are put in place through the atomic
// writer.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>

#include "base/util.h"
#include "host/host_paths.h"
#include "host/rom_image_verify.h"
#include "launcher/formats/digest.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/files.h"
#include "launcher/model/util.h"

using namespace launcher_model_detail;

namespace {

bool DiscMedia(const LauncherModel* m) { return m->profile && m->profile->media_kind == 1; }


bool HexEqualsLower(const char* expected, const char* computed) {
  for (int i = 0; i < 40; ++i) {
    char c = expected[i];
    if (!c) return false;
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != computed[i]) return false;
  }
  return expected[40] == '\0';
}

// The digests of the image (copier header already dropped) against the
// configured identity.
void CheckIdentity(LauncherModel* m, const uint8_t* image, size_t length) {
  m->crc_ok = m->check_crc32 && holvek_crc32_compute(image, length) == m->expected_crc32;
  if (m->expected_sha256 && m->expected_sha256_count > 0) {
    uint8_t digest[32];
    holvek_sha256_compute(image, length, digest);
    for (int i = 0; i < m->expected_sha256_count && !m->sha256_ok; ++i)
      m->sha256_ok = memcmp(m->expected_sha256[i], digest, 32) == 0;
  }
  if (m->expected_sha1 && m->expected_sha1_count > 0) {
    uint8_t digest[20];
    holvek_sha1_compute(image, length, digest);
    holvek_sha1_hex(digest, m->rom_sha1);
    for (int i = 0; i < m->expected_sha1_count && !m->sha1_ok; ++i)
      m->sha1_ok = m->expected_sha1[i] && HexEqualsLower(m->expected_sha1[i], m->rom_sha1);
  }
}

// Size text and digests of the chosen file. Only a regular file has a size;
// a disc image is sized but never read whole. The host's loader reads the
// cartridge and drops a copier header; an iNES header (16 bytes) is dropped
// here instead.
void Examine(LauncherModel* m) {
  struct stat st {};
  if (stat(m->rom_path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return;
  const long long size = st.st_size;
  snprintf(m->rom_size_text, sizeof m->rom_size_text, "%.2f MB (%lld Mbit)", double(size) / 1048576.0, size >> 17);
  if (DiscMedia(m)) return;
  RomImage image;
  if (!rom_image_load(m->rom_path, &image)) return;
  if (image.size > 16 && memcmp(image.data, "NES\x1A", 4) == 0) {
    image.view = image.data + 16;
    image.view_size = image.size - 16;
  }
  CheckIdentity(m, image.view, image.view_size);
  rom_image_free(&image);
}

bool AsksForIdentity(const LauncherModel* m) {
  return m->check_crc32 || (m->expected_sha256 && m->expected_sha256_count > 0) ||
         (m->expected_sha1 && m->expected_sha1_count > 0);
}

bool IdentityMatches(const LauncherModel* m) {
  if (m->check_crc32 && !m->crc_ok) return false;
  if (m->expected_sha256 && m->expected_sha256_count > 0 && !m->sha256_ok) return false;
  if (m->expected_sha1 && m->expected_sha1_count > 0 && !m->sha1_ok) return false;
  return true;
}

const char* SidecarName(const LauncherModel* m) {
  return m->rom_sidecar && m->rom_sidecar[0] ? m->rom_sidecar : "rom.cfg";
}

// The name beside the executable; a name with a folder stays as it is.
bool ExeCandidate(const char* name, char* out, size_t size) {
  char dir[1100];
  if (!name[0]) return false;
  lm_exe_directory(dir, sizeof dir);
  return lm_cache_candidate_path(dir, name, out, size);
}

// The remembered game file of one sidecar name: the working directory's
// copy, then the one beside the executable.
std::string TrySidecar(const char* name) {
  if (!name[0] || strlen(name) > 1023) return {};
  char line[1024];
  if (lm_read_first_line(name, line) && lm_file_opens(line)) return line;
  char path[1024];
  if (!ExeCandidate(name, path, sizeof path)) return {};
  return lm_read_first_line(path, line) && lm_file_opens(line) ? line : std::string();
}

void WriteSidecar(const char* path, const std::string& line) {
  const std::string text = line + "\n";
  if (!WriteFileAtomically(path, text.data(), text.size()))
    fprintf(stderr, "[launcher] could not write %s (%s)\n", path, strerror(errno));
}

void RememberRom(const LauncherModel* m) {
  if (m->setup_wizard_offered || m->disc_count > 1 || DiscMedia(m) || !m->rom_path[0] || !lm_file_opens(m->rom_path)) return;
  if (AsksForIdentity(m) && (!m->rom_selected || !IdentityMatches(m))) return;
  char absolute[PATH_MAX];
  if (!realpath(m->rom_path, absolute) || strlen(absolute) >= 1024) return;
  const char* name = SidecarName(m);
  WriteSidecar(name, absolute);
  char beside[1100];
  if (ExeCandidate(name, beside, sizeof beside) && strcmp(beside, name) != 0) WriteSidecar(beside, absolute);
}

}  // namespace

void launcher_model_set_rom(LauncherModel* m, const char* path) {
  if (!m) return;
  const size_t n = path ? strlen(path) : 0;
  if (n > 3 && strcasecmp(path + n - 4, ".sbi") == 0) {
    m->setup_error_text[0] = '\0';
    if (m->rom_selected && m->sbi_convert) {
      char converted[512] = "";
      if (m->sbi_convert(m->rom_path, path, converted, sizeof converted, m->setup_error_text,
                         int(sizeof m->setup_error_text))) {
        converted[sizeof converted - 1] = '\0';
        launcher_model_set_rom(m, converted);
      }
    } else {
      CopyText(m->setup_error_text, "Select a supported disc first, then select its matching SBI file.");
    }
    return;
  }
  m->setup_error_text[0] = '\0';
  m->rom_selected = n > 0;
  CopyText(m->rom_path, m->rom_selected ? path : "");
  m->rom_patch_prepared_path[0] = '\0';
  m->rom_patch_status[0] = '\0';
  m->rom_sha1[0] = '\0';
  CopyText(m->rom_name, m->rom_selected ? PathFileName(m->rom_path) : "(none)");
  m->rom_size_text[0] = '\0';
  m->crc_ok = m->sha256_ok = m->sha1_ok = 0;
  if (m->rom_selected) Examine(m);
  if (!m->rom_size_text[0]) CopyText(m->rom_size_text, "--");
  launcher_model_discs_after_selection(m);
  m->msu1_patch_offer = m->msu1_offered && m->msu1_ips_patch && m->msu1_ips_patch[0] && m->rom_selected &&
                        m->crc_ok && !m->msu1_patch_handled;
  if (m->uses_bios && m->bios_probe) launcher_model_refresh_bios_status(m);
}

const char* launcher_model_rom_path(const LauncherModel* m) { return m ? m->rom_path : ""; }

const char* launcher_model_effective_rom_path(const LauncherModel* m) {
  if (!m) return "";
  return m->rom_patch_prepared_path[0] ? m->rom_patch_prepared_path : m->rom_path;
}

bool launcher_model_rom_verified(const LauncherModel* m) {
  return m && m->rom_selected && AsksForIdentity(m) && IdentityMatches(m);
}

bool launcher_model_can_launch(const LauncherModel* m) {
  if (!m || !m->rom_selected || strcmp(m->rom_size_text, "--") == 0) return false;
  if (m->rom_patch_offered && m->settings.rom_patch_enabled && !m->settings.rom_patch_path[0]) return false;
  if (DiscMedia(m)) {
    if (m->disc_verdict == 0 || m->disc_verdict == 3) return false;
  } else if (!IdentityMatches(m)) {
    return false;
  }
  if (m->uses_bios && !m->bios_ok) return false;
  return !m->setup_job_running;
}

void launcher_model_commit(LauncherModel* m, LauncherSettings* settings) {
  if (!m) return;
  if (settings) *settings = m->settings;
  RememberRom(m);
}

const char* launcher_model_restore_rom_path(const LauncherModel* m, const char* given, char* out, size_t size) {
  if (!out || size == 0) return nullptr;
  out[0] = '\0';
  std::string chosen;
  if (given && given[0] && lm_file_opens(given)) {
    chosen = given;
  } else {
    const char* name = m ? SidecarName(m) : "rom.cfg";
    chosen = TrySidecar(name);
    const bool is_rom_cfg = lps_streq_ci(PathFileName(name), "rom.cfg");
    if (chosen.empty() && is_rom_cfg) chosen = TrySidecar("disc.cfg");
    if (chosen.empty() && !is_rom_cfg) {
      chosen = TrySidecar("rom.cfg");
      if (chosen.empty() && !lps_streq_ci(PathFileName(name), "disc.cfg")) chosen = TrySidecar("disc.cfg");
    }
    if (chosen.empty() && given) chosen = given;
  }
  if (chosen.size() >= size) return nullptr;
  memcpy(out, chosen.c_str(), chosen.size() + 1);
  return out;
}
