// The game as the runtime sees it: one `GameInfo` record.
//
// The runtime knows nothing of the game it runs except what this record
// tells it: an id, how to initialise it, run and draw one frame, reset its
// frame driver, and how it takes part in snapshots, rollback and coverage
// capture. The game defines one constant record (`kGameInfo`) and the host
// installs it with `RtlRegisterGame` before the machine is set up; from then
// on the frame API, snapshots, save slots, run-ahead and the host read it
// through `g_rtl_game_info`.
//
// Every hook may be absent (null, the default of every field); callers test
// it first. Hooks run on the emulation thread.
//
//   const GameInfo kGameInfo = {
//       .id = "cyclovane",
//       .initialize = GameInitialize,
//       .run_one_frame = GameRunOneFrame,
//       .draw_ppu_frame = GameDrawPpuFrame,
//       .save_stem = "save",
//       .driver_reset = GameSessionReset,
//   };
//   RtlRegisterGame(&kGameInfo);
#pragma once
#include <cstddef>
#include <cstdint>

struct StateStream;

struct GameInfo {
  // The game's id: names coverage manifests and journals, the legacy
  // save-RAM file and the fallback save-slot name.
  const char* id = nullptr;
  // Called once by SnesInit after the ROM is loaded, before the machine is
  // reset.
  void (*initialize)() = nullptr;
  // Runs one emulated frame (RtlRunFrame).
  void (*run_one_frame)() = nullptr;
  // Renders the current frame's picture (the host's draw path, run-ahead).
  void (*draw_ppu_frame)() = nullptr;
  uint64_t reserved = 0;  // nothing reads it
  // File stem of the save slots.
  const char* save_stem = nullptr;
  // Writes the game's extra state after the machine's state in a snapshot.
  void (*save_extension)(StateStream* stream) = nullptr;
  // Reads it back when bytes remain after the machine's state.
  void (*load_extension)(StateStream* stream, uint32_t version) = nullptr;
  // Called after a snapshot has been loaded.
  void (*after_load)(uint32_t version) = nullptr;
  // Resets the frame driver (the host's content-variant preparation calls it
  // right after registering a GameInfo).
  void (*driver_reset)() = nullptr;
  // Called at the end of RtlReset.
  void (*after_reset)() = nullptr;
  // Nonzero: coverage capture is on by default.
  uint32_t coverage_default = 0;
  // Snapshots of a lower version are refused.
  uint32_t min_snapshot_version = 0;
  // Extra bytes the game adds to a rollback blob; its presence also tells
  // run-ahead that the game can be rolled back.
  size_t (*rollback_extra_bound)() = nullptr;
  // Writes the game's rollback state; answers the bytes written (0: failure).
  size_t (*rollback_save)(uint8_t* buffer, size_t size) = nullptr;
  // Reads it back; answers whether it was accepted.
  bool (*rollback_load)(const uint8_t* buffer, size_t size) = nullptr;
  // Identity text (1 to 31 characters) for guarded snapshots, or null.
  const char* (*snapshot_identity)() = nullptr;
  // May refuse a snapshot image (header and size) before it is loaded.
  bool (*snapshot_validate)(const uint8_t* image, size_t size) = nullptr;
  // False refuses saving or loading a snapshot at this moment; it is handed
  // the registered record.
  bool (*can_snapshot)(const GameInfo* info) = nullptr;
  // Called by RtlReadSram after save.srm has been read into the save RAM
  // (some bytes of it at least): the game may clear what must not outlive
  // a run.
  void (*after_sram_read)() = nullptr;
};

// The active game, or null before any registration.
extern const GameInfo* g_rtl_game_info;

// Installs the game for the rest of the run (null clears it): coverage
// capture takes the game's default, and MSU-1 looks for its media again.
void RtlRegisterGame(const GameInfo* info);
// The registered game's id, or "unknown" when there is none or it has no id.
const char* rtl_game_title();
// Writes the default coverage manifest under the registered id.
void rtl_write_tier2_coverage_manifest();
