// The desktop program's command line.
//
//   prog [options] [<rom>]
//
// `velkor_host_args_parse` reads the options into a `HostArgs` record and
// compacts argv to what it did not consume (unknown options, a lone "-",
// further positional arguments), which `velkor_host_args_reject_unknown`
// then judges. Every path option is made absolute against the working
// directory at parse time, before start-up may move the working directory to
// the executable's directory.
#pragma once
#include <cstddef>

#include "base/tier2_capture.h"

struct HostArgs {
  const char* rom_path;          // --rom or the positional ROM; null when absent
  const char* config_path;       // --config
  const char* script_path;       // --script
  const char* framedump_dir;     // --framedump
  const char* resume_state_path; // --resume-state
  bool paused;                   // --paused
  bool launcher;                 // --launcher
  bool no_launcher;              // --no-launcher
  bool expose_coverage_mod;      // --expose-coverage-mod
  int coverage_capture;          // -1 not given, 0 off, 1 on (--coverage-capture=)
  bool help;                     // --help / -h
  char rom_buf[1024];
  char config_buf[1024];
  char script_buf[1024];
  char framedump_buf[1024];
  char resume_state_buf[1024];
};

// Parses argv into `args` (zeroed first); argv is compacted and *argc set to
// the leftover count plus one. False after printing an error.
bool velkor_host_args_parse(int* argc, char** argv, HostArgs* args);
// The usage text on standard error, then `extra` when non-empty.
void velkor_host_args_usage(const char* program, const char* extra);
// False (after "unknown option: ..." and the usage text) when a leftover
// argument looks like an option.
bool velkor_host_args_reject_unknown(int argc, char** argv, const char* program, const char* extra);

// The start-up's handling of the command line in one call: parse, help,
// unknown options. Returns -1 to go on, else the exit status (0 after
// --help, 2 for a bad command line).
int velkor_host_args_process(int* argc, char** argv, HostArgs* args, const char* extra);

// Coverage capture is configured from the command line
// (tier2_capture_configure, base/tier2_capture.h).
