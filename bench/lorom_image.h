// A 2 MB LoROM image for the game-routine benchmarks: listings laid in, the
// kit's doubles and a fresh register record on it for the native runs, and
// the interpreter's bus on it (work RAM in g_ram, its low 8 KB mirrored in
// the system banks; everything else reads the image, writes there are
// dropped).
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/cpu_state.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"

namespace bench_image {

inline std::vector<uint8_t>& image() {
  static std::vector<uint8_t> bytes(2 << 20);
  return bytes;
}
inline uint32_t lorom(uint32_t a) { return ((a >> 16) & 0x7F) << 15 | (a & 0x7FFF); }
inline uint8_t& at(uint32_t a24) { return image()[lorom(a24) % image().size()]; }

inline void place(const KitListing& l) {
  for (uint32_t i = 0; i < l.segment_count; i++)
    for (uint32_t b = 0; b < l.segments[i].size; b++) at(l.segments[i].origin + b) = l.segments[i].bytes[b];
}

// The kit's doubles on the image, work RAM cleared, native mode.
inline void start_machine() {
  kit_doubles::reset();
  kit_doubles::set_rom(image());
  std::memset(g_ram, 0, sizeof g_ram);
  cpu_state_init(&g_cpu, g_ram);
  g_cpu.e = 0;
  cpu_bus_connect(nullptr);
  recomp_protocol_frame_start();
  interp_bridge_sched_reset();
}

inline uint8_t interp_read(void*, uint32_t a) {
  const uint8_t bank = uint8_t(a >> 16);
  if ((bank & 0xFE) == 0x7E) return g_ram[a & 0x1FFFF];
  if (!(bank & 0x40) && (a & 0xFFFF) < 0x2000) return g_ram[a & 0x1FFF];
  return at(a);
}
inline void interp_write(void*, uint32_t a, uint8_t v) {
  const uint8_t bank = uint8_t(a >> 16);
  if ((bank & 0xFE) == 0x7E) g_ram[a & 0x1FFFF] = v;
  else if (!(bank & 0x40) && (a & 0xFFFF) < 0x2000) g_ram[a & 0x1FFF] = v;
}

}  // namespace bench_image
