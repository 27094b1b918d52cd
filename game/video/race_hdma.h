// The race HDMA set-up: the windows, HDMA channels 1-7 and the starting
// bytes of the race's line tables `HdmaRaceTables` (bank $7E).
//
// Race_InitHdma (x = 1, either m; DB reaching work RAM and the I/O
// registers; behind the long stub Race_InitHdma_Long, called by the race
// driver): HDMAEN 0 (the race NMI handler turns the channels on), WBGLOG
// and WOBJLOG $AA, W12SEL, W34SEL and WOBJSEL $AA, TMW $17; the channels'
// modes and B-bus targets - 1 OAMDATA, 2 BG1SC, 3 BG2HOFS/VOFS, 4
// BG1HOFS/VOFS (mode 3), 5 CGADSUB/COLDATA (mode 1), 6 WH0-WH3 (mode 4, the
// ROM table `RaceWindowTable`), 7 INIDISP; the colour-math entries of the
// two views (channel 5: 1, 1 and 109 lines, CGADSUB and three COLDATA
// values) from `ProfileColorMathTable` at 4 x profile in 8 bits - the upper
// view from `SaveP1Profile`, the lower one from `SaveP2Profile` when bit 3
// of `SaveRaceMode` is set, else from `SaveP1Profile` again; the fixed
// line counts and values of the other tables; and the second-entry counts
// of the channel 4, 3 and 2 tables from the low byte of `RaceScreenMode`:
// 1 (two views) when it is nonzero. Then the seven table addresses.
// Returns with m = 1, x = 0, A's low byte $7E, X = $2084.
//
// With one view the ROM clears the three counts by absolute stores through
// DB, which do not reach bank $7E (the two-view path stores long): the
// channel 4 and 3 counts are already 0 from the fixed bytes, and the
// channel 2 count ($7E:2081) keeps its old value until the race NMI
// handler writes it. Both paths here do exactly what the ROM does.
//
// The slow-bank copy in bank $02 serves the resume rows: the stub's RTL and
// the blocks that load the lower view's profile and clear the counts. A
// yield anywhere else inside the routine goes on in the interpreter.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define VIDEO_RACE_HDMA(ROW)                                                                        \
  ROW(Race_InitHdma_Long, 0x82D526, Race_InitHdma_Long, kM0X1 | kM1X1, ONE, CALL)                   \
  ROW(Race_InitHdma_Long_D529, 0x02D529, Race_InitHdma_Long, kM1X0, ONE, CALL) /* the stub's RTL */ \
  ROW(Race_InitHdma, 0x82D56A, Race_InitHdma, kM0X1 | kM1X1, ONE, CALL)                             \
  ROW(Race_InitHdma_D614, 0x02D614, Race_InitHdma, kM1X1, ONE, CALL) /* lower view: player 2 */     \
  ROW(Race_InitHdma_D61A, 0x02D61A, Race_InitHdma, kM1X1, ONE, CALL) /* lower view: player 1 */     \
  ROW(Race_InitHdma_D6C8, 0x02D6C8, Race_InitHdma, kM1X1, ONE, CALL) /* one view */
KIT_FAMILY(VideoRaceHdma, "race HDMA set-up", VIDEO_RACE_HDMA)
