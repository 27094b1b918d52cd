// Mends: where the game's own bytes would do harm (overwrite saved data), a
// listing puts a predicate before the block that does it:
//
//   .mend Stunt_TallySlotPastTable "a slot past the tally is not written"
//   Score1_CountStore:
//           sta $77076B,x
//
// Natively the generated body asks `game_mend::<Predicate>(state)` at the
// block's label and, when it holds, goes on at the next block without the
// block's charge (KIT_MEND marks the place). The predicate is written by hand
// beside the listing (<family>_mend.cpp). The family's header lists every
// such site (k<Family>MendSites); in the interpreter a pre-opcode guard laid
// at those addresses (GameLayInterpreterGuards, game_rtl.h) skips the same
// bytes, so both paths charge the same cycles and master clocks.
#pragma once
#include <cstdint>

#include "runtime/cpu_state.h"

// A mended block, as the recompiler writes it into the family's header.
struct GameMendSite {
  uint32_t addr24;        // the block's first instruction, as the listing places it
  const uint8_t* bytes;   // the listing's bytes from there up to skip24
  uint32_t length;
  bool (*predicate)(const CpuState* s);  // true: the block is left out
  const char* predicate_name;
  uint32_t skip24;     // the next block, where the flow goes on
  uint32_t routine24;  // the main row of the routine whose body holds the block
  uint8_t mx;          // that row's m/x combinations (kM1X1, ...)
};
