// Desktop file pickers (platform/launcher_files.h): zenity or kdialog run as a child
// process whose standard output carries the chosen path.
//
// Index:
// [SECTION] Finding the dialog programs
// [SECTION] Filters and command lines
// [SECTION] Running a picker
// [SECTION] Dialogs
// [SECTION] Self-test
#include "launcher/platform/launcher_files.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <utility>

#include "launcher/platform/message_box.h"

// Shows a file, folder or save dialog by running zenity or kdialog and reading the path it prints.
// Pick chooses the program and the order, Run builds the argument vector, and linux_spawn_capture
// starts the child, gathers its output and turns the exit status into a result. That result, 1 for
// a path, 0 for a cancel and -1 for a failure, passes unchanged through the launcher_try
// functions, except that a file of the wrong type becomes a cancel; the plain launcher_pick
// functions reduce it to a bool. The calls block until the dialog closes.
extern char** environ;

namespace {

//-----------------------------------------------------------------------------
// [SECTION] Finding the dialog programs
//-----------------------------------------------------------------------------

// A program is available when one PATH entry joined with "/" and the name
// gives a path shorter than 512 bytes that we may execute.
bool linux_have_cmd(const char* name) {
  const char* path = getenv("PATH");
  if (!path || !name || !*name) return false;
  // getenv's string belongs to the environment, so the entries are cut at their colons in a copy.
  char list[4096];
  snprintf(list, sizeof list, "%s", path);
  char* rest = list;
  while (rest) {
    char* entry = rest;
    char* colon = strchr(rest, ':');
    if (colon) *colon = 0;
    rest = colon ? colon + 1 : nullptr;
    char full[512];
    const int n = snprintf(full, sizeof full, "%s/%s", entry, name);
    if (n < 0 || n >= int(sizeof full)) continue;
    if (access(full, X_OK) == 0) return true;
  }
  return false;
}

bool ContainsNoCase(const char* text, const char* word) {
  const size_t n = strlen(word);
  for (const char* p = text; *p; ++p)
    if (strncasecmp(p, word, n) == 0) return true;
  return false;
}

// KDE, Plasma and LXQt desktops ask for kdialog first.
bool linux_desktop_prefers_kdialog() {
  const char* desktop = getenv("XDG_SESSION_DESKTOP");
  if (!desktop || !*desktop) desktop = getenv("XDG_CURRENT_DESKTOP");
  if (!desktop || !*desktop) return false;
  return ContainsNoCase(desktop, "KDE") || ContainsNoCase(desktop, "plasma") || ContainsNoCase(desktop, "LXQt");
}

//-----------------------------------------------------------------------------
// [SECTION] Filters and command lines
//-----------------------------------------------------------------------------

// The usable patterns joined by single spaces, up to the first that does not
// fit; "*" when none is left. Patterns come from mod manifests too: one
// beginning with "-" would read as an option to kdialog, so it is dropped.
void linux_append_patterns(char (&text)[256], const char* const* patterns, int count) {
  size_t used = 0;
  text[0] = 0;
  for (int i = 0; patterns && i < count; ++i) {
    const char* p = patterns[i];
    if (!p || !*p || *p == '-') continue;
    const size_t len = strlen(p), sep = used ? 1 : 0;
    // The last 1 is for the terminator. Example: "*.cue" and "*.bin" take 5 + 1 + 5 characters and
    // give "*.cue *.bin"; a pattern that would pass 256 bytes is left out whole, not cut.
    if (used + sep + len + 1 > sizeof text) break;
    if (sep) text[used++] = ' ';
    memcpy(text + used, p, len + 1);
    used += len;
  }
  if (!used) snprintf(text, sizeof text, "*");
}

bool Given(const char* text) { return text && *text; }

// The arguments of one program with the storage for its formatted ones. argv points into title and
// filter of the same object, so a copy would refer to the old one's buffers, and the object must
// outlive the spawn.
struct CommandLine {
  // Sized exactly: a zenity save without patterns adds 7 arguments, and the closing null takes the
  // eighth place. One more argument needs a larger array, as Add does not check.
  const char* argv[8];
  int argc = 0;
  char title[640];
  char filter[768];
  void Add(const char* arg) { argv[argc++] = arg; }
};

enum class Dialog { kOpen, kFolder, kSave };
enum class Program { kZenity, kKdialog };

const char* Name(Program p) { return p == Program::kZenity ? "zenity" : "kdialog"; }

// The argument vector of one dialog program (argv[0] is the program).
void BuildCommand(CommandLine* c, Program program, Dialog dialog, const char* title, const char* const* patterns,
                  int count, const char* label) {
  char pattern_text[256];
  linux_append_patterns(pattern_text, patterns, count);
  const bool no_patterns = !patterns || count <= 0;
  c->Add(Name(program));
  if (program == Program::kZenity) {
    snprintf(c->title, sizeof c->title, "--title=%s", title);
    if (Given(label))
      snprintf(c->filter, sizeof c->filter, "--file-filter=%s | %s", label, pattern_text);
    else
      snprintf(c->filter, sizeof c->filter, "--file-filter=%s", pattern_text);
    c->Add("--file-selection");
    if (dialog == Dialog::kFolder) c->Add("--directory");
    if (dialog == Dialog::kSave) {
      c->Add("--save");
      c->Add("--confirm-overwrite");
    }
    c->Add(c->title);
    if (dialog != Dialog::kFolder) {
      c->Add(c->filter);
      if (no_patterns) c->Add("--file-filter=All files | *");
    }
  } else {
    snprintf(c->title, 512, "%s", title);
    // The two programs want opposite orders: zenity takes the label before the patterns, kdialog
    // the patterns before the label.
    if (Given(label))
      snprintf(c->filter, sizeof c->filter, "%s | %s", pattern_text, label);
    else
      snprintf(c->filter, sizeof c->filter, "%s", pattern_text);
    c->Add(dialog == Dialog::kOpen ? "--getopenfilename"
           : dialog == Dialog::kSave ? "--getsavefilename"
                                     : "--getexistingdirectory");
    // kdialog takes its start directory and filter by position, so the "." must come before the
    // filter.
    c->Add(".");
    if (dialog != Dialog::kFolder) c->Add(c->filter);
    c->Add("--title");
    c->Add(c->title);
  }
  c->argv[c->argc] = nullptr;
}

//-----------------------------------------------------------------------------
// [SECTION] Running a picker
//-----------------------------------------------------------------------------

// Variables that point a program at a bundle's own libraries and toolkit
// modules; the desktop's dialog programs must start with the desktop's.
constexpr const char* kScrubbed[] = {
    "LD_LIBRARY_PATH=",   "LD_PRELOAD=",        "LD_AUDIT=",
    "GTK_PATH=",          "GTK_EXE_PREFIX=",    "GTK_DATA_PREFIX=",
    "GTK_IM_MODULE_FILE=", "GDK_PIXBUF_MODULE_FILE=", "GDK_PIXBUF_MODULEDIR=",
    "GIO_MODULE_DIR=",    "GSETTINGS_SCHEMA_DIR=", "GST_PLUGIN_SYSTEM_PATH=",
    "GST_PLUGIN_SYSTEM_PATH_1_0=", "GST_PLUGIN_PATH=", "QT_PLUGIN_PATH=",
    "QML2_IMPORT_PATH=",  "QML_IMPORT_PATH=",   "FONTCONFIG_FILE=",
    "FONTCONFIG_PATH=",   "PYTHONHOME=",        "PYTHONPATH=",
    "PERLLIB=",           "PERL5LIB=",          "APPDIR=",
    "APPIMAGE=",          "ARGV0=",             "OWD=",
    "RECOMP_HOST_LD_LIBRARY_PATH=",
};
static_assert(sizeof kScrubbed / sizeof kScrubbed[0] == 28);

// The prefixes end in "=", so a name matches whole: "GST_PLUGIN_SYSTEM_PATH=" does not cover the
// variable ending in _1_0, which has an entry of its own.
bool Scrubbed(const char* entry) {
  for (const char* prefix : kScrubbed)
    if (strncmp(entry, prefix, strlen(prefix)) == 0) return true;
  return false;
}

// The child's environment: ours without the scrubbed variables, plus
// LD_LIBRARY_PATH from RECOMP_HOST_LD_LIBRARY_PATH. Null when it cannot be
// allocated (the child then gets ours unchanged). Free with FreeChildEnv.
char** ChildEnv() {
  size_t n = 0;
  for (char** e = environ; e && *e; ++e) n++;
  // Two places beyond our own variables: one for the added LD_LIBRARY_PATH and one for the closing
  // null.
  char** env = static_cast<char**>(calloc(n + 2, sizeof(char*)));
  if (!env) return nullptr;
  size_t k = 0;
  for (char** e = environ; e && *e; ++e)
    if (!Scrubbed(*e)) env[k++] = *e;
  const char* host = getenv("RECOMP_HOST_LD_LIBRARY_PATH");
  if (host && *host) {
    const size_t len = strlen("LD_LIBRARY_PATH=") + strlen(host) + 1;
    char* entry = static_cast<char*>(malloc(len));
    if (!entry) {
      free(env);
      return nullptr;
    }
    snprintf(entry, len, "LD_LIBRARY_PATH=%s", host);
    env[k++] = entry;
  }
  env[k] = nullptr;
  return env;
}

// Frees the array and the one string ChildEnv allocated. The prefix test can identify it because
// an inherited LD_LIBRARY_PATH is scrubbed; were that name taken out of kScrubbed, this would free
// a string that belongs to environ.
void FreeChildEnv(char** env) {
  if (!env) return;
  for (char** e = env; *e; ++e)
    if (strncmp(*e, "LD_LIBRARY_PATH=", 16) == 0) free(*e);  // the only entry of our own
  free(env);
}

int Fail(const char* program, const char* reason, const char* detail) {
  const bool has_detail = detail && *detail;
  fprintf(stderr, "[launcher] file picker: %s %s; falling back to the built-in browser%s%s\n",
          program ? program : "(picker)", reason, has_detail ? " \xE2\x80\x94 " : "", has_detail ? detail : "");
  fflush(stderr);
  return -1;
}

// Keeps up to `capacity` - 1 bytes of what arrives on `fd`.
struct Sink {
  // -1 once the pipe has ended; poll skips negative descriptors, and the loop in
  // linux_spawn_capture stops when both sinks show it.
  int fd;
  char* text;
  size_t capacity;
  size_t used = 0;
  void Close() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  void Read() {
    char chunk[1024];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      // What does not fit is read and thrown away, so the child is not left blocked on a full
      // pipe. used stays at most capacity - 1, which leaves room for the terminator.
      const size_t keep = std::min(size_t(n), capacity - 1 - used);
      memcpy(text + used, chunk, keep);
      used += keep;
      text[used] = 0;
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      // End of file or a real error. An interrupted or not yet ready read leaves the pipe open for
      // the next round.
      Close();
    }
  }
};

// Runs one dialog program and reads its answer: 1 a path (in `out`), 0
// cancelled (exit status 1), -1 failure (one line on standard error).
int linux_spawn_capture(const char* const* argv, char* out, int out_size) {
  const char* program = argv[0];
  int out_pipe[2], err_pipe[2];
  // Close-on-exec keeps the pipe ends out of other programs the process may start meanwhile; the
  // copies dup2 makes for the child do not carry the flag.
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return Fail(program, "could not be piped", strerror(errno));
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    // Saved before close, which may overwrite errno.
    const int e = errno;
    close(out_pipe[0]);
    close(out_pipe[1]);
    return Fail(program, "could not be piped", strerror(e));
  }
  auto close_all = [&] {
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
      if (fd >= 0) close(fd);
  };
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    close_all();
    return Fail(program, "could not be prepared", nullptr);
  }
  bool prepared = posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1) == 0 &&
                  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2) == 0;
  // Descriptors up to 2 are skipped: closing one here could undo a standard stream the dup2
  // actions have just set.
  for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
    if (prepared && fd > 2) prepared = posix_spawn_file_actions_addclose(&actions, fd) == 0;
  if (!prepared) {
    posix_spawn_file_actions_destroy(&actions);
    close_all();
    return Fail(program, "could not be prepared", nullptr);
  }
  char** env = ChildEnv();
  pid_t pid = -1;
  // posix_spawnp searches PATH itself and returns the error number directly, so rc and not errno
  // is reported below. No shell is involved, so titles and patterns need no quoting.
  const int rc = posix_spawnp(&pid, program, &actions, nullptr, const_cast<char* const*>(argv), env ? env : environ);
  posix_spawn_file_actions_destroy(&actions);
  FreeChildEnv(env);
  // Our copies of the write ends must go before reading starts: while one is open, its pipe does
  // not reach end of file and the loop below would wait for good.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (rc != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return Fail(program, "could not be started", strerror(rc));
  }

  char answer[4096] = "", errors[512] = "";
  Sink sinks[2] = {{out_pipe[0], answer, sizeof answer}, {err_pipe[0], errors, sizeof errors}};
  // Both pipes are drained side by side. Reading one to its end first could hang, with the child
  // stuck writing to the other.
  while (sinks[0].fd >= 0 || sinks[1].fd >= 0) {
    pollfd fds[2];
    for (int i = 0; i < 2; ++i) fds[i] = pollfd{sinks[i].fd, POLLIN, 0};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // A hang-up counts as readable: it may come with data still waiting, and otherwise the read
    // returns 0 and closes the sink.
    for (int i = 0; i < 2; ++i)
      if (sinks[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) sinks[i].Read();
  }
  sinks[0].Close();
  sinks[1].Close();

  int status = 0;
  // Reaps the child, so no zombie is left, and is repeated when a signal interrupts it.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return Fail(program, "could not be waited on", strerror(errno));
  }
  size_t n = strlen(errors);
  while (n && strchr(" \t\r\n", errors[n - 1])) errors[--n] = 0;

  char reason[64];
  if (WIFSIGNALED(status)) {
    snprintf(reason, sizeof reason, "was killed by signal %d", WTERMSIG(status));
    return Fail(program, reason, nullptr);
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Both programs exit with 1 on a cancel, which is an answer and not a failure, so nothing is
  // logged and Pick does not try the other program.
  if (code == 1) return 0;
  if (code != 0) {
    snprintf(reason, sizeof reason, "exited %d", code);
    return Fail(program, reason, errors);
  }
  answer[strcspn(answer, "\r\n")] = 0;
  if (!answer[0]) return Fail(program, "exited 0 without printing a path", errors);
  snprintf(out, size_t(out_size), "%s", answer);
  return 1;
}

//-----------------------------------------------------------------------------
// [SECTION] Dialogs
//-----------------------------------------------------------------------------

int Run(Program program, Dialog dialog, const char* title, const char* const* patterns, int count,
        const char* label, char* out, int out_size) {
  CommandLine c;
  BuildCommand(&c, program, dialog, title, patterns, count, label);
  return linux_spawn_capture(c.argv, out, out_size);
}

// kdialog first on desktops that prefer it, else zenity first; the other
// program only when the first failed (a cancel or a path ends the search).
int Pick(Dialog dialog, const char* title, const char* const* patterns, int count, const char* label, char* out,
         int out_size) {
  if (out && out_size > 0) out[0] = 0;
  if (!out || out_size <= 0) return -1;
  const bool zenity = linux_have_cmd("zenity"), kdialog = linux_have_cmd("kdialog");
  if (!zenity && !kdialog) return Fail(nullptr, "found neither zenity nor kdialog", nullptr);
  Program order[2] = {Program::kZenity, Program::kKdialog};
  if (kdialog && linux_desktop_prefers_kdialog()) std::swap(order[0], order[1]);
  int result = -1;
  for (Program p : order) {
    if (!(p == Program::kZenity ? zenity : kdialog)) continue;
    result = Run(p, dialog, title, patterns, count, label, out, out_size);
    // Example: on a KDE desktop with both installed, a kdialog that exits 2 leads to zenity, while
    // one that exits 1 returns 0 at once.
    if (result != -1) break;
  }
  return result;
}

// "*" and "*.*" take every file; "*.ext" a file whose name ends in ".ext"
// after its last dot, letters compared without case.
bool Accepts(const char* path, const char* const* patterns, int count) {
  const char* slash = strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  // The dot is sought after the last slash, so a dot in a folder name does not count. Example:
  // /games/v1.2/Disc.CUE gives "CUE", which passes "*.cue"; a name without a dot passes just "*"
  // and "*.*".
  const char* dot = strrchr(name, '.');
  for (int i = 0; i < count; ++i) {
    const char* p = patterns[i];
    if (!p || !*p) continue;
    if (strcmp(p, "*") == 0 || strcmp(p, "*.*") == 0) return true;
    if (p[0] == '*' && p[1] == '.' && p[2] && dot && strcasecmp(p + 2, dot + 1) == 0) return true;
  }
  return false;
}

const char* OrDefault(const char* title, const char* fallback) { return Given(title) ? title : fallback; }

}  // namespace

bool launcher_native_file_picker_available(void) { return linux_have_cmd("zenity") || linux_have_cmd("kdialog"); }

int launcher_try_pick_file(const char* title, const char* const* patterns, int pattern_count,
                           const char* filter_label, char* out, int out_size) {
  title = OrDefault(title, "Select file");
  const int result = Pick(Dialog::kOpen, title, patterns, pattern_count, filter_label, out, out_size);
  // A dialog may return a file outside its filter, for instance a typed name, so the answer is
  // checked again here. Without patterns there is nothing to check.
  if (result != 1 || !patterns || pattern_count <= 0 || Accepts(out, patterns, pattern_count)) return result;
  launcher_message_box(title,
                       "That file type is not allowed for this picker.\nPlease choose a file matching the filter "
                       "(for PlayStation discs, select the .cue sheet).",
                       "ok", "warning", 1);
  // Reported as a cancel and not as a failure, so that a refused file does not look like a dialog
  // that could not run.
  out[0] = 0;
  return 0;
}

int launcher_try_pick_folder(const char* title, char* out, int out_size) {
  return Pick(Dialog::kFolder, OrDefault(title, "Select folder"), nullptr, 0, nullptr, out, out_size);
}

int launcher_try_pick_save_file(const char* title, const char* const* patterns, int pattern_count,
                                const char* filter_label, char* out, int out_size) {
  return Pick(Dialog::kSave, OrDefault(title, "Save file"), patterns, pattern_count, filter_label, out, out_size);
}

// False covers both a cancel and a failure; a caller that must tell them apart needs
// launcher_try_pick_file.
bool launcher_pick_file(const char* title, const char* const* patterns, int pattern_count, const char* filter_label,
                        char* out, int out_size) {
  return launcher_try_pick_file(title, patterns, pattern_count, filter_label, out, out_size) == 1;
}

bool launcher_pick_rom(char* out, int out_size) {
  return launcher_pick_file("Select game file", nullptr, 0, nullptr, out, out_size);
}

bool launcher_pick_folder(const char* title, char* out, int out_size) {
  return launcher_try_pick_folder(title, out, out_size) == 1;
}

bool launcher_pick_save_file(const char* title, const char* const* patterns, int pattern_count,
                             const char* filter_label, char* out, int out_size) {
  return launcher_try_pick_save_file(title, patterns, pattern_count, filter_label, out, out_size) == 1;
}

//-----------------------------------------------------------------------------
// [SECTION] Self-test
//-----------------------------------------------------------------------------

bool launcher_file_picker_selftest(void) {
  // Runs when the variable is set to anything but "", "0" or "false"; the return value tells
  // whether it ran, not whether the pick succeeded.
  const char* v = getenv("HOLVEK_PICKER_SELFTEST");
  if (!v || !*v || strcmp(v, "0") == 0 || strcmp(v, "false") == 0) return false;
  const bool available = launcher_native_file_picker_available();
  printf("[picker-selftest] native_available=%d\n", available ? 1 : 0);
  char path[4096] = "";
  // A real dialog opens and waits for the user. With no program found the result is set to -1, the
  // same as a failed run, and the fallback line below prints yes.
  const int result = available ? launcher_try_pick_file("Select game file", nullptr, 0, nullptr, path, sizeof path) : -1;
  printf("[picker-selftest] result=%d path=[%s]\n", result, path);
  printf("[picker-selftest] builtin_fallback=%s\n", result == -1 ? "yes" : "no");
  fflush(stdout);
  return true;
}
