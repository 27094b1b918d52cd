// The interpreter's step for an owner that runs many steps between
// interrupts (the bridge's windows).
#pragma once

#include <cstdint>

#include "runtime/interp816.h"

// interp816_runFetched for a step that most often has nothing pending (no
// request, no WAI, not stopped) and both sampling switches off: then the
// instruction alone, without the step's head; otherwise the full step. The
// result is interp816_runFetched's in every case.
int interp816_runFetchedPlain(Interp816State* state, uint8_t opcode);
