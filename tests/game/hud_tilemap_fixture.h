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

  // The race NMI handler's state at its JSL to a HUD redraw: the HUD filled
  // with `marker`, VMAIN 0, m = 1, x = 0, D = 0, DB $00, S = `stack`, the
  // clock at master 1000 and telltale A, X and Y.
  void hud_redraw_entry(uint16_t marker, uint16_t stack) {
    fill_hud_tilemap(marker);
    snes_write(machine(), 0x002115, 0x00);
    cpu().D = 0;
    cpu().DB = 0x00;
    cpu().S = stack;
    at_master(1000);
    widths(true, false);
    cpu().A = 0x5A5A;
    cpu().X = 0x1234;
    cpu().Y = 0x4321;
  }

  // A word into work RAM, low byte first.
  void w16(uint16_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1u) = uint8_t(v >> 8);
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
