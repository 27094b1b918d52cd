#include "host/host_paths.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/util.h"

namespace {

constexpr size_t kPathMax = 1024;

// The executable's directory, ending in its separator; "./" when the path
// cannot be found or has no separator.
void ExeDir(char dir[kPathMax]) {
  char path[kPathMax];
  strcpy(dir, "./");
  if (!get_exe_path(path, sizeof(path))) return;
  char* sep = nullptr;
  for (char* p = path; *p; p++)
    if (*p == '/' || *p == '\\') sep = p;
  if (!sep) return;
  sep[1] = 0;
  memcpy(dir, path, size_t(sep - path) + 2);
}

bool IsRelativeDot(const char* dir) {
  return dir[0] == '.' && (dir[1] == '/' || dir[1] == '\\' || dir[1] == 0);
}

// True when a file can be created in `dir` (which ends in its separator):
// a probe file is made and removed again. A link, a FIFO or anything else
// but a regular file already at the probe's name is refused at once (with a
// message) and left alone: the folder then counts as not writable.
bool DirTakesWrites(const char* dir) {
  char probe[kPathMax];
  int n = snprintf(probe, sizeof(probe), "%s.velkor_write_probe", dir);
  FILE* f = n >= 0 && size_t(n) < sizeof(probe) ? OpenFileForWriting(probe, "wb") : nullptr;
  if (!f) return false;
  fclose(f);
  remove(probe);
  return true;
}

// The files already said to live in the working directory instead, so each
// is said once.
struct KeptElsewhere {
  char names[8][64];
  int count = 0;
  bool said(const char* name) {
    for (int i = 0; i < count; i++)
      if (!strcmp(names[i], name)) return true;
    if (count < 8 && strlen(name) < sizeof(names[0])) strcpy(names[count++], name);
    return false;
  }
};

}  // namespace

bool velkor_abspath(const char* path, char* out, size_t size) {
  if (!path || !*path || !out || !size) return false;
  if (path[0] == '/') {
    if (strlen(path) >= size) return false;
    strcpy(out, path);
    return true;
  }
  char cwd[kPathMax];
  if (!getcwd(cwd, sizeof(cwd))) return false;
  int n = snprintf(out, size, "%s/%s", cwd, path);
  return n >= 0 && size_t(n) < size;
}

bool get_exe_path(char* out, size_t size) {
  if (!out || !size) return false;
  const char* appimage = getenv("APPIMAGE");
  if (appimage && *appimage) {
    if (strlen(appimage) >= size) return false;
    strcpy(out, appimage);
    return true;
  }
  ssize_t n = readlink("/proc/self/exe", out, size - 1);
  if (n <= 0 || size_t(n) >= size - 1) return false;
  out[n] = 0;
  return true;
}

bool velkor_exe_path(char* out, size_t size) { return get_exe_path(out, size); }

bool velkor_exe_dir_path(const char* name, char* out, size_t size) {
  char dir[kPathMax];
  ExeDir(dir);
  if (IsRelativeDot(dir) || !out || !size) return false;
  int n = snprintf(out, size, "%s%s", dir, name ? name : "");
  return n >= 0 && size_t(n) < size;
}

bool velkor_exe_basename(char* out, size_t size) {
  char path[kPathMax];
  if (!get_exe_path(path, sizeof(path))) return false;
  const char* base = path;
  for (const char* p = path; *p; p++)
    if (*p == '/' || *p == '\\') base = p + 1;
  size_t n = strlen(base);
  if (n > 4 && strcasecmp(base + n - 4, ".exe") == 0) n -= 4;
  if (n >= size) return false;
  memcpy(out, base, n);
  out[n] = 0;
  return true;
}

bool velkor_anchor_to_exe_dir() {
  char dir[kPathMax];
  ExeDir(dir);
  if (IsRelativeDot(dir)) return false;
  if (!DirTakesWrites(dir)) {
    fprintf(stderr,
            "[Launcher] Executable directory '%s' is not writable; config and saves stay in the current "
            "directory.\n",
            dir);
    return false;
  }
  if (chdir(dir) != 0) {
    fprintf(stderr, "[Launcher] Could not change directory to '%s'.\n", dir);
    return false;
  }
  fprintf(stderr, "[Launcher] Config/saves anchored to '%s'.\n", dir);
  return true;
}

bool velkor_kept_file_path(const char* name, char* out, size_t size) {
  if (!name || !*name || !out || !size) return false;
  char dir[kPathMax];
  ExeDir(dir);
  if (!IsRelativeDot(dir) && DirTakesWrites(dir)) return velkor_exe_dir_path(name, out, size);
  if (IsRelativeDot(dir)) {
    if (strlen(name) >= size) return false;
    strcpy(out, name);
    return true;
  }
  if (!velkor_abspath(name, out, size)) return false;
  static KeptElsewhere said;
  if (!said.said(name))
    fprintf(stderr, "[Launcher] %s cannot be written in '%s'; using '%s' instead.\n", name, dir, out);
  return true;
}

bool velkor_file_can_be_written(const char* path) {
  if (!path || !*path) return false;
  if (FILE* f = fopen(path, "r+b")) {
    fclose(f);
    return true;
  }
  char dir[kPathMax];
  const char* sep = strrchr(path, '/');
  const size_t n = sep ? size_t(sep - path) + 1 : 0;
  if (n >= sizeof(dir)) return false;
  if (n) memcpy(dir, path, n);
  dir[n] = 0;
  return DirTakesWrites(n ? dir : "./");
}
