// The main menu loop: MainMenu_Run.
//
// Runs the main menu on the panel MainMenu_Draw left, one pass a frame
// (frame wait, pad latch), both pads listening (Input_EnableBothPads). The
// cursor starts at X $04FD, Y $0580 on item 0; Down or Select and Up move it
// one of five items with the cursor sound, wrapping, once per press
// (MenuMoveLatch), its X from the byte of the caller's MenuItemTable x 128.
// Ways out:
// - confirm: MenuChoice = the item, MenuDoneFlag = 1, A = 1, return;
// - 480 passes without a move (1500 after one): item 5, as confirm;
// - pad word $1C40 exactly on pad 1 or pad 2: the hidden two-item list
//   (Menu_DrawOptionList, Menu_RunVerticalFromTop); its first item runs its
//   action (the save-wipe screen) through JumpVector and the list comes
//   back, sliding as the action's A says; its second item or cancel leaves
//   for the main loop's top ($8881) with the panel to slide back and this
//   routine's return address dropped;
// - pad word $4C06: the panel opened, the cursor hidden, 31 frames, then a
//   long jump to $83:AB9A, which only the interpreter runs.
// Each pass tests the combinations first, then the idle count, confirm,
// down, up. m = 1, x = 0. The return point after the frame wait is an
// entry; the bank $80 copy runs in the interpreter.
#pragma once
#include "game/entries.h"

// The hidden pad combinations: exact 16-bit pad words.
inline constexpr uint16_t kHiddenListCombination = 0x1C40;  // Select, Start, Up, X
inline constexpr uint16_t kHiddenRouteCombination = 0x4C06;  // Y, Start, Up, and bits 1-2

// name, address, body, m/x, copies, kind
#define MENU_MAIN_MENU(ROW)                                         \
  ROW(MainMenu_Run, 0x00ABB9, MainMenu_Run, kM1X0, ONE, CALL)       \
  ROW(MainMenu_Run_ABD7, 0x00ABD7, MainMenu_Run, kM1X0, ONE, CALL) /* after the wait */
KIT_FAMILY(MenuMainMenu, "main menu loop", MENU_MAIN_MENU)
