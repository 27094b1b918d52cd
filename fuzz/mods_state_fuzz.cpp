// state.toml reader on arbitrary bytes, with one package installed so that
// resources without a feature id resolve. Whatever it reads must write out
// to a text that reads back to the same selection (write, read, write gives
// the same bytes).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "mods/manifest.h"
#include "mods/state_file.h"

using namespace Velkor;

static Runtime installed() {
  Runtime rt;
  rt.game_id = "cyclovane";
  rt.rom_sha256 = std::string(64, 'a');
  Package p;
  bool ok = read_manifest_text(
      "format_version = 1\nid = \"demo\"\nversion = \"1.0.0\"\nname = \"Demo\"\n"
      "[[target]]\ngame_id = \"cyclovane\"\nrom_sha256 = \"" + std::string(64, 'a') + "\"\n"
      "[[feature]]\nid = \"main\"\nname = \"Main\"\n[[feature]]\nid = \"extra\"\nname = \"Extra\"\n"
      "[[resource]]\nfeature = \"extra\"\nid = \"rom\"\nlabel = \"ROM\"\n",
      p);
  if (!ok) std::abort();
  rt.packages["demo"]["1.0.0"] = p;
  return rt;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Runtime base = installed();
  Runtime rt = base;
  read_state_text(rt, std::string_view(reinterpret_cast<const char*>(data), size));
  std::string first = state_text(rt);
  Runtime again = base;
  read_state_text(again, first);
  if (state_text(again) != first) std::abort();
  return 0;
}
