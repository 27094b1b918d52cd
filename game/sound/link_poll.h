// The sound link's waits and the polling scheduler.
//
// The upload and the block-list streamer are entered through many rows of
// bank $02 (their resume points). A run entered at one of them that loops
// back to an address before its own entry goes on through the row there,
// which asks the scheduler first: while interp_bridge_poll_yields_to_lle
// answers true the routine is left to the interpreter at that address.
// SND_BACK_BNE(target) is that loop branch in a body whose entry offset is
// `at`: a taken BNE to `target`, which yields there instead when `target`
// lies before `at` and the scheduler asks for it.
#pragma once
#include "game/entries.h"

#define SND_BACK_BNE(target)                                                  \
  do {                                                                        \
    if (!k.s->flag_z) {                                                       \
      k.taken();                                                              \
      if ((target) < at && kit_poll_yields()) return k.yield(uint16_t(target)); \
      goto L_##target;                                                        \
    }                                                                         \
  } while (0)
