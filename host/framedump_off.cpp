// Frame dumps while they are not built in: --framedump is accepted and says
// that nothing will be written. The dumps proper replace this file.
#include "host/framedump.h"

#include <cstdio>

void FrameDump_Init(const char* dir) {
  fprintf(stderr, "framedump: not available in this build; nothing is written to '%s'\n", dir ? dir : "");
}
void FrameDump_Present(uint32_t, const uint32_t*, int, int, int) {}
void FrameDump_Ppu(uint32_t, const Ppu*) {}
