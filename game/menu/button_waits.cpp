// The button waits (see button_waits.h; listing: button_waits.asm).
//
// Both copies of each routine run one body; the bank $80 copies call the
// bank $80 frame wait and pad latch, and the same sprite step in bank $83.
#include "game/menu/button_waits.h"

#include "game/memory_map.h"
#include "game/menu/button_waits_listing.h"
#include "game/menu/frame_wait.h"
#include "game/menu/pad_latch.h"

using namespace kit;

KIT_LISTING(listing::menu_button_waits);

// Callees that are not native yet, each at its own address.
namespace {
// JSL $83:9A1E: one step of the animated menu sprites; keeps P and X.
constexpr const RoutineVariants& kMenu_AnimateSprites = kThroughTable<0x839A1E>;
}  // namespace

namespace {

constexpr uint8_t kHighParked = 0x55;

RoutineResult Input_WaitAnyButtonL(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xC1F4);
  KIT_BLOCK(0xC1F1);  // JSR Input_WaitAnyButton (bank $80)
  KIT_JSR(0xC1F1, kInput_WaitAnyButton);
  KIT_BLOCK(0xC1F4);  // RTL
  return k.rtl(0xC1F4);
}

RoutineResult Input_WaitAnyButton(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xC1FE);
  KIT_RESUME(at, 0xC214);
  KIT_BLOCK(0xC1F5);  // P and A kept
  k.php();
  k.rep(0x20);
  k.pha();
  KIT_BLOCK(0xC1F9);  // the first pass
  k.sep(0x20);
  KIT_JSR(0xC1FB, kWaitVBlank);
  KIT_BLOCK(0xC1FE);
  KIT_JSR(0xC1FE, kInput_ReadPads);
  KIT_BLOCK(0xC201);
  KIT_JSL(0xC201, kMenu_AnimateSprites);
  KIT_BLOCK(0xC205);  // a button down?
  k.rep(0x20);
  k.lda(PadState1);
  KIT_BNE(0xC20F);
  KIT_BLOCK(0xC20B);
  k.lda(PadState2);
  KIT_BEQ(0xC1F9);
  KIT_BLOCK(0xC20F);  // the second pass
  k.sep(0x20);
  KIT_JSR(0xC211, kWaitVBlank);
  KIT_BLOCK(0xC214);
  KIT_JSR(0xC214, kInput_ReadPads);
  KIT_BLOCK(0xC217);
  KIT_JSL(0xC217, kMenu_AnimateSprites);
  KIT_BLOCK(0xC21B);  // still down? else from the first pass again
  k.rep(0x20);
  k.lda(PadState1);
  KIT_BNE(0xC225);
  KIT_BLOCK(0xC221);
  k.lda(PadState2);
  KIT_BEQ(0xC1F9);
  KIT_BLOCK(0xC225);  // sprites 30-35 parked; A and P back
  k.sep(0x20);
  k.lda(imm(kHighParked));
  k.sta(MenuSpriteHigh(32));
  k.lda(MenuSpriteHigh(28));
  k.and_(imm(0x0F));
  k.ora(imm(0x50));
  k.sta(MenuSpriteHigh(28));
  k.rep(0x20);
  k.pla();
  k.plp();
  return k.rts(0xC23A);
}

RoutineResult Input_WaitAllReleased(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xC244);
  KIT_BLOCK(0xC23B);  // P and A kept
  k.php();
  k.rep(0x20);
  k.pha();
  KIT_BLOCK(0xC23F);  // a pass
  k.sep(0x20);
  KIT_JSR(0xC241, kWaitVBlank);
  KIT_BLOCK(0xC244);
  KIT_JSR(0xC244, kInput_ReadPads);
  KIT_BLOCK(0xC247);
  KIT_JSL(0xC247, kMenu_AnimateSprites);
  KIT_BLOCK(0xC24B);  // anything down: another pass
  k.rep(0x20);
  k.lda(PadState1);
  KIT_BNE(0xC23F);
  KIT_BLOCK(0xC251);
  k.lda(PadState2);
  KIT_BNE(0xC23F);
  KIT_BLOCK(0xC255);  // A and P back
  k.pla();
  k.plp();
  return k.rts(0xC257);
}

}  // namespace

KIT_FAMILY_DEFINE(MENU_BUTTON_WAITS)
