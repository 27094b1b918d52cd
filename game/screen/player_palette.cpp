// The player colour palette (see player_palette.h; listing:
// player_palette.asm).
#include "game/screen/player_palette.h"

#include "game/memory_map.h"
#include "game/screen/player_palette_listing.h"

using namespace kit;

KIT_LISTING(listing::screen_player_palette);

namespace {

constexpr uint16_t kOnePlayerMode = 0x0001;
constexpr uint16_t kFirstColour = 0x00F0;
constexpr uint16_t kFixedPalette = 0x0002;
constexpr uint16_t kProfilePalettes = 0x0006;  // profile n's palette is resource 6 + n
// $82:B180 Res_LoadToCgram (game/resources/loaders.h), reached through the
// table as the menu families reach the resource loaders.
constexpr const RoutineVariants& kRes_LoadToCgram = kThroughTable<0x82B180>;

RoutineResult Pal_LoadPlayerColorLong(Routine& k, uint16_t) {
  KIT_BLOCK(0x91F7);
  KIT_JSR(0x91F7, kPal_LoadPlayerColor);
  KIT_BLOCK(0x91FA);
  return k.rtl(0x91FA);
}

RoutineResult Pal_LoadPlayerColor(Routine& k, uint16_t) {
  KIT_BLOCK(0x91FB);  // P kept; the game mode
  k.php();
  k.rep(0x20);
  k.lda(SaveGameMode);
  k.cmp(imm(kOnePlayerMode));
  KIT_BEQ(0x9213);
  KIT_BLOCK(0x9207);  // the fixed palette
  k.ldx(imm(kFirstColour));
  k.lda(imm(kFixedPalette));
  KIT_JSL(0x920D, kRes_LoadToCgram);
  KIT_BLOCK(0x9211);
  k.plp();
  return k.rts(0x9212);
  KIT_BLOCK(0x9213);  // player 1's profile palette
  k.lda(MenuP1Profile);
  k.clc();
  k.adc(imm(kProfilePalettes));
  k.ldx(imm(kFirstColour));
  KIT_JSL(0x921D, kRes_LoadToCgram);
  KIT_BLOCK(0x9221);
  k.plp();
  return k.rts(0x9222);
}

}  // namespace

KIT_FAMILY_DEFINE(SCREEN_PLAYER_PALETTE)
