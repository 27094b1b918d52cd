// Coverage capture while it is not built in: capture is always off. The
// capture proper replaces this file.
#include "base/tier2_capture.h"

volatile uint32_t g_tier2_capture_active = 0;

bool tier2_capture_enabled() { return false; }
bool tier2_capture_has_identity() { return false; }
void tier2_capture_set_default_enabled(bool) {}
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
uint64_t tier2_capture_next_sequence() {
  static uint64_t next = 1;
  return next++;
}
void ram_routine_note(uint32_t, uint32_t, int) {}
// The command line and [Diagnostics] configure capture; nothing to switch on.
void tier2_capture_configure(int, int, int) {}
