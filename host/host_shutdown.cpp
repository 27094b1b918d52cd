// Fatal errors, the crash handler, the exit hook and the restart.
//
// [SECTION] State
// [SECTION] Breadcrumb mirror and fatal errors
// [SECTION] Async-signal-safe text
// [SECTION] Crash report
// [SECTION] Installation
// [SECTION] Restart and directories
#include "host/host_shutdown.h"

#include <SDL3/SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "host/host_state.h"
#include "host/host_paths.h"
#include "host/host_report.h"
#include "base/host_services.h"
#include "host/snes_runahead.h"
#include "host/post_mortem.h"
#include "runtime/cpu_state.h"
#include "runtime/save_ram.h"
#include "runtime/save_ram_keeper.h"

extern char** environ;

// ===========================================================================
// [SECTION] State
// ===========================================================================

HostRelaunch g_relaunch;

namespace {

constexpr int kMirrorSize = 160;
struct MirrorCrumb {
  uint32_t t_ms;
  char msg[192];
};
constexpr size_t kHeadCap = 256 * 1024;
constexpr size_t kReportCap = 512 * 1024;

// The crash handler's mirror of the breadcrumbs, its prepared report and the
// session flags, in one record (the signal handler reads it as it stands).
struct CrashState {
  MirrorCrumb mirror[kMirrorSize];
  volatile uint32_t mirror_idx;
  std::mutex mirror_mutex;
  bool mirror_base_set;
  timespec mirror_base;
  char crash_head[kHeadCap];
  volatile size_t crash_head_len;
  char crash_report[kReportCap];
  bool sram_session;
  bool installed;
};
CrashState s_crash_state;
constexpr CrashState* s_crash = &s_crash_state;

}  // namespace

// ===========================================================================
// [SECTION] Breadcrumb mirror and fatal errors
// ===========================================================================

namespace {

// The run report's breadcrumb store, plus a copy the crash handler can read
// without locks or stdio.
void HostBreadcrumb(const char* line) {
  host_report_store_breadcrumb(line);
  std::lock_guard<std::mutex> lock(s_crash->mirror_mutex);
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (!s_crash->mirror_base_set) {
    s_crash->mirror_base = now;
    s_crash->mirror_base_set = true;
  }
  const int64_t ms = (int64_t(now.tv_sec) - s_crash->mirror_base.tv_sec) * 1000 + (now.tv_nsec - s_crash->mirror_base.tv_nsec) / 1000000;
  MirrorCrumb& c = s_crash->mirror[s_crash->mirror_idx % kMirrorSize];
  c.t_ms = uint32_t(ms < 0 ? 0 : ms);
  size_t n = strlen(line);
  if (n > sizeof(c.msg) - 1) n = sizeof(c.msg) - 1;
  memcpy(c.msg, line, n);
  c.msg[n] = 0;
  c.msg[sizeof(c.msg) - 1] = 0;
  s_crash->mirror_idx = s_crash->mirror_idx + 1;
}

void HostFatal(const char* message) {
  static bool in_fatal;
  if (in_fatal) return;  // a fatal error while handling one: just end
  in_fatal = true;
  host_report_fatal(message);
  if (s_crash->sram_session) {
    RtlSramKeeperStop();  // its writer could otherwise follow with older bytes
    if (RtlWriteSram()) host_report_breadcrumb("save RAM written before the fatal exit");
    else host_report_breadcrumb("save RAM could NOT be written before the fatal exit");
  }
  HostShowErrorBox(message);
}

}  // namespace

namespace {

volatile sig_atomic_t g_box_showing;

// SDL may show the box from a forked child: that child ends with us.
void BoxChildDiesWithParent() {
  if (g_box_showing) prctl(PR_SET_PDEATHSIG, SIGKILL);
}

}  // namespace

std::string HostBoxText(const char* message, size_t width) {
  std::string out;
  const char* p = message ? message : "";
  while (*p) {
    const char* end = std::strchr(p, '\n');
    if (!end) end = p + std::strlen(p);
    // One line of the message, broken at spaces into pieces of at most
    // `width` bytes; the spaces at a break are dropped.
    while (size_t(end - p) > width) {
      const char* cut = nullptr;
      for (const char* q = p + width; q > p; q--)
        if (*q == ' ') {
          cut = q;
          break;
        }
      if (!cut) {  // no space within the width: the word stays whole
        cut = std::find(p + width, end, ' ');
        if (cut == end) break;
      }
      const char* last = cut;
      while (last > p && last[-1] == ' ') last--;
      out.append(p, last);
      out += '\n';
      p = cut;
      while (p < end && *p == ' ') p++;
    }
    out.append(p, end);
    if (*end == '\n') out += '\n';
    p = *end ? end + 1 : end;
  }
  return out;
}

void HostShowErrorBox(const char* message) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // A scripted run has nobody to close a box: its errors go to stderr only,
  // and the run ends with its status at once.
  if (g_host->startup.args.script_path) return;
  // SDL turns SIGINT and SIGTERM into quit events, which nobody reads while
  // the box waits: give them back their default action, so a user at the
  // terminal can still end the program (and with it the box).
  static bool registered;
  if (!registered) registered = pthread_atfork(nullptr, nullptr, BoxChildDiesWithParent) == 0;
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  g_box_showing = 1;
  const std::string text = HostBoxText(message);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, g_host->window_title[0] ? g_host->window_title : "Error",
                           text.c_str(), g_host->window);
  g_box_showing = 0;
}

int HostStartFailed(const char* message) {
  host_report_breadcrumb("start failed: %s", message);
  fprintf(stderr, "Error: %s\n", message);
  fflush(stderr);
  HostShowErrorBox(message);
  return 1;
}

void HostSetSramSession(bool loaded) { s_crash->sram_session = loaded; }

// ===========================================================================
// [SECTION] Async-signal-safe text
// ===========================================================================

namespace {

// Appends into a fixed buffer; never allocates, never calls stdio.
struct SafeText {
  char* buf;
  size_t cap;
  size_t len = 0;

  void put(char c) {
    if (len + 1 < cap) buf[len++] = c;
  }
  void str(const char* s) {
    while (s && *s) put(*s++);
  }
  void raw(const char* s, size_t n) {
    for (size_t i = 0; i < n; i++) put(s[i]);
  }
  void dec(uint64_t v) {
    char tmp[24];
    int n = 0;
    do tmp[n++] = char('0' + v % 10), v /= 10;
    while (v);
    while (n) put(tmp[--n]);
  }
  void sdec(int64_t v) {
    if (v < 0) put('-'), v = -v;
    dec(uint64_t(v));
  }
  void hex(uint32_t v, int digits) {
    for (int i = digits - 1; i >= 0; i--) put("0123456789ABCDEF"[(v >> (4 * i)) & 15]);
  }
  void pad2(unsigned v) {
    put(char('0' + v / 10 % 10));
    put(char('0' + v % 10));
  }
  void json(const char* s) {
    for (; s && *s; s++) {
      const unsigned char c = static_cast<unsigned char>(*s);
      if (c == '"' || c == '\\') put('\\'), put(char(c));
      else if (c == '\n') str("\\n");
      else if (c == '\r') str("\\r");
      else if (c == '\t') str("\\t");
      else if (c < 0x20) str("\\u00"), hex(c, 2);
      else put(char(c));
    }
  }
};

bool WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, data, n);
    if (w <= 0) {
      if (w < 0 && errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= size_t(w);
  }
  return true;
}

// Puts `data` at `name` the way the atomic writer does, with async-signal-
// safe calls only: written whole to "<name>.tmp" (a stale one unlinked and
// the new one made with O_EXCL), then renamed over `name`. Whatever was at
// either name (a planted symlink, a hard link, a FIFO) is replaced, never
// written through or waited on.
bool PutInPlace(const char* name, const char* data, size_t n) {
  char tmp[96];
  SafeText t{tmp, sizeof(tmp)};
  t.str(name), t.str(".tmp");
  if (t.len + 1 >= sizeof(tmp)) return false;
  tmp[t.len] = 0;
  unlink(tmp);
  const int fd = open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool whole = WriteAll(fd, data, n);
  close(fd);
  if (whole && rename(tmp, name) == 0) return true;
  unlink(tmp);
  return false;
}

// UTC calendar date of a Unix time (days-from-civil inverted).
void UtcParts(time_t t, int* year, unsigned* month, unsigned* day, unsigned* hour, unsigned* minute,
              unsigned* second) {
  int64_t secs = int64_t(t);
  int64_t days = secs / 86400;
  int64_t rem = secs % 86400;
  if (rem < 0) rem += 86400, days--;
  *hour = unsigned(rem / 3600);
  *minute = unsigned(rem % 3600 / 60);
  *second = unsigned(rem % 60);
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = unsigned(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *day = doy - (153 * mp + 2) / 5 + 1;
  *month = mp < 10 ? mp + 3 : mp - 9;
  *year = int(int64_t(yoe) + era * 400 + (*month <= 2 ? 1 : 0));
}

void WramBytes(SafeText& o, const char* name, uint32_t offset, int count, bool last) {
  o.str("    \"");
  o.str(name);
  o.str("\": [");
  for (int i = 0; i < count; i++) {
    if (i) o.put(',');
    o.dec(g_ram[offset + uint32_t(i)]);
  }
  o.str(last ? "]\n  },\n" : "],\n");
}

}  // namespace

// ===========================================================================
// [SECTION] Crash report
// ===========================================================================

void HostCrashReportPrepare() {
  char* text = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&text, &size);
  if (!f) return;
  host_report_dump_json(f);
  fclose(f);
  const char* cut = text ? strstr(text, "  \"breadcrumbs\":") : nullptr;
  const size_t n = cut ? size_t(cut - text) : 0;
  // The handler reads the head while it is not being rewritten: publish the
  // new length only after the bytes are in place.
  s_crash->crash_head_len = 0;
  if (n < kHeadCap) {
    memcpy(s_crash->crash_head, text, n);
    s_crash->crash_head_len = n;
  }
  free(text);
}

void crash_handler(int sig) {
  static volatile sig_atomic_t entered;
  if (entered) {
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  entered = 1;

  const char* func = g_last_recomp_func ? g_last_recomp_func : "(unknown)";
  char line[512];
  SafeText e{line, sizeof(line)};
  e.str("\n*** CRASH (signal ");
  e.sdec(sig);
  e.str(") in recomp func: ");
  e.str(func);
  e.str(" ***\n");
  WriteAll(2, line, e.len);
  e.len = 0;
  const CpuState& c = g_cpu;
  e.str("  CpuState: A="), e.hex(c.A, 4), e.str(" X="), e.hex(c.X, 4), e.str(" Y="), e.hex(c.Y, 4);
  e.str(" S="), e.hex(c.S, 4), e.str(" D="), e.hex(c.D, 4), e.str(" DB="), e.hex(c.DB, 2);
  e.str(" PB="), e.hex(c.PB, 2), e.str(" P="), e.hex(cpu_p(&c), 2), e.str(" m="), e.dec(c.m), e.str(" x="), e.dec(c.x);
  e.str(" e="), e.dec(c.e), e.str("\n");
  WriteAll(2, line, e.len);
  int top = g_recomp_stack_top;
  top = top < 0 ? 0 : top > kRecompStackMax ? kRecompStackMax : top;
  for (int i = top - 1; i >= 0; i--) {
    e.len = 0;
    e.str("  #"), e.dec(uint64_t(top - 1 - i)), e.str(" "), e.str(g_recomp_stack[i] ? g_recomp_stack[i] : "?"), e.str("\n");
    WriteAll(2, line, e.len);
  }

  SafeText o{s_crash->crash_report, sizeof(s_crash->crash_report)};
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  int year;
  unsigned month, day, hour, minute, second;
  UtcParts(now.tv_sec, &year, &month, &day, &hour, &minute, &second);
  o.str("{\n  \"reason\": \"signal\",\n  \"timestamp\": \"");
  o.dec(uint64_t(year)), o.put('-'), o.pad2(month), o.put('-'), o.pad2(day), o.put('T');
  o.pad2(hour), o.put(':'), o.pad2(minute), o.put(':'), o.pad2(second), o.str("Z\",\n");
  o.raw(s_crash->crash_head, s_crash->crash_head_len);
  const uint32_t idx = s_crash->mirror_idx;
  const uint32_t count = idx < kMirrorSize ? idx : kMirrorSize;
  o.str("  \"breadcrumbs\": {\"write_idx\": "), o.dec(idx), o.str(", \"events\": [");
  for (uint32_t k = idx - count; k != idx; k++) {
    const MirrorCrumb& b = s_crash->mirror[k % kMirrorSize];
    o.str(k == idx - count ? "\n" : ",\n");
    o.str("    {\"t_ms\": "), o.dec(b.t_ms), o.str(", \"msg\": \""), o.json(b.msg), o.str("\"}");
  }
  o.str("\n  ]},\n  \"signal\": "), o.sdec(sig), o.str(",\n  \"seh\": null,\n");
  o.str("  \"status\": {\n    \"frame\": "), o.dec(snes_frame_counter);
  o.str(",\n    \"main_cycles\": "), o.dec(g_main_cpu_cycles_estimate);
  o.str(",\n    \"trace_write_idx\": 0,\n    \"dbpb_write_idx\": 0\n  },\n");
  o.str("  \"cpu\": {\n    \"A\": "), o.dec(c.A), o.str(", \"X\": "), o.dec(c.X), o.str(", \"Y\": "), o.dec(c.Y);
  o.str(", \"S\": "), o.dec(c.S), o.str(", \"D\": "), o.dec(c.D), o.str(",\n    \"DB\": "), o.dec(c.DB);
  o.str(", \"PB\": "), o.dec(c.PB), o.str(", \"P\": "), o.dec(cpu_p(&c)), o.str(",\n    \"m_flag\": "), o.dec(c.m);
  o.str(", \"x_flag\": "), o.dec(c.x), o.str(", \"emulation\": "), o.dec(c.e), o.str("\n  },\n");
  o.str("  \"wram\": {\n");
  WramBytes(o, "GameMode_0100", 0x0100, 16, false);
  WramBytes(o, "DP_0080", 0x0080, 32, false);
  WramBytes(o, "DP_low_0000", 0x0000, 32, false);
  WramBytes(o, "sprite_type_009E", 0x009E, 12, false);
  WramBytes(o, "sprite_status_14C8", 0x14C8, 12, false);
  WramBytes(o, "player_state_1925", 0x1925, 32, false);
  WramBytes(o, "init_sig_7F8000", 0x18000, 4, true);
  o.str("  \"recomp_stack\": {\n    \"top\": "), o.dec(uint64_t(top)), o.str(",\n    \"last_func\": \"");
  o.json(g_last_recomp_func ? g_last_recomp_func : "(none)");
  o.str("\",\n    \"frames\": [");
  for (int i = top - 1; i >= 0; i--) {
    if (i != top - 1) o.put(',');
    o.put('"'), o.json(g_recomp_stack[i] ? g_recomp_stack[i] : "?"), o.put('"');
  }
  o.str("]\n  },\n");
  o.str("  \"stack_balance\": [],\n  \"stack_balance_disabled\": true,\n");
  o.str("  \"trace_recent\": {\"disabled\": true},\n  \"dbpb_recent\": {\"disabled\": true},\n");
  o.str("  \"scoped_tripwire\": {\"disabled\": true},\n  \"px_tripwire\": {\"disabled\": true},\n");
  o.str("  \"threads\": []\n}\n");

  PutInPlace("last_run_report.json", s_crash->crash_report, o.len);
  char copy[64];
  SafeText name{copy, sizeof(copy)};
  name.str("crash_report_"), name.dec(uint64_t(year)), name.pad2(month), name.pad2(day), name.put('_');
  name.pad2(hour), name.pad2(minute), name.pad2(second), name.str(".json");
  name.buf[name.len] = 0;
  if (PutInPlace(copy, s_crash->crash_report, o.len)) {
    e.len = 0;
    e.str("[post_mortem] crash report preserved: ./"), e.str(copy), e.str("\n");
    WriteAll(2, line, e.len);
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

void post_mortem_atexit() { recomp_post_mortem_dump("atexit", nullptr); }

// ===========================================================================
// [SECTION] Installation
// ===========================================================================

namespace {

// P packed from the flag bytes: inside a native routine only they are current.
void ReadCpu(PostMortemCpu* out) {
  const CpuState& c = g_cpu;
  *out = PostMortemCpu{c.A, c.X, c.Y, c.S, c.D, c.DB, c.PB, cpu_p(&c), c.m, c.x, c.e};
}

alignas(16) uint8_t g_alt_stack[64 * 1024];

}  // namespace

void HostInstallEndHandlers() {
  if (!s_crash->installed) {
    s_crash->installed = true;
    stack_t ss{};
    ss.ss_sp = g_alt_stack;
    ss.ss_size = sizeof(g_alt_stack);
    sigaltstack(&ss, nullptr);
    struct sigaction sa{};
    sa.sa_handler = crash_handler;
    sa.sa_flags = SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGSEGV, &sa, nullptr);
    sigaction(SIGABRT, &sa, nullptr);
    atexit(post_mortem_atexit);
    PostMortemMachine m{};
    m.read_cpu = ReadCpu;
    m.wram = g_ram;
    m.frame_counter = &snes_frame_counter;
    m.main_cycles = &g_main_cpu_cycles_estimate;
    m.stack_top = &g_recomp_stack_top;
    m.stack_names = g_recomp_stack;
    m.last_func = &g_last_recomp_func;
    recomp_post_mortem_set_machine(m);
  }
  HostServiceHandlers handlers{};
  handlers.die = HostFatal;
  handlers.breadcrumb = HostBreadcrumb;
  handlers.runahead_active = snes_runahead_is_active;
  host_services_install(handlers);
  HostCrashReportPrepare();
}

// ===========================================================================
// [SECTION] Restart and directories
// ===========================================================================

bool velkor_host_relaunch(int count, const char* const* args) {
  char exe[1024];
  if (!velkor_exe_path(exe, sizeof(exe))) {
    fprintf(stderr, "[relaunch] cannot determine this executable's path\n");
    return false;
  }
  if (count > 32 || count < 0) return false;
  char* argv[34];
  argv[0] = exe;
  for (int i = 0; i < count; i++) argv[i + 1] = const_cast<char*>(args[i]);
  argv[count + 1] = nullptr;
  pid_t pid;
  const int err = posix_spawn(&pid, exe, nullptr, nullptr, argv, environ);
  if (err != 0) {
    fprintf(stderr, "[relaunch] posix_spawn(%s) failed: %s\n", exe, strerror(err));
    return false;
  }
  return true;
}

int MkDir(const char* path) { return mkdir(path, 0755); }
