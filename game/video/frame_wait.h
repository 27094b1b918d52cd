// The race frame wait and the PPU memory clears, each behind a long stub
// (JSR to the routine, then RTL) placed just before it.
//
// WaitForNMI (any m and x; the M0X1 combination runs in the interpreter):
// clears `NmiFlag`, polls it until the race or default NMI handler has set
// its bit 7, clears direct page $59 and returns with the caller's P. The
// poll is a plain loop, so a wait that outlasts the frame yields to the
// frame driver at WaitForNMI_D4EE and resumes there after the next NMI;
// its two entries (not the stub's) also yield to a polling scheduler run.
// A, X and Y come back unchanged.
//
// Vram_Clear (m = 1, x = 0; VMAIN set by the caller): VMADD := 0, then 32768
// zero words through VMDATA - all of VRAM with VMAIN $80, leaving VMADD at
// 0. Cgram_Clear (m = 1, x = 0): CGADD := 0, then 160 16-bit zero stores to
// CGDATA, whose high bytes land in W12SEL: colours 0-79 become $0000, a
// 161st zero byte waits as colour 80's low half, colours 80-255 are kept
// and W12SEL ends at 0. Both return with P as at entry, A kept, X = Y = 0.
//
// The resume rows in bank $02 (the slow-bank copy) serve a stub's RTL and
// the VRAM clear's loop; a yield elsewhere inside these routines goes on in
// the interpreter.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define VIDEO_FRAME_WAIT(ROW)                                                                \
  ROW(WaitForNMI_Long, 0x82D4E5, WaitForNMI_Long, kM0X0 | kM1X0 | kM1X1, ONE, CALL)          \
  ROW(WaitForNMI_Long_D4E8, 0x02D4E8, WaitForNMI_Long, kM1X0, ONE, CALL) /* the stub's RTL */ \
  ROW(WaitForNMI, 0x82D4E9, WaitForNMI, kM0X0 | kM1X0 | kM1X1, ONE, POLL)                    \
  ROW(WaitForNMI_D4EE, 0x82D4EE, WaitForNMI, kM1X0, ONE, POLL) /* the polling loop */        \
  ROW(Vram_Clear_Long, 0x82D4F6, Vram_Clear_Long, kM1X0, ONE, CALL)                          \
  ROW(Vram_Clear_Long_D4F9, 0x02D4F9, Vram_Clear_Long, kM1X0, ONE, CALL) /* the stub's RTL */ \
  ROW(Vram_Clear, 0x82D4FA, Vram_Clear, kM1X0, ONE, CALL)                                    \
  ROW(Vram_Clear_D506, 0x02D506, Vram_Clear, kM0X0, ONE, CALL) /* the store */               \
  ROW(Vram_Clear_D509, 0x02D509, Vram_Clear, kM0X0, ONE, CALL) /* the count */               \
  ROW(Vram_Clear_D50A, 0x02D50A, Vram_Clear, kM0X0, ONE, CALL) /* the test */                \
  ROW(Cgram_Clear_Long, 0x82D50E, Cgram_Clear_Long, kM1X0, ONE, CALL)                        \
  ROW(Cgram_Clear, 0x82D512, Cgram_Clear, kM1X0, ONE, CALL)
KIT_FAMILY(VideoFrameWait, "race frame wait and PPU memory clears", VIDEO_FRAME_WAIT)
