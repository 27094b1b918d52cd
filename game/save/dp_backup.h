// The race's direct-page backup: work RAM $0000-$019D (the direct page and
// the page above it), which the menus and the race driver use for different
// variables, kept in SaveDpBackup over a race.
//
// - Sram_SaveDirectPage (JSL $83:9894, m = 1, x = 0): the 207 words at
//   DB:$0000 + X into SaveDpBackup (DB must show the low 8 KB of work RAM).
// - Sram_RestoreDirectPage (JSL $83:987D, bank $03 copy in the dispatch
//   table): the same words back to DB:$0000.
// Both keep P; A = the last word copied, X = $019E, Y = $FFFF.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SAVE_DP_BACKUP(ROW)                                                           \
  ROW(Sram_RestoreDirectPage, 0x03987D, Sram_RestoreDirectPage, kM1X0, FASTROM, CALL) \
  ROW(Sram_SaveDirectPage, 0x839894, Sram_SaveDirectPage, kM1X0, ONE, CALL)
KIT_FAMILY(SaveDpBackupFamily, "race direct-page backup", SAVE_DP_BACKUP)
