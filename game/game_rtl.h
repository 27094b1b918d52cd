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

// The interpreter's guards where the game's own bytes would overwrite saved
// data, laid by GameInitialize once the ROM is loaded:
// - before each of the stunt scorer's four tally stores (the count byte and
//   the points word of each rider, game/race/stunt_scoring_hand.h): a store
//   whose index lies past the 80-byte tally is skipped, as the native scorer
//   skips it.
// Each guard acts only where the loaded ROM holds the game's instruction,
// and is laid only while the routine it guards runs in the interpreter
// (withdrawn by the ROM guard, or no native program): the interpreter opens
// no quick windows while any hook is laid. Returns how many were laid.
int GameLayInterpreterGuards();
void GameStuntTallyGuard(CpuState* cpu, uint32_t pc24);
