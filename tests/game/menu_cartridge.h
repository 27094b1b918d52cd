// The menu cartridge: the listings of the menu frame services (game/menu/),
// Sys_InitVars and the interrupt entries, the ROM tables they read, and
// 65816 stand-ins for the callees that are not native here.
//
// The stand-ins keep P and do their work in short form:
// - Snd_SendQueuedCommand ($82:8035) and Menu_AnimateSprites ($83:9A1E)
//   count their calls (kSendCount, kAnimateCount); a pad script advances at
//   every Menu_AnimateSprites call (MenuTest::pad_script);
// - Oam_Upload ($9318) sends MenuOamBuffer by DMA channel 1 and leaves
//   A = $0402;
// - the colour loads write CGADD = their first colour, then one colour word
//   made of the resource number: Pal_UploadBgPalettes ($A899) colour 0 with
//   $A1, Res_LoadToCgram ($82:B180) colour X with A, Pal_LoadPlayerColorLong
//   ($83:91F7) colour $F0 with MenuP1Profile + 6 when SaveGameMode is 1,
//   else 2;
//   Res_LoadToCgram leaves X = 0, as the loader does;
// - Res_LoadToVram ($82:B1D8) writes VMADD = X, then A's low byte to both
//   data ports (one word under VMAIN $80);
// - Oam_InitCursorSpritesLong ($83:99F6) parks MenuCursor;
// - Vram_ClearRegions ($83:8B51) blanks TilemapBuffer to $004C; DrawText
//   ($C3AB) takes a text as a cell index and a tile word and logs its
//   address (kTextLog, kTextLogBytes); Vram_UploadTilemapAtA8 ($937B) sends
//   TilemapBuffer to VRAM at BgBackVramAddr; the slides ($E21D forward,
//   $E268 back) exchange the front and back map addresses and note 'F' or
//   'B' in kSlideMark (a test may run the game's own slides instead);
// - Snd_PlayWipe ($B12A) and Snd_PlayWipeAlt ($B13F) note 'W' and 'w' in
//   kWipeMark.
#pragma once
#include <cstdint>
#include <vector>

#include "tests/support/game_fixture.h"

namespace menu_cart {

constexpr uint32_t kSendCount = 0x1F00;     // word: Snd_SendQueuedCommand calls
constexpr uint32_t kAnimateCount = 0x1F02;  // word: Menu_AnimateSprites calls
constexpr uint32_t kWipeMark = 0x1DFC;      // byte: 'W' or 'w', the last wipe sound
constexpr uint32_t kSlideMark = 0x1DFD;     // byte: 'F' or 'B', the last slide
constexpr uint32_t kTextLogBytes = 0x1DFE;  // word: bytes in the text log
constexpr uint32_t kTextLog = 0x1E00;       // the texts DrawText drew, in order
constexpr uint16_t kBgPaletteTag = 0x00A1;  // the colour word Pal_UploadBgPalettes writes
constexpr uint32_t kMenuP1Profile = 0x017D;

// The tables' stand-in contents.
uint8_t cursor_tile(int step);             // CursorTileTable
uint16_t cycle_word(int index);            // PaletteCycleTable
uint8_t sprite_anim_start(int k);          // MenuSpriteAnimStart
uint8_t sprite_attr(int j);                // MenuSpriteAttrTable
uint8_t sprite_tile(int j);                // MenuSpriteTileTable
uint8_t cycle_tile(int i);                 // SpriteCycleTileTable and the bytes after it

}  // namespace menu_cart

// GameTest on the menu cartridge.
class MenuTest : public GameTest {
 protected:
  void SetUp() override;
  // Pad words (the machine's button words, 12 bits) for the latch of each
  // pass: entry i holds while pass i runs; the last one stays.
  void pad_script(std::vector<uint16_t> pad1, std::vector<uint16_t> pad2);
  // The machine's button word whose automatic read gives `joy`.
  static uint16_t buttons_for(uint16_t joy);
  bool stand_in_slides_ = true;  // false: the game's own panel slides
  uint16_t sends() const { return wram16(menu_cart::kSendCount); }
  uint16_t animations() const { return wram16(menu_cart::kAnimateCount); }
};
