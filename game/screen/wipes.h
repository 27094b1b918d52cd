// HDMA scroll wipes: the records menu's passage into and out of the track
// record tables, one step of two HDMA scroll tables per frame.
//
// Both run with m = 1, x = 0 on the caller's HDMA set-up (channel 5 on
// BG2VOFS from `WipeVTable`, channel 6 on BG2HOFS from `WipeHTable`, both
// enabled) and change only table bytes: 57 passes, `TransitionStep` $38
// down to $FF, each pass = speed step (`SlideSpeed` low byte: +1 while the
// step is $31 or more, -1 below $19), frame wait, sprite upload, the H3/H4
// scroll word moved by the speed word while the speed is not negative,
// the line counts and vertical scrolls, the count.
// - Fx_HdmaWipeCover: V1/H1 grow and V3/H3 shrink while V1's scroll low
//   byte is not 0; V4/H4 shrink and V5/V6 scroll down while V4 is not $40.
// - Fx_HdmaWipeReveal: high-table byte $0C1C = $55, the wipe sound,
//   `TilemapBuffer` blanked and sent to the back map (three times, around
//   overlay tile set B and the background colours), V3/V4 scrolls 0, the
//   opposite passes (while V1 is more than one line; else H2's high byte
//   0), a last frame wait and HDMAEN = 0.
// Every call that can wait for a frame returns to an entry of its own.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SCREEN_WIPES(ROW)                                                                          \
  ROW(Fx_HdmaWipeReveal, 0x009F6B, Fx_HdmaWipeReveal, kM1X0, FASTROM, CALL)                        \
  ROW(Fx_HdmaWipeReveal_9F7C, 0x009F7C, Fx_HdmaWipeReveal, kM1X0, ONE, CALL) /* first wait */      \
  ROW(Fx_HdmaWipeReveal_9F95, 0x009F95, Fx_HdmaWipeReveal, kM1X0, ONE, CALL) /* after the tiles */ \
  ROW(Fx_HdmaWipeReveal_9F98, 0x009F98, Fx_HdmaWipeReveal, kM1X0, ONE, CALL) /* after colours */   \
  ROW(Fx_HdmaWipeReveal_9FB0, 0x009FB0, Fx_HdmaWipeReveal, kM1X0, ONE, CALL) /* second wait */     \
  ROW(Fx_HdmaWipeReveal_9FCB, 0x009FCB, Fx_HdmaWipeReveal, kM1X0, ONE, CALL) /* a pass's wait */   \
  ROW(Fx_HdmaWipeReveal_A01A, 0x00A01A, Fx_HdmaWipeReveal, kM1X0, ONE, CALL) /* last wait */       \
  ROW(Fx_HdmaWipeCover, 0x00A022, Fx_HdmaWipeCover, kM1X0, FASTROM, CALL)                          \
  ROW(Fx_HdmaWipeCover_A03D, 0x00A03D, Fx_HdmaWipeCover, kM1X0, ONE, CALL) /* a pass's wait */
KIT_FAMILY(ScreenWipes, "HDMA scroll wipes", SCREEN_WIPES)
