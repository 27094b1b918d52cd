// How the game's routines are entered: entry lists and calls through the
// dispatch table.
//
// Every native game routine is reached at one or more guest addresses (its
// main entry, the FastROM copy in bank $80+, a long-call stub, resume points
// inside it), each with the variants for the m/x combinations the game uses.
// A routine family declares these in its header, once, as a `GameEntry`
// list: the address and the entry's `RoutineVariants` (the same constant
// that native callers name in KIT_JSR). The program module builds the
// dispatch table from these lists (game/module.cpp); nothing else lists
// addresses.
//
//   inline constexpr RoutineVariants kMath_Div16_FastRom{{Math_Div16_FastRom_M0X0}};
//   inline constexpr RoutineVariants kMath_Div16{{Math_Div16_M0X0}, &kMath_Div16_FastRom};
//   inline constexpr GameEntry kMathDivisionEntries[] = {
//       {0x00971D, &kMath_Div16},
//       {0x80971D, &kMath_Div16_FastRom},
//   };
//
// A routine that native code calls before it is native itself is named by
// `kThroughTable<offset>` (game/pending_routines.h): the call then looks the
// target up in the dispatch table at run time, so it runs in the interpreter
// on the user's ROM until the routine is written, and natively from then on.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/recomp_kit.h"

// ---------------------------------------------------------------- [SECTION] entry lists

// One guest address at which native code is entered, with its variants by
// (m << 1) | x. The variants' `high` link (the FastROM copy a shared body
// calls) plays no part here: the copy is an entry of its own.
struct GameEntry {
  uint32_t pc24;
  const RoutineVariants* variants;
};

// A routine family's entries, as game/routines.h lists the families.
struct GameFamily {
  const char* name;
  const GameEntry* entries;
  uint32_t count;
};

template <size_t N>
constexpr GameFamily game_family(const char* name, const GameEntry (&entries)[N]) {
  return GameFamily{name, entries, uint32_t(N)};
}

// ---------------------------------------------------------------- [SECTION] calls through the dispatch table

// The callee of a JSR or JSL whose return address is already on the guest
// stack (the kit pushed it and set the return kind): the dispatch table's
// entry at PB:offset for the live m/x (directly or through the FastROM
// mirror), else the interpreter with a two- or three-byte frame. For a JSL
// the kit has already made PB the target's bank.
RoutineResult game_call_through_table(CpuState* state, uint16_t offset);

template <uint16_t kOffset>
RoutineResult game_call_through_table_at(CpuState* state) {
  return game_call_through_table(state, kOffset);
}

// Variants for a callee that is not native yet: every m/x combination goes
// through the dispatch table.
template <uint16_t kOffset>
inline constexpr RoutineVariants kThroughTable{{&game_call_through_table_at<kOffset>, &game_call_through_table_at<kOffset>,
                                                &game_call_through_table_at<kOffset>, &game_call_through_table_at<kOffset>}};
