// The main menu panel: MainMenu_Draw.
//
// Puts the main menu on screen at the top of every main-loop pass. Two
// flags say what the screen shows: MenuDoneFlag nonzero, the text is there
// (nothing drawn, MenuChoice kept); MenuSlidFlag nonzero, the panel was
// slid away. To draw, TilemapBuffer is cleared (Text_ClearBuffer), the text
// at $AD10 drawn (DrawText) and after a frame wait uploaded
// (Vram_UploadTilemapAtA8) to BgBackVramAddr, pointed for the upload at the
// shown map (BgFrontVramAddr) when the panel was not slid and put back
// afterwards; then MenuDoneFlag = 1 and MenuChoice's low byte = 0. A slid
// panel slides back (Slide_Back, which exchanges the map words) and
// MenuSlidFlag = 0. Every course then asks the second panel closed and
// reloads the background palettes and overlay tiles (a frame each), and
// sets SaveGameMode's low byte to 0. Returns A = 0. m = 1, x = 0. The
// return points after DrawText, the wait, the slide and the two loads are
// entries.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define MENU_MAIN_MENU_PANEL(ROW)                                                                    \
  ROW(MainMenu_Draw, 0x00ACC6, MainMenu_Draw, kM1X0, FASTROM, CALL)                                  \
  ROW(MainMenu_Draw_ACE8, 0x00ACE8, MainMenu_Draw, kM1X0, ONE, CALL) /* after DrawText */            \
  ROW(MainMenu_Draw_ACEB, 0x00ACEB, MainMenu_Draw, kM1X0, ONE, CALL) /* after the wait */            \
  ROW(MainMenu_Draw_ACFE, 0x00ACFE, MainMenu_Draw, kM1X0, ONE, CALL) /* after Slide_Back */          \
  ROW(MainMenu_Draw_AD06, 0x00AD06, MainMenu_Draw, kM1X0, ONE, CALL) /* after the palettes */        \
  ROW(MainMenu_Draw_AD09, 0x00AD09, MainMenu_Draw, kM1X0, ONE, CALL) /* after the overlay tiles */
KIT_FAMILY(MenuMainMenuPanel, "main menu panel", MENU_MAIN_MENU_PANEL)
