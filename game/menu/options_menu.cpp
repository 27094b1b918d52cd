// The options menu (see options_menu.h; listing: options_menu.asm).
#include "game/menu/options_menu.h"

#include "game/input/pad_predicates.h"
#include "game/memory_map.h"
#include "game/menu/list_menus.h"
#include "game/menu/options_menu_listing.h"
#include "game/menu/option_list.h"
#include "game/rom_tables.h"

using namespace kit;

KIT_LISTING(listing::menu_options_menu);

namespace {

constexpr uint8_t kLeaveItem = 4;
constexpr uint8_t kAsItStands = 0xFF;   // an item routine's A: the list menu again, not redrawn
constexpr uint16_t kItemReturn = 0xB643;  // Options_Main_B644 - 1, pushed before the item's call

RoutineResult Options_Main(Routine& k, uint16_t at) {
  uint16_t target = 0;
  KIT_RESUME(at, 0xB627);
  KIT_RESUME(at, 0xB62A);
  KIT_RESUME(at, 0xB644);
  KIT_BLOCK(0xB611);
  k.sep(0x20);
  k.lda(imm(0x01));
  KIT_BLOCK(0xB615);  // five items, drawn and slid in as ScreenResult says
  k.sta(ScreenResult);
  k.ldx(imm(kLeaveItem));
  k.stx(MenuItemCount);
  k.ldx(imm(uint16_t(OptionsColumns)));
  k.stx(MenuItemTable);
  k.ldx(imm(uint16_t(OptionsList)));
  KIT_JSR(0xB624, kMenu_DrawOptionList);
  KIT_BLOCK(0xB627);
  KIT_JSR(0xB627, kMenu_RunVerticalFromTop);
  KIT_BLOCK(0xB62A);  // the fifth item leaves
  k.cmp(imm(kLeaveItem));
  KIT_BEQ(0xB64C);
  KIT_BLOCK(0xB62E);
  KIT_JSR(0xB62E, kInput_IsCancelHeld);
  KIT_BLOCK(0xB631);
  KIT_BNE(0xB64C);
  KIT_BLOCK(0xB633);  // the item's routine through JumpVector
  k.rep(0x20);
  k.lda(MenuChoice);
  k.asl_a();
  k.tax();
  k.lda(abx(uint16_t(OptionsRoutines)));
  k.sta(JumpVector);
  k.pea(kItemReturn);
  target = k.pointer16(JumpVector.o);
  KIT_CALL_PUSHED(0xB641, target);  // the league editor, the profile screens, the records menu
  KIT_BLOCK(0xB644);
  k.sep(0x20);
  k.cmp(imm(kAsItStands));
  KIT_BEQ(0xB627);
  KIT_BLOCK(0xB64A);
  KIT_BRA(0xB615);
  KIT_BLOCK(0xB64C);  // out: the main menu redrawn off screen and slid back
  k.sep(0x20);
  k.ldx(BgBackVramAddr);
  k.stx(TilemapVramAddr);
  k.stz(MenuDoneFlag);
  k.lda(imm(0x01));
  k.sta(MenuSlidFlag);
  return k.rts(0xB658);
}

}  // namespace

KIT_FAMILY_DEFINE(MENU_OPTIONS_MENU)
