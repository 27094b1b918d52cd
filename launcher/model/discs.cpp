// Disc slots, disc identity and the BIOS of the launcher model
// (model/launcher_model.h). Configurations of disc systems declare up to eight
// slots, one per disc of a set, and may need a BIOS image; this game's host
// declares a cartridge, so none of this runs for it. Every operation runs on
// the launcher's main thread.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "launcher/model/launcher_model.h"
#include "launcher/model/files.h"
#include "launcher/model/util.h"

using namespace launcher_model_detail;

namespace {

// The product code a disc gets when neither the host nor the profile can
// identify it.
constexpr const char* kDefaultSerial = "DISC-00000";

constexpr const char* kSbiNeedsDisc = "Select a supported disc first, then select its matching SBI file.";

// Guards the public slot functions: a null model, a negative index and one past the last slot all
// fail here.
bool ValidSlot(const LauncherModel* m, int i) { return m && i >= 0 && i < m->disc_count; }

bool DiscMedia(const LauncherModel* m) { return m->profile && m->profile->media_kind == 1; }

bool UsesBios(const LauncherModel* m) { return m->uses_bios || (m->profile && m->profile->uses_bios); }

// The number printed on the disc, which need not follow the slot order. Without a positive number
// in the configuration, slot 0 is disc 1. The index is not checked, so callers pass a valid one.
int SlotNumber(const LauncherModel* m, int i) {
  return m->discs && m->discs[i].number > 0 ? m->discs[i].number : i + 1;
}

// The length test comes first because the comparison reads the last four characters; a null path
// counts as length 0.
bool IsSbi(const char* path) {
  const size_t n = path ? strlen(path) : 0;
  return n > 3 && strcasecmp(path + n - 4, ".sbi") == 0;
}

// The canonical absolute form of a path; the path itself when it cannot be
// resolved (a file that does not exist yet).
void Canonical(const char* path, char (&out)[512]) {
  char resolved[PATH_MAX];
  CopyText(out, path && path[0] && realpath(path, resolved) ? resolved : path);
}

// Needs at least one of the two probes to be set, since the second is called without a test.
// `answered` tells whether the probe ran to a result, which is separate from probe->ok, its
// opinion of the BIOS. The full probe also receives the selected game file.
void BiosProbe(LauncherModel* m, const char* bios_path, LauncherBiosProbe* probe, bool* answered) {
  memset(probe, 0, sizeof *probe);
  if (m->bios_probe)
    *answered = m->bios_probe(m->bios_probe_user, bios_path, m->rom_selected ? m->rom_path : "", probe) != 0;
  else
    *answered = m->bios_probe_simple(bios_path, probe) != 0;
}

// Replaces every "word sep n" of `source` that is not followed by a digit
// with the same word and separator (as written) followed by `target`. False
// when nothing was replaced or the result does not fit.
bool ReplaceDiscToken(const char* source, const char* word, const char* sep, int n, int target, char (&out)[512]) {
  char number[16];
  snprintf(number, sizeof number, "%d", n);
  const size_t wl = strlen(word), sl = strlen(sep), nl = strlen(number);
  if (wl + sl + nl > 23) return false;
  std::string result;
  bool replaced = false;
  for (const char* p = source; *p;) {
    // Word and separator are compared in turn, so a later test reads only past text that already
    // matched. With n 1 and target 2, "Quest (Disc 1).bin" becomes "Quest (Disc 2).bin". "Disc 10"
    // is left alone because a digit follows the 1.
    if (strncasecmp(p, word, wl) == 0 && strncmp(p + wl, sep, sl) == 0 && strncmp(p + wl + sl, number, nl) == 0) {
      const char after = p[wl + sl + nl];
      if (!(after >= '0' && after <= '9')) {
        result.append(p, wl + sl);
        result += std::to_string(target);
        p += wl + sl + nl;
        replaced = true;
        continue;
      }
    }
    result += *p++;
  }
  if (!replaced || result.empty() || result.size() >= sizeof out) return false;
  memcpy(out, result.c_str(), result.size() + 1);
  return true;
}

}  // namespace

//-----------------------------------------------------------------------------
// Disc slots
//-----------------------------------------------------------------------------

int launcher_model_disc_count(const LauncherModel* m) { return m ? m->disc_count : 0; }

// Gives -1 without slots; otherwise a stored index out of range is clamped, so callers can use the
// result as an index.
int launcher_model_disc_selected(const LauncherModel* m) {
  if (!m || m->disc_count <= 0) return -1;
  return Clamp(m->disc_selected, 0, m->disc_count - 1);
}

int launcher_model_disc_number(const LauncherModel* m, int i) { return ValidSlot(m, i) ? SlotNumber(m, i) : 0; }

// A generated label lives in the model's buffer for that slot, which is why the model is not const
// here. The pointer belongs to the model or its configuration and must not be freed.
const char* launcher_model_disc_label(LauncherModel* m, int i) {
  if (!ValidSlot(m, i)) return "";
  if (m->discs && m->discs[i].label && m->discs[i].label[0]) return m->discs[i].label;
  snprintf(m->disc_labels[i], sizeof m->disc_labels[i], "Disc %d", SlotNumber(m, i));
  return m->disc_labels[i];
}

// The user's choice wins over the configured default, and the result is never null. It may point
// into the model, so copy it before calling anything that changes the slots.
const char* launcher_model_disc_path(const LauncherModel* m, int i) {
  if (!ValidSlot(m, i)) return "";
  if (m->disc_paths[i][0]) return m->disc_paths[i];
  if (m->discs && m->discs[i].default_path) return m->discs[i].default_path;
  return "";
}

// Taken from the configured default even when the user has chosen another file.
const char* launcher_model_disc_suggested_name(const LauncherModel* m, int i) {
  if (!ValidSlot(m, i) || !m->discs || !m->discs[i].default_path) return "";
  return PathFileName(m->discs[i].default_path);
}

// Opens the file on each call, so the answer follows files that appear or vanish while the
// launcher runs.
bool launcher_model_disc_ready(const LauncherModel* m, int i) {
  return ValidSlot(m, i) && lm_file_opens(launcher_model_disc_path(m, i));
}

int launcher_model_discs_ready_count(const LauncherModel* m) {
  int ready = 0;
  for (int i = 0; m && i < m->disc_count; ++i) ready += launcher_model_disc_ready(m, i) ? 1 : 0;
  return ready;
}

// Makes slot `i` current and its disc the game file. Choosing the slot that is already current
// does nothing.
void launcher_model_select_disc(LauncherModel* m, int i) {
  if (!ValidSlot(m, i) || i == launcher_model_disc_selected(m)) return;
  // Set before the game file changes, because a file that matches no slot is stored in the
  // selected one.
  m->disc_selected = i;
  char path[512];
  // Copied first, since the path may lie in the model's own slot storage.
  CopyText(path, m->discs ? launcher_model_disc_path(m, i) : "");
  launcher_model_set_rom(m, path);
}

// Sets a slot's path; an empty one returns the slot to its default. An SBI file is not stored
// itself: it is converted together with the slot's present disc, and the converter's output path
// is stored. If that fails, the slot keeps its old path and setup_error_text is set here or left
// to the converter.
void launcher_model_set_disc_path(LauncherModel* m, int i, const char* path) {
  if (!ValidSlot(m, i)) return;
  char chosen[512];
  CopyText(chosen, path);
  if (IsSbi(path)) {
    const char* disc = m->discs ? launcher_model_disc_path(m, i) : "";
    if (!m->discs || !lm_file_opens(disc)) {
      CopyText(m->setup_error_text, kSbiNeedsDisc);
      return;
    }
    // Cleared before the conversion so that an error from an earlier try does not outlive a
    // success.
    m->setup_error_text[0] = '\0';
    if (!disc[0] || !m->sbi_convert) {
      CopyText(m->setup_error_text, kSbiNeedsDisc);
      return;
    }
    char converted[512] = "";
    if (!m->sbi_convert(disc, path, converted, int(sizeof converted), m->setup_error_text,
                        int(sizeof m->setup_error_text)))
      return;
    converted[sizeof converted - 1] = '\0';
    CopyText(chosen, converted);
  }
  CopyText(m->disc_paths[i], chosen);
  // The game file mirrors the selected slot, so it has to follow. The path is looked up again
  // because an emptied choice falls back to the configured default.
  if (i == launcher_model_disc_selected(m)) {
    char effective[512];
    CopyText(effective, launcher_model_disc_path(m, i));
    launcher_model_set_rom(m, effective);
  }
}

// Fills the slots that do not open by guessing names from the first slot that does, and returns
// how many it filled. From "Quest (Disc 1).bin" it tries "Quest (Disc 2).bin" for disc 2. A folder
// named "Disc 1" in the path changes along with the file name.
int launcher_model_autofill_sibling_discs(LauncherModel* m) {
  if (!m || m->disc_count < 2) return 0;
  int source = -1;
  for (int i = 0; i < m->disc_count && source < 0; ++i)
    if (launcher_model_disc_ready(m, i)) source = i;
  if (source < 0) return 0;
  char source_path[512];
  CopyText(source_path, launcher_model_disc_path(m, source));
  const int n = SlotNumber(m, source);
  static const char* const kWords[] = {"disc", "cd"};
  static const char* const kSeparators[] = {" ", ""};
  int filled = 0;
  for (int j = 0; j < m->disc_count; ++j) {
    if (j == source || launcher_model_disc_ready(m, j)) continue;
    const int target = SlotNumber(m, j);
    // The same number would only produce the source path again.
    if (target == n) continue;
    bool done = false;
    for (const char* word : kWords) {
      for (const char* sep : kSeparators) {
        char candidate[512];
        // Tried in the order "disc 1", "disc1", "cd 1", "cd1", in any letter case. The first
        // resulting name that opens is taken, so no slot is given a path to a file that cannot be
        // read.
        if (!ReplaceDiscToken(source_path, word, sep, n, target, candidate) || !lm_file_opens(candidate)) continue;
        launcher_model_set_disc_path(m, j, candidate);
        ++filled;
        done = true;
        break;
      }
      if (done) break;
    }
  }
  return filled;
}

// Cartridge games pass as soon as online play is offered. A disc also needs verdict 1, good tracks
// and an identity key. The default identity given to an unrecognised disc sets the verdict but
// neither of the other two, so it does not qualify.
bool launcher_model_netplay_disc_ok(const LauncherModel* m) {
  if (!m || !m->netplay_offered) return false;
  if (!DiscMedia(m)) return true;
  const LauncherDiscIdentity& id = m->disc_identity;
  return m->rom_selected && id.verdict == 1 && id.tracks_ok && id.identity_key[0];
}

// The game file's slot and the disc identity, for launcher_model_set_rom.
void launcher_model_discs_after_selection(LauncherModel* m) {
  if (m->disc_count >= 1) {
    if (m->disc_selected < 0 || m->disc_selected >= m->disc_count) m->disc_selected = 0;
    bool matched = false;
    if (m->rom_path[0]) {
      char stem[128];
      lm_path_stem(m->rom_path, stem);
      for (int i = 0; i < m->disc_count && !matched; ++i) {
        const char* slot = launcher_model_disc_path(m, i);
        if (!slot[0] || !lm_file_opens(slot)) continue;
        char slot_stem[128];
        lm_path_stem(slot, slot_stem);
        // An equal path or an equal stem will do, so "Quest.cue" finds a slot holding "quest.bin".
        // Empty stems are ruled out, as two of them would match. The first fitting slot wins.
        if (strcmp(slot, m->rom_path) == 0 || (stem[0] && slot_stem[0] && strcmp(stem, slot_stem) == 0)) {
          m->disc_selected = i;
          matched = true;
        }
      }
    }
    // A game file that belongs to no slot replaces the path of the selected one, keeping slot and
    // game file in step.
    if (!matched && m->rom_selected) CopyText(m->disc_paths[m->disc_selected], m->rom_path);
    m->settings.disc_number = SlotNumber(m, m->disc_selected);
  } else {
    m->disc_selected = -1;
  }

  // Past this point the profile is known to exist, which the call through m->profile below relies
  // on.
  if (!DiscMedia(m)) return;
  LauncherDiscIdentity& id = m->disc_identity;
  memset(&id, 0, sizeof id);
  bool done = false;
  // The host is asked first, then the profile. If neither identifies a selected file, it gets a
  // default serial and verdict 1, so an unknown disc can still be played.
  if (m->rom_selected && m->identify_disc) {
    LauncherDiscIdentity answer{};
    if (m->identify_disc(m->rom_path, &answer)) {
      // The strings come from a callback and are terminated before other code reads them as text.
      answer.serial[sizeof answer.serial - 1] = '\0';
      answer.region[sizeof answer.region - 1] = '\0';
      answer.identity_key[sizeof answer.identity_key - 1] = '\0';
      answer.note[sizeof answer.note - 1] = '\0';
      id = answer;
      id.header_ok = answer.header_ok != 0;
      done = true;
    }
  }
  if (!done && m->profile->identify_disc) done = m->profile->identify_disc(m->rom_path, &id) != 0;
  if (!done && m->rom_selected) {
    CopyText(id.serial, kDefaultSerial);
    CopyText(id.region, m->subtitle && m->subtitle[0] ? m->subtitle : "NTSC-U");
    id.header_ok = 1;
    id.verdict = 1;
  }
  m->disc_verdict = int32_t(id.verdict);
  m->disc_layout_check = m->netplay_offered;
  m->disc_layout_ok = id.tracks_ok != 0;
}

//-----------------------------------------------------------------------------
// BIOS
//-----------------------------------------------------------------------------

bool launcher_model_bios_applies(const LauncherModel* m) { return m && UsesBios(m) && !m->bios_builtin; }

// A built-in BIOS never counts as missing, because bios_applies is already false for it.
bool launcher_model_bios_missing(const LauncherModel* m) { return launcher_model_bios_applies(m) && !m->bios_ok; }

// Only a launch the game-file gate would let through is held back here: no
// game file, an unreadable one or a refused disc leave PLAY disabled instead,
// and the open replacement BIOS (empty path) never blocks.
bool launcher_model_bios_blocks_play(const LauncherModel* m) {
  if (!m || !UsesBios(m) || m->setup_job_running) return false;
  if (!m->rom_selected || strcmp(m->rom_size_text, "--") == 0) return false;
  if (DiscMedia(m) && (m->disc_verdict == 0 || m->disc_verdict == 3)) return false;
  if (!m->settings.bios_path[0]) return false;
  // When the configuration names a BIOS, a failed check of the chosen file does not hold the
  // launch back; a needed rebuild does so in either case.
  const bool builtin_named = m->bios_name && m->bios_name[0];
  return m->bios_needs_rebuild || (!builtin_named && !m->bios_ok);
}

// Works out the BIOS flags and status text afresh from settings.bios_path. All of them are cleared
// first, so an early return cannot leave a flag from the previous path standing.
void launcher_model_refresh_bios_status(LauncherModel* m) {
  if (!m) return;
  m->bios_builtin = m->bios_error = m->bios_ok = m->bios_second_flag = m->bios_warning = 0;
  m->bios_needs_rebuild = 0;
  m->bios_status_text[0] = '\0';
  if (!UsesBios(m)) {
    m->bios_ok = 1;
    return;
  }
  const char* path = m->settings.bios_path;
  // Without a probe the only test is whether the file opens, and an empty path is fine because it
  // stands for OpenBIOS.
  if (!m->bios_probe && !m->bios_probe_simple) {
    if (path[0]) {
      m->bios_ok = lm_file_opens(path);
      if (!m->bios_ok) CopyText(m->bios_status_text, "BIOS file not found.");
    } else {
      m->bios_ok = 1;
      CopyText(m->bios_status_text, "Using OpenBIOS.");
    }
    return;
  }
  LauncherBiosProbe probe;
  bool answered = false;
  BiosProbe(m, path, &probe, &answered);
  probe.text[sizeof probe.text - 1] = '\0';
  // bios_ok is still 0 here, so a probe that gives no answer counts as a BIOS that is not usable.
  if (!answered) {
    CopyText(m->bios_status_text, "BIOS verification failed.");
    return;
  }
  m->bios_second_flag = m->bios_warning = probe.second_flag != 0;
  m->bios_builtin = probe.built_in != 0;
  if (path[0]) {
    m->bios_ok = probe.ok || probe.built_in;
    m->bios_needs_rebuild = probe.needs_rebuild != 0;
    CopyText(m->bios_status_text, probe.text);
    return;
  }
  if (probe.ok || probe.built_in) {
    m->bios_ok = 1;
    const bool builtin_named = m->bios_name && m->bios_name[0];
    // The probe's own words come first. Without them the line stays blank when the configuration
    // names a BIOS, and otherwise says that OpenBIOS is in use.
    CopyText(m->bios_status_text, probe.text[0] ? probe.text : builtin_named ? "" : "Using OpenBIOS.");
  } else {
    CopyText(m->bios_status_text, probe.text);
  }
}

// Takes the path without judging it; launcher_model_request_bios_path does the vetting. Any
// pending candidate and remembered previous path are dropped. The status is then refreshed for the
// new path and the setup files are written.
void launcher_model_set_bios_path(LauncherModel* m, const char* path) {
  if (!m) return;
  if (path && path[0])
    Canonical(path, m->settings.bios_path);
  else
    m->settings.bios_path[0] = '\0';
  m->bios_candidate_path[0] = '\0';
  m->bios_previous_kept = 0;
  m->bios_previous_path[0] = '\0';
  m->bios_builtin = m->bios_error = 0;
  launcher_model_refresh_bios_status(m);
  lm_persist_setup_sidecars(m);
}

// Probes a BIOS before accepting it. A usable one is set at once, an unusable one leaves the
// setting alone and raises bios_error, and one that needs a rebuild waits for confirmation or, in
// the setup wizard, is applied provisionally.
void launcher_model_request_bios_path(LauncherModel* m, const char* path) {
  if (!m) return;
  char candidate[512] = "";
  if (path && path[0]) Canonical(path, candidate);
  if (strcmp(candidate, m->settings.bios_path) == 0) return;
  if (!m->bios_probe && !m->bios_probe_simple) {
    launcher_model_set_bios_path(m, candidate);
    return;
  }
  LauncherBiosProbe probe;
  bool answered = false;
  BiosProbe(m, candidate, &probe, &answered);
  probe.text[sizeof probe.text - 1] = '\0';
  // A failed probe of a real file is treated as needing a rebuild, so the user gets to decide
  // instead of being refused.
  if (!answered) {
    probe.ok = 0;
    CopyText(probe.text, "BIOS verification failed.");
    probe.needs_rebuild = candidate[0] != '\0';
  }
  // An empty path is accepted whatever the probe says, so going back to OpenBIOS cannot be
  // blocked.
  if (!candidate[0] || (probe.ok && !probe.needs_rebuild)) {
    launcher_model_set_bios_path(m, candidate);
    return;
  }
  if (!probe.needs_rebuild) {
    CopyText(m->bios_status_text, probe.text[0] ? probe.text : "That file is not a usable BIOS.");
    m->bios_error = 1;
    return;
  }
  char status[256];
  CopyText(status, probe.text[0] ? probe.text
                                 : "This retail BIOS is not compiled into the current build. Generate & rebuild to "
                                   "add it (or Use OpenBIOS).");
  CopyText(m->bios_candidate_path, candidate);
  CopyText(m->bios_status_text, status);
  // Outside the wizard the setting stays as it was; the candidate waits in bios_candidate_path
  // while the dialog is open.
  if (!m->setup_wizard_open) {
    m->bios_confirm_open = 1;
    return;
  }
  // Remembers the first path only. If A is set and the user tries B and then C, the previous path
  // is still A.
  if (!m->bios_previous_kept) CopyText(m->bios_previous_path, m->settings.bios_path);
  m->bios_previous_kept = 1;
  CopyText(m->settings.bios_path, candidate);
  launcher_model_refresh_bios_status(m);
  // The refresh rewrites the status text, so the copy made earlier fills in if it comes out empty.
  if (!m->bios_status_text[0]) CopyText(m->bios_status_text, status);
}

// The dialog never changed settings.bios_path, so the refresh brings back the status of the BIOS
// still in use. A wizard that was interrupted for the dialog is opened again.
void launcher_model_bios_confirm_cancel(LauncherModel* m) {
  if (!m) return;
  m->bios_confirm_open = 0;
  m->bios_candidate_path[0] = '\0';
  if (m->bios_wizard_interrupted) {
    m->setup_wizard_open = 1;
    m->bios_wizard_interrupted = 0;
  }
  launcher_model_refresh_bios_status(m);
}

void launcher_model_bios_play_prompt(LauncherModel* m) {
  if (m) m->bios_play_prompt_open = 1;
}

void launcher_model_bios_play_cancel(LauncherModel* m) {
  if (m) m->bios_play_prompt_open = 0;
}

// Goes through the normal request with an empty path, which does nothing more if OpenBIOS is
// already chosen.
void launcher_model_bios_play_use_openbios(LauncherModel* m) {
  if (!m) return;
  m->bios_play_prompt_open = 0;
  launcher_model_request_bios_path(m, "");
}

bool launcher_model_bios_prepare_available(const LauncherModel* m) {
  return m && m->setup_wizard_offered && m->bios_prepare_fn;
}

namespace {

// The member pointer lets the three texts below share one rule: a null model, a null configuration
// and an empty text all give the fallback.
const char* ConfigText(const LauncherModel* m, const char* LauncherConfig::*member, const char* fallback) {
  const char* text = m && m->config ? m->config->*member : nullptr;
  return text && text[0] ? text : fallback;
}

}  // namespace

const char* launcher_model_bios_prepare_title(const LauncherModel* m) {
  return ConfigText(m, &LauncherConfig::bios_prepare_title, "Prepare this BIOS");
}

const char* launcher_model_bios_prepare_note(const LauncherModel* m) {
  return ConfigText(m, &LauncherConfig::bios_prepare_note,
                    "This BIOS is not part of the build yet. Preparing it compiles a backend from your own image on "
                    "this machine, once; no disc or rebuild is needed. Or switch back to OpenBIOS to play now.");
}

const char* launcher_model_bios_prepare_button(const LauncherModel* m) {
  return ConfigText(m, &LauncherConfig::bios_prepare_button, "Prepare BIOS");
}
