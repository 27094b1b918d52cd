/*
 * Turns the command line into a filled record or an exit status. The process call runs the parse
 * first, which takes the arguments it knows out of argv in place, then handles help, and finally
 * checks what is left for option-like text. Parsing also settles which ROM source wins, rewrites
 * paths to absolute ones and passes the coverage settings on. Nothing here ends the program:
 * messages go to standard error and the result goes back to the caller.
 */
#include "host/host_args.h"

#include <cstdio>
#include <cstring>

#include "host/host_paths.h"

namespace {

const char kUsageOptions[] =
    "  <rom>                 ROM to run. Optional: the launcher or a\n"
    "                        cached rom.cfg supplies one otherwise.\n"
    "  --rom <path>          the same thing under a flag, for callers\n"
    "                        that build a command line programmatically.\n"
    "  --no-launcher         boot straight into the game.\n"
    "  --launcher            force the launcher even with a ROM given.\n"
    "  --config <path>       use this config.ini instead of anchoring to\n"
    "                        the executable's directory.\n"
    "  --expose-coverage-mod show the optional Coverage Capture mod.\n"
    "  --coverage-capture=on|off override capture for this run.\n"
    "  --paused              start paused.\n"
    "  --script <path>       run an input script.\n"
    "  --framedump <dir>     write frames to this directory.\n"
    "  --resume-state <path> load this save state before the first frame,\n"
    "                        then delete it (the in-game launcher's restart).\n"
    "  --help, -h            this message.\n";

const char* ProgramName(const char* program) { return program && *program ? program : "<game>"; }

// Points `field` at the absolute form of its value in `buf`, or leaves the
// text unchanged when it cannot be made absolute.
void MakeAbsolute(const char** field, char* buf, size_t size) {
  if (*field && velkor_abspath(*field, buf, size)) *field = buf;
}

}  // namespace

void velkor_host_args_usage(const char* program, const char* extra) {
  fprintf(stderr, "usage: %s [options] [<rom>]\n\n", ProgramName(program));
  fputs(kUsageOptions, stderr);
  if (extra && *extra) fputs(extra, stderr);
}

bool velkor_host_args_parse(int* argc, char** argv, HostArgs* args) {
  memset(args, 0, sizeof(*args));
  // Zero already means off, so the value for "not given" has to be set after the memset.
  args->coverage_capture = -1;
  const char* program = *argc > 0 ? argv[0] : nullptr;
  const char* positional = nullptr;
  const char* rom_flag = nullptr;
  // Leftovers are packed from slot 1, so argv[0] stays. kept never passes i, so a write lands on a
  // slot that has already been read. For example, prog --paused --foo a.rom becomes prog --foo
  // with *argc 2.
  int kept = 1;
  int n = *argc;
  for (int i = 1; i < n; i++) {
    char* a = argv[i];
    if (!a) continue;
    if (!strcmp(a, "--help") || !strcmp(a, "-h")) {
      args->help = true;
    } else if (!strcmp(a, "--no-launcher")) {
      args->no_launcher = true;
    } else if (!strcmp(a, "--launcher")) {
      args->launcher = true;
    } else if (!strcmp(a, "--paused")) {
      args->paused = true;
    } else if (!strcmp(a, "--expose-coverage-mod")) {
      args->expose_coverage_mod = true;
    } else if (!strncmp(a, "--coverage-capture=", 19)) {
      const char* v = a + 19;
      if (!strcmp(v, "on")) args->coverage_capture = 1;
      else if (!strcmp(v, "off")) args->coverage_capture = 0;
      else {
        fprintf(stderr, "--coverage-capture requires on or off\n");
        return false;
      }
    } else if (!strcmp(a, "--rom") || !strcmp(a, "--config") || !strcmp(a, "--script") ||
               !strcmp(a, "--framedump") || !strcmp(a, "--resume-state")) {
      if (i + 1 >= n || !argv[i + 1]) {
        fprintf(stderr, "%s requires a path\n\n", a);
        velkor_host_args_usage(program, nullptr);
        return false;
      }
      // The next argument is taken whatever it looks like, so --rom --paused names a file called
      // --paused. A repeated option keeps its last value.
      const char* v = argv[++i];
      if (!strcmp(a, "--rom")) rom_flag = v;
      else if (!strcmp(a, "--config")) args->config_path = v;
      else if (!strcmp(a, "--script")) args->script_path = v;
      else if (!strcmp(a, "--framedump")) args->framedump_dir = v;
      else args->resume_state_path = v;
    } else if (!positional && a[0] != '-' && a[0]) {
      positional = a;
    } else {
      argv[kept++] = a;  // leftover, judged by velkor_host_args_reject_unknown
    }
  }
  // argv needs a writable slot at index *argc, because the null lands there when nothing was
  // consumed. An empty argv is left alone.
  if (n > 0) {
    argv[kept] = nullptr;
    *argc = kept;
  }

  // Help wins over the checks below; the paths then stay as typed and coverage capture is not
  // configured.
  if (args->help) return true;
  if (args->launcher && args->no_launcher) {
    fprintf(stderr, "--launcher and --no-launcher are mutually exclusive\n\n");
    velkor_host_args_usage(program, nullptr);
    return false;
  }
  if (rom_flag) {
    // The texts are compared as typed, so game.sfc and ./game.sfc count as different and print the
    // note.
    if (positional && strcmp(positional, rom_flag) != 0)
      fprintf(stderr, "note: --rom %s overrides the positional ROM %s\n", rom_flag, positional);
    args->rom_path = rom_flag;
  } else {
    args->rom_path = positional;
  }
  // On success the pointers lead into the buffers of this same record, so a plain copy of HostArgs
  // would still point into the original.
  MakeAbsolute(&args->rom_path, args->rom_buf, sizeof(args->rom_buf));
  MakeAbsolute(&args->config_path, args->config_buf, sizeof(args->config_buf));
  MakeAbsolute(&args->script_path, args->script_buf, sizeof(args->script_buf));
  MakeAbsolute(&args->framedump_dir, args->framedump_buf, sizeof(args->framedump_buf));
  MakeAbsolute(&args->resume_state_path, args->resume_state_buf, sizeof(args->resume_state_buf));
  tier2_capture_configure(args->expose_coverage_mod, -1, args->coverage_capture);
  return true;
}

bool velkor_host_args_reject_unknown(int argc, char** argv, const char* program, const char* extra) {
  for (int i = 1; i < argc; i++) {
    const char* a = argv[i];
    // A lone dash, an empty string and extra positional arguments pass this test.
    if (a && a[0] == '-' && a[1]) {
      fprintf(stderr, "unknown option: %s\n\n", a);
      velkor_host_args_usage(program, extra);
      return false;
    }
  }
  return true;
}

int velkor_host_args_process(int* argc, char** argv, HostArgs* args, const char* extra) {
  const char* program = *argc > 0 ? argv[0] : nullptr;
  if (!velkor_host_args_parse(argc, argv, args)) return 2;
  // Help is answered before the leftovers are judged, so --help beside an unknown option still
  // returns 0.
  if (args->help) {
    velkor_host_args_usage(program, extra);
    return 0;
  }
  if (!velkor_host_args_reject_unknown(*argc, argv, program, extra)) return 2;
  return -1;
}
