// The power-on path and the main loop: from the reset vector to the main
// menu, and the loop that runs the game's modes from it.
//
// All of it is one stretch of code that the game enters at many points:
// - I_RESET ($00:8858, reset state m = x = 1, emulation mode): the stub
//   jumps to the mode switch ($00:91D1: SEI, native mode, m = 1, x = 0),
//   which jumps long into the FastROM mirror at Boot_91DC ($80:91DC).
// - Boot_91DC: S = $01FE, D = 0, DB = $80, every PPU and CPU control
//   register to its start value (MEMSEL written $01 first and $00 last, so
//   the menus run at SlowROM speed), the work-RAM clear (Boot_ClearWRAM,
//   $92F2), ResDirectory = $82:B32F, then the boot call list at $885B:
//   Vram_ClearAll, Menu_InitVideo, Boot_ShowLogo, Sys_InitVars,
//   Boot_ShowLegalScreen, Menu_InitScreen, Sram_ValidateOrInit,
//   Sram_ClearSessionData (JSL $83:8B23), MainMenu_Draw, Video_FadeIn,
//   WaitVBlank - and on into the main loop at $8881. It never returns.
// - The main loop ($8881): MainMenu_Draw; MenuItemTable = $88BE; when bit 4
//   of SaveFlags is set it is cleared and Menu_ResetSlideHooks runs;
//   MainMenu_Run; then with m = 0 the routine named by the mode table word
//   2 x MenuChoice ($88B2) is called through JumpVector (return address
//   $88AD pushed, so it returns to $88AE), and the next pass begins.
//
// Every entry runs the one body: the boot code in bank $80 calls the FastROM
// copies of its callees, the bank $00 entries (the return points of the call
// list and of the loop, the work-RAM clear's loop) the bank $00 copies. The
// two FastROM entries of the work-RAM clear hand the rest of the boot after
// the loop to the dispatch table at $80:9302, which has no entry of its own
// there: the interpreter runs on from it.
//
// A mode table word that names none of the six mode routines (another ROM)
// is called through the dispatch table - natively where the table knows the
// address, else in the interpreter - and said so on standard error once.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define BOOT_RESET(ROW)                                      \
  ROW(I_RESET, 0x008858, Boot, kM1X1, ONE, CALL)             \
  ROW(I_RESET_885E, 0x00885E, Boot, kM1X0, ONE, CALL)        \
  ROW(I_RESET_8861, 0x008861, Boot, kM1X0, ONE, CALL)        \
  ROW(I_RESET_8864, 0x008864, Boot, kM1X0, ONE, CALL)        \
  ROW(I_RESET_886A, 0x00886A, Boot, kM1X0, ONE, CALL)        \
  ROW(I_RESET_886D, 0x00886D, Boot, kM1X0, ONE, CALL)        \
  ROW(I_RESET_8874, 0x008874, Boot, kM1X0, ONE, CALL)        \
  ROW(I_RESET_887B, 0x00887B, Boot, kM1X0, ONE, CALL)        \
  ROW(I_RESET_887E, 0x00887E, Boot, kM1X0, ONE, CALL)        \
  ROW(MainLoop, 0x008881, Boot, kM1X0, ONE, CALL)            \
  ROW(MainLoop_8884, 0x008884, Boot, kM1X0, ONE, CALL)       \
  ROW(MainLoop_889D, 0x00889D, Boot, kM1X0, ONE, CALL)       \
  ROW(MainLoop_88AE, 0x0088AE, Boot, kM1X0, ONE, CALL)       \
  ROW(Boot_ClearWRAM_92F7, 0x0092F7, Boot, kM1X0, ONE, CALL) \
  ROW(Boot_ClearWRAM_92FF, 0x0092FF, Boot, kM1X0, ONE, CALL) \
  ROW(Boot_ClearWRAM_9300, 0x009300, Boot, kM1X0, ONE, CALL) \
  ROW(Boot_ClearWRAM_9302, 0x009302, Boot, kM1X0, ONE, CALL) \
  ROW(Boot_91DC, 0x8091DC, Boot, kM1X0, ONE, CALL)           \
  ROW(Boot_ClearWRAM, 0x8092F2, Boot, kM1X0, ONE, CALL)      \
  ROW(Boot_ClearWRAM_92F7_FastRom, 0x8092F7, Boot, kM1X0, ONE, CALL)
// The four bytes at $886D-$8870 are no part of the routine's description: the
// interpreter runs them from the user's ROM (and charges them itself).
inline constexpr KitBlockOverride kBootResetOverrides[] = {
    {0x886D, {0, 0, 0, 0}, "the interpreter runs and charges these bytes itself"},
};
KIT_FAMILY(BootReset, "power-on path and main loop", BOOT_RESET)
