// The list menus' sprite tile cycling (see sprite_cycle.h; listing:
// sprite_cycle.asm).
#include "game/menu/sprite_cycle.h"

#include "game/memory_map.h"
#include "game/menu/sprite_cycle_listing.h"
#include "game/rom_tables.h"

using namespace kit;

KIT_LISTING(listing::menu_sprite_cycle);

namespace {

constexpr uint16_t kLastStep = 13;
constexpr uint16_t kSecondColumn = 7;  // sprites 65 and 67 show the entry seven on

RoutineResult Menu_CycleSpriteTiles(Routine& k, uint16_t) {
  KIT_BLOCK(0xEB0D);  // A and X kept; the counter down by one
  k.php();
  k.rep(0x20);
  k.pha();
  k.phx();
  k.lda(SaveSpriteCycle);
  k.dec_a();
  KIT_BPL(0xEB1C);
  KIT_BLOCK(0xEB19);
  k.lda(imm(kLastStep));
  KIT_BLOCK(0xEB1C);  // the tiles of entries c and c + 7
  k.sta(SaveSpriteCycle);
  k.tax();
  k.sep(0x20);
  k.lda(abx(uint16_t(SpriteCycleTileTable)));
  k.sta(MenuSpriteTile(64));
  k.sta(MenuSpriteTile(66));
  k.sta(MenuSpriteTile(68));
  k.rep(0x20);
  k.lda(SaveSpriteCycle);
  k.clc();
  k.adc(imm(kSecondColumn));
  k.tax();
  k.sep(0x20);
  k.lda(abx(uint16_t(SpriteCycleTileTable)));
  k.sta(MenuSpriteTile(65));
  k.sta(MenuSpriteTile(67));
  k.rep(0x20);
  k.plx();
  k.pla();
  k.plp();
  return k.rts(0xEB4A);
}

}  // namespace

KIT_FAMILY_DEFINE(MENU_SPRITE_CYCLE)
