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

RoutineResult I_RESET_M1X1(CpuState* state);                      // $00:8858
RoutineResult I_RESET_885E_M1X0(CpuState* state);                 // $00:885E: after Vram_ClearAll
RoutineResult I_RESET_8861_M1X0(CpuState* state);                 // $00:8861: after Menu_InitVideo
RoutineResult I_RESET_8864_M1X0(CpuState* state);                 // $00:8864: after Boot_ShowLogo
RoutineResult I_RESET_886A_M1X0(CpuState* state);                 // $00:886A: after Boot_ShowLegalScreen
RoutineResult I_RESET_886D_M1X0(CpuState* state);                 // $00:886D: after Menu_InitScreen
RoutineResult I_RESET_8874_M1X0(CpuState* state);                 // $00:8874: after Sram_ValidateOrInit
RoutineResult I_RESET_887B_M1X0(CpuState* state);                 // $00:887B: after MainMenu_Draw
RoutineResult I_RESET_887E_M1X0(CpuState* state);                 // $00:887E: after Video_FadeIn
RoutineResult MainLoop_M1X0(CpuState* state);                     // $00:8881
RoutineResult MainLoop_8884_M1X0(CpuState* state);                // $00:8884: after MainMenu_Draw
RoutineResult MainLoop_889D_M1X0(CpuState* state);                // $00:889D: after MainMenu_Run
RoutineResult MainLoop_88AE_M1X0(CpuState* state);                // $00:88AE: after the mode routine
RoutineResult Boot_91DC_M1X0(CpuState* state);                    // $80:91DC
RoutineResult Boot_ClearWRAM_M1X0(CpuState* state);               // $80:92F2
RoutineResult Boot_ClearWRAM_92F7_FastRom_M1X0(CpuState* state);  // $80:92F7: the loop, A and X as found
RoutineResult Boot_ClearWRAM_92F7_M1X0(CpuState* state);          // $00:92F7
RoutineResult Boot_ClearWRAM_92FF_M1X0(CpuState* state);          // $00:92FF: the loop's decrement
RoutineResult Boot_ClearWRAM_9300_M1X0(CpuState* state);          // $00:9300: the loop's test
RoutineResult Boot_ClearWRAM_9302_M1X0(CpuState* state);          // $00:9302: after the loop

// Flag dispatchers: the variant for the live m/x, or the interpreter.
RoutineResult I_RESET(CpuState* state);
RoutineResult I_RESET_885E(CpuState* state);
RoutineResult I_RESET_8861(CpuState* state);
RoutineResult I_RESET_8864(CpuState* state);
RoutineResult I_RESET_886A(CpuState* state);
RoutineResult I_RESET_886D(CpuState* state);
RoutineResult I_RESET_8874(CpuState* state);
RoutineResult I_RESET_887B(CpuState* state);
RoutineResult I_RESET_887E(CpuState* state);
RoutineResult MainLoop(CpuState* state);
RoutineResult MainLoop_8884(CpuState* state);
RoutineResult MainLoop_889D(CpuState* state);
RoutineResult MainLoop_88AE(CpuState* state);
RoutineResult Boot_91DC(CpuState* state);
RoutineResult Boot_ClearWRAM(CpuState* state);
RoutineResult Boot_ClearWRAM_92F7_FastRom(CpuState* state);
RoutineResult Boot_ClearWRAM_92F7(CpuState* state);
RoutineResult Boot_ClearWRAM_92FF(CpuState* state);
RoutineResult Boot_ClearWRAM_9300(CpuState* state);
RoutineResult Boot_ClearWRAM_9302(CpuState* state);

inline constexpr RoutineVariants kI_RESET{{nullptr, nullptr, nullptr, I_RESET_M1X1}};
inline constexpr RoutineVariants kI_RESET_885E{{nullptr, nullptr, I_RESET_885E_M1X0, nullptr}};
inline constexpr RoutineVariants kI_RESET_8861{{nullptr, nullptr, I_RESET_8861_M1X0, nullptr}};
inline constexpr RoutineVariants kI_RESET_8864{{nullptr, nullptr, I_RESET_8864_M1X0, nullptr}};
inline constexpr RoutineVariants kI_RESET_886A{{nullptr, nullptr, I_RESET_886A_M1X0, nullptr}};
inline constexpr RoutineVariants kI_RESET_886D{{nullptr, nullptr, I_RESET_886D_M1X0, nullptr}};
inline constexpr RoutineVariants kI_RESET_8874{{nullptr, nullptr, I_RESET_8874_M1X0, nullptr}};
inline constexpr RoutineVariants kI_RESET_887B{{nullptr, nullptr, I_RESET_887B_M1X0, nullptr}};
inline constexpr RoutineVariants kI_RESET_887E{{nullptr, nullptr, I_RESET_887E_M1X0, nullptr}};
inline constexpr RoutineVariants kMainLoop{{nullptr, nullptr, MainLoop_M1X0, nullptr}};
inline constexpr RoutineVariants kMainLoop_8884{{nullptr, nullptr, MainLoop_8884_M1X0, nullptr}};
inline constexpr RoutineVariants kMainLoop_889D{{nullptr, nullptr, MainLoop_889D_M1X0, nullptr}};
inline constexpr RoutineVariants kMainLoop_88AE{{nullptr, nullptr, MainLoop_88AE_M1X0, nullptr}};
inline constexpr RoutineVariants kBoot_91DC{{nullptr, nullptr, Boot_91DC_M1X0, nullptr}};
inline constexpr RoutineVariants kBoot_ClearWRAM{{nullptr, nullptr, Boot_ClearWRAM_M1X0, nullptr}};
inline constexpr RoutineVariants kBoot_ClearWRAM_92F7_FastRom{{nullptr, nullptr, Boot_ClearWRAM_92F7_FastRom_M1X0, nullptr}};
inline constexpr RoutineVariants kBoot_ClearWRAM_92F7{{nullptr, nullptr, Boot_ClearWRAM_92F7_M1X0, nullptr}};
inline constexpr RoutineVariants kBoot_ClearWRAM_92FF{{nullptr, nullptr, Boot_ClearWRAM_92FF_M1X0, nullptr}};
inline constexpr RoutineVariants kBoot_ClearWRAM_9300{{nullptr, nullptr, Boot_ClearWRAM_9300_M1X0, nullptr}};
inline constexpr RoutineVariants kBoot_ClearWRAM_9302{{nullptr, nullptr, Boot_ClearWRAM_9302_M1X0, nullptr}};

inline constexpr GameEntry kBootResetEntries[] = {
    {0x008858, &kI_RESET},
    {0x00885E, &kI_RESET_885E},
    {0x008861, &kI_RESET_8861},
    {0x008864, &kI_RESET_8864},
    {0x00886A, &kI_RESET_886A},
    {0x00886D, &kI_RESET_886D},
    {0x008874, &kI_RESET_8874},
    {0x00887B, &kI_RESET_887B},
    {0x00887E, &kI_RESET_887E},
    {0x008881, &kMainLoop},
    {0x008884, &kMainLoop_8884},
    {0x00889D, &kMainLoop_889D},
    {0x0088AE, &kMainLoop_88AE},
    {0x0092F7, &kBoot_ClearWRAM_92F7},
    {0x0092FF, &kBoot_ClearWRAM_92FF},
    {0x009300, &kBoot_ClearWRAM_9300},
    {0x009302, &kBoot_ClearWRAM_9302},
    {0x8091DC, &kBoot_91DC},
    {0x8092F2, &kBoot_ClearWRAM},
    {0x8092F7, &kBoot_ClearWRAM_92F7_FastRom},
};
