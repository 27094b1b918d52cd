// Input scripts from any bytes: read, then played for a few frames against
// work RAM, so a line the reader lets through cannot reach outside it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "host/input_script.h"
#include "runtime/cpu_state.h"
#include "tests/host/run_doubles.h"

namespace {

FuzzScratchDir g_scratch("script");
const bool g_dump_dir = setenv("VELKOR_DUMP_DIR", g_scratch.path().c_str(), 1) == 0;

GameDescriptor g_desc = rundouble::TestDescriptor();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  rundouble::Reset();
  g_host->game = &g_desc;
  LoadScriptText(reinterpret_cast<const char*>(data), size, "fuzz");
  for (int frame = 0; frame < 64 && !g_script_quit; frame++) {
    TickScript(*g_host);
    snes_frame_counter++;
  }
  ScriptUnload();
  g_host->game = nullptr;
  return 0;
}
