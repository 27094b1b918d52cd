// A machine around its own work RAM, wired to the recording doubles, with
// every process-wide switch of the machine back at its default.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "snes/joypad.h"
#include "snes/snes.h"
#include "snes/snes_switches.h"
#include "tests/snes/core_doubles.h"

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wram_.assign(kSnesWramSize, 0);
    snes_ = snes_init(wram_.data());
    ASSERT_NE(snes_, nullptr);
    g_snes = snes_;
    snes_set_raster_irq_beam_enabled(1);
    snes_set_beam_clock_driven(0);
    snes_beam_hold(0);
    snes_set_master_clock_charge_hook(nullptr);
    g_snes_switches.hdma_cpu_charge = true;
    g_snes_switches.beam_quiet_stretch = true;
    snes_set_wram_write_log_hook(nullptr);
    snes_set_apu_port_layer(&g_recording_port_layer);
    snes_saveload_set_version(0);
    joypad_set_multitap(0, false);
    joypad_set_multitap(1, false);
    snes_reset(snes_, 1);
    ResetCoreCalls();
  }
  void TearDown() override {
    snes_free(snes_);
    g_snes = nullptr;
  }
  void Place(int line, int dot) {
    snes_->v_pos = uint16_t(line);
    snes_->h_pos = uint16_t(dot);
    snes_->in_vblank = line > 224;
  }
  std::vector<uint8_t> wram_;
  Snes* snes_ = nullptr;
};
