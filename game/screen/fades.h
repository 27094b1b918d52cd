// Brightness fades: the picture in from dark, or out to forced blank, over
// seven frames.
//
// Both run with m = 1, x = 0, D = 0 and a DB that reaches the registers, take
// nothing and return nothing. Each frame: wait for vertical blank, send the
// sprite table, write the next brightness to INIDISP. The fade-in writes
// $02, $04 ... $0E (display on, brightness 14); the fade-out $0D, $0B ... $01
// and then $80 (forced blank) in the same vertical blank as the $01. The
// level lives in DP $00 and the pass count in Y (6 down to 0), which is all
// a resumed fade needs.
#pragma once
#include "game/entries.h"

RoutineResult Video_FadeIn_M1X0(CpuState* state);          // $00:9869
RoutineResult Video_FadeIn_FastRom_M1X0(CpuState* state);  // $80:9869
RoutineResult Video_FadeIn_9871_M1X0(CpuState* state);     // $00:9871: after the frame wait
RoutineResult Video_FadeOut_M1X0(CpuState* state);         // $00:9885
RoutineResult Video_FadeOut_FastRom_M1X0(CpuState* state); // $80:9885
RoutineResult Video_FadeOut_988F_M1X0(CpuState* state);    // $00:988F: after the frame wait

// Flag dispatchers: the variant for the live m/x, or the interpreter.
RoutineResult Video_FadeIn(CpuState* state);
RoutineResult Video_FadeIn_FastRom(CpuState* state);
RoutineResult Video_FadeIn_9871(CpuState* state);
RoutineResult Video_FadeOut(CpuState* state);
RoutineResult Video_FadeOut_FastRom(CpuState* state);
RoutineResult Video_FadeOut_988F(CpuState* state);

inline constexpr RoutineVariants kVideo_FadeIn_FastRom{{nullptr, nullptr, Video_FadeIn_FastRom_M1X0, nullptr}};
inline constexpr RoutineVariants kVideo_FadeIn{{nullptr, nullptr, Video_FadeIn_M1X0, nullptr}, &kVideo_FadeIn_FastRom};
inline constexpr RoutineVariants kVideo_FadeIn_9871{{nullptr, nullptr, Video_FadeIn_9871_M1X0, nullptr}};
inline constexpr RoutineVariants kVideo_FadeOut_FastRom{{nullptr, nullptr, Video_FadeOut_FastRom_M1X0, nullptr}};
inline constexpr RoutineVariants kVideo_FadeOut{{nullptr, nullptr, Video_FadeOut_M1X0, nullptr}, &kVideo_FadeOut_FastRom};
inline constexpr RoutineVariants kVideo_FadeOut_988F{{nullptr, nullptr, Video_FadeOut_988F_M1X0, nullptr}};

inline constexpr GameEntry kScreenFadesEntries[] = {
    {0x009869, &kVideo_FadeIn},  {0x009871, &kVideo_FadeIn_9871},  {0x009885, &kVideo_FadeOut},
    {0x00988F, &kVideo_FadeOut_988F}, {0x809869, &kVideo_FadeIn_FastRom}, {0x809885, &kVideo_FadeOut_FastRom},
};
