// Fixture of the frame-services tests: a real machine (APU, S-DSP, PPU, DMA)
// around the runtime's work RAM, the register record at clock 0, pacing and
// the frame timeline at their start, and the stand-ins of what these
// services call in libraries built elsewhere (rtl_doubles.h).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/audio_lock.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "snes/apu.h"
#include "snes/dsp.h"
#include "snes/snes.h"
#include "tests/runtime/rtl_doubles.h"

class RtlMachineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads a LoROM image into the machine's cartridge.
  void load_rom(const std::vector<uint8_t>& image);
  // Opens frame `n` on the timeline at master clock `m` (the frame counter
  // stands at n: n frames are complete).
  void begin_frame(uint32_t n, uint64_t m);

  Snes* snes = nullptr;
  Apu* apu() { return snes->apu; }
  Dsp* dsp() { return snes->apu->dsp; }
};
