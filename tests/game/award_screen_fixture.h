// What the award screen tests share: the menu video cartridge with the
// award screens' helpers (frame wait and fades, palettes, tilemap clearing,
// sprite helpers, the menu NMI's panel routines), a stand-in counting the
// sound sender's calls and the resources these screens load.
#pragma once
#include <functional>
#include <vector>

#include "game/memory_map.h"
#include "game/menu/menu_nmi_listing.h"
#include "game/rom_tables.h"
#include "game/screen/clear_regions_listing.h"
#include "game/screen/cutscene_setup_listing.h"
#include "game/screen/player_palette_listing.h"
#include "game/screen/ppu_fades_listing.h"
#include "game/screen/sprite_helpers_listing.h"
#include "snes/ppu.h"
#include "tests/game/menu_video_cartridge.h"

namespace award_screens {

using namespace menu_video_cart;

inline constexpr uint32_t kSends = 0x1DA0;  // word: Snd_SendQueuedCommand calls
// Resources these screens load, 32 bytes each, besides the cartridge's own.
inline constexpr uint8_t kExtra[] = {0x09, 0x0A, 0x22, 0x1C, 0x59, 0x5B, 0x4D, 0x46, 0x45, 0x44};
inline constexpr uint32_t kExtraAt = 0x1D8000;
inline uint8_t extra_byte(uint8_t number, uint32_t i) { return uint8_t(number * 13 + i * 5 + 1); }

inline uint8_t tile_entry(int y) { return uint8_t(0x40 + 3 * y); }
inline uint8_t attr_entry(int y) { return uint8_t(0x30 | y); }
inline uint8_t anim_entry(int y) { return uint8_t(0x90 + y); }

class AwardScreenTest : public MenuVideoTest {
 protected:
  void SetUp() override {
    MenuVideoTest::SetUp();
    code(listing::screen_cutscene_setup::kListing);
    code(listing::screen_ppu_fades::kListing);
    code(listing::screen_player_palette::kListing);
    code(listing::screen_clear_regions::kListing);
    code(listing::screen_sprite_helpers::kListing);
    code(listing::menu_menu_nmi::kListing);
    keep_native_row(0x838B51);  // the game's tilemap clearing, not the cartridge's
    code(0x828035, "php\n rep #$20\n .a16\n inc $1DA0\n plp\n rtl\n", {true, true});
    for (int y = 0; y < 8; y++) {
      rom().put8(MenuSpriteTileTable + y, tile_entry(y));
      rom().put8(AwardSpriteAttrTable + y, attr_entry(y));
      rom().put8(AwardSpriteAnimStart + y, anim_entry(y));
    }
    for (size_t n = 0; n < sizeof kExtra; n++) add_resource(kExtra[n], n);
    boot();
  }
  // Resource `number`, 32 bytes of extra_byte, in slot `slot` of the
  // extra resources' bank.
  void add_resource(uint8_t number, size_t slot) {
    const uint32_t at = kExtraAt + uint32_t(slot) * 0x100;
    rom().put(ResDirTable + ResDirEntrySize * number, {uint8_t(at >> 16), uint8_t(at), uint8_t(at >> 8), 32, 0});
    for (uint32_t i = 0; i < 32; i++) rom().put8(at + i, extra_byte(number, i));
  }
  void prepare(uint16_t flags, uint16_t profile) {
    menu_state();
    cpu().DB = 0x80;
    cpu().A = 0x1234;
    sram16(SaveFlags, flags);
    poke(MenuP1Profile, {uint8_t(profile), uint8_t(profile >> 8)});
    poke(BgFrontVramAddr, {0x00, 0x10});
    for (int i = 0; i < 0x8000; i++) g_ppu->vram[i] = uint16_t(0x5A5A + i);
    for (uint32_t i = 0; i < MenuOamBufferSize; i++) wram(MenuOamBuffer + i) = uint8_t(0xC0 + i);
    for (int i = 0; i < 0x20; i++) wram(0x0100 | (0x80 + i)) = 0;
    poke(PanelScrollX, {0x11, 0x22, 0x33, 0x44});
  }
  std::vector<uint8_t> blocks() const {
    std::vector<uint8_t> v;
    for (uint16_t i = 0; i < wram16(kSoundUploads); i++) v.push_back(g_ram[kSoundBlocks + i]);
    return v;
  }
};

}  // namespace award_screens
