// The machine state dump while it is not built in: only the work RAM is
// written (<name>.wram.bin). The dump proper replaces this file.
#include "host/state_dump.h"

#include <cstdio>

#include "runtime/cpu_state.h"

int snes_state_dump(const char* directory, const char* name, const uint32_t*, int, int, int, uint32_t) {
  char path[1024];
  const bool dir = directory && *directory;
  snprintf(path, sizeof(path), "%s%s%s%s", dir ? directory : "", dir ? "/" : "", name, ".wram.bin");
  FILE* f = fopen(path, "wb");
  if (!f) {
    fprintf(stderr, "state_dump: cannot open '%s'\n", path);
    return 1;
  }
  const bool ok = fwrite(g_ram, 1, kWorkRamSize, f) == kWorkRamSize;
  return (fclose(f) == 0 && ok) ? 0 : 1;
}
