// How the desktop program ends: fatal errors, crashes, the restart hand-over.
//
// A fatal error (`Die`, base/host_services.h) is recorded in the run report,
// flushes the session's save RAM (atomically, once it has been read at
// start-up), is shown in a message box and on standard error, and ends the
// process with status 1; the exit hook then writes last_run_report.json with
// a dated crash copy. An ordinary start-up failure (`HostStartFailed`) shows
// the same box and message but is not recorded as fatal.
//
// A crash (SIGSEGV, SIGABRT) is handled with async-signal-safe work only: the
// handler writes the crash lines to standard error and the run report plus
// its dated copy with write(2), from a report head formatted ahead of time
// and the machine's state read directly, then re-raises the signal with the
// default action, so the process ends as killed by it (exit status 128 +
// signal in a shell, 139 for SIGSEGV).
//
// A restart (requested by the in-game launcher) starts this executable
// again with --no-launcher, --config, --resume-state and --rom after the
// orderly shutdown.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct HostRelaunch {
  uint8_t requested;
  uint8_t has_snapshot;
  uint8_t launcher;  // nothing sets it: a restart always passes --no-launcher
  char rom_path[1024];
  char snapshot_path[1024];
};
extern HostRelaunch g_relaunch;

// Installs the crash handler, the exit hook and the fatal-error handler
// (once per process; later calls only refresh the report head).
void HostInstallEndHandlers();
// Reformats the crash report's fixed head (build, system, SDL, modules);
// called at start-up milestones, outside any signal.
void HostCrashReportPrepare();
// From now on a fatal error writes save RAM first (after RtlReadSram).
void HostSetSramSession(bool loaded);
// The error message box (when SDL's video is up and the run is not
// scripted: a --script run never waits on a box), titled with the window
// title; SIGINT and SIGTERM end the program while it is shown.
void HostShowErrorBox(const char* message);
// The box's text: every line longer than `width` bytes broken at its last
// space within that width (a word longer than the width, a path, stays whole
// on a line of its own); the line breaks already there are kept. SDL's box
// draws each line as it stands, wider than the screen if need be.
std::string HostBoxText(const char* message, size_t width = 72);
// A start-up that cannot go on for an ordinary reason (the user's ROM cannot
// be read or loaded): "Error: <message>" on standard error, the message box,
// and 1 for the caller to return. Not a fatal error: the run report gets no
// fatal message and no crash copy.
int HostStartFailed(const char* message);

// The crash handler itself (for SIGSEGV and SIGABRT).
void crash_handler(int signal);
void post_mortem_atexit();

// Starts this executable again with `args` (at most 32); true when spawned.
bool velkor_host_relaunch(int count, const char* const* args);
// mkdir with mode 0755; the system call's result.
int MkDir(const char* path);
