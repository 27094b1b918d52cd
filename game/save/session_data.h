// The per-power-on clear of save RAM: Sram_ClearSessionData.
//
// Boot runs it once after the save-RAM check (JSL $83:8B23, m = 1, x = 0):
// SaveVsSessionWins (16 words), SaveGameMode (a word) and SavePromoted (16
// bytes, $77:10FD-$110C; $110D stays) become 0. No checksum is updated, so
// SaveLeagueResultsSum is stale until its next writer. P comes back; A = 0,
// X = $0010, Y = $FFFF.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SAVE_SESSION_DATA(ROW) \
  ROW(Sram_ClearSessionData, 0x038B23, Sram_ClearSessionData, kM1X0, FASTROM, CALL)
KIT_FAMILY(SaveSessionData, "per-power-on save words", SAVE_SESSION_DATA)
