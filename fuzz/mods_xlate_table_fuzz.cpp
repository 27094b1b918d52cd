// Translation table loader on arbitrary bytes (the buffer entry point). A
// table it accepts is then applied, in two languages and "off", by the frame
// pass to a machine with a 64 KiB ROM image, work RAM and VRAM, so every
// address a table can name is tried against the memory bounds.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "mods/snes_text_xlate.h"
#include "mods/text_xlate_table.h"
#include "snes/cart.h"
#include "snes/ppu.h"
#include "snes/snes.h"

using namespace Velkor::xlate;

static void check(bool ok) {
  if (!ok) std::abort();
}

static Snes* machine() {
  static std::vector<uint8_t> wram(131072);
  static Snes* snes = [] {
    Snes* s = snes_init(wram.data());
    check(s != nullptr);
    s->cart->rom = static_cast<uint8_t*>(std::calloc(65536, 1));
    s->cart->rom_size = 65536;
    return s;
  }();
  return snes;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Snes* snes = machine();
  g_snes = snes;
  g_ppu = snes->ppu;
  State& st = state();
  st = State{};
  std::string error;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!parse_table_text(st, text, error)) {
    check(error.rfind("invalid translation line ", 0) == 0);
    return 0;
  }
  for (const Glyph& g : st.glyphs) check(!g.text.empty() && !g.bytes.empty());
  st.active = true;
  for (const char* language : {"fr", "off", "en"}) {
    snes_text_xlate_set_language_c(language);
    snes_text_xlate_on_frame_c();
  }
  char report[256];
  check(snes_text_xlate_debug_json_c(nullptr, report, sizeof report) > 0);
  return 0;
}
