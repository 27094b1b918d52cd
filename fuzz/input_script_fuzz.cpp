// Input scripts from any bytes: read, then played for a few frames against
// work RAM, so a line the reader lets through cannot reach outside it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/input_script.h"
#include "runtime/cpu_state.h"
#include "tests/host/run_doubles.h"

namespace {

// Dumps and slot loads write files: keep them in a scratch folder.
struct ScratchDir {
  ScratchDir() {
    char tmpl[] = "/tmp/cyc_fuzz_script_XXXXXX";
    if (mkdtemp(tmpl) && chdir(tmpl) == 0) setenv("VELKOR_DUMP_DIR", tmpl, 1);
  }
} g_scratch;

GameDescriptor g_desc = rundouble::TestDescriptor();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  rundouble::Reset();
  g_game = &g_desc;
  LoadScriptText(reinterpret_cast<const char*>(data), size, "fuzz");
  for (int frame = 0; frame < 64 && !g_script_quit; frame++) {
    TickScript();
    snes_frame_counter++;
  }
  ScriptUnload();
  g_game = nullptr;
  return 0;
}
