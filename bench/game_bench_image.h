// The synthetic cartridge of the game-routine benchmarks: a 2 MB LoROM
// image, the listings laid into it, the interpreter's bus over the image
// and work RAM (the interpreter's `user` pointer is the image), and a
// routine's call set up alike for its native and its interpreted run.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/cpu_state.h"
#include "runtime/interp816.h"
#include "runtime/recomp_hw.h"
#include "runtime/recomp_kit.h"
#include "runtime/routine_kit.h"
#include "tests/support/kit_doubles.h"

namespace game_bench {

inline uint32_t lorom(uint32_t a) { return ((a >> 16) & 0x7F) << 15 | (a & 0x7FFF); }

inline void place(std::vector<uint8_t>& image, const KitListing& l) {
  for (uint32_t i = 0; i < l.segment_count; i++)
    for (uint32_t b = 0; b < l.segments[i].size; b++) image[lorom(l.segments[i].origin + b)] = l.segments[i].bytes[b];
}

// Callees left out: an RTS at each JSR target, an RTL at each JSL target.
template <size_t N, size_t M>
inline void stub_callees(std::vector<uint8_t>& image, const uint32_t (&near)[N], const uint32_t (&far)[M]) {
  for (uint32_t a : near) image[lorom(a)] = 0x60;
  for (uint32_t a : far) image[lorom(a)] = 0x6B;
}

// The kit's doubles on the image, work RAM cleared, a fresh register record
// in native mode.
inline void start_machine(std::vector<uint8_t>& image) {
  kit_doubles::reset();
  kit_doubles::set_rom(image);
  std::memset(g_ram, 0, sizeof g_ram);
  cpu_state_init(&g_cpu, g_ram);
  g_cpu.e = 0;
  cpu_bus_connect(nullptr);
  recomp_protocol_frame_start();
  interp_bridge_sched_reset();
}

// A word into work RAM at offset a (low byte first), as the routines read it.
inline void put16(uint32_t a, uint16_t v) {
  g_ram[a] = uint8_t(v);
  g_ram[a + 1u] = uint8_t(v >> 8);
}

// The return address of a call from $FF00 on the stack, from $01FF down:
// two bytes for a JSR (the caller's bank is the routine's), three for a JSL
// from $00:FF00. Returns S below it.
inline uint16_t push_return(uint8_t frame) {
  if (frame == 3) {
    g_ram[0x01FF] = 0x00;
    g_ram[0x01FE] = 0xFF;
    g_ram[0x01FD] = 0xFE;
    return 0x01FC;
  }
  g_ram[0x01FF] = 0xFE;
  g_ram[0x01FE] = 0xFF;
  return 0x01FD;
}

// A JSR (frame 2) or JSL (frame 3) from $xx:FF00 into bank pb for a native
// variant: the return address on the stack, the routine's flags.
inline void call_frame(uint8_t pb, uint8_t p, uint8_t frame = 2) {
  g_cpu.S = push_return(frame);
  g_cpu.PB = pb;
  g_cpu.host_return_valid = frame;
  g_cpu.P = p;
  cpu_p_to_mirrors(&g_cpu);
}

// The same call of pc24 in the interpreter, run until the routine returns
// (S back at $01FF); the other registers are as `st` holds them.
inline void interpret_call(Interp816State* st, uint32_t pc24, uint8_t p, uint8_t frame = 2) {
  st->e = 0;
  st->sp = push_return(frame);
  st->pb = uint8_t(pc24 >> 16);
  st->pc = uint16_t(pc24);
  interp816_setFlags(st, p);
  while (st->sp != 0x01FF) interp816_runOpcode(st);
}

// Work RAM (banks $7E-$7F and the low 8 KB of the system banks), else the
// image; writes outside work RAM are dropped.
inline uint8_t interp_read(void* user, uint32_t a) {
  const auto& image = *static_cast<const std::vector<uint8_t>*>(user);
  const uint8_t bank = uint8_t(a >> 16);
  if ((bank & 0xFE) == 0x7E) return g_ram[a & 0x1FFFF];
  if (!(bank & 0x40) && (a & 0xFFFF) < 0x2000) return g_ram[a & 0x1FFF];
  return image[lorom(a) % image.size()];
}
inline void interp_write(void*, uint32_t a, uint8_t v) {
  const uint8_t bank = uint8_t(a >> 16);
  if ((bank & 0xFE) == 0x7E) g_ram[a & 0x1FFFF] = v;
  else if (!(bank & 0x40) && (a & 0xFFFF) < 0x2000) g_ram[a & 0x1FFF] = v;
}

// Save RAM at $77:0000-$1FFF, for the routines that keep records there: the
// interpreter's bus sees it in front of work RAM and the image, and the native
// bus through a LoROM board.
inline uint8_t save_ram[0x2000];

inline uint8_t save_read(void* user, uint32_t a) {
  if ((a >> 16) == 0x77 && (a & 0xFFFF) < 0x2000) return save_ram[a & 0x1FFF];
  return interp_read(user, a);
}
inline void save_write(void* user, uint32_t a, uint8_t v) {
  if ((a >> 16) == 0x77 && (a & 0xFFFF) < 0x2000) save_ram[a & 0x1FFF] = v;
  else interp_write(user, a, v);
}

// The native bus on a LoROM board with save_ram as its save RAM.
inline void connect_lorom_save() {
  static int board_state;
  RecompBusBackend b{};
  b.snes = &board_state;
  b.cart = &board_state;
  b.board = kBoardLoRom;
  cpu_bus_connect(&b);
  g_sram = save_ram;
  g_sram_size = sizeof save_ram;
}

}  // namespace game_bench
