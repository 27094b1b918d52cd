// Host services that the runtime and the emulation call.
//
// The runtime and the hardware emulation sit below the desktop host, yet a few
// things they do belong to the host: ending the program on a fatal error,
// noting milestones in the run report, asking about run-ahead and frame
// dumps. They call these functions; the host installs its own handlers at
// start-up. Until it does, the defaults print to standard error and report
// the features as off, so the libraries and their tests work without a host.
// The audio lock, the audio trace and coverage capture have headers of their
// own (audio_lock.h, audio_trace.h, tier2_capture.h).
#pragma once
#include <cstdarg>

// Fatal error: the installed handler records it, tells the user and ends the
// process with status 1. The default prints "Error: %s\n" and exits 1.
[[noreturn]] void Die(const char* message);

// One breadcrumb line (at most 191 characters) for the run report.
void host_report_breadcrumb(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---------------------------------------------------------------- frame services
#include <cstdint>

// True while run-ahead is configured with at least one frame.
bool snes_runahead_active();
// Installed by the frame-dump feature; RtlRunFrame calls it once per frame
// with the frame number and the 128 KB work RAM.
extern void (*g_framedump_callback)(uint32_t frame, const uint8_t* wram);

// The PPU/DMA trace hooks are in base/ppu_dma_trace.h.

struct HostServiceHandlers {
  void (*die)(const char* message);          // must not return
  void (*breadcrumb)(const char* line);      // already formatted
  bool (*runahead_active)();
};
// Installs the host's handlers; null members keep the defaults.
void host_services_install(const HostServiceHandlers& handlers);
