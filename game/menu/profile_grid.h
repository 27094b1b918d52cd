// The profile grid: Menu_DrawTrackNameGrid and Menu_SetupTrackGridSprites.
//
// The vehicle picker and the league editor show the sixteen profiles as a
// grid of two columns by eight rows: entry n in row n / 2, even entries on
// the left, odd ones on the right.
//
// Menu_DrawTrackNameGrid draws the names into TilemapBuffer: the buffer
// cleared to $004C (Vram_ClearRegions), the seven-byte text at
// ProfileGridTemplate copied to NumberTextBuf ($00FF), then sixteen DrawText
// calls, entries 0, 2, ..., 14 and then 1, 3, ..., 15, each with its row
// byte ($0101) = 4 + 3 x (n / 2), HolderArg = the TableRowParam word (its low
// byte the column's counter) or that word + 1, and for the right column the
// column byte ($0100) = 19. A's low byte, X, Y, P (N and Z then from the
// pull of A) and TableRowParam come back. The rows after the two DrawText calls are entries.
//
// Menu_SetupTrackGridSprites places the sixteen 48 x 48 pictures beside
// them: OBSEL = $63, entry n as sprites 6 x (15 - n) to 6 x (15 - n) + 5 (one
// 32 x 32, five 16 x 16, tiles $100-$155), palette n mod 8, the left column
// flipped; sprites 0-95 and high-table bytes $0C00-$0C17 only. It reads
// nothing, so a second call changes nothing. Ends with A = $00, X = $0018,
// Y = $FFFF, DP $00 = 0.
//
// Both m = 1, x = 0.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define MENU_PROFILE_GRID(ROW)                                                                                  \
  ROW(Menu_DrawTrackNameGrid, 0x0095AB, Menu_DrawTrackNameGrid, kM1X0, FASTROM, CALL)                           \
  ROW(Menu_DrawTrackNameGrid_95E0, 0x0095E0, Menu_DrawTrackNameGrid, kM1X0, ONE, CALL) /* after a left name */  \
  ROW(Menu_DrawTrackNameGrid_960B, 0x00960B, Menu_DrawTrackNameGrid, kM1X0, ONE, CALL) /* after a right name */ \
  ROW(Menu_SetupTrackGridSprites, 0x009625, Menu_SetupTrackGridSprites, kM1X0, FASTROM, CALL)
KIT_FAMILY(MenuProfileGrid, "profile grid", MENU_PROFILE_GRID)
