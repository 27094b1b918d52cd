// config.ini from any bytes: read, written back by the program's own writer,
// read again. What the program writes must read back as it had it: every
// persisted setting is the same after the second read. (Files with !include
// lines are read but not held to this: an included file may set a row again
// after the writer's line, which the writer cannot see.)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "host/vyx_config.h"

namespace {

FuzzScratchDir g_scratch("config");

// The persisted rows as the reader leaves them, with the writer's own
// spellings folded in (a window scale of 0 is written as 3, an empty
// renderer as "auto").
std::string Persisted(const Config& c) {
  char text[1024];
  snprintf(text, sizeof(text),
           "ws=%d fs=%d da=%d om=%d lf=%d sh=%s wide=%d ea=%d af=%d g1=%d g2=%d sl=%d dz=%d pn=%s fb=%d vs=%d "
           "r=%s ra=%d vol=%d p1=%u p2=%u",
           c.window_scale ? c.window_scale : 3, c.fullscreen, c.display_aspect < 3 ? c.display_aspect : 0,
           c.output_method < 3 ? c.output_method : 0, c.linear_filtering ? 1 : 0, c.shader ? c.shader : "",
           c.widescreen ? 1 : 0, c.enable_audio ? 1 : 0, c.audio_freq, c.enable_gamepad1 ? 1 : 0,
           c.enable_gamepad2 ? 1 : 0, c.skip_launcher ? 1 : 0, c.gamepad_deadzone, c.player_name,
           c.frame_blend ? 1 : 0, c.vsync, c.renderer[0] ? c.renderer : "auto", c.run_ahead, c.volume, c.source_p1,
           c.source_p2);
  return text;
}

void Write(const char* path, const uint8_t* data, size_t size) {
  FILE* f = fopen(path, "wb");
  if (!f) abort();
  if (size) fwrite(data, 1, size, f);
  fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  ConfigForgetKeptTexts();
  static const std::string path = g_scratch.file("config.ini");
  Write(path.c_str(), data, size);
  ParseConfigFile(path.c_str());
  const std::string before = Persisted(g_config);
  WriteConfigFile(path.c_str());
  ParseConfigFile(path.c_str());
  const std::string after = Persisted(g_config);
  const bool includes = memmem(data, size, "!include", 8) != nullptr;
  if (!includes && before != after) {
    fprintf(stdout, "read back differs:\n  %s\n  %s\n", before.c_str(), after.c_str());
    abort();
  }
  return 0;
}
