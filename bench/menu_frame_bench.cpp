// One menu frame's fixed work, native and in the interpreter on the same
// bytes: the menu NMI handler with a colour step (from its vector to the
// return from interrupt), the cursor step of a gliding cursor and the pad
// latch (its sprite upload answered by the kit's fallback double natively,
// by an RTS in the interpreter).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game/interrupts/nmi.h"
#include "game/interrupts/nmi_listing.h"
#include "game/memory_map.h"
#include "game/menu/frame_wait.h"
#include "game/menu/frame_wait_listing.h"
#include "game/menu/menu_nmi.h"
#include "game/menu/menu_nmi_listing.h"
#include "game/menu/pad_latch.h"
#include "game/menu/pad_latch_listing.h"
#include "runtime/interp816.h"
#include "runtime/recomp_kit.h"
#include "bench/game_bench_image.h"

namespace {

using game_bench::interp_read;
using game_bench::interp_write;
using game_bench::lorom;

// A 2 MB LoROM image with the menu frame's routines.
std::vector<uint8_t> g_image(2 << 20);

constexpr uint16_t kInterruptedPc = 0xFF00;
constexpr uint16_t kNmiS = 0x01F2;  // S when the handler is entered

void setup() {
  game_bench::place(g_image, listing::menu_menu_nmi::kListing);
  game_bench::place(g_image, listing::menu_frame_wait::kListing);
  game_bench::place(g_image, listing::menu_pad_latch::kListing);
  game_bench::place(g_image, listing::interrupts_nmi::kListing);
  g_image[lorom(0x009318)] = 0x60;  // Oam_Upload: RTS
  game_bench::start_machine(g_image);
}

// The menu state each frame: the panel opening, the colour step due, the
// cursor gliding on both axes.
void frame_state() {
  g_ram[PanelScrollY] = 20;
  g_ram[NmiPaletteSub] = 0;
  g_ram[NmiPaletteSub + 1] = 2;
  const uint16_t cursor[8] = {0x0000, 0x0800, 0, 0, 0x0F00, 0x0580, 0, 0};
  std::memcpy(&g_ram[MenuCursor], cursor, sizeof cursor);
}

// The stack as I_NMI leaves it for the handler: PB, PC, P of the interrupt,
// then DB, D, X, Y, A.
void nmi_frame() {
  const uint8_t bytes[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0x24, uint8_t(kInterruptedPc), uint8_t(kInterruptedPc >> 8), 0x00};
  std::memcpy(&g_ram[kNmiS + 1], bytes, sizeof bytes);
}

// A JSR from $xx:FF00 with 8-bit A.
void call_frame(uint8_t pb) { game_bench::call_frame(pb, 0x20); }

void BM_MenuFrameNative(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    frame_state();
    nmi_frame();
    g_cpu.S = kNmiS;
    g_cpu.PB = 0x80;
    g_cpu.DB = 0x00;
    g_cpu.D = 0;
    g_cpu.host_return_valid = 0;
    g_cpu.P = 0x24;
    cpu_p_to_mirrors(&g_cpu);
    NmiHandler_Menu_FastRom_Native(&g_cpu);
    g_cpu.DB = 0x80;
    call_frame(0x80);
    Menu_UpdateCursor_FastRom_Native(&g_cpu);
    call_frame(0x80);
    Input_ReadPads_FastRom_Native(&g_cpu);
    kit_doubles::reg_log().clear();
    kit_doubles::tier_calls().clear();
  }
  benchmark::DoNotOptimize(g_cpu.X);
}
BENCHMARK(BM_MenuFrameNative);


void BM_MenuFrameInterpreted(benchmark::State& state) {
  setup();
  Interp816State* st = interp816_init(&g_image, interp_read, interp_write);
  for (auto _ : state) {
    frame_state();
    nmi_frame();
    st->e = 0;
    st->sp = kNmiS;
    st->db = 0x00;
    st->dp = 0;
    st->pb = 0x80;
    st->pc = 0xF60C;
    interp816_setFlags(st, 0x24);
    while (st->pc != kInterruptedPc) interp816_runOpcode(st);
    st->db = 0x80;
    for (uint32_t entry : {0x80FADFu, 0x80D1DBu}) game_bench::interpret_call(st, entry, 0x20);
  }
  benchmark::DoNotOptimize(st->x);
  interp816_free(st);
}
BENCHMARK(BM_MenuFrameInterpreted);

}  // namespace
