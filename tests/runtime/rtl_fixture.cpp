// The machine fixture of the frame-services tests (see rtl_fixture.h).
#include "tests/runtime/rtl_fixture.h"

#include <cstring>

#include "runtime/audio_output.h"
#include "snes/cart.h"
#include "snes/ppu.h"

// Builds a fresh machine over the shared work RAM for each test and takes it down again, with the
// globals g_snes and g_ppu pointing at it in between, so two such tests cannot overlap in one
// process.
void RtlMachineTest::SetUp() {
  rtl_doubles::reset();
  std::memset(g_ram, 0, sizeof g_ram);
  cpu_state_init(&g_cpu, g_ram);
  snes = snes_init(g_ram);
  ASSERT_NE(snes, nullptr);
  g_snes = snes;
  g_ppu = snes->ppu;
  snes_set_apu_port_layer(&g_rtl_apu_port_layer);
  snes_reset(snes, 1);
  g_extended_frame_timing = 0;
  g_interp_apu_driving = 0;
  rtl_apu_reset_pacing();
  RtlApuLock();
  rtl_audio_output_reprime(true);
  RtlApuUnlock();
  RtlSetAudioOutputRate(32040);
}

void RtlMachineTest::TearDown() {
  snes_free(snes);
  g_snes = nullptr;
  g_ppu = nullptr;
  set_save_ram(nullptr, 0);
}

void RtlMachineTest::load_rom(const std::vector<uint8_t>& image) {
  ASSERT_TRUE(cart_load(snes->cart, kCartLoRom, image.data(), uint32_t(image.size()), 0));
}

// The timeline call takes no arguments, so the frame counter and the clock must be set before it.
void RtlMachineTest::begin_frame(uint32_t n, uint64_t m) {
  snes_frame_counter = n;
  g_cpu.master_cycles = m;
  rtl_apu_frame_timeline_begin();
}
