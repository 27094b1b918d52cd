// A fixture for the race HUD's routines: the HUD's BG3 tilemap (VRAM words
// $1800-$1BFF) filled with a marker before a call, and compared word by
// word after it, so a routine that writes one cell too many is caught.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "snes/snes.h"
#include "tests/support/game_fixture.h"

class HudTilemapTest : public GameTest {
 protected:
  static constexpr uint16_t kHudMap = 0x1800;
  static constexpr uint16_t kHudMapWords = 0x400;

  // Forced blank, then every HUD word set to `marker` (VMAIN left at $80).
  void fill_hud_tilemap(uint16_t marker) {
    snes_write(machine(), 0x002100, 0x80);
    snes_write(machine(), 0x002115, 0x80);
    snes_write(machine(), 0x002116, uint8_t(kHudMap));
    snes_write(machine(), 0x002117, uint8_t(kHudMap >> 8));
    for (int i = 0; i < kHudMapWords; i++) {
      snes_write(machine(), 0x002118, uint8_t(marker));
      snes_write(machine(), 0x002119, uint8_t(marker >> 8));
    }
  }

  // Every HUD tilemap word: the expected ones, `marker` elsewhere.
  void expect_hud_tilemap(const std::map<uint16_t, uint16_t>& want, uint16_t marker) {
    int wrong = 0;
    for (uint16_t a = kHudMap; a < kHudMap + kHudMapWords; a++) {
      const auto it = want.find(a);
      const uint16_t w = it == want.end() ? marker : it->second;
      if (vram(a) != w && wrong++ < 8)
        ADD_FAILURE() << "VRAM $" << std::hex << a << " (row " << std::dec << (a - kHudMap) / 32 << ", column "
                      << (a - kHudMap) % 32 << "): $" << std::hex << vram(a) << ", expected $" << w;
    }
    EXPECT_EQ(wrong, 0);
  }
};
