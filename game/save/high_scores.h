// A stunt score into the current track's three-place record table:
// Records_InsertHighScore.
//
// m = 0, x = 0 on entry; the score is the word at DP $12, the holder's
// profile the low byte of HolderArg, the track the low byte of CurTrack.
// The score takes the first place whose score it exceeds (unsigned): the
// places below move down one with their holders (the old third is dropped),
// the holder byte goes beside the score, and the save checksums are
// recomputed. A score equal to a place's stays below it; a score that beats
// no place changes nothing and recomputes nothing. Returns with m = 0, x = 0
// and the stack as it was.
//
// A track number past the tables (50 and up) would write into the save
// blocks that follow them: such a score takes no place.
#pragma once
#include "game/entries.h"

RoutineResult Records_InsertHighScore_M0X0(CpuState* state);          // $00:8CCB
RoutineResult Records_InsertHighScore_FastRom_M0X0(CpuState* state);  // $80:8CCB

// Flag dispatchers: the variant for the live m/x, or the interpreter.
RoutineResult Records_InsertHighScore(CpuState* state);
RoutineResult Records_InsertHighScore_FastRom(CpuState* state);

inline constexpr RoutineVariants kRecords_InsertHighScore_FastRom{
    {Records_InsertHighScore_FastRom_M0X0, nullptr, nullptr, nullptr}};
inline constexpr RoutineVariants kRecords_InsertHighScore{{Records_InsertHighScore_M0X0, nullptr, nullptr, nullptr},
                                                          &kRecords_InsertHighScore_FastRom};

inline constexpr GameEntry kSaveHighScoreEntries[] = {
    {0x008CCB, &kRecords_InsertHighScore},
    {0x808CCB, &kRecords_InsertHighScore_FastRom},
};
