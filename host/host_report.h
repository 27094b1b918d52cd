// The run report: how the run ended and what the program was doing.
//
// Every run leaves last_run_report.json in the working directory (written by
// the exit hook and by the crash handler through recomp_post_mortem_dump,
// host/post_mortem.h). This module holds what the report is built from: the
// game name and build version, a ring of the last 160 breadcrumbs (one-line
// milestones from any thread, each also printed as "[host +s.mmms] text"),
// and the fatal message of a Die. After a crash or a fatal error the report
// is also copied to crash_report_<UTC date>_<UTC time>.json.
//
// Breadcrumbs are recorded through host_report_breadcrumb (host/
// host_services.h); host_report_install() puts this module's handlers there.
#pragma once
#include <cstddef>
#include <cstdio>

// Installs the breadcrumb ring and the fatal-message recorder as the host
// service handlers (Die still prints "Error: ..." and exits with status 1).
void host_report_install();
void host_report_init(const char* game, const char* version);
void host_report_fatal(const char* message);
bool host_report_has_fatal();
void host_report_set_output_directory(const char* directory);
// The build, os, sdl, modules, breadcrumbs and (when set) fatal sections.
void host_report_dump_json(FILE* file);
int host_report_write_minidump(void* context);
// Copies the file into the output directory under the dated name; the path of
// the copy (valid until the next copy), or null.
const char* host_report_preserve_crash_copy(const char* path);
// The crash drill (VELKOR_CRASH_TEST), once per main-loop iteration.
void host_report_crash_test_tick();

// JSON string escaping into out[n] (always terminated; stops once the output
// holds n - 6 bytes or more).
void host_report_json_escape(const char* in, char* out, size_t n);

// The breadcrumb handler itself (what host_report_install installs).
void host_report_store_breadcrumb(const char* line);
