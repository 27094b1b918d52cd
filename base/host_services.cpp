/*
 * Forwards host requests through a table of function pointers that starts out null, and each call
 * tests its own pointer before using it.
 */
#include "base/host_services.h"

#include <cstdio>
#include <cstdlib>

namespace {
HostServiceHandlers g_handlers{};
}

void host_services_install(const HostServiceHandlers& handlers) { g_handlers = handlers; }

void Die(const char* message) {
  if (g_handlers.die) g_handlers.die(message);
  // Also reached if the handler returns, so the promise of [[noreturn]] holds either way.
  fprintf(stderr, "Error: %s\n", message);
  exit(1);
}

void host_report_breadcrumb(const char* format, ...) {
  if (!g_handlers.breadcrumb) return;
  char line[192];
  va_list ap;
  va_start(ap, format);
  vsnprintf(line, sizeof(line), format, ap);
  va_end(ap);
  g_handlers.breadcrumb(line);
}

bool snes_runahead_active() { return g_handlers.runahead_active ? g_handlers.runahead_active() : false; }

void (*g_framedump_callback)(uint32_t frame, const uint8_t* wram) = nullptr;
