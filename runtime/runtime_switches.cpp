// The runtime's diagnostic switches (runtime_switches.h).
#include "runtime/runtime_switches.h"

#include <cstdlib>
#include <cstring>

// Holds the switch table and a snapshot of the environment's values, filled on demand. A look at
// an unread record builds the variable names if needed, then takes every value in one pass.
// Marking it unread leaves the names built.
const RuntimeSwitchInfo kRuntimeSwitchList[kRuntimeSwitchCount] = {
#define RUNTIME_SWITCH_INFO(id, name, effect) {name, effect},
    RUNTIME_SWITCHES(RUNTIME_SWITCH_INFO)
#undef RUNTIME_SWITCH_INFO
};

namespace {

constexpr size_t kNameSize = 40;
// The terminator is counted too: LLE_INTERP_TARGET_FILE needs 7 + 22 + 1 = 30 bytes. This bound
// keeps the unchecked copies in name_all inside their rows.
#define RUNTIME_SWITCH_FITS(id, name, effect) static_assert(sizeof "VELKOR_" name <= kNameSize, name);
RUNTIME_SWITCHES(RUNTIME_SWITCH_FITS)
#undef RUNTIME_SWITCH_FITS

// The full variable names, made once, and the texts as last taken.
struct RuntimeSwitches {
  bool read;
  bool named;
  char variable[kRuntimeSwitchCount][kNameSize];
  // Pointers only, so the text a lookup returns must outlive its use here.
  const char* value[kRuntimeSwitchCount];
};
constinit RuntimeSwitches s_switches = {};

void name_all() {
  for (int i = 0; i < kRuntimeSwitchCount; i++) {
    const char* name = kRuntimeSwitchList[i].name;
    const bool whole = std::strncmp(name, "SNES_", 5) == 0;
    std::strcpy(s_switches.variable[i], whole ? "" : "VELKOR_");
    std::strcat(s_switches.variable[i], name);
  }
  s_switches.named = true;
}

}  // namespace

const char* runtime_switch_variable(RuntimeSwitch which) {
  if (!s_switches.named) name_all();
  return s_switches.variable[int(which)];
}

void runtime_switches_read(const char* (*lookup)(const char*)) {
  if (!s_switches.named) name_all();
  for (int i = 0; i < kRuntimeSwitchCount; i++) {
    const char* name = s_switches.variable[i];
    s_switches.value[i] = lookup ? lookup(name) : std::getenv(name);
  }
  s_switches.read = true;
}

void runtime_switches_mark_unread() { s_switches.read = false; }

const char* runtime_switch(RuntimeSwitch which) {
  // A separate flag is needed because a null value already means unset.
  if (__builtin_expect(!s_switches.read, 0)) runtime_switches_read();
  return s_switches.value[int(which)];
}
