// The hidden save-wipe screen: Options_WipeRam.
//
// Reached from the main menu's hidden option list (m = 0, x = 0 on entry;
// DB the menus' data bank). A panel slides in with the warning text; then
// once a frame (WaitVBlank, Input_ReadPads) the pads decide, pad 1 before
// pad 2 and the cancel tests before the confirm tests:
// - any button outside the combination $4A10 held on a pad (bits 4-15 of
//   the pad word that are clear in $4A10) cancels: the cancel text, the
//   panel closes;
// - a pad word equal to $4A10 confirms: the save RAM is rebuilt exactly as
//   the boot rebuilds a bad one (game/save/rebuild.h), and the completion
//   text is shown;
// - anything else (no button, part of the combination) waits on, without a
//   time limit.
// Either way the screen then waits for all buttons released and a new press
// (Input_WaitAllReleased, Input_WaitAnyButton) and returns with m = 1.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SAVE_WIPE_SCREEN(ROW) ROW(Options_WipeRam, 0x00AA0C, Options_WipeRam, kM0X0, FASTROM, CALL)
KIT_FAMILY(SaveWipeScreen, "save-wipe screen", SAVE_WIPE_SCREEN)
