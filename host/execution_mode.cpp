/*
 * Settles one policy for the whole process and keeps the notes it reports. The first call of
 * `velkor_execution_mode` reads the environment, prints the policy with the optimisations
 * registered so far and stores the result; later calls return it whatever default they pass. A
 * registration made after that call is still counted but is not in the printed list. The three
 * predicates only translate a mode they are given, and neither registrations nor fallbacks change
 * the mode.
 */
#include "host/execution_mode.h"

#include <cstdio>
#include <cstdlib>

#include "base/util.h"

namespace {

constexpr unsigned kMaxNamed = 32;
// The optimisations named and the fallbacks counted, in one record.
struct ModeNotes {
  // The pointers are kept, not the text, so a registered name must stay valid, as a string literal
  // does.
  const char* optimizations[kMaxNamed];
  unsigned optimization_count;
  unsigned fallback_count;
};
ModeNotes s_notes_state;
constexpr ModeNotes* s_notes = &s_notes_state;

// On unknown text `mode` is left alone, so the caller's build default survives.
bool ModeFromText(const char* text, int* mode) {
  static const struct {
    const char* name;
    int mode;
  } kNames[] = {{"off", kExecOff},   {"on", kExecOn},   {"force", kExecForce}, {"verify", kExecVerify},
                {"auto", kExecAuto}, {"lle", kExecOff}, {"hle", kExecOn}};
  for (const auto& n : kNames)
    if (StringEqualsNoCase(text, n.name)) {
      *mode = n.mode;
      return true;
    }
  return false;
}

}  // namespace

const char* velkor_execution_mode_name(int mode) {
  static const char* const kNames[] = {"off", "on", "force", "verify", "auto"};
  return mode >= 0 && mode <= 4 ? kNames[mode] : "off";
}

bool velkor_execution_optimized_allowed(int mode) { return mode != kExecOff; }
// Verify is the one mode that allows optimized routines and still publishes the faithful result.
bool velkor_execution_publishes_floor(int mode) { return mode == kExecOff || mode == kExecVerify; }
bool velkor_execution_fallback_is_failure(int mode) { return mode == kExecForce; }

int velkor_execution_mode(int build_default) {
  static int resolved = -1;
  if (resolved >= 0) return resolved;
  int mode = build_default;
  const char* source = "build default";
  const char* env = getenv("VELKOR_EXECUTION_MODE");
  if (env && *env) {
    if (ModeFromText(env, &mode)) source = "VELKOR_EXECUTION_MODE";
    else
      fprintf(stderr,
              "[execution_mode] ignoring VELKOR_EXECUTION_MODE='%s' (expected off|on|force|verify|auto)\n", env);
  }
  // Read last so that it wins over the other variable. Only the first character is tested: "0" and
  // "01" change nothing, "1" and "no" force off.
  const char* floor = getenv("VELKOR_FORCE_FLOOR");
  if (floor && *floor && floor[0] != '0') {
    mode = kExecOff;
    source = "VELKOR_FORCE_FLOOR";
  }
  resolved = mode;
  fprintf(stderr, "[execution_mode] policy=%s (default %s, from %s) \xE2\x80\x94 optimized=%s publishes=%s registered=%u\n",
          velkor_execution_mode_name(mode), velkor_execution_mode_name(build_default), source,
          mode == kExecOff ? "blocked" : "allowed", velkor_execution_publishes_floor(mode) ? "floor" : "optimized",
          s_notes->optimization_count);
  if (s_notes->optimization_count) {
    for (unsigned i = 0; i < s_notes->optimization_count && i < kMaxNamed; i++)
      fprintf(stderr, "[execution_mode]   optimization[%u]=%s\n", i, s_notes->optimizations[i]);
  } else {
    fprintf(stderr,
            "[execution_mode] no optimized replacements are registered in this build \xE2\x80\x94 every policy runs "
            "the faithful floor.\n");
  }
  return resolved;
}

void velkor_execution_register_optimization(const char* name) {
  if (!name || !*name) return;
  // Names past the 32nd are counted but not kept, so the count may exceed the list.
  if (s_notes->optimization_count < kMaxNamed) s_notes->optimizations[s_notes->optimization_count] = name;
  s_notes->optimization_count++;
  fprintf(stderr, "[execution_mode] registered optimization: %s\n", name);
}

unsigned velkor_execution_optimization_count() { return s_notes->optimization_count; }

void velkor_execution_note_fallback(const char* name) {
  s_notes->fallback_count++;
  // Reports fallbacks 1 to 8, then 256, 512 and so on, to keep the log short.
  if (s_notes->fallback_count <= 8 || s_notes->fallback_count % 256 == 0)
    fprintf(stderr, "[execution_mode] FALLBACK to floor: %s (total %u)\n", name ? name : "(unnamed)",
            s_notes->fallback_count);
}

unsigned velkor_execution_fallback_count() { return s_notes->fallback_count; }
