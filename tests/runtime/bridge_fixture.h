// Common fixture of the machine-wiring and bridge tests: the real machine
// (core, PPU, DMA, APU) set up by SnesInit from a synthetic 2 MiB LoROM with
// 8 KB of save RAM, every runtime switch and record back at its power-on
// state, the doubles' logs empty.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/common_cpu_infra.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "runtime/game_info.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"
#include "runtime/recomp_hw.h"
#include "runtime/recomp_regs.h"
#include "runtime/snes_setup.h"
#include "snes/snes.h"
#include "tests/runtime/bridge_doubles.h"
#include "tests/support/rom_fixture.h"

// The synthetic cartridge: 2 MiB LoROM, 8 KB save RAM, marker bytes at the
// start of ROM and at the very last byte of the image.
inline std::vector<uint8_t> BridgeTestRom() {
  RomBuilder rom(RomBuilder::LoROM, 2 << 20);
  rom.title("BRIDGE TEST");
  rom.sram_kb(8);
  rom.put(0x808000, {0xA1, 0xA2, 0xA3});
  rom.put(0xBFFFFF, {0x5E});  // last byte of the image
  return rom.build();
}

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_runtime();
    image_ = BridgeTestRom();
    ASSERT_NE(SnesInit(image_.data(), image_.size()), nullptr);
    open_frame_timeline();
    bridge_doubles::reset();  // forget what the set-up itself reported
  }
  // Frame 0's APU time line from master clock 0: port writes are queued for
  // their guest time and every port sync runs the APU up to it (and is
  // reported to the audio trace, where the tests count it).
  static void open_frame_timeline() {
    g_bridge->apu_frame_time_valid = 1;
    g_bridge->apu_frame_start_master = 0;
    g_bridge->apu_frame_clock = ApuFrameClock{};
  }
  void TearDown() override { reset_runtime(); }

  static void reset_runtime() {
    unsetenv("VELKOR_OFFRAILS_STDERR");
    RtlRegisterGame(nullptr);
    bridge_doubles::reset();
    interp_bridge_sched_reset();
    interp_bridge_bus_reset_switches();
    interp_bridge_reset_dynamic_cache();
    interp_bridge_trace_reset();
    interp_bridge_exclusions_reset();
    snes_program_module_reset_registry();
    recomp_protocol_frame_start();
    recomp_hw_reset_diagnostics();
    g_bridge->apu_pending_master = 0;
    g_bridge->interp_bus_timing_active = 0;
    g_bridge->interp_bus_cycles = 0;
    g_bridge->interp_bus_master = 0;
    g_interp_apu_driving = 0;
    g_extended_frame_timing = 0;
    g_bridge->apu_frame_time_valid = 0;
    g_memsel = 0;
    g_fail = 0;
    snes_frame_counter = 0;
    snes_refresh_state_set(0, 0);
    watchdog_set_clock(nullptr);
  }

  CpuState* s = &g_cpu;
  std::vector<uint8_t> image_;
};
