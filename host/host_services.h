// Host services that the runtime and the emulation call.
//
// The runtime and the hardware emulation sit below the desktop host, yet a few
// things they do belong to the host: ending the program on a fatal error, and
// noting milestones in the run report. They call these functions; the host
// installs its own handlers at start-up. Until it does, the defaults print to
// standard error, so the libraries and their tests work without a host.
#pragma once
#include <cstdarg>

// Fatal error: the installed handler records it, tells the user and ends the
// process with status 1. The default prints "Error: %s\n" and exits 1.
[[noreturn]] void Die(const char* message);

// One breadcrumb line (at most 191 characters) for the run report.
void host_report_breadcrumb(const char* format, ...) __attribute__((format(printf, 1, 2)));

struct HostServiceHandlers {
  void (*die)(const char* message);          // must not return
  void (*breadcrumb)(const char* line);      // already formatted
};
// Installs the host's handlers; null members keep the defaults.
void host_services_install(const HostServiceHandlers& handlers);
