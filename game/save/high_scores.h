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

// name, address, body, m/x, copies, kind
#define SAVE_HIGH_SCORES(ROW) ROW(Records_InsertHighScore, 0x008CCB, Records_InsertHighScore, kM0X0, FASTROM, CALL)
KIT_FAMILY(SaveHighScores, "stunt record tables", SAVE_HIGH_SCORES)
