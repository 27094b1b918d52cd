// The host's main-loop state (host/host_state.h).
#include "host/host_state.h"

#include <cstdio>
#include <cstdlib>

#include "host/game_descriptor.h"

// Defines the loop's single record and looks switches up by name, using the descriptor stored in
// that record.
HostState g_host_state;

const char* HostGetenv(const char* name) {
  char key[96];
  snprintf(key, sizeof(key), "VELKOR_%s", name);
  const char* v = getenv(key);
  if (v && *v) return v;
  // Until game is set, only the VELKOR_ name is tried.
  const GameDescriptor* game = g_host->game;
  if (game && game->env_prefix && *game->env_prefix) {
    snprintf(key, sizeof(key), "%s_%s", game->env_prefix, name);
    v = getenv(key);
    if (v && *v) return v;
  }
  return nullptr;
}
