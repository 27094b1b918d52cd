// Division and scaling: the game's integer division (hardware and software)
// and the lap markers' velocity scaling.
//
// - Math_Div16by8: X (16-bit) / low byte of A on the CPU's divider; A =
//   quotient, X = remainder; returns with m = 0 whatever it was. Divisor 0
//   gives A = $FFFF and X = the dividend, as the divider does.
// - Math_Div16: X / A, both 16-bit unsigned, restoring shift-and-subtract in
//   DP $00-$09; A = quotient, DP $00 = remainder. Divisor 0 gives $FFFF.
// - Math_ScaleClampVelocity: A = floor(A / 8), signed, limited to -40..+40.
//
// Each exists in bank $00 and as its FastROM copy in bank $80; the two
// divisions also have a long-call stub in bank $80 only.
#pragma once
#include "game/entries.h"

RoutineResult Math_Div16by8_M0X0(CpuState* state);                    // $00:9701
RoutineResult Math_Div16by8_M1X0(CpuState* state);
RoutineResult Math_Div16by8_FastRom_M0X0(CpuState* state);            // $80:9701
RoutineResult Math_Div16by8_FastRom_M1X0(CpuState* state);
RoutineResult Math_Div16by8Long_M0X0(CpuState* state);                // $80:96FD
RoutineResult Math_Div16_M0X0(CpuState* state);                       // $00:971D
RoutineResult Math_Div16_FastRom_M0X0(CpuState* state);               // $80:971D
RoutineResult Math_Div16Long_M0X0(CpuState* state);                   // $80:9719
RoutineResult Math_ScaleClampVelocity_M0X0(CpuState* state);          // $00:9980
RoutineResult Math_ScaleClampVelocity_FastRom_M0X0(CpuState* state);  // $80:9980

// Flag dispatchers: the variant for the live m/x, or the interpreter.
RoutineResult Math_Div16by8(CpuState* state);
RoutineResult Math_Div16by8_FastRom(CpuState* state);
RoutineResult Math_Div16by8Long(CpuState* state);
RoutineResult Math_Div16(CpuState* state);
RoutineResult Math_Div16_FastRom(CpuState* state);
RoutineResult Math_Div16Long(CpuState* state);
RoutineResult Math_ScaleClampVelocity(CpuState* state);
RoutineResult Math_ScaleClampVelocity_FastRom(CpuState* state);

inline constexpr RoutineVariants kMath_Div16by8_FastRom{
    {Math_Div16by8_FastRom_M0X0, nullptr, Math_Div16by8_FastRom_M1X0, nullptr}};
inline constexpr RoutineVariants kMath_Div16by8{{Math_Div16by8_M0X0, nullptr, Math_Div16by8_M1X0, nullptr},
                                                &kMath_Div16by8_FastRom};
inline constexpr RoutineVariants kMath_Div16by8Long{{Math_Div16by8Long_M0X0, nullptr, nullptr, nullptr}};
inline constexpr RoutineVariants kMath_Div16_FastRom{{Math_Div16_FastRom_M0X0, nullptr, nullptr, nullptr}};
inline constexpr RoutineVariants kMath_Div16{{Math_Div16_M0X0, nullptr, nullptr, nullptr}, &kMath_Div16_FastRom};
inline constexpr RoutineVariants kMath_Div16Long{{Math_Div16Long_M0X0, nullptr, nullptr, nullptr}};
inline constexpr RoutineVariants kMath_ScaleClampVelocity_FastRom{
    {Math_ScaleClampVelocity_FastRom_M0X0, nullptr, nullptr, nullptr}};
inline constexpr RoutineVariants kMath_ScaleClampVelocity{{Math_ScaleClampVelocity_M0X0, nullptr, nullptr, nullptr},
                                                          &kMath_ScaleClampVelocity_FastRom};

inline constexpr GameEntry kMathDivisionEntries[] = {
    {0x009701, &kMath_Div16by8},
    {0x00971D, &kMath_Div16},
    {0x009980, &kMath_ScaleClampVelocity},
    {0x8096FD, &kMath_Div16by8Long},
    {0x809701, &kMath_Div16by8_FastRom},
    {0x809719, &kMath_Div16Long},
    {0x80971D, &kMath_Div16_FastRom},
    {0x809980, &kMath_ScaleClampVelocity_FastRom},
};
