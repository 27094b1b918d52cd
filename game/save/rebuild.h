// The save RAM's factory rebuild, as both of its callers carry it.
//
// Sram_ValidateOrInit (on a bad signature) and the hidden wipe screen
// (after its confirmation) run the same 82 bytes, with m = 0 and x = 0, each
// from its own address `base`:
//
//   +$00  JSL Sram_ClearAllL ($83:FAC0)          all 8 KB zero
//   +$04  STZ CurPlayer : STZ CurLeague : STZ CurTrack : STZ CurTour
//         JSL Track_SetCurrentLong ($83:9983)    track 0 current
//   +$10  JSL Sram_InitNamesBlock ($83:92CC)
//   +$14  JSL Sram_ClearPlayerStats ($83:92E3)
//   +$18  JSL Sram_InitBlock16E ($83:92FA)
//   +$1C  JSL Sram_ClearLeagueResults ($83:9311)
//   +$20  JSL Sram_InitLeagueMembers ($83:9328)
//   +$24  JSL Sram_InitTrackRecords ($83:936E)
//   +$28  JSL Sram_ClearRecordHolders ($83:93D8)
//   +$2C  LDA SaveTrackInTour : DEC A : STA SaveTrackInTour
//         JSL Sram_InitLeagues ($83:93F5)        (its standings sort sees 7 in the low bits)
//   +$39  LDA SaveTrackInTour : INC A : STA SaveTrackInTour
//         JSL Sram_InitOptions ($83:9486)
//   +$46  JSL Sram_ClearPlayerBests ($83:9340)
//   +$4A  JSL Sram_WriteSignature ($83:94A5)
//   +$4E  JSL Sram_UpdateChecksumsLong ($83:90F4)
//   +$52  (the caller's code goes on)
#pragma once
#include "game/entries.h"

inline constexpr uint16_t kSaveRebuildSize = 0x52;
inline constexpr uint16_t kSaveRebuildAfterClear = 0x04;    // the return point of Sram_ClearAllL
inline constexpr uint16_t kSaveRebuildAfterLeagues = 0x39;  // the return point of Sram_InitLeagues

// Runs the rebuild of the copy at `base` from `base + from` (0, or one of
// the return points above) to its end, as blocks of the calling routine.
// True when the routine must return `*out` at once (a yield, or a result
// passed up from a callee); false when the rebuild is done.
bool save_rebuild(Routine& k, uint16_t base, uint16_t from, RoutineResult* out);
