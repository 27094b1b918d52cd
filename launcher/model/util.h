// Small helpers shared by the launcher model's operation files: bounded text
// copies, clamps and the button limits of a player.
#pragma once
#include <cstddef>
#include <cstring>

#include "launcher/model/launcher_model.h"
#include "launcher/model/files.h"

namespace launcher_model_detail {

// Copies `text` (null: empty) into `out`, cut to capacity - 1.
inline void CopyText(char* out, size_t capacity, const char* text) { safe_copy(out, capacity, text); }

template <size_t N>
inline void CopyText(char (&out)[N], const char* text) {
  CopyText(out, N, text);
}

inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

inline bool ProfileIs(const LauncherModel* m, const char* id) {
  return m->profile && m->profile->id && strcmp(m->profile->id, id) == 0;
}

// The profile's button count capped at 24; 12 without a profile.
inline int ProfileButtonLimit(const LauncherModel* m) {
  if (!m->profile) return 12;
  return Clamp(m->profile->button_count, 0, 24);
}

// The file-name part of a path (after the last "/" or "\\").
inline const char* PathFileName(const char* path) {
  const char* slash = strrchr(path, '/');
  const char* backslash = strrchr(path, '\\');
  const char* sep = slash > backslash ? slash : backslash;
  return sep ? sep + 1 : path;
}

}  // namespace launcher_model_detail

// The part of a game-file selection that belongs to disc configurations:
// the selected file's disc slot and disc number, then, on disc media, the
// disc identity (model/discs.cpp).
void launcher_model_discs_after_selection(LauncherModel* m);
