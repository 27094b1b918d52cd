// A zeroed launcher model on the heap, with the snes profile or none, for the
// model's operation tests.
#pragma once
#include <cstring>
#include <memory>

#include "launcher/model/launcher_model.h"
#include "launcher/model/system_profile.h"

inline const SystemProfile* ProfileById(const char* id) {
  for (const SystemProfile& p : kSystemProfiles)
    if (strcmp(p.id, id) == 0) return &p;
  return nullptr;
}

inline std::unique_ptr<LauncherModel> MakeModel(const char* profile = "snes") {
  auto m = std::make_unique<LauncherModel>();
  memset(m.get(), 0, sizeof(LauncherModel));
  m->profile = profile ? ProfileById(profile) : nullptr;
  m->player_count = 2;
  m->assist_pad_slot = -1;
  return m;
}

// A selected game file whose identity matched.
inline void SelectVerifiedRom(LauncherModel* m) {
  m->rom_selected = 1;
  m->check_crc32 = 1;
  m->crc_ok = 1;
  std::strcpy(m->rom_path, "/games/cyclovane.sfc");
  std::strcpy(m->rom_size_text, "1 MB");
}
