// The game's kit header: what every routine family includes.
//
// It brings the routine kit (runtime/routine_kit.h: the Routine, the
// register record, the bus, family tables and listings) and the game's two
// ways of naming a callee by its address:
//
//   game_callee<0x009318>()    the family row there, natively, when one is
//                              declared (generated bodies call every callee
//                              this way)
//   kThroughTable<0x00FAC9>    the dispatch table at that address when the
//                              call happens (a test seam, or a callee no
//                              family has yet: it runs in the interpreter on
//                              the user's ROM until its listing is written)
//
// Neither changes at the call site when the callee becomes native.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/routine_kit.h"

// ---------------------------------------------------------------- [SECTION] deadline places

// An instruction inside a generated body's block, where its native code
// never polls the frame's deadline (each family lists its own,
// k<Id>InnerSites; game_rtl.cpp lets the interpreter stop there neither).
struct GameInnerSite {
  uint32_t addr24;  // as the listing gives it
  uint8_t opcode;   // the listing's byte there
};
struct GameInnerSites {
  const GameInnerSite* sites;
  uint32_t count;
  // The rows whose copies divide their block (`divides`): a row address and
  // the listing's address of each. Their copies poll at their own address
  // when the loop comes round, where the interpreter runs on, so the
  // interpreter never hands off to them where it may not stop.
  const uint32_t* divided;
  uint32_t divided_count;
};

// ---------------------------------------------------------------- [SECTION] calls through the dispatch table

// The callee of a JSR or JSL whose return address is already on the guest
// stack (the kit pushed it and set the return kind): the dispatch table's
// entry at PB:offset for the live m/x (directly or through the FastROM
// mirror), else the interpreter with a two- or three-byte frame. For a JSL
// the kit has already made PB the target's bank. As the callee of a tail
// jump it hands the jumper's return context on the same way.
RoutineResult game_call_through_table(CpuState* state, uint16_t offset);

template <uint32_t kAddr24> RoutineResult game_call_through_table_at(CpuState* state) {
  return kit_call_through_table_at<kAddr24>(state);
}

// Variants for a callee that is not native yet, at its own address (the
// bank of a JSL target; for a JSR the caller's bank is the one that counts):
// every m/x combination goes through the dispatch table, and a call that
// pushed its return address in line into the table's row's in-line entry
// where it has one.
template <uint32_t kAddr24> inline constexpr RoutineVariants kThroughTable{
    {&game_call_through_table_at<kAddr24>, &game_call_through_table_at<kAddr24>, &game_call_through_table_at<kAddr24>,
     &game_call_through_table_at<kAddr24>},
    nullptr,
    kAddr24,
    nullptr,
    &kit_call_through_table_called_at<kAddr24>,
    &kit_kept_entries<kAddr24>};

// The callee at a 24-bit address, as generated code names it: the family
// row there when one is declared, else the dispatch table at that address.
// The family headers are all included first (game/families.h), so the
// choice is made at compile time.
template <uint32_t kAddr24> constexpr const RoutineVariants& game_callee() {
  if constexpr (kit_has_row<kAddr24>) return *kit_row_at<kAddr24>;
  else return kThroughTable<kAddr24>;
}
