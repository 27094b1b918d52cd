// The interpreter bridge library's own record (bridge_state.h).
#include "runtime/bridge_state.h"

constinit InterpBridgeRecord g_interp_bridge{};
