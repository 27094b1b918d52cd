// The game's one work-RAM routine, run natively: the block-move stub.
//
// The game builds a four-byte routine in work RAM, `RamMvnStub` at $0199:
// MVN (opcode $54), the destination bank, the source bank, RTL ($6B). Every
// caller stores the two bank bytes, loads A (16-bit) with the byte count less
// one, X with the source offset and Y with the destination offset, and calls
// it with JSL $00:0199 under any m/x combination. `HleRamBlockMove` does the
// same work natively (kit_block_move): A + 1 bytes from source bank:X to
// destination bank:Y in ascending order (X and Y wrapping at $FF with 8-bit
// index registers), A ends $FFFF, DB the destination bank, then the RTL.
// Each byte is one interpreter step
// of the MVN: its time is charged per byte, and a deadline between two
// bytes stops the move at $0199 with the registers as far as it got.
//
// The native copy stands only for the stub as the game writes it. When the
// bytes at $0199 are anything else (a snapshot from elsewhere, a corrupted
// RAM), it says so on standard error and runs them in the interpreter
// instead.
#pragma once
#include "game/entries.h"

// $00:0199, one entry for every m/x combination, running the move and its
// return (HleRamBlockMove).
RoutineResult Ram_MvnTrampoline_Native(CpuState* state);
inline constexpr RoutineVariants kRam_MvnTrampoline = kit_variants(0x000199, kAnyMX, Ram_MvnTrampoline_Native);

// Generated bodies call the stub's row directly (game_callee<0x000199>).
template <> inline constexpr const RoutineVariants* kit_row_at<0x000199> = &kRam_MvnTrampoline;
template <> inline constexpr bool kit_has_row<0x000199> = true;

inline constexpr GameEntry kRamStubEntries[] = {{0x000199, &kRam_MvnTrampoline}};
inline constexpr GameFamily kRamStubFamily = game_family("ram block-move stub", kRamStubEntries);
