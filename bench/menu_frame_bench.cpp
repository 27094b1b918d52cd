// One menu frame's fixed work, native and in the interpreter on the same
// bytes: the menu NMI handler with a colour step (from its vector to the
// return from interrupt), the cursor step of a gliding cursor and the pad
// latch (its sprite upload a bare return, bench/listings/menu_frame.asm,
// native on the native side).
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
#include "game/stand_ins/menu_frame.h"
#include "game/stand_ins/menu_frame_listing.h"
#include "bench/game_bench_image.h"

namespace {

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
  game_bench::place_stand_ins(g_image, listing::stand_ins_menu_frame::kListing, kBenchMenuFrameEntries);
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

void menu_frame(benchmark::State& state, bool native) {
  game_bench::run_side(state, "MenuFrame", native, setup, [](bool n) {
    frame_state();
    nmi_frame();
    g_cpu.S = kNmiS;
    g_cpu.DB = 0x00;
    g_cpu.D = 0;
    g_cpu.P = 0x24;
    cpu_p_to_mirrors(&g_cpu);
    // The handler as the interrupt entry reaches it, until its RTI.
    game_bench::interrupt(0x80F60C, n);
    g_cpu.DB = 0x80;
    game_bench::call({0x80FADF, Menu_UpdateCursor_FastRom_Native, 0x20}, n);
    game_bench::call({0x80D1DB, Input_ReadPads_FastRom_Native, 0x20}, n);
  });
  benchmark::DoNotOptimize(g_cpu.X);
}
void BM_MenuFrameNative(benchmark::State& state) { menu_frame(state, true); }
void BM_MenuFrameInterpreted(benchmark::State& state) { menu_frame(state, false); }
BENCHMARK(BM_MenuFrameNative);
BENCHMARK(BM_MenuFrameInterpreted);

}  // namespace
