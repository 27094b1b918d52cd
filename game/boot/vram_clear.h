// The boot's VRAM clear: all 64 KB of video RAM to zero.
//
// Vram_ClearAll (m = 1, x = 0 on entry; DB reaching the PPU; forced blank
// and VMAIN = $80 as the boot leaves them): saves P, goes 16-bit, points
// VMADD at word 0 and stores the word 0 to VMDATA 32768 times by the CPU
// (no DMA; CGRAM and OAM untouched), then restores P. Returns with A and Y
// as they were and X = 0.
//
// The loop's three instructions are entries of their own (bank $00 only,
// m = 0, x = 0, the saved P on the stack): a frame's deadline usually falls
// inside the loop, and the clear goes on natively from there.
#pragma once
#include "game/entries.h"

RoutineResult Vram_ClearAll_M1X0(CpuState* state);          // $00:B5FD
RoutineResult Vram_ClearAll_FastRom_M1X0(CpuState* state);  // $80:B5FD
RoutineResult Vram_ClearAll_B609_M0X0(CpuState* state);     // $00:B609: the store, X words left
RoutineResult Vram_ClearAll_B60C_M0X0(CpuState* state);     // $00:B60C: the decrement
RoutineResult Vram_ClearAll_B60D_M0X0(CpuState* state);     // $00:B60D: the test of the decrement's Z

// Flag dispatchers: the variant for the live m/x, or the interpreter.
RoutineResult Vram_ClearAll(CpuState* state);
RoutineResult Vram_ClearAll_FastRom(CpuState* state);
RoutineResult Vram_ClearAll_B609(CpuState* state);
RoutineResult Vram_ClearAll_B60C(CpuState* state);
RoutineResult Vram_ClearAll_B60D(CpuState* state);

inline constexpr RoutineVariants kVram_ClearAll_FastRom{{nullptr, nullptr, Vram_ClearAll_FastRom_M1X0, nullptr}};
inline constexpr RoutineVariants kVram_ClearAll{{nullptr, nullptr, Vram_ClearAll_M1X0, nullptr}, &kVram_ClearAll_FastRom};
inline constexpr RoutineVariants kVram_ClearAll_B609{{Vram_ClearAll_B609_M0X0, nullptr, nullptr, nullptr}};
inline constexpr RoutineVariants kVram_ClearAll_B60C{{Vram_ClearAll_B60C_M0X0, nullptr, nullptr, nullptr}};
inline constexpr RoutineVariants kVram_ClearAll_B60D{{Vram_ClearAll_B60D_M0X0, nullptr, nullptr, nullptr}};

inline constexpr GameEntry kBootVramClearEntries[] = {
    {0x00B5FD, &kVram_ClearAll},      {0x00B609, &kVram_ClearAll_B609}, {0x00B60C, &kVram_ClearAll_B60C},
    {0x00B60D, &kVram_ClearAll_B60D}, {0x80B5FD, &kVram_ClearAll_FastRom},
};
