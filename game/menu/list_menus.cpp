// The list menus (see list_menus.h; listing: list_menus.asm).
//
// Two ROM routines, one body each; the helpers below carry the steps the
// two write alike. Both copies of each run one body; the bank $80 copy
// calls the bank $80 copies of the services.
#include "game/menu/list_menus.h"

#include "game/input/pad_predicates.h"
#include "game/input/sound_cues.h"
#include "game/memory_map.h"
#include "game/menu/frame_wait.h"
#include "game/menu/list_menus_listing.h"
#include "game/menu/pad_latch.h"
#include "game/menu/sprite_cycle.h"

using namespace kit;

KIT_LISTING(listing::menu_list_menus);

namespace {

constexpr Dp kRowTimes8 = DpScratch;             // DP $00-$01: 8 x the row's item
constexpr Dp kPassScratch = dp(DpScratch.o + 2);  // DP $02: cleared on every pass past the exits
constexpr uint16_t kRowOrigin = 0x0058;          // item 0 at 88 pixels
constexpr uint16_t kAltRowOrigin = 0x0048;       // the track picker's item 0 at 72 pixels
constexpr uint16_t kAboveFirstRow = 0x0400;      // one row above $0580, where a down wrap adds a row
constexpr uint16_t kAltAboveFirstRow = 0x0300;   // one row above $0480
constexpr uint16_t kRowHalf = 0x0080;            // a row ($0180) is added or taken in two steps
constexpr uint16_t kRowRest = 0x0100;

// Latch and done flag cleared (8-bit), then the item word's table entry read
// (16-bit A; Y = MenuChoice) and its low byte compared with $80.
void SetUp(Routine& k) {
  k.sep(0x20);
  k.lda(imm(0x00));
  k.sta(MenuMoveLatch);
  k.sta(MenuDoneFlag);
  k.rep(0x20);
  k.lda(MenuChoice);
  k.tay();
}

// The table entry at MenuItemTable + Y; its low byte, compared with $80.
void ReadColumn(Routine& k) {
  k.lda(indy(MenuItemTable));
  k.and_(imm(0x00FF));
  k.cmp(imm(0x0080));
}

// A move's latch and table read: MenuMoveLatch = 1, then 16-bit A.
void LatchAndReadColumn(Routine& k) {
  k.lda(imm(0x01));
  k.sta(MenuMoveLatch);
  k.rep(0x20);
  k.ldy(MenuChoice);
  ReadColumn(k);
}

// The sign-extended column x 128: the target X.
void StoreColumn(Routine& k) {
  for (int i = 0; i < 7; i++) k.asl_a();
  k.sta(MenuCursorTargetX);
}

// The row of the item in A (16-bit): (24 x item + origin) x 16, the target Y.
void StoreRow(Routine& k, uint16_t origin) {
  for (int i = 0; i < 3; i++) k.asl_a();
  k.sta(kRowTimes8);
  k.asl_a();
  k.clc();
  k.adc(kRowTimes8);
  k.clc();
  k.adc(imm(origin));
  for (int i = 0; i < 4; i++) k.asl_a();
  k.sta(MenuCursorTargetY);
}

// The up wrap: the row below the last item, then MenuChoice = the last item.
void WrapToLast(Routine& k, uint16_t origin) {
  k.rep(0x20);
  k.lda(MenuItemCount);
  k.inc_a();
  StoreRow(k, origin);
  k.sep(0x20);
  k.lda(MenuItemCount);
  k.sta(MenuChoice);
}

// The target Y one row up (-1) or down (+1), in two steps.
void StepRow(Routine& k, int direction) {
  for (uint16_t part : {kRowHalf, kRowRest}) {
    k.lda(MenuCursorTargetY);
    if (direction < 0) {
      k.sec();
      k.sbc(imm(part));
    } else {
      k.clc();
      k.adc(imm(part));
    }
    k.sta(MenuCursorTargetY);
  }
}

// The down move's next item (8-bit A), compared with MenuItemCount.
void NextItem(Routine& k) {
  k.lda(MenuChoice);
  k.inc_a();
  k.cmp(MenuItemCount);
}

// The down wrap's row above item 0, and item 0.
void WrapToFirst(Routine& k, uint16_t above_first) {
  k.ldy(imm(above_first));
  k.sty(MenuCursorTargetY);
  k.lda(imm(0x00));
}

// Either exit: MenuDoneFlag = 1, A = MenuChoice.
void Leave(Routine& k) {
  k.sep(0x20);
  k.lda(imm(0x01));
  k.sta(MenuDoneFlag);
  k.lda(MenuChoice);
}

void IsLatched(Routine& k) {
  k.lda(MenuMoveLatch);
  k.cmp(imm(0x01));
}

RoutineResult Menu_RunVerticalFromTop(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xB929);
  KIT_RESUME(at, 0xB965);
  KIT_RESUME(at, 0xB96B);
  KIT_BLOCK(0xB927);  // from the first item
  k.stz(MenuChoice);
  KIT_BLOCK(0xB929);  // the set-up: the item's column
  SetUp(k);
  ReadColumn(k);
  KIT_BCC(0xB943);
  KIT_BLOCK(0xB940);
  k.ora(imm(0xFF00));
  KIT_BLOCK(0xB943);  // the targets
  StoreColumn(k);
  k.lda(MenuChoice);
  StoreRow(k, kRowOrigin);
  k.sep(0x20);
  KIT_BLOCK(0xB965);  // a pass
  KIT_JSR(0xB965, kMenu_CycleSpriteTiles);
  KIT_BLOCK(0xB968);
  KIT_JSR(0xB968, kWaitVBlank);
  KIT_BLOCK(0xB96B);
  KIT_JSR(0xB96B, kInput_ReadPads);
  KIT_BLOCK(0xB96E);
  KIT_JSR(0xB96E, kInput_IsCancelHeld);
  KIT_BLOCK(0xB971);
  KIT_BNE(0xB98B);
  KIT_BLOCK(0xB973);
  KIT_JSR(0xB973, kInput_IsConfirmHeld);
  KIT_BLOCK(0xB976);
  KIT_BEQ(0xB97B);
  KIT_BLOCK(0xB978);
  KIT_JMP(0xBA4C);
  KIT_BLOCK(0xB97B);  // the directions
  k.stz(kPassScratch);
  KIT_JSR(0xB97D, kInput_IsDownOrSelectHeld);
  KIT_BLOCK(0xB980);
  KIT_BNE(0xB9F8);
  KIT_BLOCK(0xB982);
  KIT_JSR(0xB982, kInput_IsUpHeld);
  KIT_BLOCK(0xB985);
  KIT_BNE(0xB994);
  KIT_BLOCK(0xB987);  // none: the latch opens
  k.stz(MenuMoveLatch);
  KIT_BRA(0xB965);
  KIT_BLOCK(0xB98B);  // cancel
  Leave(k);
  return k.rts(0xB993);
  KIT_BLOCK(0xB994);  // up
  IsLatched(k);
  KIT_BEQ(0xB965);
  KIT_BLOCK(0xB99A);
  k.dec(MenuChoice);
  KIT_JSR(0xB99C, kSnd_PlayCursor);
  KIT_BLOCK(0xB99F);
  KIT_BPL(0xB9C0);
  KIT_BLOCK(0xB9A1);  // above the first item: the last
  WrapToLast(k, kRowOrigin);
  KIT_BLOCK(0xB9C0);
  LatchAndReadColumn(k);
  KIT_BCC(0xB9D5);
  KIT_BLOCK(0xB9D2);
  k.ora(imm(0xFF00));
  KIT_BLOCK(0xB9D5);
  StoreColumn(k);
  KIT_BLOCK(0xB9DF);  // a row up
  StepRow(k, -1);
  k.sep(0x20);
  KIT_JMP(0xB965);
  KIT_BLOCK(0xB9F8);  // down
  IsLatched(k);
  KIT_BEQ(0xBA47);
  KIT_BLOCK(0xB9FE);
  KIT_JSR(0xB9FE, kSnd_PlayCursor);
  KIT_BLOCK(0xBA01);
  NextItem(k);
  KIT_BCC(0xBA12);
  KIT_BLOCK(0xBA08);
  KIT_BEQ(0xBA12);
  KIT_BLOCK(0xBA0A);  // past the last item: the first
  WrapToFirst(k, kAboveFirstRow);
  KIT_BLOCK(0xBA12);
  k.sta(MenuChoice);
  LatchAndReadColumn(k);
  KIT_BCC(0xBA29);
  KIT_BLOCK(0xBA26);
  k.ora(imm(0xFF00));
  KIT_BLOCK(0xBA29);
  StoreColumn(k);
  KIT_BLOCK(0xBA33);  // a row down
  StepRow(k, +1);
  KIT_BLOCK(0xBA47);
  k.sep(0x20);
  KIT_JMP(0xB965);
  KIT_BLOCK(0xBA4C);  // confirm
  Leave(k);
  return k.rts(0xBA54);
}

RoutineResult Menu_RunVerticalAlt(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xBA8F);
  KIT_RESUME(at, 0xBA97);
  KIT_BLOCK(0xBA55);  // the set-up: the item's column
  SetUp(k);
  ReadColumn(k);
  KIT_BCC(0xBA6F);
  KIT_BLOCK(0xBA6C);
  k.ora(imm(0xFF00));
  KIT_BLOCK(0xBA6F);  // the targets
  StoreColumn(k);
  k.lda(MenuChoice);
  StoreRow(k, kAltRowOrigin);
  KIT_BLOCK(0xBA8F);  // a pass
  k.sep(0x20);
  KIT_JSR(0xBA91, kMenu_CycleSpriteTiles);
  KIT_BLOCK(0xBA94);
  KIT_JSR(0xBA94, kWaitVBlank);
  KIT_BLOCK(0xBA97);
  KIT_JSR(0xBA97, kInput_ReadPads);
  KIT_BLOCK(0xBA9A);
  KIT_JSR(0xBA9A, kInput_IsCancelHeld);
  KIT_BLOCK(0xBA9D);
  KIT_BNE(0xBABD);
  KIT_BLOCK(0xBA9F);
  KIT_JSR(0xBA9F, kInput_IsConfirmHeld);
  KIT_BLOCK(0xBAA2);
  KIT_BEQ(0xBAA7);
  KIT_BLOCK(0xBAA4);
  KIT_JMP(0xBB7E);
  KIT_BLOCK(0xBAA7);  // the class step may come again; the directions
  k.lda(imm(0x00));
  k.sta(SavePickerFlag);
  k.stz(kPassScratch);
  KIT_JSR(0xBAAF, kInput_IsDownOrSelectHeld);
  KIT_BLOCK(0xBAB2);
  KIT_BNE(0xBB2A);
  KIT_BLOCK(0xBAB4);
  KIT_JSR(0xBAB4, kInput_IsUpHeld);
  KIT_BLOCK(0xBAB7);
  KIT_BNE(0xBAC6);
  KIT_BLOCK(0xBAB9);  // none: the latch opens
  k.stz(MenuMoveLatch);
  KIT_BRA(0xBA8F);
  KIT_BLOCK(0xBABD);  // cancel
  Leave(k);
  return k.rts(0xBAC5);
  KIT_BLOCK(0xBAC6);  // up
  IsLatched(k);
  KIT_BEQ(0xBA8F);
  KIT_BLOCK(0xBACC);
  k.dec(MenuChoice);
  KIT_JSR(0xBACE, kSnd_PlayCursor);
  KIT_BLOCK(0xBAD1);
  KIT_BPL(0xBAF2);
  KIT_BLOCK(0xBAD3);  // above the first item: the last
  WrapToLast(k, kAltRowOrigin);
  KIT_BLOCK(0xBAF2);
  LatchAndReadColumn(k);
  KIT_BCC(0xBB07);
  KIT_BLOCK(0xBB04);
  k.ora(imm(0xFF00));
  KIT_BLOCK(0xBB07);
  StoreColumn(k);
  KIT_BLOCK(0xBB11);  // a row up
  StepRow(k, -1);
  k.sep(0x20);
  KIT_JMP(0xBA8F);
  KIT_BLOCK(0xBB2A);  // down
  IsLatched(k);
  KIT_BEQ(0xBB79);
  KIT_BLOCK(0xBB30);
  KIT_JSR(0xBB30, kSnd_PlayCursor);
  KIT_BLOCK(0xBB33);
  NextItem(k);
  KIT_BCC(0xBB44);
  KIT_BLOCK(0xBB3A);
  KIT_BEQ(0xBB44);
  KIT_BLOCK(0xBB3C);  // past the last item: the first
  WrapToFirst(k, kAltAboveFirstRow);
  KIT_BLOCK(0xBB44);
  k.sta(MenuChoice);
  LatchAndReadColumn(k);
  KIT_BCC(0xBB5B);
  KIT_BLOCK(0xBB58);
  k.ora(imm(0xFF00));
  KIT_BLOCK(0xBB5B);
  StoreColumn(k);
  KIT_BLOCK(0xBB65);  // a row down
  StepRow(k, +1);
  KIT_BLOCK(0xBB79);
  k.sep(0x20);
  KIT_JMP(0xBA8F);
  KIT_BLOCK(0xBB7E);  // confirm
  Leave(k);
  return k.rts(0xBB86);
}

}  // namespace

KIT_FAMILY_DEFINE(MENU_LIST_MENUS)
