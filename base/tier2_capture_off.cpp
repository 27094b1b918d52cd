// Coverage capture while it is not built in: the switchboard decides whether
// capture is on, but nothing is recorded or written. The capture proper
// replaces this file.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/tier2_capture.h"

// Works out whether capture is on and answers the recording calls with empty bodies or fixed
// results. The switch setters store into s and call decide, which recomputes the answer from the
// stored switches and the environment and publishes it in this flag. Turning capture off needs no
// flush or checkpoint here, as no journal or manifest is opened.
volatile uint32_t g_tier2_capture_active = 0;

namespace {
struct Switches {
  int launch = -1;  // -1 unset, 0 off, 1 on
  int config = -1;
  bool selection = false;
  bool default_enabled = false;
  bool exposed = false;
  bool initialized = false;
  const char* source = "default";
};
Switches s;

// 1 on, 0 off, -1 not a boolean word.
int env_bool(const char* text) {
  std::string lower(text);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* on : {"1", "true", "on", "yes"})
    if (lower == on) return 1;
  for (const char* off : {"0", "false", "off", "no"})
    if (lower == off) return 0;
  std::fprintf(stderr, "[coverage] invalid boolean '%s'; override ignored\n", lower.c_str());
  return -1;
}

void decide() {
  bool value;
  if (s.config == 0 || s.config == 1) {
    value = s.config == 1;
    s.source = "config";
  } else {
    value = s.default_enabled || s.selection;
    s.source = s.selection ? "mod" : "default";
  }
  const char* env = std::getenv("VELKOR_TIER2_CAPTURE");
  // An empty variable counts as unset, so VELKOR_TIER2 is consulted; one holding an invalid word
  // does not fall through to it.
  if (!env || !*env) env = std::getenv("VELKOR_TIER2");
  int from_env = -1;
  // The text "maybe" is reported and gives -1, so the journal variable decides next; "disabled",
  // eight characters long, is skipped without a report.
  if (env && *env && std::strlen(env) <= 7) from_env = env_bool(env);
  if (from_env >= 0) {
    value = from_env == 1;
    s.source = "environment";
  } else {
    const char* journal = std::getenv("VELKOR_TIER2_JOURNAL");
    if (journal && *journal && std::strcmp(journal, "0") != 0) {
      value = true;
      s.source = "journal environment";
    }
  }
  // Comes last so that it overrides the rest: launch 0 leaves capture off even when the journal
  // variable has just turned it on.
  if (s.launch == 0 || s.launch == 1) {
    value = s.launch == 1;
    s.source = "launch";
  }
  g_tier2_capture_active = value ? 1 : 0;
  s.initialized = true;
}
}  // namespace

bool tier2_capture_enabled() {
  if (!s.initialized) decide();
  return g_tier2_capture_active != 0;
}
void tier2_capture_set_default_enabled(bool enabled) {
  s.default_enabled = enabled;
  decide();
}
void tier2_capture_set_selection(int selected) {
  s.selection = selected != 0;
  decide();
}
int tier2_capture_exposed() { return s.exposed ? 1 : 0; }
const char* tier2_capture_setting_source() { return s.source; }
void tier2_capture_reset_switches() {
  s = Switches{};
  // Cleared by hand since decide does not run here; the next tier2_capture_enabled call finds
  // initialized false and reads the environment again.
  g_tier2_capture_active = 0;
}
void tier2_capture_configure(int expose, int config, int launch) {
  s.exposed = expose != 0;
  s.config = config;
  s.launch = launch;
  decide();
}

bool tier2_capture_has_identity() { return false; }
void tier2_capture_set_entry_probe(const char* (*)(uint32_t, int)) {}
void tier2_capture_set_checkpoint_hook(void (*)()) {}
void tier2_capture_set_identity(const char*, const char*, const char*, const char*) {}
void tier2_capture_set_build_digest(const char*) {}
void Tier2CoverageReset() {}
void Tier2CoverageWriteDefaultManifest(const char*) {}
void Tier2CoverageWriteManifest(const char*, const char*) {}
const char* tier2_capture_manifest_path(const char*) { return ""; }
void Tier2CoverageTick() {}
int tier2_capture_flush() { return 0; }
void tier2_capture_instruction(uint32_t, int, int, int) {}
void tier2_capture_cpu_instruction(int, uint32_t, int, int, int) {}
int tier2_discover(uint32_t, uint32_t, int, int, int) { return -1; }
void tier2_record(uint32_t, uint32_t, int, int, int) {}
// Keeps counting even though nothing is written, so callers still get distinct, rising numbers
// from 1.
uint64_t tier2_capture_next_sequence() {
  static uint64_t next = 1;
  return next++;
}
void ram_routine_note(uint32_t, uint32_t, int) {}
