// Save RAM files and save-state slots (see save_ram.h).
//
// [SECTION] Save root and paths
// [SECTION] Durable file writes
// [SECTION] Save slots
// [SECTION] Save RAM
#include "runtime/save_ram.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "base/host_services.h"
#include "base/util.h"
#include "runtime/cpu_state.h"
#include "runtime/game_info.h"
#include "runtime/save_state.h"
#include "runtime/save_ram_keeper.h"

using namespace runtime_save;

constinit SaveRecord g_save{};

namespace {

// This file's part of the save library's record (save_state.h).
constexpr SaveFiles& s_files = g_save.files;

// errno of a failed open that means "there is no such file" (as opposed to
// "there is one, but it cannot be read").
bool is_absent(int error) { return error == ENOENT || error == ENOTDIR; }


// snprintf that answers the length, or 0 and an empty buffer when the text
// does not fit.
template <typename... Args>
int format_path(char* buffer, size_t size, const char* format, Args... args) {
  if (!buffer || size == 0) return 0;
  const int n = std::snprintf(buffer, size, format, args...);
  if (n < 0 || size_t(n) >= size) {
    buffer[0] = 0;
    return 0;
  }
  return n;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] Save root and paths

bool RtlSetSaveRoot(const char* path) {
  if (!path || !*path) {
    std::strcpy(s_files.save_root, "saves");
    return true;
  }
  size_t n = std::strlen(path);
  while (n > 1 && (path[n - 1] == '/' || path[n - 1] == '\\')) n--;
  if (n > kSaveRootMax) {
    std::fprintf(stderr, "[saves] save root refused: longer than %zu characters: %s\n", kSaveRootMax, path);
    return false;
  }
  std::memcpy(s_files.save_root, path, n);
  s_files.save_root[n] = 0;
  return true;
}

const char* RtlSaveRoot() { return s_files.save_root; }

int RtlEnsureSaveDir() {
  if (std::strncmp(s_files.save_root, "saves/", 6) == 0) mkdir("saves", 0755);
  return mkdir(s_files.save_root, 0755);
}

int RtlSramFilePath(char* buffer, size_t size) { return format_path(buffer, size, "%s/save.srm", s_files.save_root); }

int RtlSaveSlotPath(int slot, char* buffer, size_t size) {
  const GameInfo* info = g_rtl_game_info;
  if (info && info->save_stem) return format_path(buffer, size, "%s/%s%d.sav", s_files.save_root, info->save_stem, slot);
  if (info && info->id) return format_path(buffer, size, "%s/%s_save%d.sav", s_files.save_root, info->id, slot);
  return format_path(buffer, size, "%s/save%d.sav", s_files.save_root, slot);
}

// ---------------------------------------------------------------- [SECTION] Durable file writes
namespace {

// Copies the file `from` to `to` through the atomic writer; false (nothing
// at `to` changed) when any step fails.
bool copy_file_atomic(const char* from, const char* to) {
  size_t size = 0;
  uint8_t* data = ReadWholeFile(from, &size);
  if (!data) return false;
  const bool ok = WriteFileAtomically(to, data, size);
  std::free(data);
  return ok;
}

// Makes `backup` a copy of `target` (a second name for the same file, or a
// copy where the file system has no hard links) while `target` stays where it
// is; false when neither works.
bool keep_backup(const char* target, const char* backup) {
  char backup_tmp[kPathMax + 16];
  if (!format_path(backup_tmp, sizeof(backup_tmp), "%s.tmp", backup)) return false;
  std::remove(backup_tmp);
  if (link(target, backup_tmp) == 0 && std::rename(backup_tmp, backup) == 0) return true;
  std::remove(backup_tmp);
  return copy_file_atomic(target, backup);
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] Save slots
namespace {

// The snapshot replaces the slot file only once it is complete and on disk
// (RtlSaveSnapshot writes through the atomic writer).
bool save_slot(const char* path) { return RtlSaveSnapshot(path); }

}  // namespace

namespace {


bool slot_unloaded(const char* path) {
  return std::find(s_files.unloaded_slots.begin(), s_files.unloaded_slots.end(), path) != s_files.unloaded_slots.end();
}

}  // namespace

bool RtlSaveLoad(int save, int slot) {
  RtlEnsureSaveDir();
  const bool saving = save == 1;
  char path[128];
  if (!RtlSaveSlotPath(slot, path, sizeof(path))) {
    std::fprintf(stderr, "*** %s slot %d failed: the slot file's path is too long\n", saving ? "Saving" : "Loading",
                 slot);
    return false;
  }
  std::printf("*** %s slot %d: %s\n", saving ? "Saving" : "Loading", slot, path);
  host_report_breadcrumb("savestate %s: %s", saving ? "save" : "load", path);
  if (saving && slot_unloaded(path)) {
    char backup[kPathMax + 8];
    if (!format_path(backup, sizeof(backup), "%s.bak", path) || !keep_backup(path, backup)) {
      std::fprintf(stderr, "*** Saving slot %d failed: %s did not load and could not be kept as a .bak copy\n",
                   slot, path);
      return false;
    }
    std::fprintf(stderr, "*** Slot %d did not load earlier; the old file is kept as %s\n", slot, backup);
  }
  const bool ok = saving ? save_slot(path) : RtlLoadSnapshot(path);
  if (!ok) std::fprintf(stderr, "*** %s slot %d failed: %s\n", saving ? "Saving" : "Loading", slot, path);
  if (saving && ok) {
    RtlSramKeeperStateSaved();
    s_files.unloaded_slots.erase(std::remove(s_files.unloaded_slots.begin(), s_files.unloaded_slots.end(), path), s_files.unloaded_slots.end());
  } else if (!saving && !ok) {
    struct stat st {};
    if (stat(path, &st) == 0 && S_ISREG(st.st_mode) && !slot_unloaded(path)) s_files.unloaded_slots.emplace_back(path);
  }
  return ok;
}

// ---------------------------------------------------------------- [SECTION] Save RAM

void RtlMigrateLegacySram(const char* id) {
  if (!id || !*id || std::strcmp(s_files.save_root, "saves") != 0) return;
  const char* target = "saves/save.srm";
  // Only a save.srm that is really absent may be created; one that exists
  // but cannot be read (or is no regular file) is left alone. stat never
  // blocks, whatever sits at the path.
  struct stat st {};
  if (stat(target, &st) == 0 || !is_absent(errno)) return;
  char legacy[kPathMax];
  if (!format_path(legacy, sizeof(legacy), "saves/%s.srm", id) || std::strcmp(legacy, target) == 0) return;
  if (stat(legacy, &st) != 0 || !S_ISREG(st.st_mode)) return;
  RtlEnsureSaveDir();
  if (copy_file_atomic(legacy, target))
    std::fprintf(stderr, "[saves] migrated legacy %s -> %s\n", legacy, target);
  else
    std::fprintf(stderr, "[saves] could not migrate legacy %s -> %s\n", legacy, target);
}

void RtlReadSram() {
  if (!g_sram || g_sram_size == 0) return;
  RtlMigrateLegacySram(g_rtl_game_info ? g_rtl_game_info->id : nullptr);
  char path[kPathMax];
  if (!RtlSramFilePath(path, sizeof(path))) return;
  s_files.unreadable_sram[0] = 0;
  errno = 0;
  FILE* f = OpenRegularFile(path);
  if (!f) {
    if (!is_absent(errno)) {
      std::strcpy(s_files.unreadable_sram, path);
      std::fprintf(stderr, "Unable to read %s (%s): the game starts with empty save RAM and the file is kept\n",
                   path, std::strerror(errno));
    }
    return;
  }
  // Read aside first: a file that fails part-way is not half taken.
  std::vector<uint8_t> bytes(g_sram_size);
  errno = 0;
  const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
  const int error = errno ? errno : EIO;
  const bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) {
    std::strcpy(s_files.unreadable_sram, path);
    std::fprintf(stderr, "Unable to read %s (%s): the game starts with empty save RAM and the file is kept\n", path,
                 std::strerror(error));
    return;
  }
  std::memcpy(g_sram, bytes.data(), n);
  if (n < g_sram_size) std::fprintf(stderr, "Error reading %s\n", path);
  if (n > 0 && g_rtl_game_info && g_rtl_game_info->after_sram_read) g_rtl_game_info->after_sram_read();
}

bool RtlWriteSram() { return RtlWriteSramBytes(g_sram, g_sram_size); }

bool RtlWriteSramBytes(const uint8_t* bytes, size_t size) {
  if (!bytes || size == 0) return true;
  // The keeper's writer thread, a fatal error and the shutdown may all
  // write: one at a time, as they share the temporary and backup names.
  static std::mutex one_writer;
  std::lock_guard<std::mutex> lock(one_writer);
  RtlEnsureSaveDir();
  char target[kPathMax], backup[kPathMax + 8], tmp[kPathMax + 8];
  if (!RtlSramFilePath(target, sizeof(target))) return false;
  format_path(backup, sizeof(backup), "%s.bak", target);
  format_path(tmp, sizeof(tmp), "%s.tmp", target);

  // A save file that could not be read is never replaced or rotated away.
  // Opened non-blocking: a FIFO at the path must not hang the shutdown.
  const int fd = open(target, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const bool exists = fd >= 0;
  if (!exists && !is_absent(errno)) {
    std::fprintf(stderr, "Not replacing %s: %s\n", target, std::strerror(errno));
    return false;
  }
  struct stat st {};
  const bool regular = !exists || (fstat(fd, &st) == 0 && S_ISREG(st.st_mode));
  if (exists) close(fd);
  if (std::strcmp(target, s_files.unreadable_sram) == 0 || !regular) {
    std::fprintf(stderr, "Not replacing %s: it could not be read\n", target);
    return false;
  }

  // The previous copy becomes the backup (a second name for the same file,
  // or a copy where the file system has no hard links) once the new bytes
  // are whole and synced, while save.srm itself stays in place until the
  // rename replaces it in one step: at no moment is there no save.srm, nor,
  // once there was one, no backup.
  struct Rotation {
    const char* target;
    const char* backup;
  } rotation{target, backup};
  AtomicWriteOptions how;
  if (exists) {
    how.context = &rotation;
    how.before_rename = [](void* context) {
      const Rotation* r = static_cast<const Rotation*>(context);
      return keep_backup(r->target, r->backup);
    };
  }
  if (WriteFileAtomicallyWith(target, bytes, size, &how)) return true;
  // With the system's reason: a full disk and a read-only one call for
  // different mends.
  const char* why = std::strerror(errno);
  switch (how.failed_step) {
    case AtomicStep::kPrepare:
      std::fprintf(stderr, "Unable to rotate %s to %s: %s\n", target, backup, why);
      break;
    case AtomicStep::kRename:
      std::fprintf(stderr, "Unable to publish %s: %s\n", target, why);
      break;
    default:
      std::fprintf(stderr, "Unable to write %s: %s\n", tmp, why);
      break;
  }
  return false;
}

bool RtlTryWriteSram() { return RtlWriteSram(); }
