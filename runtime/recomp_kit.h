// The routine kit with the whole bridge behind it: for the runtime's own
// code and tests, which drive the bridge beside native routines. Game code
// includes the narrow kit, runtime/routine_kit.h.
#pragma once
#include "runtime/interp_bridge.h"
#include "runtime/routine_kit.h"
