// The power-on logo: Boot_ShowLogo.
//
// One still picture on BG2 (m = 1, x = 0; forced blank, NMI off and the
// menu video mode as Menu_InitVideo leaves them): a frame wait, the menu
// background colours (Pal_UploadBgPalettes), the cursor block reset, then
// in forced blank BG2SC = $13, BG12NBA = $23, the logo palette (resource
// $1F to CGRAM 0), tilemap ($50 to VRAM $1000) and characters ($4A to VRAM
// $2000), TM = $02, TS = 0; a fade-in, a hold of 111 frame waits at
// brightness 14 and a fade-out. 127 vertical blanks in all, whatever the
// pads do. Returns in forced blank with Y = $FFFF.
//
// The return point of every call is an entry (bank $00): a frame's deadline
// falls inside the waits, and the logo goes on natively after them.
#pragma once
#include "game/entries.h"

RoutineResult Boot_ShowLogo_M1X0(CpuState* state);          // $00:B07D
RoutineResult Boot_ShowLogo_FastRom_M1X0(CpuState* state);  // $80:B07D
RoutineResult Boot_ShowLogo_B082_M1X0(CpuState* state);     // $00:B082: after the first frame wait
RoutineResult Boot_ShowLogo_B085_M1X0(CpuState* state);     // $00:B085: after the palette upload
RoutineResult Boot_ShowLogo_B0AA_M1X0(CpuState* state);     // $00:B0AA: after the tilemap load
RoutineResult Boot_ShowLogo_B0B3_M1X0(CpuState* state);     // $00:B0B3: after the character load
RoutineResult Boot_ShowLogo_B0C0_M1X0(CpuState* state);     // $00:B0C0: after the fade-in
RoutineResult Boot_ShowLogo_B0C6_M1X0(CpuState* state);     // $00:B0C6: a hold frame wait, Y = count left
RoutineResult Boot_ShowLogo_B0CC_M1X0(CpuState* state);     // $00:B0CC: after the fade-out

// Flag dispatchers: the variant for the live m/x, or the interpreter.
RoutineResult Boot_ShowLogo(CpuState* state);
RoutineResult Boot_ShowLogo_FastRom(CpuState* state);
RoutineResult Boot_ShowLogo_B082(CpuState* state);
RoutineResult Boot_ShowLogo_B085(CpuState* state);
RoutineResult Boot_ShowLogo_B0AA(CpuState* state);
RoutineResult Boot_ShowLogo_B0B3(CpuState* state);
RoutineResult Boot_ShowLogo_B0C0(CpuState* state);
RoutineResult Boot_ShowLogo_B0C6(CpuState* state);
RoutineResult Boot_ShowLogo_B0CC(CpuState* state);

inline constexpr RoutineVariants kBoot_ShowLogo_FastRom{{nullptr, nullptr, Boot_ShowLogo_FastRom_M1X0, nullptr}};
inline constexpr RoutineVariants kBoot_ShowLogo{{nullptr, nullptr, Boot_ShowLogo_M1X0, nullptr}, &kBoot_ShowLogo_FastRom};
inline constexpr RoutineVariants kBoot_ShowLogo_B082{{nullptr, nullptr, Boot_ShowLogo_B082_M1X0, nullptr}};
inline constexpr RoutineVariants kBoot_ShowLogo_B085{{nullptr, nullptr, Boot_ShowLogo_B085_M1X0, nullptr}};
inline constexpr RoutineVariants kBoot_ShowLogo_B0AA{{nullptr, nullptr, Boot_ShowLogo_B0AA_M1X0, nullptr}};
inline constexpr RoutineVariants kBoot_ShowLogo_B0B3{{nullptr, nullptr, Boot_ShowLogo_B0B3_M1X0, nullptr}};
inline constexpr RoutineVariants kBoot_ShowLogo_B0C0{{nullptr, nullptr, Boot_ShowLogo_B0C0_M1X0, nullptr}};
inline constexpr RoutineVariants kBoot_ShowLogo_B0C6{{nullptr, nullptr, Boot_ShowLogo_B0C6_M1X0, nullptr}};
inline constexpr RoutineVariants kBoot_ShowLogo_B0CC{{nullptr, nullptr, Boot_ShowLogo_B0CC_M1X0, nullptr}};

inline constexpr GameEntry kBootLogoEntries[] = {
    {0x00B07D, &kBoot_ShowLogo},      {0x00B082, &kBoot_ShowLogo_B082}, {0x00B085, &kBoot_ShowLogo_B085},
    {0x00B0AA, &kBoot_ShowLogo_B0AA}, {0x00B0B3, &kBoot_ShowLogo_B0B3}, {0x00B0C0, &kBoot_ShowLogo_B0C0},
    {0x00B0C6, &kBoot_ShowLogo_B0C6}, {0x00B0CC, &kBoot_ShowLogo_B0CC}, {0x80B07D, &kBoot_ShowLogo_FastRom},
};
