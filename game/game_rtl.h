// The game as the runtime runs it: `kGameInfo` and its four hooks.
//
// The runtime knows the game only through this record (runtime/game_info.h):
// its id, the save-slot stem, and hooks that initialise it, run and draw one
// frame, reset the frame driver and carry the execution state in snapshots.
// Frames are run by the runtime's beam-synchronised frame driver, which
// enters the game at its reset, NMI and IRQ vectors and through the
// dispatch table. Where the guest stands (the register record, the bridge's
// and the frame driver's continuation) is not part of the machine's state
// stream: the snapshot-extension hooks add it, so that a snapshot loaded
// later, or in another process, goes on exactly where it was taken.
#pragma once
#include <cstdint>

#include "runtime/cpu_state.h"
#include "runtime/game_info.h"

extern const GameInfo kGameInfo;

// The hooks, for whoever needs them one by one.
void GameInitialize();    // lets the interpreter hand interpreted call chains to native code
                          // and lays the interpreter's guards (below)
void GameRunOneFrame();   // one frame of the beam frame driver
void GameDrawPpuFrame();  // the frame's picture
void GameSessionReset();  // the next frame starts from the reset vector
// After save.srm is read at start-up: SaveFlags bit 5 (the group tables
// screen open, transient) cleared, said once on standard error.
void GameAfterSramRead();

// The interpreter's guards where the game's own bytes would do harm (the
// mends of the listings, game/mends.h), laid by GameInitialize once the ROM
// is loaded: before each mended block, a guard that asks the block's
// predicate and skips the block when it holds, as the native body does (the
// stunt scorer's four tally stores, whose index can lie past the 80-byte
// tally). Each guard acts only where the loaded ROM holds the listing's
// bytes of the block, and is laid only while the routine holding the block
// runs in the interpreter (withdrawn by the ROM guard, or no native
// program): the interpreter opens no quick windows while any hook is laid.
// Returns how many were laid.
int GameLayInterpreterGuards();
// The guard itself (a pre-opcode hook at a mended block's address).
void GameMendGuard(CpuState* cpu, uint32_t pc24);

// Where the frame's deadline may stop interpreted code, laid by
// GameInitialize once the ROM is loaded: not at an instruction inside a
// generated body's block (where the loaded ROM holds the listing's bytes),
// since the native code never polls the deadline there; so a frame that
// ends in the interpreter ends at a block start, as the native code's frame
// ends, and native and interpreted runs of the same frames leave the same
// state. Returns how many places are excluded.
int GameLayDeadlineStops();
