// The main menu loop (see main_menu.h; listing: main_menu.asm).
#include "game/menu/main_menu.h"

#include "game/input/pad_predicates.h"
#include "game/input/pad_switches.h"
#include "game/input/sound_cues.h"
#include "game/memory_map.h"
#include "game/menu/cursor_hide.h"
#include "game/menu/frame_wait.h"
#include "game/menu/list_menus.h"
#include "game/menu/main_menu_listing.h"
#include "game/menu/menu_nmi.h"
#include "game/menu/option_list.h"
#include "game/menu/pad_latch.h"
#include "game/rom_tables.h"

using namespace kit;

KIT_LISTING(listing::menu_main_menu);

// Callees that are not native yet, each at its own address.
namespace {
// $00:9318: MenuOamBuffer to OAM by DMA channel 1.
constexpr const RoutineVariants& kOam_Upload = kThroughTable<0x009318>;

}  // namespace

namespace {

constexpr uint16_t kIdleAtStart = 0x01E0;  // 480 frames
constexpr uint16_t kIdleAfterMove = 0x05DC;  // 1500 frames
constexpr uint16_t kFirstTargetX = 0x04FD;
constexpr uint16_t kFirstRow = 0x0580;
constexpr uint16_t kAboveFirstRow = 0x0400;  // a down wrap adds a row
constexpr uint16_t kBelowLastRow = 0x0D00;   // an up wrap takes one
constexpr uint16_t kRow = 0x0180;
constexpr uint8_t kItems = 5;
constexpr uint8_t kTimedOut = 5;  // the item no cursor position reaches
constexpr uint16_t kMainLoop = 0x8881;
constexpr uint16_t kRouteWait = 0x001E;  // 31 frames
constexpr uint32_t kHiddenRoute = 0x83AB9A;  // what the second combination leads to
constexpr uint16_t kActionReturn = 0xA9D7 - 1;  // List_Back - 1, pushed before the action's call

// A move's latch and idle count.
void Moved(Routine& k) {
  k.lda(imm(0x01));
  k.sta(MenuMoveLatch);
  k.ldx(imm(kIdleAfterMove));
  k.stx(MenuIdleTimer);
}

// The item's column byte (unsigned) x 128: the target X. Leaves A 16-bit.
void StoreColumn(Routine& k) {
  k.rep(0x20);
  k.lda(MenuChoice);
  k.and_(imm(0x00FF));
  k.clc();
  k.adc(MenuItemTable);
  k.tax();
  k.lda(abx(0x0000));
  k.and_(imm(0x00FF));
  for (int i = 0; i < 7; i++) k.asl_a();
  k.sta(MenuCursorTargetX);
}

// The target Y a row down (+1) or up (-1), then 8-bit A.
void StepRow(Routine& k, int direction) {
  k.lda(MenuCursorTargetY);
  if (direction < 0) {
    k.sec();
    k.sbc(imm(kRow));
  } else {
    k.clc();
    k.adc(imm(kRow));
  }
  k.sta(MenuCursorTargetY);
  k.sep(0x20);
}

// A pad word (16-bit A) against a combination.
void IsCombination(Routine& k, Dp pad, uint16_t combination) {
  k.lda(pad);
  k.cmp(imm(combination));
}

RoutineResult MainMenu_Run(Routine& k, uint16_t at) {
  uint16_t target = 0;
  KIT_RESUME(at, 0xABD7);
  KIT_BLOCK(0xABB9);
  KIT_JSL(0xABB9, kInput_EnableBothPads);
  KIT_BLOCK(0xABBD);  // item 0, 480 frames, the cursor's first targets
  k.stz(MenuMoveLatch);
  k.stz(MenuDoneFlag);
  k.stz(MenuChoice);
  k.ldx(imm(kIdleAtStart));
  k.stx(MenuIdleTimer);
  k.ldx(imm(kFirstTargetX));
  k.stx(MenuCursorTargetX);
  k.ldx(imm(kFirstRow));
  k.stx(MenuCursorTargetY);
  KIT_BLOCK(0xABD4);  // a pass
  KIT_JSR(0xABD4, kWaitVBlank);
  KIT_BLOCK(0xABD7);
  KIT_JSR(0xABD7, kInput_ReadPads);
  KIT_BLOCK(0xABDA);  // the combinations, exactly, pad 1 then pad 2
  k.rep(0x20);
  IsCombination(k, PadState1, kHiddenListCombination);
  KIT_BEQ(0xAC1A);
  KIT_BLOCK(0xABE3);
  IsCombination(k, PadState2, kHiddenListCombination);
  KIT_BEQ(0xAC1A);
  KIT_BLOCK(0xABEA);
  IsCombination(k, PadState1, kHiddenRouteCombination);
  KIT_BEQ(0xABFB);
  KIT_BLOCK(0xABF1);
  IsCombination(k, PadState2, kHiddenRouteCombination);
  KIT_BEQ(0xABFB);
  KIT_BLOCK(0xABF8);
  KIT_JMP(0xABFE);
  KIT_BLOCK(0xABFB);
  KIT_JMP(0xF0C0);
  KIT_BLOCK(0xABFE);  // a frame less to wait
  k.lda(MenuIdleTimer);
  k.dec_a();
  KIT_BMI(0xAC22);
  KIT_BLOCK(0xAC03);
  k.sta(MenuIdleTimer);
  k.sep(0x20);
  KIT_JSR(0xAC07, kInput_IsConfirmHeld);
  KIT_BLOCK(0xAC0A);
  KIT_BNE(0xAC1D);
  KIT_BLOCK(0xAC0C);
  KIT_JSR(0xAC0C, kInput_IsDownOrSelectHeld);
  KIT_BLOCK(0xAC0F);
  KIT_BNE(0xAC2A);
  KIT_BLOCK(0xAC11);
  KIT_JSR(0xAC11, kInput_IsUpHeld);
  KIT_BLOCK(0xAC14);
  KIT_BNE(0xAC7A);
  KIT_BLOCK(0xAC16);  // none: the latch opens
  k.stz(MenuMoveLatch);
  KIT_BRA(0xABD4);
  KIT_BLOCK(0xAC1A);
  KIT_JMP(0xA9A4);
  KIT_BLOCK(0xAC1D);  // confirm
  k.lda(imm(0x01));
  k.sta(MenuDoneFlag);
  return k.rts(0xAC21);
  KIT_BLOCK(0xAC22);  // time out
  k.sep(0x20);
  k.lda(imm(kTimedOut));
  k.sta(MenuChoice);
  KIT_BRA(0xAC1D);

  KIT_BLOCK(0xAC2A);  // down
  k.lda(MenuMoveLatch);
  k.cmp(imm(0x01));
  KIT_BNE(0xAC33);
  KIT_BLOCK(0xAC30);
  KIT_JMP(0xABD4);
  KIT_BLOCK(0xAC33);
  KIT_JSR(0xAC33, kSnd_PlayCursor);
  KIT_BLOCK(0xAC36);
  k.lda(MenuChoice);
  k.inc_a();
  k.cmp(imm(kItems));
  KIT_BCC(0xAC45);
  KIT_BLOCK(0xAC3D);  // past the last item: the first
  k.ldx(imm(kAboveFirstRow));
  k.stx(MenuCursorTargetY);
  k.lda(imm(0x00));
  KIT_BLOCK(0xAC45);
  k.sta(MenuChoice);
  Moved(k);
  StoreColumn(k);
  StepRow(k, +1);
  KIT_JMP(0xABD4);

  KIT_BLOCK(0xAC7A);  // up
  k.lda(MenuMoveLatch);
  k.dec_a();
  KIT_BNE(0xAC82);
  KIT_BLOCK(0xAC7F);
  KIT_JMP(0xABD4);
  KIT_BLOCK(0xAC82);
  KIT_JSR(0xAC82, kSnd_PlayCursor);
  KIT_BLOCK(0xAC85);
  k.dec(MenuChoice);
  KIT_BPL(0xAC93);
  KIT_BLOCK(0xAC89);  // above the first item: the last
  k.lda(imm(kItems - 1));
  k.sta(MenuChoice);
  k.ldx(imm(kBelowLastRow));
  k.stx(MenuCursorTargetY);
  KIT_BLOCK(0xAC93);
  Moved(k);
  StoreColumn(k);
  StepRow(k, -1);
  KIT_JMP(0xABD4);

  // ---- the hidden list
  KIT_BLOCK(0xA9A4);
  k.sep(0x20);
  k.lda(imm(0x01));
  k.sta(ScreenResult);
  KIT_BLOCK(0xA9AA);  // two items, drawn and slid in
  k.ldx(imm(0x0001));
  k.stx(MenuItemCount);
  k.ldx(imm(uint16_t(HiddenListColumns)));
  k.stx(MenuItemTable);
  k.ldx(imm(uint16_t(HiddenListTexts)));
  KIT_JSR(0xA9B7, kMenu_DrawOptionList);
  KIT_BLOCK(0xA9BA);
  KIT_JSR(0xA9BA, kMenu_RunVerticalFromTop);
  KIT_BLOCK(0xA9BD);  // the second item leaves
  k.cmp(imm(0x01));
  KIT_BEQ(0xA9DD);
  KIT_BLOCK(0xA9C1);
  KIT_JSR(0xA9C1, kInput_IsCancelHeld);
  KIT_BLOCK(0xA9C4);
  KIT_BNE(0xA9DD);
  KIT_BLOCK(0xA9C6);  // the item's action through JumpVector
  k.rep(0x20);
  k.lda(MenuChoice);
  k.asl_a();
  k.tax();
  k.lda(abx(uint16_t(HiddenListActions)));
  k.sta(JumpVector);
  k.pea(kActionReturn);
  target = k.pointer16(JumpVector.o);
  KIT_CALL_PUSHED(0xA9D4, target);  // the save-wipe screen in the game's table
  KIT_BLOCK(0xA9D7);  // the list again, sliding as the action says
  k.sep(0x20);
  k.sta(ScreenResult);
  KIT_BRA(0xA9AA);
  KIT_BLOCK(0xA9DD);  // out: the main menu redrawn off screen and slid back
  k.ldx(BgBackVramAddr);
  k.stx(TilemapVramAddr);
  k.stz(MenuDoneFlag);
  k.lda(imm(0x01));
  k.sta(MenuSlidFlag);
  k.plx();
  return k.jump_table(0xA9E8, uint32_t(k.s->PB) << 16 | kMainLoop);

  // ---- the second combination's route
  KIT_BLOCK(0xF0C0);
  k.sep(0x20);
  KIT_JSR(0xF0C2, kMenu_RequestPanelOpen);
  KIT_BLOCK(0xF0C5);
  KIT_JSR(0xF0C5, kMenu_HideCursor);
  KIT_BLOCK(0xF0C8);
  k.ldy(imm(kRouteWait));
  KIT_BLOCK(0xF0CB);
  KIT_JSR(0xF0CB, kWaitVBlank);
  KIT_BLOCK(0xF0CE);
  KIT_JSR(0xF0CE, kOam_Upload);
  KIT_BLOCK(0xF0D1);
  k.dey();
  KIT_BPL(0xF0CB);
  KIT_BLOCK(0xF0D4);
  return k.jump_table(0xF0D4, kHiddenRoute);  // JML: no native form, the interpreter runs it
}

}  // namespace

KIT_FAMILY_DEFINE(MENU_MAIN_MENU)
