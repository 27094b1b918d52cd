// A at the caller's width: the pushes and pulls of routines that keep the
// caller's A whatever m they are entered with.
//
// Their listings are written at m = 1, so a block prices the 8-bit PHA and
// PLA. Entered with m = 0 the instruction moves a second byte: the bus
// charges that byte's time as it happens, and the CPU cycle it takes is
// counted here.
#pragma once
#include "runtime/routine_kit.h"

inline void pha_at_entry_width(Routine& k) {
  if (!k.s->m) k.s->cycles += 1;
  k.pha();
}
inline void pla_at_entry_width(Routine& k) {
  if (!k.s->m) k.s->cycles += 1;
  k.pla();
}
