// The interrupt entries, the podium's NMI handler and the shared NMI exit.
//
// Every vertical blank with NMI enabled enters I_NMI ($00:8588) in whatever
// widths the interrupted code had (one body for all four variants). It
// pushes DB, D (2 bytes), then with m = x = 0 and decimal off X, Y and A
// (2 bytes each), sets m = 1, DB = $00, D = 0 and jumps long through
// NmiVector ($53-$55). The handlers the game installs - the menu's
// ($80:F60C), the race's ($80:8610), the podium's NmiHandler_Default
// ($80:85A5) - run with m = 1, x = 0 and all end by a long jump to Nmi_Exit
// ($80:B0E1), which widens A, X and Y, pulls A, Y, X, D and DB and returns
// from the interrupt; P (with the interrupted widths) comes back from the
// interrupt's own frame. A vector holding anything else is run from there
// by the interpreter; so is the menu handler while it is not native.
//
// While I_NMI's variants run they count as interrupt context for the
// runtime, and the interrupted routine's return kind is put aside and
// restored afterwards.
//
// NmiHandler_Default (the podium): waits for horizontal blank, forced
// blank, NmiFlag = $FF, RaceMainWords = 1, BG1 and BG2 vertical scroll 0,
// the race sprite table and the queued tiles, CGADD 0 / CGDATA $00, $E7 /
// W12SEL $1C (one 16-bit store each), the pads into RacePadBytes, then the
// brightness NmiRaceFlags + 1 (levels 15-142 held at 15) to INIDISP.
//
// I_IRQ ($00:8584): the game never enables an IRQ source; whatever the
// vector runs is left to the interpreter until it returns from the
// interrupt.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define INTERRUPTS_NMI(ROW)                                               \
  ROW(I_IRQ, 0x008584, I_IRQ, kAnyMX, ONE, CALL)                          \
  ROW(I_NMI, 0x008588, I_NMI, kAnyMX, ONE, INTERRUPT)                     \
  ROW(NmiHandler_Default, 0x8085A5, NmiHandler_Default, kM1X0, ONE, POLL) \
  ROW(Nmi_Exit, 0x80B0E1, Nmi_Exit, kM1X0 | kM1X1, ONE, CALL)
KIT_FAMILY(Interrupts, "interrupt entries and NMI exit", INTERRUPTS_NMI)
