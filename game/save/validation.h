// The boot's save-RAM check: Sram_ValidateOrInit.
//
// Once per boot (m = 1, x = 0; D = 0; P saved and restored): TilemapBuffer
// is blanked (Vram_ClearRegions with A = 4, no VRAM written) and
// TilemapVramAddr = BgFrontVramAddr on every call. Then the six words of
// SaveSignature are compared with the six words at $83:8000 of the ROM; when
// all are equal nothing in save RAM is written (the checksums are not
// looked at). On the first difference the whole save RAM is rebuilt from
// the ROM's defaults (game/save/rebuild.h): cleared, CurPlayer, CurLeague,
// CurTrack and CurTour zero, every block initialised, signature written,
// checksums recomputed.
//
// The return points of the rebuild's first call, of Sram_InitLeagues and of
// the checksum update are entries of the bank $00 copy (m = 0, x = 0, the
// saved P on the stack).
#pragma once
#include "game/entries.h"

RoutineResult Sram_ValidateOrInit_M1X0(CpuState* state);          // $00:8C4E
RoutineResult Sram_ValidateOrInit_FastRom_M1X0(CpuState* state);  // $80:8C4E
RoutineResult Sram_ValidateOrInit_8C78_M0X0(CpuState* state);     // $00:8C78: after Sram_ClearAllL
RoutineResult Sram_ValidateOrInit_8CAD_M0X0(CpuState* state);     // $00:8CAD: after Sram_InitLeagues
RoutineResult Sram_ValidateOrInit_8CC6_M0X0(CpuState* state);     // $00:8CC6: after the checksums

// Flag dispatchers: the variant for the live m/x, or the interpreter.
RoutineResult Sram_ValidateOrInit(CpuState* state);
RoutineResult Sram_ValidateOrInit_FastRom(CpuState* state);
RoutineResult Sram_ValidateOrInit_8C78(CpuState* state);
RoutineResult Sram_ValidateOrInit_8CAD(CpuState* state);
RoutineResult Sram_ValidateOrInit_8CC6(CpuState* state);

inline constexpr RoutineVariants kSram_ValidateOrInit_FastRom{{nullptr, nullptr, Sram_ValidateOrInit_FastRom_M1X0, nullptr}};
inline constexpr RoutineVariants kSram_ValidateOrInit{{nullptr, nullptr, Sram_ValidateOrInit_M1X0, nullptr},
                                                      &kSram_ValidateOrInit_FastRom};
inline constexpr RoutineVariants kSram_ValidateOrInit_8C78{{Sram_ValidateOrInit_8C78_M0X0, nullptr, nullptr, nullptr}};
inline constexpr RoutineVariants kSram_ValidateOrInit_8CAD{{Sram_ValidateOrInit_8CAD_M0X0, nullptr, nullptr, nullptr}};
inline constexpr RoutineVariants kSram_ValidateOrInit_8CC6{{Sram_ValidateOrInit_8CC6_M0X0, nullptr, nullptr, nullptr}};

inline constexpr GameEntry kSaveValidationEntries[] = {
    {0x008C4E, &kSram_ValidateOrInit},      {0x008C78, &kSram_ValidateOrInit_8C78},
    {0x008CAD, &kSram_ValidateOrInit_8CAD}, {0x008CC6, &kSram_ValidateOrInit_8CC6},
    {0x808C4E, &kSram_ValidateOrInit_FastRom},
};
