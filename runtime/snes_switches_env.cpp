// The machine's switches from the VELKOR_* variables (snes_switches_env.h).
#include "runtime/snes_switches_env.h"

#include <cstdlib>
#include <cstring>

namespace {

// Set: any value, even empty.
bool present(const char* v) { return v != nullptr; }
// On: a value that does not start with "0" (unset and empty are off).
bool on_unless_zero(const char* v) { return v && v[0] && v[0] != '0'; }
// On: a value starting with "1".
bool one(const char* v) { return v && v[0] == '1'; }
std::string text(const char* v) { return v ? std::string(v) : std::string(); }

// A whole non-negative decimal (or 0x hexadecimal for masks); -1 otherwise.
long number(const char* v, int base) {
  if (!v || !*v) return -1;
  char* end = nullptr;
  const long n = std::strtol(v, &end, base);
  if (end == v || *end || n < 0) return -1;
  return n;
}

}  // namespace

SnesSwitches snes_switches_from_environment(const char* (*lookup)(const char*)) {
  const auto get = [&](const char* name) -> const char* { return lookup ? lookup(name) : std::getenv(name); };
  SnesSwitches s;
  const char* shadow = get("VELKOR_AUDIO_SHADOW");
  s.audio_shadow = shadow && std::strcmp(shadow, "0") != 0;
  s.spc_trace = present(get("VELKOR_SPC_TRACE"));
  s.msu1 = text(get("VELKOR_MSU1"));
  s.cx4_rom = text(get("VELKOR_CX4_ROM"));
  s.dsp1_rom = text(get("VELKOR_DSP1_ROM"));
  s.dsp1_timing_trace = one(get("VELKOR_DSP1_TIMING_TRACE"));
  s.sdd1_debug = present(get("VELKOR_SDD1_DEBUG"));
  const char* mmc = get("VELKOR_MMC_MAP");
  s.mmc_map = mmc && mmc[0] != '0';
  s.reg_trace = on_unless_zero(get("VELKOR_REG_TRACE"));
  s.dma_debug = present(get("VELKOR_DMA_DEBUG"));
  const long mask = number(get("VELKOR_LAYER_MASK"), 0);
  s.layer_mask = mask < 0 ? -1 : int(mask & 0xFF);
  const char* clip = get("VELKOR_WS_OBJ_EDGE_CLIP");
  s.ws_obj_edge_clip = !(clip && clip[0] == '0');
  s.ws_ylog = one(get("VELKOR_WS_YLOG"));
  const long extra = number(get("VELKOR_WS_EXTRA"), 10);
  s.ws_extra = extra < 0 ? -1 : int(extra > 0xFFFF ? 0xFFFF : extra);
  return s;
}

void snes_switches_take_environment() { snes_set_switches(snes_switches_from_environment()); }
