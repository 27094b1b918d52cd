// keybinds.ini from any bytes: read, saved by the program, read again; the
// bindings must be the same after the second read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "host/keybinds.h"

namespace {

FuzzScratchDir g_scratch("keybinds");

// keybinds.ini lives next to the executable; this names the folder.
const bool g_appimage = setenv("APPIMAGE", (g_scratch.path() + "/prog").c_str(), 1) == 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  const std::string path = g_scratch.path() + "/keybinds.ini";
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) abort();
  if (size) fwrite(data, 1, size, f);
  fclose(f);
  keybinds_reset_player(1);
  keybinds_reset_player(2);
  keybinds_init("prog");
  const KeybindSet first = *keybinds_get();
  if (!keybinds_save()) abort();
  keybinds_init("prog");
  if (memcmp(keybinds_get(), &first, sizeof(first)) != 0) abort();
  return 0;
}
