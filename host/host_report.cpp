// Run report state: breadcrumb ring, names, fatal message, crash copies and
// the crash drill.
//
// [SECTION] State and locking
// [SECTION] Breadcrumbs and fatal message
// [SECTION] JSON sections (build, os, sdl, modules, breadcrumbs)
// [SECTION] Crash copy and crash drill
#include "host/host_report.h"

#include <SDL3/SDL.h>
#include <link.h>
#include <pthread.h>
#include <sys/utsname.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "base/host_services.h"
#include "base/util.h"
#include "host/report_lock.h"

// ===========================================================================
// [SECTION] State and locking
// ===========================================================================

namespace {

// Gathers the material of a run report while the program runs and writes it out as JSON when
// asked. Breadcrumbs from any thread pass under one lock into a fixed ring, and a fatal message
// lands in the same record. host_report_init and host_report_fatal log through
// host_report_breadcrumb, so their lines reach the ring only after this store has been installed
// as the handler. host_report_dump_json writes object members without the enclosing braces, each
// followed by a comma: the caller opens the object and adds the last member.
constexpr int kRingSize = 160;

// One ring entry: milliseconds since the first breadcrumb of the run, and the text cut to 191
// bytes plus its terminator.
struct Breadcrumb {
  uint32_t t_ms;
  char msg[192];
};

// The breadcrumb ring, the run's names and the fatal message, in one record.
struct ReportState {
  Breadcrumb bc_ring[kRingSize];
  // Counts every breadcrumb ever stored and is not itself a slot number. After 200 of them the
  // next goes to slot 200 % 160 = 40, over the oldest one.
  uint32_t bc_write_idx;
  bool bc_time_base_set;
  timespec bc_time_base;

  // The defaults here and below let a report be written even before host_report_init has run.
  char game_name[64] = "unknown";
  char build_version[64] = "dev";
  char fatal_msg[512];
  bool has_fatal;
  char output_directory[512] = ".";

  // Held while the ring, its time base or the fatal text is written, and while the dump reads
  // them.
  ReportLock hr_mutex;
};
ReportState s_report_state;
constexpr ReportState* s_report = &s_report_state;

// Copies at most size - 1 bytes and always terminates: "hello" into 4 bytes becomes "hel". The
// text must not be null and size must be at least 1.
void CopyCut(char* out, size_t size, const char* text) {
  size_t n = strlen(text);
  if (n > size - 1) n = size - 1;
  memcpy(out, text, n);
  out[n] = 0;
}

}  // namespace

// ===========================================================================
// [SECTION] Breadcrumbs and fatal message
// ===========================================================================

void host_report_store_breadcrumb(const char* line) {
  uint32_t t_ms;
  {
    ReportLockGuard guard(s_report->hr_mutex);
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The first breadcrumb sets the zero point, so its own time is 0.
    if (!s_report->bc_time_base_set) {
      s_report->bc_time_base = now;
      s_report->bc_time_base_set = true;
    }
    // The nanosecond part may be negative and corrects the seconds: from 5.9 s to 7.1 s gives 2 *
    // 1000 - 800 = 1200 ms.
    int64_t ms = (int64_t(now.tv_sec) - s_report->bc_time_base.tv_sec) * 1000 +
                 (int64_t(now.tv_nsec) - s_report->bc_time_base.tv_nsec) / 1000000;
    t_ms = uint32_t(ms < 0 ? 0 : ms);
    Breadcrumb& b = s_report->bc_ring[s_report->bc_write_idx % kRingSize];
    b.t_ms = t_ms;
    CopyCut(b.msg, sizeof(b.msg), line);
    s_report->bc_write_idx++;
  }
  // Printing happens after the lock is released, so a slow terminal does not hold up other
  // threads. Two threads may therefore print in another order than the ring holds.
  char msg[192];
  CopyCut(msg, sizeof(msg), line);
  fprintf(stderr, "[host +%u.%03us] %s\n", t_ms / 1000, t_ms % 1000, msg);
  fflush(stdout);
  fflush(stderr);
}

void host_report_install() {
  HostServiceHandlers handlers{};
  handlers.die = host_report_fatal;
  handlers.breadcrumb = host_report_store_breadcrumb;
  host_services_install(handlers);
}

// A null game becomes "unknown"; a null or empty version becomes "dev".
void host_report_init(const char* game, const char* version) {
  CopyCut(s_report->game_name, sizeof(s_report->game_name), game ? game : "unknown");
  CopyCut(s_report->build_version, sizeof(s_report->build_version), version && *version ? version : "dev");
  host_report_breadcrumb("host_report: %s %s", s_report->game_name, s_report->build_version);
}

// Only records the message; ending the process is left to Die. The inner block releases the lock
// before the breadcrumb is sent, because the breadcrumb store takes the same lock.
void host_report_fatal(const char* message) {
  {
    ReportLockGuard guard(s_report->hr_mutex);
    CopyCut(s_report->fatal_msg, sizeof(s_report->fatal_msg), message ? message : "(null)");
    s_report->has_fatal = true;
  }
  host_report_breadcrumb("FATAL: %s", message ? message : "(null)");
}

bool host_report_has_fatal() { return s_report->has_fatal; }

// A null or empty directory leaves the earlier one in force.
void host_report_set_output_directory(const char* directory) {
  if (directory && *directory) CopyCut(s_report->output_directory, sizeof(s_report->output_directory), directory);
}

int host_report_write_minidump(void*) { return 0; }

// ===========================================================================
// [SECTION] JSON sections (build, os, sdl, modules, breadcrumbs)
// ===========================================================================

void host_report_json_escape(const char* in, char* out, size_t n) {
  if (!n) return;
  size_t o = 0;
  // Terminating before the null check makes a null input come out as an empty string.
  out[0] = 0;
  if (!in) return;
  // Bytes are read as unsigned, so UTF-8 bytes from 0x80 up are copied unchanged instead of
  // testing as below 0x20.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(in); *p; p++) {
    unsigned char c = *p;
    char piece[8];
    int len;
    if (c == '\\' || c == '"') piece[0] = '\\', piece[1] = char(c), len = 2;
    else if (c == '\n') memcpy(piece, "\\n", 2), len = 2;
    else if (c == '\r') memcpy(piece, "\\r", 2), len = 2;
    else if (c == '\t') memcpy(piece, "\\t", 2), len = 2;
    else if (c < 0x20) len = snprintf(piece, sizeof(piece), "\\u%04x", c);
    else piece[0] = char(c), len = 1;
    if (o + size_t(len) >= n) break;  // never cut an escape in half
    memcpy(out + o, piece, size_t(len));
    o += size_t(len);
    out[o] = 0;
    if (o + 6 >= n) break;
  }
}

namespace {

struct ModuleWriter {
  FILE* file;
  bool first;
};

// Callback of dl_iterate_phdr, called once per loaded module; returning 0 asks for the next one.
// The comma goes before each entry but the first.
int WriteModule(dl_phdr_info* info, size_t, void* data) {
  auto* w = static_cast<ModuleWriter*>(data);
  char path[1024];
  // The main program is listed with an empty name.
  const char* name = info->dlpi_name && *info->dlpi_name ? info->dlpi_name : "(main)";
  host_report_json_escape(name, path, sizeof(path));
  fprintf(w->file, "%s\n    {\"base\": %llu, \"path\": \"%s\"}", w->first ? "" : ",",
          static_cast<unsigned long long>(info->dlpi_addr), path);
  w->first = false;
  return 0;
}

}  // namespace

void host_report_dump_json(FILE* f) {
  char a[128], b[128], c[128];
  host_report_json_escape(s_report->game_name, a, sizeof(a));
  host_report_json_escape(s_report->build_version, b, sizeof(b));
  fprintf(f, "  \"build\": {\"game\": \"%s\", \"version\": \"%s\", \"pe_timestamp\": %u},\n", a, b, 0u);

  utsname u;
  if (uname(&u) == 0) {
    host_report_json_escape(u.sysname, a, sizeof(a));
    host_report_json_escape(u.release, b, sizeof(b));
    host_report_json_escape(u.machine, c, sizeof(c));
    fprintf(f, "  \"os\": {\"platform\": \"%s\", \"version\": \"%s\", \"arch\": \"%s\", \"cpu_brand\": \"%s\"},\n",
            a, b, c, "");
  } else {
    fprintf(f, "  \"os\": {\"platform\": \"posix\", \"cpu_brand\": \"%s\"},\n", "");
  }

  // SDL packs its version in one decimal number: 3002010 is 3.2.10. "compiled" comes from the
  // headers, "linked" from the library actually loaded.
  int v = SDL_GetVersion();
  const char* video = SDL_GetCurrentVideoDriver();
  const char* audio = SDL_GetCurrentAudioDriver();
  char vd[64], ad[64];
  host_report_json_escape(video ? video : "(none)", vd, sizeof(vd));
  host_report_json_escape(audio ? audio : "(none)", ad, sizeof(ad));
  fprintf(f,
          "  \"sdl\": {\"compiled\": \"%u.%u.%u\", \"linked\": \"%u.%u.%u\", \"video_driver\": \"%s\", "
          "\"audio_driver\": \"%s\"},\n",
          unsigned(SDL_MAJOR_VERSION), unsigned(SDL_MINOR_VERSION), unsigned(SDL_MICRO_VERSION),
          unsigned(v / 1000000), unsigned((v / 1000) % 1000), unsigned(v % 1000), vd, ad);

  fprintf(f, "  \"modules\": [");
  ModuleWriter w{f, true};
  dl_iterate_phdr(WriteModule, &w);
  fprintf(f, "\n  ],\n");

  {
    ReportLockGuard guard(s_report->hr_mutex, /*reentrant_ok=*/true);
    // HostCrashReportPrepare searches the dump for this key, with its two leading spaces, and
    // keeps what comes before it as the head of the crash report. Renaming the key or moving a
    // section behind it would take that content out of crash reports.
    fprintf(f, "  \"breadcrumbs\": {\"write_idx\": %u, \"events\": [", s_report->bc_write_idx);
    uint32_t count = s_report->bc_write_idx < kRingSize ? s_report->bc_write_idx : kRingSize;
    char msg[384];
    // Walks from the oldest kept entry to the newest. With 200 written, k runs from 40 to 199,
    // which reads slots 40 to 159 and then 0 to 39.
    for (uint32_t k = s_report->bc_write_idx - count; k < s_report->bc_write_idx; k++) {
      const Breadcrumb& e = s_report->bc_ring[k % kRingSize];
      host_report_json_escape(e.msg, msg, sizeof(msg));
      fprintf(f, "%s\n    {\"t_ms\": %u, \"msg\": \"%s\"}", k == s_report->bc_write_idx - count ? "" : ",", e.t_ms, msg);
    }
    fprintf(f, "\n  ]},\n");
    if (s_report->has_fatal) {
      char fatal[1024];
      host_report_json_escape(s_report->fatal_msg, fatal, sizeof(fatal));
      fprintf(f, "  \"fatal\": \"%s\",\n", fatal);
    }
  }
}

// ===========================================================================
// [SECTION] Crash copy and crash drill
// ===========================================================================

const char* host_report_preserve_crash_copy(const char* path) {
  // Static because the caller receives a pointer to it; the next copy overwrites the text.
  static char copy_path[1100];
  // Stays "unknown" if the time cannot be converted. The stamp counts whole seconds, so a second
  // copy within the same second replaces the first.
  char stamp[32] = "unknown";
  time_t now = time(nullptr);
  tm utc;
  if (gmtime_r(&now, &utc)) strftime(stamp, sizeof(stamp), "%Y%m%d_%H%M%S", &utc);
  char name[64];
  snprintf(name, sizeof(name), "crash_report_%s.json", stamp);
  size_t size = 0;
  uint8_t* report = ReadWholeFile(path, &size);
  if (!report) return nullptr;
  snprintf(copy_path, sizeof(copy_path), "%s/%s", s_report->output_directory, name);
  // Put in place whole: a link planted at the copy's name is replaced, never written through.
  const bool ok = WriteFileAtomically(copy_path, report, size);
  free(report);
  return ok ? copy_path : nullptr;
}

void host_report_crash_test_tick() {
  static int state = -1;  // -1 not read yet, 0 disarmed, 1 armed
  static const char* mode = nullptr;
  static int calls = 0;
  if (state < 0) {
    mode = getenv("VELKOR_CRASH_TEST");
    state = mode && *mode ? 1 : 0;
  }
  // Fires on exactly the 120th call, so the loop is well under way by then. Unarmed runs leave
  // before counting.
  if (!state || ++calls != 120) return;
  host_report_breadcrumb("VELKOR_CRASH_TEST firing (mode=%s)", mode);
  // Die does not return, so the signal below is reached with every other mode value.
  if (strcmp(mode, "die") == 0) Die("VELKOR_CRASH_TEST=die drill");
  raise(SIGSEGV);
}
