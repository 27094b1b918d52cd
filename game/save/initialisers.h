// The save RAM's initialisers: its factory state, block by block.
//
// Run in one fixed order by the boot's rebuild and the wipe screen
// (game/save/rebuild.h), each by JSL to its bank $83 copy:
// - Sram_ClearAll (JSR; Sram_ClearAllL its long stub): every byte of the 8
//   KB zero, stored a word at a time from $77:1FFE down. Leaves m = x = 0,
//   A = 0, X = $FFFE, Y as it was; P is not saved.
// - the block routines (m = 0 or 1, x = 0; P saved and restored, A, X and
//   Y not): Sram_InitNamesBlock, Sram_InitBlock16E and Sram_InitLeagueMembers
//   copy their defaults from the ROM (SaveNames, SaveLeagueDefs,
//   SaveLeagueMembers); Sram_ClearPlayerStats and Sram_ClearLeagueResults
//   zero $77:0230-$02AF and $77:02C0-$041F; Sram_InitTrackRecords copies the
//   first records and sets the second and third to 60000 (0 on the stunt
//   track of each tour, position 2); Sram_ClearRecordHolders writes 16 (no
//   profile) into all three holder tables; Sram_ClearPlayerBests writes
//   59999 (0 on stunt tracks) into all 800 bests; Sram_InitOptions copies
//   the ten option words and zeroes SaveColorHints.
// - Sram_InitLeagues: for league 5 down to 0, CurLeague = the league and the
//   standings sort (League_SortStandingsLong, which writes the roster and
//   SaveLeagueBest from SaveTrackInTour); then the league points, race
//   counts, track steps, tour medals and profile tiers zero and
//   SaveProfileClass 2. CurLeague ends 0.
//
// Bank $03 copies exist for a few routines (taking both widths, as the
// table's mirror rule would give them) and rows for the points a run stops
// at (the stub's RTL, the clear's store loop, the step after each sort).
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SAVE_INITIALISERS(ROW)                                                              \
  ROW(Sram_ClearAllL, 0x83FAC0, Sram_ClearAllL, kM0X0, ONE, CALL)                           \
  ROW(Sram_ClearAllL_FAC3, 0x03FAC3, Sram_ClearAllL, kM0X0, ONE, CALL)                      \
  ROW(Sram_ClearAll, 0x83FAC4, Sram_ClearAll, kM0X0, ONE, CALL)                             \
  ROW(Sram_ClearAll_FACC, 0x03FACC, Sram_ClearAll, kM0X0, ONE, CALL)                        \
  ROW(Sram_InitNamesBlock, 0x8392CC, Sram_InitNamesBlock, kM0X0 | kM1X0, ONE, CALL)         \
  ROW(Sram_ClearPlayerStats, 0x8392E3, Sram_ClearPlayerStats, kM0X0 | kM1X0, ONE, CALL)     \
  ROW(Sram_InitBlock16E, 0x8392FA, Sram_InitBlock16E, kM0X0 | kM1X0, ONE, CALL)             \
  ROW(Sram_ClearLeagueResults, 0x839311, Sram_ClearLeagueResults, kM0X0 | kM1X0, ONE, CALL) \
  ROW(Sram_InitLeagueMembers, 0x839328, Sram_InitLeagueMembers, kM0X0 | kM1X0, ONE, CALL)   \
  ROW(Sram_ClearPlayerBests, 0x039340, Sram_ClearPlayerBests, kM0X0 | kM1X0, FASTROM, CALL) \
  ROW(Sram_InitTrackRecords, 0x83936E, Sram_InitTrackRecords, kM0X0 | kM1X0, ONE, CALL)     \
  ROW(Sram_ClearRecordHolders, 0x8393D8, Sram_ClearRecordHolders, kM0X0 | kM1X0, ONE, CALL) \
  ROW(Sram_InitLeagues, 0x0393F5, Sram_InitLeagues, kM0X0 | kM1X0, FASTROM, CALL)           \
  ROW(Sram_InitLeagues_9413, 0x039413, Sram_InitLeagues, kM0X0, ONE, CALL)                  \
  ROW(Sram_InitOptions, 0x039486, Sram_InitOptions, kM0X0 | kM1X0, FASTROM, CALL)
KIT_FAMILY(SaveInitialisers, "save RAM initialisers", SAVE_INITIALISERS)
