// Common fixture of the run-core, fallback, spin-detector and frame-driver
// tests: the real machine set up by SnesInit around a synthetic cartridge,
// the real runtime around it, every switch and record back at its power-on
// state. The program's built-in table is the synthetic game's
// (run_program.h); a test selects another table, or none, as it needs.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/beam_frame_driver.h"
#include "runtime/common_cpu_infra.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "runtime/game_info.h"
#include "runtime/generic_frame_driver.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"
#include "runtime/recomp_hw.h"
#include "runtime/recomp_regs.h"
#include "runtime/snes_setup.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/runtime/run_program.h"
#include "tests/support/asm816.h"
#include "tests/support/rom_fixture.h"

// The game record the run tests register: native hand-off on, the beam
// frame driver behind the frame hooks.
inline void RunTestInitialize() { interp_bridge_set_native_handoff(1); }
inline const GameInfo kRunTestGame = [] {
  GameInfo g;
  g.id = "runtest";
  g.initialize = RunTestInitialize;
  g.run_one_frame = snes_beam_frame_driver_run_frame;
  g.draw_ppu_frame = snes_beam_frame_driver_draw_ppu_frame;
  g.save_stem = "save";
  g.driver_reset = snes_beam_frame_driver_reset;
  return g;
}();

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_runtime(); }
  void TearDown() override {
    reset_runtime();
    RtlRegisterGame(nullptr);
  }

  static void reset_runtime() {
    static const char* const kSwitches[] = {"VELKOR_INTERP_STEP_CAP", "VELKOR_LLE_INTERP_TARGET", "VELKOR_NO_POLLGATE",
                                            "VELKOR_NO_VBLANK_FF",    "VELKOR_NO_D9FF",           "VELKOR_LLE_BOUNCE"};
    for (const char* name : kSwitches) unsetenv(name);
    interp_bridge_sched_reset();
    interp_bridge_bus_reset_switches();
    interp_bridge_reset_dynamic_cache();
    interp_bridge_trace_reset();
    interp_bridge_exclusions_reset();
    interp_bridge_run_reset();
    snes_program_module_reset_registry();
    snes_program_module_register(&run_program::builtin_module);  // the built-in table
    cpu_dispatch_reset_stats();
    recomp_protocol_frame_start();
    cpu_unresolved_abandon_reset();
    snes_beam_frame_driver_reset();
    snes_generic_frame_driver_reset();
    snes_generic_frame_driver_set_boot_policy(nullptr);
    g_bridge->apu_pending_master = 0;
    g_bridge->interp_bus_timing_active = 0;
    g_interp_apu_driving = 0;
    g_bridge->interp_bridge_bounces = 0;
    g_bridge->interp_bridge_steps = 0;
    g_bridge->tier_hits = 0;
    g_bridge->apu_frame_time_valid = 0;
    g_extended_frame_timing = 0;
    g_bridge->apu_frame_clock = ApuFrameClock{};
    g_memsel = 0;
    snes_frame_counter = 0;
    snes_refresh_state_set(0, 0);
  }

  // A fresh machine around `image` (SnesInit's line about the cartridge is
  // swallowed). The registers afterwards: native mode, S $01FF, 8-bit
  // widths, clocks at 0.
  void boot(const std::vector<uint8_t>& image) {
    image_ = image;
    RtlRegisterGame(&kRunTestGame);
    testing::internal::CaptureStdout();
    Snes* snes = SnesInit(image_.data(), image_.size());
    testing::internal::GetCapturedStdout();
    ASSERT_NE(snes, nullptr);
    g_cpu.e = 0;
    reset_runtime();
    interp_bridge_set_native_handoff(1);
  }

  // A cartridge with `text` assembled at each address given; reset at
  // $8000, the native NMI and IRQ vectors at $8100; save RAM as given.
  static std::vector<uint8_t> rom_with(std::initializer_list<std::pair<uint32_t, const char*>> code,
                                       uint32_t sram_kb = 0) {
    RomBuilder rom(RomBuilder::LoROM, 1 << 20);
    rom.sram_kb(sram_kb);
    rom.vector_reset(0x8000);
    rom.vector_nmi(0x8100);
    rom.vector_irq(0x8100);
    for (const auto& [at, text] : code) {
      const Asm816Program p = asm816_assemble(text, at);
      EXPECT_TRUE(p.ok()) << p.error;
      p.write([&](uint32_t addr, uint8_t v) { rom.put8(addr, v); });
    }
    return rom.build();
  }

  // Native mode with m and x as given (true = 8-bit).
  static void widths(bool m8, bool x8) {
    g_cpu.e = 0;
    g_cpu.m = m8;
    g_cpu.x = x8;
    cpu_mirrors_to_p(&g_cpu);
  }

  static const ResumeRingEntry* last_resume_record() {
    static ResumeRingEntry e;
    const uint64_t n = interp_bridge_resume_total();
    if (!n || !interp_bridge_resume_get(n - 1, &e)) return nullptr;
    return &e;
  }

  CpuState* s = &g_cpu;
  std::vector<uint8_t> image_;
};
