// The save library's process-wide record: where saves go and which files
// did not load (save_ram.cpp), and the save RAM keeper (save_ram_keeper.cpp),
// made by its first start and never destroyed: its thread may still run
// while the process ends by some other exit. One plain record, defined
// constinit in save_ram.cpp. Only the save library's own files include it.
#pragma once
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "runtime/save_ram.h"

namespace runtime_save {

constexpr size_t kPathMax = 256;
// Where saves go, the save.srm that could not be read at start-up (never replaced this run),
// and the slot files that exist but did not load this run (the first save over one keeps the
// old file as "<slot>.bak", so a file this build could not read is never lost to an autosave).
struct SaveFiles {
  char save_root[kSaveRootMax + 1] = "saves";
  char unreadable_sram[kPathMax];
  std::vector<std::string> unloaded_slots;
};

// The keeper's thread and what it writes (save_ram_keeper.cpp).
struct Keeper;

}  // namespace runtime_save

struct SaveRecord {
  runtime_save::SaveFiles files;
  std::atomic<runtime_save::Keeper*> keeper;  // null until the keeper first starts
};
extern SaveRecord g_save;
