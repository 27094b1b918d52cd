// The track records cartridge: the front menus' cartridge (frame wait, pad
// latch, pad predicates, sound cues and ring, panel requests) with the
// track records and tour tables listings, the game's division, uploads,
// wipes, menu palettes, name and time text, string copy and league index
// helpers, and stand-ins that note what they are asked:
// - DrawText ($C3AB) draws like the text engine in short: $FE column row
//   sets the position, $FF ends, any other byte is one tile word (byte OR
//   TextPalette) at the position, which moves one column on; the position
//   stays for the next call; the text's address goes to a log (text_log());
// - Menu_DrawTierBadge ($83:8D8F) logs its A and X (badges());
// - Oam_HideRowSprites ($D40F) notes 'H' with the panel request bit and the
//   high-table byte $0C1C at that moment (events());
// - Gfx_UploadOverlayTilesA ($A81C) waits a frame and sends the sprites;
//   Pal_LoadMenuSpritePalettes ($A849) twice waits, sends the sprites and
//   loads a palette (resource $57 at colour 0, $66 at colour $40);
// - with `tour_tables_stand_in`, Menu_ShowTourTables ($EB60) only leaves
//   what the screen relies on (DP $00 = $01E7, DP $8F = 0, $0C62 = $0600)
//   and notes 'T' with JumpVector.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/game/front_menu_cartridge.h"

namespace records_cart {

constexpr uint16_t kStack = 0x01E0;        // S of the calls
constexpr uint32_t kTextPos = 0x1DF0;      // the stand-in text engine's column and row bytes
constexpr uint16_t kBlank = 0x004C;        // what Vram_ClearRegions fills TilemapBuffer with

}  // namespace records_cart

class RecordsTest : public FrontMenuTest {
 protected:
  void SetUp() override;
  // Lays the cartridge (SetUp does, with the tour tables' own screen).
  void lay(bool tour_tables_stand_in);
  // The menus' state with the logs cleared, S = kStack, D = 0, DB = $80 and
  // the clock in the active display.
  void prepare_menu();
  // The resume rows' stacks: `bytes` at S + 1 upward (the sentinel return
  // the call pushes is the top word), then a return to the sentinel.
  void stack_below_top(const std::vector<uint8_t>& bytes);
  // Save RAM bytes.
  static void sram8(uint32_t address, uint8_t value);
  static uint8_t sram8(uint32_t address);
  // What the stand-ins noted.
  std::vector<uint16_t> text_log() const;
  struct Badge {
    uint16_t a, x;
  };
  std::vector<Badge> badges() const;
  std::string events() const;  // 'T', 'H', ... in order
  std::vector<uint8_t> event_bytes() const;
  uint16_t cell(int column, int row) const;  // a TilemapBuffer word
};
