// The menu graphics reset (see gfx_reset.h; listing: gfx_reset.asm).
//
// Both copies of each routine run one body; the bank $80 copies call the
// bank $80 copies of the frame wait, the upload and the sprite reset.
#include "game/menu/gfx_reset.h"

#include "game/memory_map.h"
#include "game/menu/frame_wait.h"
#include "game/menu/gfx_reset_listing.h"
#include "game/menu/menu_sprites.h"

using namespace kit;

KIT_LISTING(listing::menu_gfx_reset);

// Callees that are not native yet, each at its own address.
namespace {
// $00:9318 (FastROM copy $80:9318): MenuOamBuffer to OAM by DMA channel 1.
constexpr const RoutineVariants& kOam_Upload = kThroughTable<0x009318>;
// JSL $83:91F7: sprite palette 7 from the player's colour (SaveGameMode).
constexpr const RoutineVariants& kPal_LoadPlayerColorLong = kThroughTable<0x8391F7>;
// JSL $82:B180: resource A (low byte) to CGRAM from colour X; leaves X = 0.
constexpr const RoutineVariants& kRes_LoadToCgram = kThroughTable<0x82B180>;
}  // namespace

namespace {

constexpr uint8_t kHighParked = 0x55;
constexpr uint8_t kMenuObsel = 0x63;

RoutineResult Menu_HideSpritesAndReloadGfx(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xF4BC);
  KIT_BLOCK(0xF4A2);  // sprites 96-115 and 120-123 parked : JSR WaitVBlank
  k.php();
  k.sep(0x20);
  k.lda(imm(kHighParked));
  for (unsigned sprite : {96u, 100u, 104u, 108u, 112u, 120u}) k.sta(MenuSpriteHigh(sprite));
  KIT_JSR(0xF4B9, kWaitVBlank);
  KIT_BLOCK(0xF4BC);
  KIT_JSR(0xF4BC, kOam_Upload);
  KIT_BLOCK(0xF4BF);
  KIT_JSL(0xF4BF, kPal_LoadPlayerColorLong);
  KIT_BLOCK(0xF4C3);  // palette $1C at colour $D0
  k.lda(imm(0x1C));
  k.ldx(imm(0x00D0));
  KIT_JSL(0xF4C8, kRes_LoadToCgram);
  KIT_BLOCK(0xF4CC);  // OBSEL : PLP : RTS
  k.lda(imm(kMenuObsel));
  k.sta(OBSEL);
  k.plp();
  return k.rts(0xF4D2);
}

RoutineResult Menu_ResetScreenGfx(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xF4DC);
  KIT_RESUME(at, 0xF4DF);
  KIT_RESUME(at, 0xF4E5);
  KIT_BLOCK(0xF4D3);  // HDMA off : JSR WaitVBlank
  k.php();
  k.sep(0x20);
  k.stz(HDMAEN);
  KIT_JSR(0xF4D9, kWaitVBlank);
  KIT_BLOCK(0xF4DC);
  KIT_JSR(0xF4DC, kOam_ResetMenuSprites);
  KIT_BLOCK(0xF4DF);
  KIT_JSR(0xF4DF, kOam_Upload);
  KIT_BLOCK(0xF4E2);
  KIT_JSR(0xF4E2, kWaitVBlank);
  KIT_BLOCK(0xF4E5);
  KIT_JSR(0xF4E5, kOam_Upload);
  KIT_BLOCK(0xF4E8);
  KIT_JSL(0xF4E8, kPal_LoadPlayerColorLong);
  KIT_BLOCK(0xF4EC);  // palette $1C at colour $D0
  k.lda(imm(0x1C));
  k.ldx(imm(0x00D0));
  KIT_JSL(0xF4F1, kRes_LoadToCgram);
  KIT_BLOCK(0xF4F5);  // palette $05 at colour $E0
  k.lda(imm(0x05));
  k.ldx(imm(0x00E0));
  KIT_JSL(0xF4FA, kRes_LoadToCgram);
  KIT_BLOCK(0xF4FE);  // OBSEL : PLP : RTS
  k.lda(imm(kMenuObsel));
  k.sta(OBSEL);
  k.plp();
  return k.rts(0xF504);
}

}  // namespace

KIT_FAMILY_DEFINE(MENU_GFX_RESET)
