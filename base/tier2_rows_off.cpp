// Coverage rows, RAM-routine notes and manifests while they are not built
// in: capture decides, costs and journals (base/tier2_capture.cpp), but no
// rows are kept and no manifest body is written. The runtime's rows replace
// this file.
#include "base/tier2_capture.h"

void Tier2CoverageReset() {}
void Tier2CoverageWriteDefaultManifest(const char*) {}
void Tier2CoverageWriteManifest(const char*, const char*) {}
void Tier2CoverageTick() {}
int tier2_discover(uint32_t, uint32_t, int, int, int) { return -1; }
void tier2_record(uint32_t, uint32_t, int, int, int) {}
void ram_routine_note(uint32_t, uint32_t, int) {}
